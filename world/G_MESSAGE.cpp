/*
 * Pool callbacks that cast the untyped record to G_MESSAGE and test or zero its Text slot.
 */
#include "world/G_MESSAGE.h"

u32 G_MESSAGE_InUse(const void *record) { return static_cast<const G_MESSAGE *>(record)->Text != 0 ? 1 : 0; }

void G_MESSAGE_ClearUse(void *record) { static_cast<G_MESSAGE *>(record)->Text = 0; }

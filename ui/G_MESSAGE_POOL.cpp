#include "ui/G_MESSAGE_POOL.h"

G_MESSAGE_POOL *lpMESSAGEPOOL = nullptr;

// TODO(later): the pool's records.
G_MESSAGE *G_MESSAGE_POOL::GetPtr(u16) { return nullptr; }

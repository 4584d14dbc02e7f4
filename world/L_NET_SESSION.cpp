#include "world/L_NET_SESSION.h"

L_NET_SESSION *lpNETSESSION = nullptr;

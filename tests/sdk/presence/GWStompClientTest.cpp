#include "sdk/presence/GWStompClient.h"

#include "sdk/presence/GWStompFrame.h"

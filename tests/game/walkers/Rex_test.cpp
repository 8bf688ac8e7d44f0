#include "WalkerWorld.h"

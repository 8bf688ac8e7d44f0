#include "FishWorld.h"

#include "CharacterWorld.h"

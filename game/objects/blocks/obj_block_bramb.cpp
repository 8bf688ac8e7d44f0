// The character block of character 2: solid only while that character is played.
#include "Character_Blocks.h"
#include "Names.h"
#include "Facade.h"

using namespace blocks;

TXL_EVENT(obj_block_bramb, Create_0) { L(1); CharacterCreate(self, 2); }

TXL_EVENT(obj_block_bramb, Step_0) { L(1); CharacterStep(self, 2); }

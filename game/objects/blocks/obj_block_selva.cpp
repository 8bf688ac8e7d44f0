// The character block of character 3: solid only while that character is played.
#include "Character_Blocks.h"
#include "Names.h"
#include "Facade.h"

using namespace blocks;

TXL_EVENT(obj_block_selva, Create_0) { L(1); CharacterCreate(self, 3); }

TXL_EVENT(obj_block_selva, Step_0) { L(1); CharacterStep(self, 3); }

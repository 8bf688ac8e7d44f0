// The character block of character 0: solid only while that character is played.
#include "Character_Blocks.h"
#include "Names.h"
#include "Facade.h"

using namespace blocks;

TXL_EVENT(obj_block_tavro, Create_0) { L(1); CharacterCreate(self, 0); }

TXL_EVENT(obj_block_tavro, Step_0) { L(1); CharacterStep(self, 0); }

// The character block of character 1: solid only while that character is played.
#include "Character_Blocks.h"
#include "Names.h"
#include "Facade.h"

using namespace blocks;

TXL_EVENT(obj_block_oskel, Create_0) { L(1); CharacterCreate(self, 1); }

TXL_EVENT(obj_block_oskel, Step_0) { L(1); CharacterStep(self, 1); }

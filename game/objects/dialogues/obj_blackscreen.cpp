// The black screen: the whole picture cleared to black, under whatever is drawn after it.
#include "Dialogue_Box.h"

using namespace dialogues;

TXL_EVENT(obj_blackscreen, Draw_0) { L(1); bi::draw_clear(kBlack); }

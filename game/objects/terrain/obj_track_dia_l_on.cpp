// A left diagonal of track that stands in its cell only while the on/off state is 0.
#include "Tracks.h"
#include "Names.h"
#include "Facade.h"

TXL_EVENT(obj_track_dia_l_on, Step_0) { L(1); tracks::FollowSwitch(self, 0); }

TXL_EVENT(obj_track_dia_l_on, Draw_0) { L(1); tracks::DrawPiece(self, tracks::kBlack); }

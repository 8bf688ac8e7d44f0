// The parent of the track pieces: the line guide finds its rails by this object.
#include "Tracks.h"
#include "Names.h"
#include "Facade.h"

TXL_EVENT(obj_trackparent, Draw_0) { L(1); tracks::DrawPiece(self, tracks::kWhite); }

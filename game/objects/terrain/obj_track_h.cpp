// A straight horizontal piece of track.
#include "Tracks.h"
#include "Names.h"
#include "Facade.h"

TXL_EVENT(obj_track_h, Other_4) { L(1); tracks::RoomLook(self, tracks::kTrackHOtherSprite); }

// The companion seen from above in the seer's room: she walks up, stops, turns and hears out the
// seer who had warned her.
#include "Story_Scenes.h"

using namespace cutscenes;

namespace {
// Angles count counterclockwise, so 270 shows the sprite a quarter turn clockwise from how it is
// drawn.
constexpr int kFacingSeer = 270;
// Passed twice to Pages because this conversation both begins and ends on layout 1.
constexpr int kSides = 1;

// The speakers alternate, and each page but the last closes with the layout tag that the next page
// opens with; adding or removing a page means rematching these tags.
constexpr Page kWarned[] = {
    {"[portrait,spr_mugshot_hybrid,5][layout,1]Oh Hello, miss negative!!![/page]How did it go?[layout,0]", true},
    {"[portrait,spr_mugshot_npc,9][layout,0]Ohhhhh... Not good. Only I survived.[layout,1]", true},
    {"[portrait,spr_mugshot_hybrid,6][layout,1](laughs)Come on miss... where are the rest of the others?\nDid you "
     "betray?[layout,0]",
     true},
    {"[portrait,spr_mugshot_npc,7][layout,0]Wat nonsense is this? Why would I betray my friends? They're too close "
     "to me. Put the blame on the magician![layout,1]",
     true},
    {"[portrait,spr_mugshot_hybrid,5][layout,1]Hmmm... That means you've lost your friends, q-q-q-q-q-q-q.... very "
     "poor gal[layout,0]",
     true},
    {"[portrait,spr_mugshot_npc,10][layout,0][sfx,snd_bruh]Enough you nonsense! Your predictions are becoming a "
     "reality.[layout,1]",
     true},
    {"[portrait,spr_mugshot_hybrid,5][layout,1]I warned you not to take your friends to that show. Have you tried "
     "contacting them on the phone?[layout,0]",
     true},
    {"[portrait,spr_mugshot_npc,7][layout,0]Yes, I tried, but there was no response.[layout,1]", true},
    {"[portrait,spr_mugshot_hybrid,5][layout,1]Enjoy girl! with no one around you.", true},
};
}  // namespace

// The walk is timed, not measured: 120 steps at half a pixel carry her about 60 pixels up, so
// changing the speed or the alarm moves her stopping place.
TXL_EVENT(obj_char2_top_s2, Create_0) {
    L(1); const Value music = G[v::sound_calm];
    L(2); StartSceneMusic(self, music);
    L(3); self.image_speed = 0.2;
    L(4); self.vspeed = -0.5;
    L(5); self.alarm[0] = 120;
}

// Zeroing vspeed alone would leave her walking on the spot.
TXL_EVENT(obj_char2_top_s2, Alarm_0) {
    L(1); self.vspeed = 0;
    L(2); self.image_speed = 0;
    L(3); self.alarm[1] = 60;
}

TXL_EVENT(obj_char2_top_s2, Alarm_1) {
    L(1); self.image_angle = kFacingSeer;
    L(2); OpenSceneBox(self, Pages(kWarned, kSides, kSides));
}

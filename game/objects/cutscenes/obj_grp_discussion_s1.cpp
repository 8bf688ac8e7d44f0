// The friends talking in the second room of the first scene: the camera held on the group, their
// conversation after a pause, and once the box has gone and the music faded, the magic show.
#include "Story_Scenes.h"

using namespace cutscenes;

namespace {
constexpr double kCameraSmooth = 0.2;
constexpr int kMagicShowRoom = 21;

// Drawn in this order, each on the group's line: sprite, frame, x from the group's x.
struct Member {
    int sprite, frame, dx;
};
constexpr Member kGroup[] = {{339, 2, 32}, {336, 2, 12}, {341, 2, 40}, {334, 1, 0}, {340, 2, 20}};

constexpr Page kDiscussion[] = {
    {"[portrait,spr_mugshot_player3,5][layout,0]Have any of you heard about this show?[layout,1]", true},
    {"[portrait,spr_mugshot_player1,4][layout,1]It's the Magic Show by that guy, right? I believe it's the first time "
     "the show is coming to our city.[layout,1]",
     false},
    {"[portrait,spr_mugshot_player1,6][layout,1]Interestingly, he performed in my hometown, and everyone there was a "
     "huge fan. He brings so much energy, fun, and enjoyment to his performances. He travels across many cities, just "
     "like DJs do when conducting festivals around the world.[layout,0]",
     true},
    {"[portrait,spr_mugshot_hybrid,1][layout,0]A few months ago, I attended his show in another city, and to be "
     "honest, I was disappointed. There was a live mishap where a child disappeared on stage. Even the magicians were "
     "at a loss, trying to figure out the technical issues. It led to a major altercation among the audience, and as "
     "a result, they won't be returning to that city.[layout,0]",
     false},
    {"[portrait,spr_mugshot_hybrid,2][layout,0]Personally, I don't recommend this show because they still haven't "
     "resolved the technical difficulties, and they have back-to-back shows scheduled.[layout,1]",
     true},
    {"[portrait,spr_mugshot_player1,5][layout,1]We don't care about any incidents happened. What you mentioned might "
     "be a fictional case.[layout,0]",
     true},
    {"[portrait,spr_mugshot_player3,7][layout,0]Look, if you're not interested, you don't have to come with us. "
     "Okay?[layout,1]",
     true},
    {"[portrait,spr_mugshot_hybrid,4][layout,1]Fine! You go ahead. Lemme stay home and "
     "relax.[/page][portrait,spr_mugshot_hybrid,3]But don't blame me if something goes wrong![layout,0]",
     true},
    {"[portrait,spr_mugshot_npc,6][layout,0]Let's not worry about him. We'll still go and form our own opinions. We "
     "shouldn't let baseless rumors affect our enjoyment.",
     true},
};
}  // namespace

TXL_EVENT(obj_grp_discussion_s1, Create_0) {
    L(1); const Value camera = scr::instance_create({0, 0, obj::obj_camera});
          txl::Of(camera)[v::CAM_SMOOTH] = kCameraSmooth;
          txl::Of(camera)[v::follow] = self.id;
    L(2); self.image_speed = 0;
    L(3); self.alarm[0] = 75;
}

TXL_EVENT(obj_grp_discussion_s1, Alarm_0) { L(1); OpenSceneBox(self, Pages(kDiscussion)); }

// Set by the box's end in this room, once the music has faded.
TXL_EVENT(obj_grp_discussion_s1, Alarm_1) {
    L(1); scr::music_stop();
    L(2); bi::room_goto(kMagicShowRoom);
}

TXL_EVENT(obj_grp_discussion_s1, Draw_0) {
    L(1); for (const Member& m : kGroup) bi::draw_sprite({m.sprite, m.frame, self.x + m.dx, self.y});
}

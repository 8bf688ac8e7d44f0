// The hero being interviewed in the third scene: the title card and the clip open the scene, then
// the interview with a confused interviewer, a short closing exchange, and the magician's room.
// His frame is the interview's phase, which the scene box's end reads: 0 until he has answered, then 1.
#include "Story_Scenes.h"

using namespace cutscenes;

namespace {
constexpr int kCard = 1250, kCardFromRight = 90;
// This is an image index of his own sprite, so a change to the order of that sprite's frames
// changes the phase too.
constexpr int kAnswered = 1;
constexpr int kMagiciansRoom = 26;

// Each flag says whether the next page has another speaker. After "Sorry Tavaro sir!" it is false,
// because the interviewer goes on himself; after "Oh my bad, Continueh!" it is true, because the
// hero answers. The layout tag closing a page names the side of the page after it, 0 for the
// interviewer and 1 for the hero, so inserting or moving a page means correcting the flag and
// closing tag of the page before.
constexpr Page kInterview[] = {
    {"[portrait,spr_mugshot_interviewer,0][layout,0]Do know you incident you that magic show?[layout,1]", true},
    {"[portrait,spr_mugshot_tavro,2][layout,1]Yeah, my brother Oskel wants to go to the magic show. The magician "
     "called and told him to sit inside the box. After that spell, Oskel went missing. I tried to search but, he "
     "disappeared. I left home with disappointment. The next day, I read the newspaper and shocked, another incident "
     "but with 3 victims.[layout,0]",
     true},
    {"[portrait,spr_mugshot_interviewer,0][layout,0]Ohhh... I Se, I seh.. Yo Do him explian ehhhh.. this brother yo "
     "Oskul?[layout,1]",
     true},
    {"[portrait,spr_mugshot_tavro,4][layout,1][sfx,snd_alert][panic]Yo! What English are you speaking?[layout,0]", true},
    {"[portrait,spr_mugshot_interviewer,2][layout,0]Sorry Tavaro sir![layout,0]", false},
    {"[portrait,spr_mugshot_interviewer,0][layout,0][music,sound_confuse]Explain do, your brother Oskul?[layout,1]",
     true},
    {"[portrait,spr_mugshot_tavro,4][layout,1][sfx,snd_bruh]Dude, it's not Oskul, it's Oskel[layout,0]", true},
    {"[portrait,spr_mugshot_interviewer,2][layout,0]Oh my bad, Continueh![layout,1]", true},
    {"[portrait,spr_mugshot_tavro,2][layout,1]Ya! He's tall, green shirt, blue overalls, green cap and a mustache, "
     "like me![layout,0]",
     true},
    {"[portrait,spr_mugshot_interviewer,1][layout,0]Overall?[layout,1]", true},
    {"[portrait,spr_mugshot_tavro,2][layout,1]Its an outfit. You're seeing me right what am I wearing...[layout,0]",
     true},
    {"[portrait,spr_mugshot_interviewer,1][layout,0]Ohhhh... What your wearing? Baba suit?[layout,1]", true},
    {"[portrait,spr_mugshot_tavro,2][layout,1]Yeah[layout,0]", true},
    {"[portrait,spr_mugshot_interviewer,0][layout,0]Info about topic teh mission indentci..[layout,0]", false},
    {"[portrait,spr_mugshot_interviewer,1][layout,0][panic][sfx,snd_confused]indentcident..[layout,0]", false},
    {"[portrait,spr_mugshot_interviewer,1][layout,0][sfx,snd_shock]something... Uhh.... I don't know?[layout,1]",
     true},
    {"[portrait,spr_mugshot_tavro,4][layout,1][music,sound_slide]Then you should have very fluent English, not "
     "struggling to speak you loser! Do you stammer?[layout,0]",
     true},
    {"[portrait,spr_mugshot_interviewer,1][layout,0]Wat Stammer meaning? Wat iz meaning?[layout,1]", true},
    {"[portrait,spr_mugshot_tavro,4][layout,1]Errghh! I'm out of this[layout,0]", true},
};

// The Director has no portrait, so a name tag supplies his name; the empty name tag on the hero's
// page keeps it from staying on there. Both use layout 1, yet the flag between them is true, since
// it follows the speaker and not the side.
constexpr Page kCut[] = {
    {"[portrait,spr_mugshot_interviewer,3][layout,0]Tavaro! Tav...[layout,1]", true},
    {"[portrait,noone,0][layout,1][name,Director]Cuuuutttt![layout,1]", true},
    {"[portrait,spr_mugshot_tavro,7][layout,1][name,]What a worst interview! This guy doesn't know how to speak "
     "English.",
     true},
};
}  // namespace

// Only alarm 0 is started here. Alarm 1 comes from the clip player, whose Destroy event looks for
// this object and sets it to 75 steps, so he has to outlive the clip or the interview does not
// begin.
TXL_EVENT(obj_tavro_interview_s3, Create_0) {
    // The card is placed at half the view's size with no origin added, which is the middle of the
    // view only while the origin is 0, 0.
    L(1); G[v::gx] = 0;
          G[v::gy] = 0;
    // A running animation would move the frame on by itself and spoil the phase kept in it.
    L(2); self.image_speed = 0;
    L(3); self.alarm[0] = 2;
}

// The title card slides in from 90 to the right; its end brings in the clip.
TXL_EVENT(obj_tavro_interview_s3, Alarm_0) {
    L(1); const Value card = bi::instance_create_depth({G[v::gw] / 2, G[v::gh] / 2, kCardDepth, obj::obj_scenemanager});
          txl::Instance c = txl::Of(card);
          // The card's own Create event has already run inside the call above, so these values
          // replace whatever it set.
          c.sprite_index = kCard;
          c[v::move] = 0;
          c[v::_x] = kCardFromRight;
}

// Set by the clip's end.
TXL_EVENT(obj_tavro_interview_s3, Alarm_1) { L(1); OpenSceneBox(self, Pages(kInterview, 0, 0)); }

TXL_EVENT(obj_tavro_interview_s3, Alarm_2) { L(1); OpenSceneBox(self, Pages(kCut, 0, 0)); }

TXL_EVENT(obj_tavro_interview_s3, Alarm_3) { L(1); bi::room_goto(kMagiciansRoom); }

// No event here puts the frame back to 0, so the phase moves one way only.
TXL_EVENT(obj_tavro_interview_s3, Alarm_4) { L(1); self.image_index = kAnswered; }

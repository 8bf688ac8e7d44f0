// The playable character arriving at the hotel: walks in from the room's right edge to its
// middle, stands, sighs in a one-entry box low in the view, and the stay's timeline takes over
// once it has closed.
#include "Story_Scenes.h"

namespace {
constexpr int kWalkSteps = 135, kStandsAfter = 136, kSighsAfter = 33;
constexpr double kWalkAnimation = 0.1;
constexpr const char* kSigh = "[portrait,spr_mugshot_tavro,13]Phew!\nTime to rest...";

struct Figure {
    int walk, stand;
};

// The hero and his brother share the hero's sprites; another character number keeps the object's own.
bool FigureOf(const Value& player, Figure* figure) {
    static constexpr Figure kFigures[] = {{864, 866}, {864, 866}, {1448, 1449}, {1070, 1071}, {1208, 1209}};
    for (int i = 0; i < 5; ++i)
        if (player == i) {
            *figure = kFigures[i];
            return true;
        }
    return false;
}
}  // namespace

TXL_EVENT(obj_tavro_hotel, Create_0) {
    L(1); Figure figure{};
          if (FigureOf(G[v::player], &figure)) self.sprite_index = figure.walk;
    L(2); self.image_speed = kWalkAnimation;
    L(3); const Value width = txl::BuiltinGlobal(v::room_width);
          scr::TweenEasyMove({width, self.y, width / 2, self.y, 0, kWalkSteps, G[v::EaseLinear], 0});
    L(4); self.alarm[0] = kStandsAfter;
    L(5); self.image_xscale = -1;
    // The corridor has no camera to keep the view globals: the ones a level's camera left behind
    // would open the sigh's box far outside the room's view, which stands at its origin.
    L(6); G[v::gx] = 0;
          G[v::gy] = 0;
}

TXL_EVENT(obj_tavro_hotel, Alarm_0) {
    L(1); Figure figure{};
          if (FigureOf(G[v::player], &figure)) self.sprite_index = figure.stand;
    L(2); self.image_speed = 0;
          self.image_index = 0;
    L(3); self.alarm[1] = kSighsAfter;
}

// Low in the middle of the controller's view, where the scene boxes open; the box keeps its own layouts.
TXL_EVENT(obj_tavro_hotel, Alarm_1) {
    L(1); conversation::Conversation sigh;
          sigh.entries = bi::array_create({1, kSigh});
          sigh.change = bi::array_create({1, true});
          sigh.ending = bi::asset_get_index(Value("tml_hotel_process"));
          cutscenes::OpenSceneBox(self, sigh);
}

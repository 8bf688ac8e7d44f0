// What the colour grades' and screen passes' tests share: the effects' world with the view the
// game controller sets up (320 x 240 at (0, 0), graphics level 4), the key-time rows the grading
// objects are given, and a read of a sampled row.
#pragma once

#include "EffectsWorld.h"
#include "Code_String.h"
#include "Graphics_Surface.h"

#include <array>
#include <string>
#include <vector>

namespace effects_test {

constexpr int kAddonShader = 11, kDayNightShader = 12, kDitherShader = 13, kHazeShader = 18;
constexpr int kStep = 3, kOther = 7, kDraw = 8, kUser0 = 10, kRoomEnd = 5;

// A key time as its call gives it: R, G, B (0 to 255), contrast, saturation, brightness, fourth, fifth.
using KeyRow = std::array<double, 8>;
// The day/night object's twelve rows and the add-on's eight, as their tables give them.
inline const std::vector<KeyRow> kDayNightRows = {
    {30, 120, 225, 0.6, 1.0, -0.2, 0.8, 0.65},   {40, 125, 215, 0.65, 0.9, -0.2, 0.7, 0.65},
    {80, 80, 185, 0.8, 0.6, -0.15, 0.2, 0.8},    {125, 70, 175, 1.0, 0.85, -0.1, -0.5, 0.6},
    {160, 145, 100, 1.2, 0.65, -0.03, 0, 1.0},   {128, 128, 128, 1.0, 1.0, 0, 0, 1.0},
    {128, 128, 128, 1.2, 0.85, 0.05, 0, 1.0},    {128, 128, 128, 1.0, 1.0, 0, 0, 1.0},
    {140, 130, 120, 1.1, 0.8, 0, 0, 1.0},        {145, 120, 90, 1.1, 0.75, 0, 0, 1.0},
    {150, 60, 190, 1.25, 0.7, -0.05, -0.5, 0.6}, {80, 80, 185, 0.8, 0.6, -0.15, 0.2, 0.8}};
inline const std::vector<KeyRow> kAddonRows = {
    {10, 70, 200, 0.7, 0.6, 0, 3.5, 0.65},     {10, 80, 220, 0.8, 0.9, 0, 2.0, 0.75},
    {220, 200, 175, 1.1, 1.3, 0.05, 0.8, 0.8}, {250, 235, 200, 1.2, 1.1, 0.1, 0, 1.0},
    {255, 250, 230, 1.3, 0.9, 0.15, 0, 1.0},   {250, 240, 200, 1.4, 1.1, 0.15, 0, 1.0},
    {215, 150, 165, 1.5, 1.4, 0.25, 0.8, 0.8}, {10, 80, 220, 0.9, 0.9, 0, 2.0, 0.75}};

// What a sampling should leave: the tint as fractions and the five grading values, blended from
// row a to row b by s.
inline std::vector<double> Blended(const KeyRow& a, const KeyRow& b, double s) {
    std::vector<double> out;
    for (int i = 0; i < 8; ++i) {
        const double scale = i < 3 ? 255 : 1;
        out.push_back(a[i] / scale + (b[i] / scale - a[i] / scale) * s);
    }
    return out;
}
// What a sampling left: color_mix then con_sat_brt_mix.
inline std::vector<double> Sampled(const Value& id) {
    std::vector<double> out;
    const Value colour = txl::Of(id)[v::color_mix], grading = txl::Of(id)[v::con_sat_brt_mix];
    for (int i = 0; i < 3; ++i) out.push_back(bi::array_get({colour, i}).Real());
    for (int i = 0; i < 5; ++i) out.push_back(bi::array_get({grading, i}).Real());
    return out;
}
inline std::string Text(const Value& v) {
    const char* text = RValue_GetString(v.Raw());
    return text ? text : "";
}
inline void ExpectNear(const std::vector<double>& got, const std::vector<double>& want, const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << what << " element " << i;
}

// The effects' world as the game controller leaves the view: 320 x 240 at the room's corner, the
// highest graphics level.
template <class World = GameWorld>
class GradingFixture : public EffectsFixture<World> {
protected:
    void SetUp() override {
        EffectsFixture<World>::SetUp();
        View(320, 240, 0, 0);
        G[v::graphiclevel] = 4;
    }
    static void View(double w, double h, double x, double y) {
        G[v::gw] = w;
        G[v::gh] = h;
        G[v::gx] = x;
        G[v::gy] = y;
    }
    // An instance's event run as the runner runs it.
    static void Run(const Value& id, int type, int number) {
        txl::Instance self{nullptr};
        TXL_WITH(id) bi::event_perform({type, number});
    }
    // A grade placed in a room: made, then given its room code's settings.
    static Value Grade(double h, bool draw = false) {
        const Value id = EffectsFixture<World>::Make(0, 0, obj::obj_day_night);
        txl::Of(id)[v::h] = h;
        txl::Of(id)[v::draw] = draw;
        return id;
    }
};

}  // namespace effects_test

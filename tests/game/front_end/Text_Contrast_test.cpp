// Every text the shipped game draws in its rooms, as the device draws it: each room of the room
// order entered and left to settle, the texts of a frame watched on their way to the device, and
// each text's box read back from that frame (the game's image for a room's Draw events, the window
// for the GUI layer's). The text stands out from what most of its box shows (what it is drawn on)
// at a contrast of at least 4.5 to 1.
#include "GameWorld.h"
#include "Names.h"
#include "Text_Contrast.h"
#include "richtext/Richtext_Calls.h"
#include "Facade.h"

#include "Code_String.h"
#include "DirectX11/Graphics_DisplayM.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace text_contrast {

using richtext_test::Calls;
// Where a text goes, by the target drawn on: the game's image, the window (the GUI layer, over the
// image), or a surface of the game's own (drawn on later as a picture, not read here).
enum class Layer { Image, Gui, None };
Layer LayerNow() {
    const double target = bi::surface_get_target().Real();
    if (target == txl::BuiltinGlobal(v::application_surface).Real()) return Layer::Image;
    return target < 0 ? Layer::Gui : Layer::None;
}

std::string Text(const Value& v) {
    const char* text = RValue_GetString(v.Raw());
    return text ? text : "";
}

// A text as it went to the device: its box in the room, before the view's offset.
struct Drawn {
    std::string text;
    double x0, y0, x1, y1;
    Layer layer;
};

// The box a plain text call covers, by the alignment and font set when it was made.
Drawn BoxOf(const std::vector<Value>& args) {
    const std::string text = Text(args[2]);
    const double w = bi::string_width(args[2]).Real(), h = bi::string_height(args[2]).Real();
    const double halign = bi::draw_get_halign().Real(), valign = bi::draw_get_valign().Real();
    const double x = args[0].Real() - w * halign / 2, y = args[1].Real() - h * valign / 2;
    return {text, x, y, x + w, y + h, LayerNow()};
}

// A frame read back: its pixels as 0xBBGGRR.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};
Picture ReadSurface(const Value& surface) {
    Picture p;
    p.width = int(bi::surface_get_width(surface).Real());
    p.height = int(bi::surface_get_height(surface).Real());
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) p.pixels.push_back(uint32_t(bi::surface_getpixel({surface, x, y}).Real()) & 0xFFFFFF);
    return p;
}
// The window's last frame, as it was shown.
Picture ReadWindow() {
    Picture p;
    p.width = int(bi::window_get_width().Real());
    p.height = int(bi::window_get_height().Real());
    std::vector<uint8_t> rgba(size_t(p.width) * size_t(p.height) * 4);
    if (p.width <= 0 || p.height <= 0 || !GR_D3D_ReadPresented(rgba.data(), p.width, p.height)) return {};
    for (size_t i = 0; i < rgba.size(); i += 4) p.pixels.push_back(rgba[i] | uint32_t(rgba[i + 1]) << 8 | uint32_t(rgba[i + 2]) << 16);
    return p;
}

// What the box of the picture shows against what most of it shows.
double ContrastIn(const Picture& image, int x0, int y0, int x1, int y1) {
    std::vector<uint32_t> pixels;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) pixels.push_back(image.at(x, y));
    return StandOut(pixels);
}

}  // namespace text_contrast

using namespace text_contrast;

TEST(TextContrast, EveryRoomsTextsReadAgainstWhatTheyStandOn) {
    ShippedGameWorld world(true);
    ASSERT_TRUE(world.Boot()) << world.Log();
    world.Step(12);
    G[v::titleskip] = true;
    std::ostringstream faint;
    int measured = 0;
    for (Value room = txl::BuiltinGlobal(v::room_first); bi::room_exists(room).Truthy(); room = bi::room_next(room)) {
        bi::room_goto(room);
        world.Step(90);
        if (txl::BuiltinGlobal(v::room).Real() != room.Real()) continue;  // sent on at once
        std::vector<Drawn> drawn;
        {
            // Each text still drawn, as the same call with no line breaking of its own.
            Calls calls({{"draw_text",
                          [&](const std::vector<Value>& a) {
                              drawn.push_back(BoxOf(a));
                              bi::draw_text_ext({a[0], a[1], a[2], -1, -1});
                              return Value(0);
                          }},
                         {"draw_text_colour", [&](const std::vector<Value>& a) {
                              if (a[7].Real() > 0) drawn.push_back(BoxOf(a));
                              bi::draw_text_ext_colour({a[0], a[1], a[2], -1, -1, a[3], a[4], a[5], a[6], a[7]});
                              return Value(0);
                          }}});
            world.Step(1);
        }
        // Read back only where a text went: a frame's pixels are slow to fetch one by one.
        const auto drew = [&](Layer layer) {
            return std::any_of(drawn.begin(), drawn.end(), [&](const Drawn& d) { return d.layer == layer; });
        };
        const Picture image = drew(Layer::Image) ? ReadSurface(txl::BuiltinGlobal(v::application_surface)) : Picture{};
        const Picture window = drew(Layer::Gui) ? ReadWindow() : Picture{};
        if (drew(Layer::Gui)) ASSERT_GT(window.width, 0) << "the window's frame read back";
        const double vx = bi::camera_get_view_x(bi::view_get_camera(0)).Real();
        const double vy = bi::camera_get_view_y(bi::view_get_camera(0)).Real();
        const double gx = window.width / bi::display_get_gui_width().Real(), gy = window.height / bi::display_get_gui_height().Real();
        for (const Drawn& d : drawn) {
            if (d.layer == Layer::None || d.text.find_first_not_of(" \n") == std::string::npos) continue;
            const bool gui = d.layer == Layer::Gui;
            const Picture& on = gui ? window : image;
            const double left = gui ? d.x0 * gx : d.x0 - vx, top = gui ? d.y0 * gy : d.y0 - vy;
            const double right = gui ? d.x1 * gx : d.x1 - vx, bottom = gui ? d.y1 * gy : d.y1 - vy;
            const int x0 = std::max(0, int(std::floor(left))), y0 = std::max(0, int(std::floor(top)));
            const int x1 = std::min(on.width, int(std::ceil(right))), y1 = std::min(on.height, int(std::ceil(bottom)));
            if (x1 - x0 < 2 || y1 - y0 < 2) continue;  // out of view
            ++measured;
            const double c = ContrastIn(on, x0, y0, x1, y1);
            if (c < 4.5)
                faint << Text(bi::room_get_name(room)) << (gui ? " (GUI)" : "") << ": \"" << d.text << "\" at " << d.x0 << ","
                      << d.y0 << ": " << c << " to 1\n";
        }
    }
    RecordProperty("texts", measured);
    EXPECT_GT(measured, 0);
    EXPECT_EQ(faint.str(), "") << "of " << measured << " texts";
}

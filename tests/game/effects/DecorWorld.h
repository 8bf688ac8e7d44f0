// What the decorative objects' tests share: the effects' world with the view centre placed where a
// test wants it and the quads a draw submits.
#pragma once

#include "GradingWorld.h"
#include "Facade_Asset.h"

#include <string>
#include <vector>

namespace effects_test {

constexpr int kCloudShader = 9;

// One draw_sprite_pos: its sprite, the four points the image's corners land on, its alpha.
struct Quad {
    double sprite;
    std::vector<double> points;  // top-left, top-right, bottom-right, bottom-left, x then y
    double alpha;
};
inline std::vector<Quad> Quads(const Calls& calls) {
    std::vector<Quad> out;
    for (const auto& args : calls.Of("draw_sprite_pos")) {
        EXPECT_EQ(args[1].Real(), 0) << "image 0";
        out.push_back({args[0].Real(), Numbers({args.begin() + 2, args.begin() + 10}), args[10].Real()});
    }
    return out;
}
inline void ExpectPoints(const std::vector<double>& got, const std::vector<double>& want, const std::string& what,
                         double within = 1e-9) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], within) << what << " value " << i;
}

// The effects' world as the game controller leaves the view (320 x 240 at the room's corner).
class DecorFixture : public GradingFixture<> {
protected:
    // View 0's 320 x 240 camera placed so its centre is (cx, cy).
    void CentreAt(double cx, double cy) { bi::camera_set_view_pos({camera, cx - 160, cy - 120}); }
    // The quads one Draw of the instance submits.
    static std::vector<Quad> Drawn(const Value& id) {
        Calls calls({{"draw_sprite_pos", nullptr}});
        Run(id, kDraw, 0);
        return Quads(calls);
    }
};

}  // namespace effects_test

// On the device: the cloud shader's density, the mean of its texture read at uv scrolled by the
// clock and at twice uv scrolled back at half the speed, repeated; white, its alpha eased from the
// sparsity up to full density.
#include "DecorWorld.h"

#include <cmath>

using namespace effects_test;

namespace {

using CloudPixels = EffectsFixture<PixelGameWorld>;

// A 4 x 1 sprite of these reds drawn through the shader (blending off); the alphas it leaves.
std::vector<int> Alphas(const std::vector<int>& reds, double sparsity, double time) {
    std::vector<uint32_t> pixels;
    for (int r : reds) pixels.push_back(Rgba(uint32_t(r), 0, 0));
    const Value sprite = SpriteOf(4, 1, pixels);
    const Value target = bi::surface_create({4, 1});
    bi::surface_set_target(target);
    bi::draw_clear_alpha({0, 0});
    bi::gpu_set_blendenable(false);
    bi::shader_set(kCloudShader);
    bi::shader_set_uniform_f({bi::shader_get_uniform({kCloudShader, "u_sparsity"}), sparsity});
    bi::shader_set_uniform_f({bi::shader_get_uniform({kCloudShader, "u_time"}), time});
    bi::draw_sprite({sprite, 0, 0, 0});
    bi::shader_reset();
    bi::gpu_set_blendenable(true);
    bi::surface_reset_target();
    std::vector<int> alphas;
    for (const Colour& c : Row(target, 0, 4)) {
        EXPECT_EQ(c.r + c.g + c.b, 3 * 255) << "white";
        alphas.push_back(c.a);
    }
    bi::surface_free(target);
    bi::sprite_delete(sprite);
    return alphas;
}

TEST_F(CloudPixels, DensityIsTheMeanOfTwoScrolledReadsEasedFromTheSparsity) {
    const struct {
        const char* what;
        std::vector<int> reds;
        double sparsity, time;
        std::vector<int> alphas;  // 255 x smoothstep(sparsity, 1, density)
    } cases[] = {
        {"full density", {255, 255, 255, 255}, 0.6, 0, {255, 255, 255, 255}},
        {"half-way up from the sparsity", {204, 204, 204, 204}, 0.6, 0, {128, 128, 128, 128}},
        {"below the sparsity", {102, 102, 102, 102}, 0.6, 0, {0, 0, 0, 0}},
        {"the two reads apart", {255, 0, 255, 0}, 0, 0, {128, 0, 128, 0}},
        {"scrolled by the clock, repeated", {255, 0, 255, 0}, 0, 2.5, {128, 255, 128, 255}},
    };
    for (const auto& c : cases) {
        const std::vector<int> got = Alphas(c.reds, c.sparsity, c.time);
        ASSERT_EQ(got.size(), c.alphas.size()) << c.what;
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.alphas[i], 1) << c.what << " pixel " << i;
    }
}

}  // namespace

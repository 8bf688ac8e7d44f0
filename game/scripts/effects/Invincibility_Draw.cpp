// The invincibility look: the sprite tinted by a hue that cycles with a counter, laid over a plain
// copy of itself by the blend shader's colour mode (the tint's hue and saturation, the sprite's
// luminosity). Every surface lives only for the call.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Facade.h"

namespace {
constexpr int kBlendShader = 6, kTintShader = 14, kPlainShader = 17;
constexpr int kColourMode = 15;
constexpr int kWhite = 0xFFFFFF;

// What goes into the surfaces: the sprite, the surfaces' size, the scale, rotation and alpha.
struct Look {
    Value sprite, width, height, xscale, angle, alpha;
};

// One copy of the sprite, its origin at (ox, oy) of a cleared surface; the tint shader gets its
// "color" (red, blue, green: the second component is blue) looked up afresh.
void DrawInto(const Value& surface, int shader, const Look& look, const Value& ox, const Value& oy,
              const Value* colour = nullptr) {
    bi::surface_set_target(surface);
    bi::draw_clear_alpha({0, 0});
    bi::shader_set(shader);
    if (colour)
        bi::shader_set_uniform_f({bi::shader_get_uniform({shader, "color"}), bi::color_get_red(*colour) * (1.0 / 255),
                                  bi::color_get_blue(*colour) * (1.0 / 255), bi::color_get_green(*colour) * (1.0 / 255)});
    bi::draw_sprite_ext({look.sprite, -1, ox, oy, look.xscale, 1, look.angle, kWhite, look.alpha});
    bi::shader_reset();
    bi::surface_reset_target();
}

struct Copies {
    Value base, tint;
};
Copies Prepare(const Value& hue, const Look& look, const Value& ox, const Value& oy) {
    Copies c;
    c.base = bi::surface_create({look.width, look.height});
    DrawInto(c.base, kPlainShader, look, ox, oy);
    const Value colour = bi::make_color_hsv({hue % 255, 127, 255});
    c.tint = bi::surface_create({look.width, look.height});
    DrawInto(c.tint, kTintShader, look, ox, oy, &colour);
    return c;
}

// The blend shader's colour mode over the plain copy, for the one draw of the tinted copy.
void SetBlend(const Value& base) {
    bi::shader_set(kBlendShader);
    bi::shader_set_uniform_i({bi::shader_get_uniform({kBlendShader, "u_BlendMode"}), kColourMode});
    bi::texture_set_stage({bi::shader_get_sampler_index({kBlendShader, "samp_dst"}), bi::surface_get_texture(base)});
}

// The _ext forms: combined into a third surface, then that drawn one pixel below the rounded
// position at the given alpha.
void DrawExt(txl::Instance self, const Value& hue, const Value& sprite, const Value& xscale, const Value& alpha) {
    const Look look{sprite, bi::sprite_get_width(sprite), bi::sprite_get_height(sprite), xscale, 0, 1};
    const Value ox = bi::sprite_get_xoffset(sprite), oy = bi::sprite_get_yoffset(sprite);
    const Copies c = Prepare(hue, look, ox, oy);
    const Value result = bi::surface_create({look.width, look.height});
    bi::surface_set_target(result);
    SetBlend(c.base);
    bi::draw_surface_ext({c.tint, 0, 0, 1, 1, 0, kWhite, 1});
    bi::shader_reset();
    bi::surface_reset_target();
    bi::draw_surface_ext({result, bi::round(self.x) - ox, bi::round(self.y) + 1 - oy, 1, 1, 0, kWhite, alpha});
    bi::surface_free(c.base);
    bi::surface_free(c.tint);
    bi::surface_free(result);
}
}  // namespace

TXL_SCRIPT(draw_invincibilty) {
    L(1); const Look look{self.sprite_index, bi::variable_instance_get({self.id, "sprite_width"}),
                          bi::variable_instance_get({self.id, "sprite_height"}), self[v::xscale], self[v::angle],
                          self.image_alpha};
    const Value ox = bi::sprite_get_xoffset(look.sprite), oy = bi::sprite_get_yoffset(look.sprite);
    L(2); const Copies c = Prepare(argument[0], look, ox, oy);
    L(3); SetBlend(c.base);
          bi::draw_surface({c.tint, bi::round(self.x) - ox, bi::round(self.y) + 1 - oy});
          bi::shader_reset();
    L(4); bi::surface_free(c.base);
          bi::surface_free(c.tint);
    return Value();
}
TXL_SCRIPT_ASSET(draw_invincibilty, draw_invincibilty)

TXL_SCRIPT(draw_invincibilty_ext) {
    L(1); DrawExt(self, argument[0], argument[1], argument[2], self.image_alpha);
    return Value();
}
TXL_SCRIPT_ASSET(draw_invincibilty_ext, draw_invincibilty_ext)

TXL_SCRIPT(draw_invincibilty_alpha_ext) {
    L(1); DrawExt(self, argument[0], argument[1], argument[2], argument[3]);
    return Value();
}
TXL_SCRIPT_ASSET(draw_invincibilty_alpha_ext, draw_invincibilty_alpha_ext)

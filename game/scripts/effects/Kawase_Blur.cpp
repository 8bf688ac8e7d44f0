// The dual-filter Kawase blur: a picture drawn into a power-of-two surface is halved through the
// down shader (19) and doubled back through the up shader (20), two surfaces taking turns, then
// drawn. All state lives on the calling instance, so each caller has a blur of its own.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Facade.h"

#include <utility>
#include <vector>

namespace {
constexpr int kDownShader = 19, kUpShader = 20;
constexpr int kWhite = -1;  // every bit set

// The surface made when it was never made or was lost, at the full working size.
void MakeIfMissing(txl::Instance self, const txl::VariableName& surface) {
    if (!bi::surface_exists(self[surface]).Truthy()) self[surface] = bi::surface_create({self[v::w_2], self[v::h_2]});
}

// Passes each way, no more than halve the smaller side down to one pixel: one more would ask
// for a surface with no pixels, which ends the game.
Value Passes(txl::Instance self, const Value& asked) {
    Value n = bi::round(asked);
    Value most = 0;
    for (Value side = bi::min({self[v::w_2], self[v::h_2]}); side >= 2; side = side / 2) most += 1;
    return bi::min({n, most});
}

// Of a side of `size` pixels whose picture covers `ratio` of it, the spans ({start, length}) a
// later pass or the last draw reads: the taps stop at the picture's far edge, where the linear
// filter still takes the first pixel past it; at the near edge it takes the side's last pixel,
// where a repeating texture wraps. The rest of the surface is never read, so no pass draws it.
// Even lengths and starts, so that an up pass draws whole pixels of its half-sized source.
std::vector<std::pair<Value, Value>> SpansRead(const Value& size, const Value& ratio) {
    const Value read = bi::floor(ratio * size - 0.5) + 2;
    const Value near = read + read % 2;
    if (near + 2 >= size) return {{0, size}};
    return {{0, near}, {size - 2, 2}};
}

// One pass: `source` drawn at `factor` into `target`, resized to the working size over scale,
// with the pass's texel size (the target's) and the picture's share of the surface; only the
// part of the target that is read is drawn.
void Pass(txl::Instance self, const Value& target, const Value& source, const Value& scale, const Value& uniform,
          double factor) {
    const Value w = self[v::w_2] / scale, h = self[v::h_2] / scale;
    bi::surface_resize({target, w, h});
    bi::surface_set_target(target);
    bi::shader_set_uniform_f({uniform, self[v::texel_w] * scale, self[v::texel_h] * scale, self[v::w_ratio],
                              self[v::h_ratio]});
    for (const auto& [x, span_w] : SpansRead(w, self[v::w_ratio]))
        for (const auto& [y, span_h] : SpansRead(h, self[v::h_ratio]))
            bi::draw_surface_part_ext({source, x / factor, y / factor, span_w / factor, span_h / factor, x, y, factor, factor,
                                       kWhite, 1});
    bi::surface_reset_target();
}
}  // namespace

TXL_SCRIPT(kawase_init) {
    L(1); self[v::w_2] = scr::power_of_2(argument[0]);
          self[v::h_2] = scr::power_of_2(argument[1]);
    L(2); self[v::texel_w] = 1 / self[v::w_2];
          self[v::texel_h] = 1 / self[v::h_2];
    L(3); self[v::w_ratio] = argument[0] / self[v::w_2];
          self[v::h_ratio] = argument[1] / self[v::h_2];
    L(4); self[v::surf_ping] = -1;
          self[v::surf_pong] = -1;
    L(5); self[v::uni_d_texel] = bi::shader_get_uniform({kDownShader, "texel"});
          self[v::uni_u_texel] = bi::shader_get_uniform({kUpShader, "texel"});
    return Value();
}
TXL_SCRIPT_ASSET(kawase_init, kawase_init)

TXL_SCRIPT(kawase_set) {
    L(1); MakeIfMissing(self, v::surf_ping);
    L(2); MakeIfMissing(self, v::surf_pong);
    L(3); const Value texture = bi::surface_get_texture(self[v::surf_ping]);
          self[v::texel_w] = bi::texture_get_texel_width(texture);
          self[v::texel_h] = bi::texture_get_texel_height(texture);
    L(4); bi::surface_set_target(self[v::surf_ping]);
    return Value();
}
TXL_SCRIPT_ASSET(kawase_set, kawase_set)

TXL_SCRIPT(kawase_reset) {
    L(1); bi::surface_reset_target();
    return Value();
}
TXL_SCRIPT_ASSET(kawase_reset, kawase_reset)

TXL_SCRIPT(kawase_draw) {
    L(1); const Value n = Passes(self, argument[0]);
    L(2); const Value filter = bi::gpu_get_tex_filter();
          bi::gpu_set_tex_filter(1);
          bi::gpu_set_blendenable(0);
    L(3); Value scale = 1;
          Value target = self[v::surf_ping], source = self[v::surf_pong];
    L(4); bi::shader_set(kDownShader);
          for (Value i = 0; i < n; i += 1) {
              scale = scale * 2;
              const bool odd = i % 2 > 0.5;
              target = odd ? self[v::surf_ping] : self[v::surf_pong];
              source = odd ? self[v::surf_pong] : self[v::surf_ping];
              Pass(self, target, source, scale, self[v::uni_d_texel], 0.5);
          }
    L(5); bi::shader_set(kUpShader);
          for (Value i = n; i >= 1; i -= 1) {
              scale = scale / 2;
              const bool odd = i % 2 > 0.5;
              target = odd ? self[v::surf_ping] : self[v::surf_pong];
              source = odd ? self[v::surf_pong] : self[v::surf_ping];
              Pass(self, target, source, scale, self[v::uni_u_texel], 2);
          }
    L(6); bi::shader_reset();
          bi::gpu_set_blendenable(1);
          bi::gpu_set_tex_filter(filter);
    L(7); const Value x = argument.count() > 1 ? argument[1] : Value(0);
          const Value y = argument.count() > 2 ? argument[2] : Value(0);
          bi::draw_surface({target, x, y});
    return Value();
}
TXL_SCRIPT_ASSET(kawase_draw, kawase_draw)

// A city platform drawn as a box in depth: a flat base around its position, a larger roof pushed
// away from the view's centre and the walls between them, so the roof slides against the base as
// the camera scrolls. Its own sprite is never drawn; only its height lifts the roof.
#include "../terrain/Terrain_Shared.h"
#include "Names.h"
#include "Facade.h"

namespace {
constexpr int kNorthWall = 1148, kRoof = 1139, kSideWall = 1138;
constexpr double kRoofDrop = 28;

struct Point {
    Value x, y;
};

void Quad(const Value& sprite, const Point& p1, const Point& p2, const Point& p3, const Point& p4, const Value& alpha) {
    bi::draw_sprite_pos({sprite, 0, p1.x, p1.y, p2.x, p2.y, p3.x, p3.y, p4.x, p4.y, alpha});
}

void RoofSizes(txl::Instance self) {
    self[v::top_length] = self[v::length] * (1 + self[v::height]);
    self[v::top_width] = self[v::width] * (1 + self[v::height]);
}
}  // namespace

TXL_EVENT(obj_platform_city, Create_0) {
    L(1); self[v::height] = 0.1;
          self[v::length] = 128;
          self[v::width] = 8;
    L(2); RoofSizes(self);
    L(3); self[v::sprite_face] = kNorthWall;
          self[v::sprite_face_side] = kRoof;
          self[v::sprite_face_side_2] = kSideWall;
}

// Sizes changed after Create reach the roof here.
TXL_EVENT(obj_platform_city, Step_0) { L(1); RoofSizes(self); }

// Each wall shows only when the roof overhangs the base on its side; the roof goes on top.
TXL_EVENT(obj_platform_city, Draw_0) {
    L(1); const Value halfL = self[v::length] / 2, halfW = self[v::width] / 2;
          const Point nw0{self.x - halfL, self.y - halfW}, ne0{self.x + halfL, self.y - halfW};
          const Point se0{self.x + halfL, self.y + halfW}, sw0{self.x - halfL, self.y + halfW};
          const Value camera = bi::view_get_camera(0);
          const Value vx = bi::camera_get_view_x(camera) + bi::camera_get_view_width(camera) / 2;
          const Value vy = bi::camera_get_view_y(camera) + bi::camera_get_view_height(camera) / 2;
          const Value dx = self.x - vx, dy = self.y - vy;
          const Value rx = self.x + dx * self[v::height], ry = self.y + dy * self[v::height] + kRoofDrop;
          const Value lift = terrain::SpriteHeight(self) / 8;
          const Value topL = self[v::top_length] / 2, topW = self[v::top_width] / 2;
          const Point nw1{rx - topL, ry - topW - lift}, ne1{rx + topL, ry - topW - lift};
          const Point se1{rx + topL, ry + topW - lift}, sw1{rx - topL, ry + topW - lift};
          const Value east = ne1.x < ne0.x ? 1 : 0;
          const Value south = se1.y < se0.y ? 1 : 0;
          const Value west = sw1.x > sw0.x ? 1 : 0;
    L(2); Quad(self[v::sprite_face_side], nw0, ne0, se0, sw0, 1);
          Quad(self[v::sprite_face], nw1, ne1, ne0, nw0, 1);
          Quad(self[v::sprite_face_side_2], ne0, ne1, se1, se0, east);
          Quad(self[v::sprite_face_side], sw0, se0, se1, sw1, south);
          Quad(self[v::sprite_face_side_2], nw1, nw0, sw0, sw1, west);
          Quad(self[v::sprite_face_side], nw1, ne1, se1, sw1, 1);
}

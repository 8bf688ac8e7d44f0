// Weighted random choice and two position queries over an object's instances.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Facade.h"

// Values and weights alternate; a weight of 0 or less is never drawn, and when the walk finds
// nothing (every weight 0 or less) the first value stands.
TXL_SCRIPT(choose_weighted) {
    L(1); const int n = argument.count();
          Value total = 0;
    L(2); for (int k = 1; k < n; k += 2) {
              if (argument[k] <= 0) continue;
              total += argument[k];
          }
    L(3); Value r = bi::random(total);
    L(4); for (int k = 1; k < n; k += 2) {
              if (argument[k] <= 0) continue;
              r -= argument[k];
              if (r < 0) return argument[k - 1];
          }
    L(5); return argument[0];
}
TXL_SCRIPT_ASSET(choose_weighted, choose_weighted)

// By the instance's own object: children of the Rex do not count.
TXL_SCRIPT(enemy_check) {
    L(1); return self.object_index == obj::obj_rex;
}
TXL_SCRIPT_ASSET(enemy_check, enemy_check)

// The first instance decides alone; with none the answer is undefined.
TXL_SCRIPT(instance_in_area) {
    L(1); Value x = argument[0], y = argument[1];
    L(2); TXL_WITH(argument[2]) return self.y >= y && self.x < x;
    L(3); return Value();
}
TXL_SCRIPT_ASSET(instance_in_area, instance_in_area)

// Only instances strictly below the point count; a tie keeps the one met first.
TXL_SCRIPT(instance_nearest_below) {
    L(1); Value x = argument[0], y = argument[1];
          Value best = 999999;
          Value nearest = -4;
    L(2); TXL_WITH(argument[2]) {
              if (!(self.y > y)) continue;
              Value distance = bi::point_distance({self.x, self.y, x, y});
              if (distance < best) {
                  best = distance;
                  nearest = self.id;
              }
          }
    L(3); return nearest;
}
TXL_SCRIPT_ASSET(instance_nearest_below, instance_nearest_below)

// The window takes the whole of the display that shows the most of it (ties: the first).
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Facade.h"

TXL_SCRIPT(window_maximise) {
    // A single true argument asks for the measurements only: the instance fields are filled, the
    // window stays as it is and -1 comes back.
    L(1); const bool dryRun = argument.count() == 1 && argument[0].Truthy();
          Value left = bi::window_get_x(), top = bi::window_get_y();
          Value width = bi::window_get_width(), height = bi::window_get_height();
    L(2); self[v::display_data] = bi::window_get_visible_rects({left, top, left + width, top + height});
          // Each display takes eight values: the corners of its overlap with the window, then the
          // corners of the display itself.
          self[v::display_num] = bi::array_length_1d(self[v::display_data].Get()) / 8;
    L(3); Value bestOffset = -1, bestArea = 0, offset = 0;
          Value data = self[v::display_data];
          Value coverage = bi::array_create({0, 0});
          self[v::coverage_area] = coverage;
          for (Value i = 0; i < self[v::display_num].Get(); ++i) {
              Value l = bi::array_get({data, offset}), t = bi::array_get({data, offset + 1});
              Value r = bi::array_get({data, offset + 2}), b = bi::array_get({data, offset + 3});
              Value area = (r - l) * (b - t);
              bi::array_set({coverage, i, area});
              // Starting from 0 with a strict comparison keeps the first of equal displays, and
              // leaves the offset at -1 when no overlap has a positive area.
              if (area > bestArea) {
                  bestOffset = offset;
                  bestArea = area;
              }
              offset += 8;
          }
    L(4); if (dryRun) return -1;
    L(5); if (bestOffset < 0) return -1;
    L(6); Value x1 = bi::array_get({data, bestOffset + 4}), y1 = bi::array_get({data, bestOffset + 5});
          Value x2 = bi::array_get({data, bestOffset + 6}), y2 = bi::array_get({data, bestOffset + 7});
          // The data holds corners while the call takes a width and height, so 1920 to 3840
          // becomes x 1920 and width 1920.
          bi::window_set_rectangle({x1, y1, x2 - x1, y2 - y1});
    return Value();
}
TXL_SCRIPT_ASSET(window_maximise, window_maximise)

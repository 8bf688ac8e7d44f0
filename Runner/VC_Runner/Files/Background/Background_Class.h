// One background or tileset of the table.
#pragma once

#include <cstdint>
#include <string>

struct CBackground {
    std::string name;
    int32_t width = 0, height = 0;
};

#include "HostileHeader.h"

#include <cstdio>
#include <utility>

#include "GameChunks.h"

namespace datafile::mutate {

std::vector<HostileHeader> header_extremes(const std::vector<uint8_t>& file) {
    std::vector<HostileHeader> out;
    const uint32_t at = find_chunk(file, "GEN8");
    if (!at || at + 2 > file.size()) return out;
    const uint8_t version = file[at + 1];
    struct Field {
        const char* name;
        uint32_t offset;
        bool window;
    };
    std::vector<Field> fields = {{"last instance id", 12, false}, {"last tile id", 16, false}, {"game id", 20, false}};
    if (version < 8) {
        fields.push_back({"room order count", 44, false});
    } else {
        const uint32_t rooms = get_u32(file, at + 128);
        fields.insert(fields.end(), {{"runtime generation", 44, false},
                                     {"window width", 60, true},
                                     {"window height", 64, true},
                                     {"option flags", 68, false},
                                     {"feature bits (low)", 112, false},
                                     {"feature bits (high)", 116, false},
                                     {"room order count", 128, false}});
        if (version >= 14 && rooms < 0x10000) fields.push_back({"game speed", 172 + 4 * rooms, false});
    }
    for (const Field& f : fields) {
        for (uint32_t value : {0u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
            HostileHeader h;
            char name[96];
            std::snprintf(name, sizeof name, "%s = 0x%x", f.name, value);
            h.name = name;
            h.bytes = file;
            set_u32(h.bytes, size_t(at) + f.offset, value);
            h.refused = f.window && value != 0;
            out.push_back(std::move(h));
        }
    }
    return out;
}

}  // namespace datafile::mutate

// A save slot as the game writes it: read back (its lines, and a line's map), and written (a new
// game's slot, or one with values changed). Shared by the end-to-end tests that check what a
// played path saved or continue from a slot, and by the training run that continues one.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace slot_map {

// A slot line's map text (upper-case hex of a little-endian stream: format, count, then each key
// and value as a kind and its payload): its numbers under string keys and under number keys.
// False when the text is not such a map.
struct SlotMap {
    std::vector<std::pair<std::string, double>> named;
    std::vector<std::pair<double, double>> numbered;
};
inline bool ReadSlotMap(const std::string& hex, SlotMap* out) {
    std::vector<uint8_t> bytes;
    if (hex.size() % 2 != 0) return false;
    for (size_t i = 0; i < hex.size(); i += 2) {
        unsigned v = 0;
        if (std::sscanf(hex.c_str() + i, "%2X", &v) != 1) return false;
        bytes.push_back(uint8_t(v));
    }
    size_t at = 0;
    auto int32 = [&](int32_t* v) {
        if (at + 4 > bytes.size()) return false;
        std::memcpy(v, &bytes[at], 4);
        at += 4;
        return true;
    };
    // One value of any kind the writer makes; numbers (of any width) and strings come out, arrays
    // are passed over.
    std::function<bool(double*, std::string*, int*)> value = [&](double* number, std::string* text, int* kind) {
        if (!int32(kind)) return false;
        int32_t n = 0;
        switch (*kind) {
            case 0:
            case 13:
                if (at + 8 > bytes.size()) return false;
                std::memcpy(number, &bytes[at], 8);
                at += 8;
                return true;
            case 1:
                if (!int32(&n) || n < 0 || at + size_t(n) > bytes.size()) return false;
                text->assign(reinterpret_cast<const char*>(&bytes[at]), size_t(n));
                at += size_t(n);
                return true;
            case 2: {
                if (!int32(&n) || n < 0) return false;
                double d = 0;
                std::string t;
                int k = 0;
                for (int32_t e = 0; e < n; ++e)
                    if (!value(&d, &t, &k)) return false;
                return true;
            }
            case 3:
            case 10:
            case 15: {
                int64_t v = 0;
                if (at + 8 > bytes.size()) return false;
                std::memcpy(&v, &bytes[at], 8);
                at += 8;
                // A reference (an instance, as the beaten panels are keyed) carries its kind in
                // the high half, past a double's precision: its id is the low half.
                *number = *kind == 15 ? double(uint32_t(v)) : double(v);
                return true;
            }
            case 7: {
                int32_t v = 0;
                if (!int32(&v)) return false;
                *number = v;
                return true;
            }
            case 5: return true;
            default: return false;
        }
    };
    int32_t format = 0, count = 0;
    if (!int32(&format) || format != 403 || !int32(&count) || count < 0) return false;
    for (int32_t e = 0; e < count; ++e) {
        double key = 0, number = 0;
        std::string keyText, text;
        int keyKind = 0, kind = 0;
        if (!value(&key, &keyText, &keyKind) || !value(&number, &text, &kind)) return false;
        if (kind == 1 || kind == 2 || kind == 5) continue;
        if (keyKind == 1) out->named.emplace_back(keyText, number);
        else if (keyKind != 2 && keyKind != 5) out->numbered.emplace_back(key, number);
    }
    return at == bytes.size();
}

// The map text with the number stored under the string `key` replaced by `value`, in place (a
// number keeps its width); empty when the text holds no such number.
inline std::string WithNumber(std::string hex, const std::string& key, double value) {
    auto hexOf = [](const void* data, size_t size) {
        std::string out;
        char pair[3];
        for (size_t i = 0; i < size; ++i)
            std::snprintf(pair, sizeof pair, "%02X", static_cast<const unsigned char*>(data)[i]), out += pair;
        return out;
    };
    const int32_t text = 1, number = 0, length = int32_t(key.size());
    const std::string entry = hexOf(&text, 4) + hexOf(&length, 4) + hexOf(key.data(), key.size()) + hexOf(&number, 4);
    // Only at a byte's start: a match across two bytes' digits is no entry.
    size_t at = hex.find(entry);
    while (at != std::string::npos && at % 2 != 0) at = hex.find(entry, at + 1);
    if (at == std::string::npos || at + entry.size() + 16 > hex.size()) return std::string();
    hex.replace(at + entry.size(), 16, hexOf(&value, 8));
    return hex;
}

// The slot file's lines, without their line ends.
inline std::vector<std::string> ReadSlotLines(const std::filesystem::path& slot) {
    std::vector<std::string> lines;
    std::ifstream in(slot);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// A map's text as the game writes it: upper-case hex of a little-endian stream of the format,
// the count and each key and value as a kind (0 a number, 1 a text) and its payload.
using Cell = std::variant<double, std::string>;
struct Entry {
    Cell key, value;
};
inline std::string MapText(const std::vector<Entry>& entries) {
    std::string bytes;
    auto int32 = [&](int32_t v) { bytes.append(reinterpret_cast<const char*>(&v), 4); };
    auto cell = [&](const Cell& c) {
        if (const double* d = std::get_if<double>(&c)) {
            int32(0);
            bytes.append(reinterpret_cast<const char*>(d), 8);
        } else {
            const std::string& s = std::get<std::string>(c);
            int32(1);
            int32(int32_t(s.size()));
            bytes += s;
        }
    };
    int32(403);
    int32(int32_t(entries.size()));
    for (const Entry& e : entries) cell(e.key), cell(e.value);
    std::string hex;
    char pair[3];
    for (unsigned char b : bytes) std::snprintf(pair, sizeof pair, "%02X", b), hex += pair;
    return hex;
}

// The world map's line of a new game's slot, with some values changed or added and some keys
// left out.
inline std::vector<Entry> World(const std::vector<Entry>& changed = {}, const std::vector<std::string>& leftOut = {}) {
    std::vector<Entry> world;
    for (const char* key : {"switch_y", "switch_g", "switch_r", "switch_b", "score", "coins", "reserve", "mount",
                            "mountcolour", "bonus", "starcoins", "fendrorescued", "mushrooms", "flowers",
                            "superstars", "papers", "enemykills", "totalhits", "totalcoins", "totalretries"})
        world.push_back({std::string(key), 0.0});
    world.push_back({std::string("lives"), 5.0});
    world.push_back({std::string("powerup"), 1.0});
    world.push_back({std::string("pcredits"), 3.0});
    for (const Entry& e : changed) {
        bool replaced = false;
        for (Entry& w : world)
            if (w.key == e.key) w.value = e.value, replaced = true;
        if (!replaced) world.push_back(e);
    }
    for (const std::string& key : leftOut) std::erase_if(world, [&](const Entry& e) { return e.key == Cell(key); });
    return world;
}

// The slot in a save area (made when missing): the world map's line, six star-coin maps of
// fourteen levels each (level 0's of the first given) and an empty map of beaten panels. A new
// game's slot by default: nothing beaten, nothing taken. False when it could not be written.
inline bool WriteSlot(const std::filesystem::path& area, const std::vector<Entry>& world = World(),
                      const Cell& firstStarCoin = 0.0) {
    std::error_code ec;
    std::filesystem::create_directories(area, ec);
    std::ofstream slot(area / "ZPLSave1.sav", std::ios::binary);
    slot << MapText(world) << "\n";
    for (int k = 0; k < 6; ++k) {
        std::vector<Entry> coins;
        for (int level = 0; level < 14; ++level)
            coins.push_back({double(level), k == 0 && level == 0 ? firstStarCoin : Cell(0.0)});
        slot << MapText(coins) << "\n";
    }
    slot << MapText({}) << "\n";
    return bool(slot.flush());
}

// A slot file of the given lines, each ended as the game ends them. False when it could not be
// written.
inline bool WriteSlotLines(const std::filesystem::path& slot, const std::vector<std::string>& lines) {
    std::ofstream out(slot, std::ios::binary);
    for (const std::string& line : lines) out << line << "\n";
    return bool(out.flush());
}

// The player's settings in a save area with autosave on: the map writes the slot after a clear,
// as the recorded runs play. False when they could not be written.
inline bool WriteAutosaveSettings(const std::filesystem::path& area) {
    std::ofstream settings(area / "config.dat");
    settings << "[File]\nautosave=\"1.000000\"\n";
    return bool(settings.flush());
}

}  // namespace slot_map

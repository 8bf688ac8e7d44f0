/*
 * Reads layout text line by line and turns each filled grid cell into an instance row. A room line
 * starts a fresh layout, key lines fill its character map, and a grid line switches the parser to
 * taking lines as cells until "end". Keys must therefore come before the grid that uses them.
 * Faults are gathered as text while parsing goes on, so one run can report several.
 */
#include "RoomLayout.h"

#include <cctype>
#include <map>
#include <sstream>

namespace gamedata {

namespace {

// The words of a line up to a comment (a word starting with '#'); the first `raw` words are taken
// as they stand, so a key line can give '#' its object.
std::vector<std::string> Words(const std::string& line, size_t raw = 0) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;) {
        // With raw = 2, "key # obj # note" gives key, # and obj: the first # is the word at index
        // 1, the second comes past the raw words.
        if (w[0] == '#' && words.size() >= raw) break;
        words.push_back(w);
    }
    return words;
}

bool Number(const std::string& text, int lo, int hi, int* out) {
    // Nine digits at most keep std::stoi within an int, and the digits-only test refuses signs. An
    // out-of-range value is still stored in *out, so callers must go by the result.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    *out = std::stoi(text);
    return *out >= lo && *out <= hi;
}

bool Name(const std::string& text) {
    if (text.empty() || !(std::isalpha(static_cast<unsigned char>(text[0])) || text[0] == '_')) return false;
    for (char c : text)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    return true;
}

// What a key's cells place: an object (or "-": none), and a sprite drawn at the cell (or none).
struct Key {
    std::string object, look;
};

struct Layout {
    std::string room;
    // placed counts the instances made so far and gives the next index; rows counts the grid lines
    // read, too wide ones included, and gives the y position.
    int first = 0, cell = 16, placed = 0, rows = 0;
    std::map<char, Key> keys;
};

}  // namespace

bool ParseLayouts(const std::string& file, const std::string& text, std::vector<Row>* rows, std::string* error) {
    std::string faults;
    const auto fault = [&](int line, const std::string& why) { faults += file + ":" + std::to_string(line) + ": " + why + "\n"; };
    std::istringstream in(text);
    std::string line;
    Layout layout;
    bool have = false, inGrid = false;
    int gridLine = 0;
    for (int number = 1; std::getline(in, line); ++number) {
        // Without this a CRLF file's carriage return would be looked up as a key at the end of
        // each grid line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (inGrid) {
            // Compared as words, so an indented "end" or one followed by a comment also closes the
            // grid; no grid row can consist of that word alone.
            if (Words(line) == std::vector<std::string>{"end"}) {
                inGrid = false;
                continue;
            }
            // A grid line is taken as it stands: '.' and ' ' are empty cells.
            if (++layout.rows > kLayoutMaxRows) {
                fault(number, "the grid of " + layout.room + " has more than " + std::to_string(kLayoutMaxRows) + " rows");
                inGrid = false;
                have = false;
                continue;
            }
            // The row is already counted, so skipping it leaves the rows below at their proper
            // height.
            if (int(line.size()) > kLayoutMaxColumns) {
                fault(number, "a grid line wider than " + std::to_string(kLayoutMaxColumns) + " cells");
                continue;
            }
            for (size_t column = 0; column < line.size(); ++column) {
                const char c = line[column];
                if (c == '.' || c == ' ') continue;
                auto key = layout.keys.find(c);
                if (key == layout.keys.end()) {
                    // An unknown character takes no index, so the cells after it are numbered as
                    // if it were empty.
                    fault(number, std::string("no key gives the object of '") + c + "'");
                    continue;
                }
                if (layout.placed >= kLayoutMaxCells) {
                    fault(number, "more than " + std::to_string(kLayoutMaxCells) + " cells placed in " + layout.room);
                    break;
                }
                Row r;
                r.file = file;
                r.line = number;
                r.index = layout.first + layout.placed;
                r.name = "lay_" + layout.room + "_" + std::to_string(r.index);  // unique when a room has several layouts
                r.props["room"] = layout.room;
                r.props["object"] = key->second.object;
                if (!key->second.look.empty()) r.props["look"] = key->second.look;
                // With cell = 16, column 5 of the third grid line gives "80,32"; rows was raised
                // before the cells were read, hence the minus one.
                r.props["at"] = std::to_string(int(column) * layout.cell) + "," + std::to_string((layout.rows - 1) * layout.cell);
                rows->push_back(std::move(r));
                ++layout.placed;
            }
            continue;
        }
        std::vector<std::string> w = Words(line);
        if (w.empty()) continue;
        // Split again because the first pass stops at a '#' key and would lose its object.
        if (w[0] == "key") w = Words(line, 2);
        if (w[0] == "room") {
            layout = Layout{};
            // Cleared until the line proves good, so keys and grids after a bad room line are
            // reported instead of joining the layout before it.
            have = false;
            // -1 can't come from Number, so it still stands when first= was not given.
            int first = -1, cell = 16;
            bool good = w.size() >= 3 && Name(w[1]);
            for (size_t i = 2; good && i < w.size(); ++i) {
                if (w[i].rfind("first=", 0) == 0) good = Number(w[i].substr(6), 0, 999999, &first);
                else if (w[i].rfind("cell=", 0) == 0) good = Number(w[i].substr(5), 1, 256, &cell);
                else good = false;
            }
            if (!good || first < 0) {
                fault(number, "a layout starts \"room NAME first=INDEX [cell=PIXELS]\"");
                continue;
            }
            layout.room = w[1];
            layout.first = first;
            layout.cell = cell;
            have = true;
        } else if (w[0] == "key") {
            if (!have) fault(number, "a key outside a layout");
            else {
                Key key;
                bool good = w.size() >= 3 && w.size() <= 4 && w[1].size() == 1 && w[1] != "." && (Name(w[2]) || w[2] == "-");
                if (good) key.object = w[2];
                // key.look is filled inside the test, so the check for "-" below must come after
                // it.
                if (good && w.size() == 4) good = w[3].rfind("look=", 0) == 0 && Name(key.look = w[3].substr(5));
                if (good && key.object == "-" && key.look.empty()) good = false;  // a cell that places nothing
                if (!good) fault(number, "a key is \"key CHARACTER OBJECT [look=SPRITE]\" (OBJECT - with a look only)");
                else layout.keys[w[1][0]] = key;
            }
        } else if (w[0] == "grid" && w.size() == 1) {
            if (!have) fault(number, "a grid outside a layout");
            else if (layout.rows > 0) fault(number, "a second grid for " + layout.room);
            else {
                inGrid = true;
                gridLine = number;
            }
        } else {
            fault(number, "unknown line \"" + w[0] + "\" (room, key, grid, end)");
        }
    }
    // Reported at the line that opened the grid, as the input ran out while still reading cells.
    if (inGrid) fault(gridLine, "the grid of " + layout.room + " has no end");
    if (error) *error = faults;
    return faults.empty();
}

}  // namespace gamedata

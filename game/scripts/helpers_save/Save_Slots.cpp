// The three save slots: a text file of eight map lines (the world-map state with the counters
// stored in it, the six star-coin maps, the beaten panels) and an info ini with the number of
// cleared levels beside it.
//
// A slot is never left half written or half read. `save` writes the whole slot through the
// engine's text file, which goes to a fresh file of a name no other copy of the game shares,
// reaches the disk whole and only then takes the slot's name; the slot read back tells whether
// it did (a failed write leaves the old slot, which holds other lines). `load`
// reads every line into a map of its own and checks it; the game's maps and globals take the
// slot only once all eight lines have read whole, so a missing or damaged slot leaves the game
// as it was (and an autosave after it writes that state back, not an emptied one).
//
// A whole slot may still hold values the game cannot use (a text where a number belongs, a
// number beyond what its table has): each such value takes its new-game value, in the maps as
// well, so that the game goes on and the next save writes what it holds.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Facade.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {
constexpr int kSlotLines = 8;  // the world map, six star-coin maps, the beaten panels
constexpr int kStarCoinMaps = 6;
constexpr int kDsTypeMap = 1;
constexpr int kSaveIndicatorSprite = 994;
constexpr int kMapFormat = 403;  // the map text our writer makes; the reader also knows 401 and 402
const char* const kSlotFiles[] = {"ZPLSave1.sav", "ZPLSave2.sav", "ZPLSave3.sav"};
const char* const kInfoFiles[] = {"ZPLInfo1.ini", "ZPLInfo2.ini", "ZPLInfo3.ini"};
const char* const kHexDigits[] = {"0", "1", "2", "3", "4", "5", "6", "7",
                                  "8", "9", "A", "B", "C", "D", "E", "F"};
const char* const kNotSaved = "Save slot not written, the one on disk is unchanged: ";
const char* const kNotFound = "Save slot not found, nothing loaded: ";
const char* const kNotLoaded = "Save slot damaged or cut short, nothing loaded: ";
const char* const kValueReset = "Save slot value not usable, its new-game value taken: ";
constexpr double kNoEnd = std::numeric_limits<double>::max();
constexpr double kMostPapers = 999;  // the notebook lists one row per page
constexpr double kSecuredStarCoin = 3;  // the last state of a star coin's record

// The info ini of a slot file, by an exact match of its name; -1 for any other name.
int InfoFileOf(const Value& slot) {
    for (int k = 0; k < 3; ++k)
        if (slot == kSlotFiles[k]) return k;
    return -1;
}

// The map a slot line holds, in line order.
Value SlotMap(int line) {
    if (line == 0) return G[v::worldmap];
    if (line <= kStarCoinMaps) return G[v::sc][line - 1];
    return G[v::worldmap_beaten];
}

// The game state a slot is written from and read into: the maps must all be there.
bool SlotMapsExist() {
    if (!bi::ds_exists({G[v::worldmap], kDsTypeMap}).Truthy()) return false;
    if (!bi::ds_exists({G[v::worldmap_beaten], kDsTypeMap}).Truthy()) return false;
    if (!(bi::array_length_1d(G[v::sc]) >= kStarCoinMaps)) return false;
    for (int k = 0; k < kStarCoinMaps; ++k)
        if (!bi::ds_exists({G[v::sc][k], kDsTypeMap}).Truthy()) return false;
    return true;
}

// True when the file on disk holds exactly these lines, each ended by a line break.
bool FileHoldsLines(const Value& name, const Value* lines, int count) {
    if (!bi::file_exists(name).Truthy()) return false;
    Value handle = bi::file_text_open_read(name);
    if (handle < 0) return false;
    bool same = true;
    for (int line = 0; line < count && same; ++line) {
        Value text = bi::file_text_read_string(handle);
        Value end = bi::file_text_readln(handle);
        same = text == lines[line] && (end == "\n" || end == "\r\n");
    }
    same = same && bi::file_text_eof(handle).Truthy();
    bi::file_text_close(handle);
    return same;
}

// Byte k (from 0) of a text of upper-case hex digit pairs.
Value ByteOf(const Value& text, int k) {
    Value high = bi::string_pos({bi::string_char_at({text, 2 * k + 1}), "0123456789ABCDEF"}) - 1;
    Value low = bi::string_pos({bi::string_char_at({text, 2 * k + 2}), "0123456789ABCDEF"}) - 1;
    return high * 16 + low;
}

// Reads one line's map text into map. True only for a whole text: hex digit pairs, a map
// format the reader knows, as many entries as it counts and, in our writer's format, no bytes
// beyond them. The reader itself empties the map on a text it refuses, which an empty map's
// text would not tell apart.
bool ReadMapLine(const Value& map, const Value& text) {
    Value length = bi::string_length(text);
    if (!(length >= 16) || !(length % Value(2) == 0)) return false;
    Value rest = text;
    for (const char* digit : kHexDigits) rest = bi::string_replace_all({rest, digit, ""});
    if (!(rest == "")) return false;
    if (!(ByteOf(text, 2) == 0) || !(ByteOf(text, 3) == 0)) return false;
    Value format = ByteOf(text, 0) + ByteOf(text, 1) * 256;
    if (!(format >= kMapFormat - 2) || !(format <= kMapFormat)) return false;
    Value count = ByteOf(text, 4) + ByteOf(text, 5) * 256 + ByteOf(text, 6) * 65536 + ByteOf(text, 7) * 16777216;
    bi::ds_map_read({map, text});
    if (!(bi::ds_map_size(map) == count)) return false;
    return !(format == kMapFormat) || bi::string_length(bi::ds_map_write(map)) == length;
}

// What a key missing from the world map gives its global.
enum class Missing { kUndefined, kKept, kZero, kNewGame };

// A global the world map keeps. Its stored value is usable when it is a number: any number for a
// flag, else a whole one from 0 to most.
struct Kept {
    const char* key;
    const txl::VariableName& global;
    bool flag;
    double most;
    Value newGame;
    Missing missing;
    bool guarded;  // taken only while load_state holds
    bool builtin;  // one of the engine's own variables
};

Kept Flag(const char* key, const txl::VariableName& global, const Value& newGame) {
    return {key, global, true, 0, newGame, Missing::kUndefined, false, false};
}
// What the player plays with, taken while load_state holds; a missing one is the new game's.
Kept Held(const char* key, const txl::VariableName& global, double most, const Value& newGame) {
    return {key, global, false, most, newGame, Missing::kNewGame, true, false};
}
// The engine's own lives and score: a missing one keeps its value.
Kept Engine(const char* key, const txl::VariableName& global, const Value& newGame) {
    return {key, global, false, kNoEnd, newGame, Missing::kKept, true, true};
}
// The counters added later: a slot written before them loads them as 0.
Kept Counter(const char* key, const txl::VariableName& global, const Value& newGame, double most = kNoEnd) {
    return {key, global, false, most, newGame, Missing::kZero, false, false};
}

// Every value the load takes, in the order it takes them.
const std::vector<Kept>& KeptValues() {
    static const std::vector<Kept> kept = {
        Flag("switch_y", v::palaceswitch_y, 0),
        Flag("switch_g", v::palaceswitch_g, 0),
        Flag("switch_r", v::palaceswitch_r, 0),
        Flag("switch_b", v::palaceswitch_b, 0),
        Engine("lives", v::lives, 5),
        Engine("score", v::score, 0),
        Held("coins", v::coins, kNoEnd, 0),
        Held("reserve", v::reserveitem, 4, 0),  // none, or the item's form
        Held("powerup", v::powerup, 3, 1),      // small, big, fire, cape
        Held("mount", v::mount, 1, 0),          // on foot, riding
        Held("mountcolour", v::mountcolour, 3, 0),
        Held("bonus", v::bonus, kNoEnd, 0),
        Held("starcoins", v::starcoins, kNoEnd, 0),
        Flag("fendrorescued", v::fendro_rescued, false),
        Counter("mushrooms", v::mushrooms, 0),
        Counter("flowers", v::flowers, 0),
        Counter("superstars", v::stars, 0),
        Counter("papers", v::papers, 0, kMostPapers),
        Counter("pcredits", v::pcredits, 3),
        Counter("enemykills", v::enemykills, 0),
        Counter("totalcoins", v::totalcoins, 0),
        Counter("totalhits", v::totalhits, 0),
        Counter("totalretries", v::totalretries, 0),
    };
    return kept;
}

bool WholeWithin(const Value& value, double least, double most) {
    if (!value.IsNumber()) return false;
    const double d = value.Real();
    return std::isfinite(d) && std::floor(d) == d && d >= least && d <= most;
}

bool Usable(const Value& value, const Kept& k) {
    return k.flag ? value.IsNumber() && !std::isnan(value.Real()) : WholeWithin(value, 0, k.most);
}

void SayReset(const Value& what) { bi::show_debug_message(Value(kValueReset) + what); }

// The global takes the key's value from the world map; an unusable one is replaced there first.
void Take(const Value& worldmap, const Kept& k) {
    Value value;
    if (bi::ds_map_exists({worldmap, k.key}).Truthy()) {
        value = bi::ds_map_find_value({worldmap, k.key});
        if (!Usable(value, k)) {
            value = k.newGame;
            bi::ds_map_replace({worldmap, k.key, value});
            SayReset(k.key);
        }
    } else if (k.missing == Missing::kKept) {
        return;
    } else if (k.missing == Missing::kZero) {
        value = 0;
    } else if (k.missing == Missing::kNewGame) {
        value = k.newGame;
    }
    if (k.builtin) txl::SetBuiltinGlobal(k.global, value);
    else G[k.global] = value;
}

// The world map keeps the state of the map's nodes and of a level's blocks, boxes and pages under
// their instance ids, each a number or a truth value; an entry of a text or an array there is
// dropped, as a new game has none.
void DropUnusableEntries(const Value& worldmap) {
    std::vector<Value> dropped;
    for (Value key = bi::ds_map_find_first(worldmap); !key.IsUndefined(); key = bi::ds_map_find_next({worldmap, key})) {
        const Value stored = bi::ds_map_find_value({worldmap, key});
        if (!bi::is_string(key).Truthy() && (bi::is_string(stored).Truthy() || bi::is_array(stored).Truthy()))
            dropped.push_back(key);
    }
    for (const Value& key : dropped) {
        bi::ds_map_delete({worldmap, key});
        SayReset(bi::string(key));
    }
}

// Each level's record in each star-coin map: a coin's state from none to secured.
void RepairStarCoins() {
    for (int k = 0; k < kStarCoinMaps; ++k) {
        const Value map = G[v::sc][k];
        for (Value level = 0; level < G[v::levelmax]; ++level) {
            if (WholeWithin(bi::ds_map_find_value({map, level}), 0, kSecuredStarCoin)) continue;
            bi::ds_map_replace({map, level, 0});
            SayReset(Value("star coins ") + bi::string(k + 1) + ", level " + bi::string(level));
        }
    }
}
}  // namespace

TXL_SCRIPT(save) {
    L(1); Value filename = argument[0];
    L(2); if (!bi::is_string(filename).Truthy() || !SlotMapsExist()) {
              bi::show_debug_message(Value(kNotSaved) + bi::string(filename));
              return Value();
          }
    L(3); Value wm = G[v::worldmap];
    L(4); bi::ds_map_replace({wm, "switch_y", G[v::palaceswitch_y]});
    L(5); bi::ds_map_replace({wm, "switch_g", G[v::palaceswitch_g]});
    L(6); bi::ds_map_replace({wm, "switch_r", G[v::palaceswitch_r]});
    L(7); bi::ds_map_replace({wm, "switch_b", G[v::palaceswitch_b]});
    L(8); bi::ds_map_replace({wm, "lives", txl::BuiltinGlobal(v::lives)});
    L(9); bi::ds_map_replace({wm, "score", txl::BuiltinGlobal(v::score)});
    L(10); bi::ds_map_replace({wm, "coins", G[v::coins]});
    L(11); bi::ds_map_replace({wm, "reserve", G[v::reserveitem]});
    L(12); bi::ds_map_replace({wm, "powerup", G[v::powerup]});
    L(13); bi::ds_map_replace({wm, "mount", G[v::mount]});
    L(14); bi::ds_map_replace({wm, "mountcolour", G[v::mountcolour]});
    L(15); bi::ds_map_replace({wm, "bonus", G[v::bonus]});
    L(16); bi::ds_map_replace({wm, "starcoins", G[v::starcoins]});
    L(17); if (bi::instance_exists(obj::obj_mapplayer).Truthy()) {
               bi::ds_map_replace({wm, "playerx", txl::Of(obj::obj_mapplayer).x});
               bi::ds_map_replace({wm, "playery", txl::Of(obj::obj_mapplayer).y});
           }
    L(18); bi::ds_map_replace({wm, "fendrorescued", G[v::fendro_rescued]});
    L(19); bi::ds_map_replace({wm, "mushrooms", G[v::mushrooms]});
    L(20); bi::ds_map_replace({wm, "flowers", G[v::flowers]});
    L(21); bi::ds_map_replace({wm, "superstars", G[v::stars]});
    L(22); bi::ds_map_replace({wm, "papers", G[v::papers]});
    L(23); bi::ds_map_replace({wm, "pcredits", G[v::pcredits]});
    L(24); bi::ds_map_replace({wm, "enemykills", G[v::enemykills]});
    L(25); bi::ds_map_replace({wm, "totalhits", G[v::totalhits]});
    L(26); bi::ds_map_replace({wm, "totalcoins", G[v::totalcoins]});
    L(27); bi::ds_map_replace({wm, "totalretries", G[v::totalretries]});
    // The close writes the slot whole or not at all; a fixed name of the game's own beside it
    // would be shared by two copies of the game saving at once.
    L(28); Value handle = bi::file_text_open_write(filename);
    L(30); Value lines[kSlotLines];
    L(31); if (handle >= 0) {
               for (int line = 0; line < kSlotLines; ++line) {
                   L(32); lines[line] = bi::ds_map_write(SlotMap(line));
                   L(33); bi::file_text_write_string({handle, lines[line]});
                   L(34); bi::file_text_writeln(handle);
               }
               L(35); bi::file_text_close(handle);
           }
    L(36); if (handle < 0 || !FileHoldsLines(filename, lines, kSlotLines)) {
               L(37); bi::show_debug_message(Value(kNotSaved) + filename);
               return Value();
           }
    L(38); const int info = InfoFileOf(filename);
    L(39); if (info >= 0) {
               bi::ini_open(kInfoFiles[info]);
               bi::ini_write_real({"Exits", "Completion", G[v::cleared_levels]});
               bi::ini_close();
           }
    L(40); if (!bi::instance_exists(obj::obj_gamepad_notification).Truthy()) {
               L(41); Value note = bi::instance_create_depth({0, 0, -999999, obj::obj_gamepad_notification});
               L(42); txl::Of(note).sprite_index = kSaveIndicatorSprite;
           }
    return Value();
}
TXL_SCRIPT_ASSET(save, save)

TXL_SCRIPT(load) {
    L(1); Value file = argument[0];
    L(2); if (!bi::is_string(file).Truthy() || !bi::file_exists(file).Truthy()) {
              bi::show_debug_message(Value(kNotFound) + bi::string(file));
              return Value();
          }
    L(3); Value handle = bi::file_text_open_read(file);
    L(4); if (handle < 0) {
              bi::show_debug_message(Value(kNotFound) + file);
              return Value();
          }
    // Each line into a map of its own; every line ends in a line break, so a file cut short
    // inside its last line is told from a whole one.
    Value parsed[kSlotLines];
    bool whole = true;
    for (int line = 0; line < kSlotLines && whole; ++line) {
        L(5); if (bi::file_text_eof(handle).Truthy()) { whole = false; break; }
        L(6); Value text = bi::file_text_read_string(handle);
        L(7); Value end = bi::file_text_readln(handle);
        L(8); parsed[line] = bi::ds_map_create();
        L(9); whole = (end == "\n" || end == "\r\n") && ReadMapLine(parsed[line], text);
    }
    L(10); bi::file_text_close(handle);
    L(11); whole = whole && SlotMapsExist();
    L(12); if (whole)
               for (int line = 0; line < kSlotLines; ++line) bi::ds_map_copy({SlotMap(line), parsed[line]});
    L(13); for (const Value& map : parsed)
               if (!map.IsUndefined()) bi::ds_map_destroy(map);
    L(14); if (!whole) {
               bi::show_debug_message(Value(kNotLoaded) + file);
               return Value();
           }
    L(15); const Value wm = G[v::worldmap];
    L(16); DropUnusableEntries(wm);
    L(17); RepairStarCoins();
    L(18); const bool loadState = bool(Value(G[v::load_state]));
           for (const Kept& k : KeptValues()) {
               L(19); if (!k.guarded || loadState) Take(wm, k);
           }
    L(20); const int info = InfoFileOf(file);
    L(21); if (info >= 0) {
               bi::ini_open(kInfoFiles[info]);
               G[v::cleared_levels] = bi::ini_read_real({"Exits", "Completion", 0});
               bi::ini_close();
               if (!WholeWithin(G[v::cleared_levels], 0, kNoEnd)) {
                   G[v::cleared_levels] = 0;
                   SayReset("Completion");
               }
           }
    return Value();
}
TXL_SCRIPT_ASSET(load, load)

// The three save slots: a text file of eight map lines (the world-map state with the counters
// stored in it, the six star-coin maps, the beaten panels) and an info ini with the number of
// cleared levels beside it.
//
// A slot is never left half written or half read. `save` writes the whole slot to a file of its
// own, checks that all of it reached the disk and only then renames it over the slot. `load`
// reads every line into a map of its own and checks it; the game's maps and globals take the
// slot only once all eight lines have read whole, so a missing or damaged slot leaves the game
// as it was (and an autosave after it writes that state back, not an emptied one).
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Facade.h"

#include <initializer_list>

namespace {
constexpr int kSlotLines = 8;  // the world map, six star-coin maps, the beaten panels
constexpr int kStarCoinMaps = 6;
constexpr int kDsTypeMap = 1;
constexpr int kSaveIndicatorSprite = 994;
constexpr int kMapFormat = 403;  // the map text our writer makes; the reader also knows 401 and 402
const char* const kSlotFiles[] = {"ZPLSave1.sav", "ZPLSave2.sav", "ZPLSave3.sav"};
const char* const kInfoFiles[] = {"ZPLInfo1.ini", "ZPLInfo2.ini", "ZPLInfo3.ini"};
const char* const kNewSuffix = ".new";
const char* const kHexDigits[] = {"0", "1", "2", "3", "4", "5", "6", "7",
                                  "8", "9", "A", "B", "C", "D", "E", "F"};
const char* const kNotSaved = "Save slot not written, the one on disk is unchanged: ";
const char* const kNotFound = "Save slot not found, nothing loaded: ";
const char* const kNotLoaded = "Save slot damaged or cut short, nothing loaded: ";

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

// The engine's own lives and score take numbers only: a slot with anything else there is
// refused before any of it is applied. A missing key leaves them as they are.
bool BuiltinsReadable(const Value& worldmap) {
    for (const char* key : {"lives", "score"}) {
        Value stored = bi::ds_map_find_value({worldmap, key});
        if (!stored.IsUndefined() && !bi::is_numeric(stored).Truthy()) return false;
    }
    return true;
}

// A stored number for one of the engine's variables; a missing key keeps its value.
void SetStoredBuiltin(const txl::VariableName& name, const Value& stored) {
    if (!stored.IsUndefined()) txl::SetBuiltinGlobal(name, stored);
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
    // The slot is written beside itself and renamed over the old one only once it reads back
    // whole from the disk: a failed write leaves the previous slot as it was.
    L(28); Value fresh = filename + kNewSuffix;
    L(29); Value handle = bi::file_text_open_write(fresh);
    L(30); Value lines[kSlotLines];
    L(31); if (handle >= 0) {
               for (int line = 0; line < kSlotLines; ++line) {
                   L(32); lines[line] = bi::ds_map_write(SlotMap(line));
                   L(33); bi::file_text_write_string({handle, lines[line]});
                   L(34); bi::file_text_writeln(handle);
               }
               L(35); bi::file_text_close(handle);
           }
    L(36); if (handle < 0 || !FileHoldsLines(fresh, lines, kSlotLines) || !bi::file_rename({fresh, filename}).Truthy()) {
               L(37); bi::file_delete(fresh);
               bi::show_debug_message(Value(kNotSaved) + filename);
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
    L(11); whole = whole && BuiltinsReadable(parsed[0]) && SlotMapsExist();
    L(12); if (whole)
               for (int line = 0; line < kSlotLines; ++line) bi::ds_map_copy({SlotMap(line), parsed[line]});
    L(13); for (const Value& map : parsed)
               if (!map.IsUndefined()) bi::ds_map_destroy(map);
    L(14); if (!whole) {
               bi::show_debug_message(Value(kNotLoaded) + file);
               return Value();
           }
    L(15); Value wm = G[v::worldmap];
    L(16); G[v::palaceswitch_y] = bi::ds_map_find_value({wm, "switch_y"});
    L(17); G[v::palaceswitch_g] = bi::ds_map_find_value({wm, "switch_g"});
    L(18); G[v::palaceswitch_r] = bi::ds_map_find_value({wm, "switch_r"});
    L(19); G[v::palaceswitch_b] = bi::ds_map_find_value({wm, "switch_b"});
    L(20); if (bool(Value(G[v::load_state]))) {
               L(21); SetStoredBuiltin(v::lives, bi::ds_map_find_value({wm, "lives"}));
               L(22); SetStoredBuiltin(v::score, bi::ds_map_find_value({wm, "score"}));
               L(23); G[v::coins] = bi::ds_map_find_value({wm, "coins"});
               L(24); G[v::reserveitem] = bi::ds_map_find_value({wm, "reserve"});
               L(25); G[v::powerup] = bi::ds_map_find_value({wm, "powerup"});
               L(26); G[v::mount] = bi::ds_map_find_value({wm, "mount"});
               L(27); G[v::mountcolour] = bi::ds_map_find_value({wm, "mountcolour"});
               L(28); G[v::bonus] = bi::ds_map_find_value({wm, "bonus"});
               L(29); G[v::starcoins] = bi::ds_map_find_value({wm, "starcoins"});
           }
    L(30); G[v::fendro_rescued] = bi::ds_map_find_value({wm, "fendrorescued"});
    // The counters added later: a slot written before them loads them as 0.
    struct Counter {
        const char* key;
        const txl::VariableName& global;
    };
    const Counter counters[] = {{"mushrooms", v::mushrooms},     {"flowers", v::flowers},
                                {"superstars", v::stars},        {"papers", v::papers},
                                {"pcredits", v::pcredits},       {"enemykills", v::enemykills},
                                {"totalcoins", v::totalcoins},   {"totalhits", v::totalhits},
                                {"totalretries", v::totalretries}};
    for (const Counter& c : counters) {
        L(31); Value stored = bi::ds_map_find_value({wm, c.key});
        L(32); G[c.global] = stored.IsUndefined() ? Value(0) : stored;
    }
    L(33); const int info = InfoFileOf(file);
    L(34); if (info >= 0) {
               bi::ini_open(kInfoFiles[info]);
               G[v::cleared_levels] = bi::ini_read_real({"Exits", "Completion", 0});
               bi::ini_close();
           }
    return Value();
}
TXL_SCRIPT_ASSET(load, load)

// Values of a whole save slot that the game cannot use: each takes its new-game value (in the
// game's maps as well, so that the next save writes it) and is named in the log; every other
// value loads as it was saved.
#include "SaveWorld.h"

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <vector>

namespace {
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr const char* kReset = "Save slot value not usable, its new-game value taken: ";

struct Held {
    const txl::VariableName& global;
    const char* key;
    bool builtin;
    Value played, newGame;
};
// Every value the load takes from the world map: one a game in progress may hold, and the new
// game's.
const std::vector<Held>& HeldValues() {
    static const std::vector<Held> held = {
        {v::palaceswitch_y, "switch_y", false, 1, 0},   {v::palaceswitch_g, "switch_g", false, 1, 0},
        {v::palaceswitch_r, "switch_r", false, 1, 0},   {v::palaceswitch_b, "switch_b", false, 1, 0},
        {v::lives, "lives", true, 8, 5},                {v::score, "score", true, 12340, 0},
        {v::coins, "coins", false, 42, 0},              {v::reserveitem, "reserve", false, 3, 0},
        {v::powerup, "powerup", false, 2, 1},           {v::mount, "mount", false, 1, 0},
        {v::mountcolour, "mountcolour", false, 2, 0},   {v::bonus, "bonus", false, 17, 0},
        {v::starcoins, "starcoins", false, 9, 0},       {v::fendro_rescued, "fendrorescued", false, true, false},
        {v::mushrooms, "mushrooms", false, 4, 0},       {v::flowers, "flowers", false, 5, 0},
        {v::stars, "superstars", false, 6, 0},          {v::papers, "papers", false, 7, 0},
        {v::pcredits, "pcredits", false, 1, 3},         {v::enemykills, "enemykills", false, 88, 0},
        {v::totalcoins, "totalcoins", false, 450, 0},   {v::totalhits, "totalhits", false, 12, 0},
        {v::totalretries, "totalretries", false, 3, 0},
    };
    return held;
}
Value Global(const Held& h) { return h.builtin ? txl::BuiltinGlobal(h.global) : Value(G[h.global]); }
const Held& HeldOf(const std::string& key) {
    for (const Held& h : HeldValues())
        if (key == h.key) return h;
    throw std::invalid_argument(key);
}

txl::Builtin kMapDelete{"ds_map_delete"}, kArrayCreate{"array_create"};

class SlotValues : public HelperWorldTest {
protected:
    // A game in progress, saved to slot 1.
    void PlayAndSave() {
        for (const Held& h : HeldValues()) {
            if (h.builtin) txl::SetBuiltinGlobal(h.global, h.played);
            else G[h.global] = h.played;
        }
        bi::ds_map_replace({G[v::sc][2], 5, 1});
        bi::ds_map_replace({G[v::sc][5], 13, 3});
        scr::save("ZPLSave1.sav");
    }
    // The slot's line (from 0) read into a map of its own, changed and written back in its place.
    void ChangeLine(int line, const std::function<void(const Value&)>& change) {
        std::string text = ReadFile("ZPLSave1.sav");
        size_t at = 0;
        for (int k = 0; k < line; ++k) at = text.find('\n', at) + 1;
        const size_t end = text.find('\n', at);
        const Value map = bi::ds_map_create();
        bi::ds_map_read({map, text.substr(at, end - at).c_str()});
        change(map);
        text.replace(at, end - at, Text(bi::ds_map_write(map)));
        bi::ds_map_destroy(map);
        bi::file_delete("ZPLSave1.sav");
        WriteFile("ZPLSave1.sav", text);
    }
    // Loaded with the game state changed since the save, so that a value left alone shows.
    std::string Load() {
        for (const Held& h : HeldValues())
            if (!h.builtin) G[h.global] = -7;
        const size_t logged = world->Log().size();
        scr::load("ZPLSave1.sav");
        return world->Log().substr(logged);
    }
};
}  // namespace

// One value changed in a saved slot: an unusable one takes its new-game value, in the global and
// in the world map, and the log names it; a usable one, however far out in its range, loads as
// stored. The other values load as saved either way.
TEST_F(SlotValues, EachValueTheGameCannotUseTakesItsNewGameValue) {
    struct Case {
        const char* key;
        Value stored;
        bool usable;
    };
    const Value array = kArrayCreate(2);
    const Case cases[] = {
        {"mount", 5, false},          {"mount", -1, false},          {"mount", 0.5, false},
        {"mount", "1", false},        {"mount", 0, true},            {"powerup", "big", false},
        {"powerup", 4, false},        {"powerup", std::nan(""), false}, {"powerup", kInf, false},
        {"powerup", 0, true},         {"powerup", 3, true},          {"reserve", "mushroom", false},
        {"reserve", 5, false},        {"reserve", 4, true},          {"mountcolour", 4, false},
        {"mountcolour", 3, true},     {"coins", "many", false},      {"coins", -3, false},
        {"coins", -kInf, false},      {"coins", 1e15, true},         {"lives", "many", false},
        {"lives", -1, false},         {"lives", 99, true},           {"score", "high", false},
        {"score", 0.5, false},        {"bonus", array, false},       {"starcoins", Value(), false},
        {"starcoins", true, true},    {"papers", 1e6, false},        {"papers", 1e308, false},
        {"papers", 999, true},        {"pcredits", "x", false},      {"totalretries", -1, false},
        {"enemykills", "x", false},   {"switch_y", "on", false},     {"switch_b", array, false},
        {"switch_g", 5, true},        {"fendrorescued", "yes", false}, {"fendrorescued", 0, true},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.key) + " " + Text(bi::string(c.stored));
        PlayAndSave();
        ChangeLine(0, [&](const Value& map) { bi::ds_map_replace({map, c.key, c.stored}); });
        const std::string log = Load();
        const Held& changed = HeldOf(c.key);
        const Value expected = c.usable ? c.stored : changed.newGame;
        EXPECT_TRUE(Global(changed) == expected) << what << ": " << Text(bi::string(Global(changed)));
        EXPECT_TRUE(kMapFind({G[v::worldmap], c.key}) == expected) << what;
        EXPECT_EQ(log.find(std::string(kReset) + c.key) != std::string::npos, !c.usable) << what << log;
        for (const Held& h : HeldValues())
            if (&h != &changed) EXPECT_TRUE(Global(h) == h.played) << what << ": " << h.key;
    }
}

// Keys missing from the world map: what the game plays with takes its new-game value (the map
// keeps only the keys of its line), the flags are undefined, the later counters 0 and the
// engine's lives and score stay as they are.
TEST_F(SlotValues, MissingKeys) {
    PlayAndSave();
    ChangeLine(0, [&](const Value& map) {
        for (const Held& h : HeldValues()) kMapDelete({map, h.key});
    });
    txl::SetBuiltinGlobal(v::lives, 2);
    const std::string log = Load();
    for (const char* key : {"coins", "reserve", "powerup", "mount", "mountcolour", "bonus", "starcoins"})
        EXPECT_TRUE(Global(HeldOf(key)) == HeldOf(key).newGame) << key;
    for (const char* key : {"switch_y", "switch_b", "fendrorescued"}) EXPECT_TRUE(Global(HeldOf(key)).IsUndefined()) << key;
    for (const char* key : {"mushrooms", "pcredits", "totalretries"}) EXPECT_EQ(Global(HeldOf(key)).Real(), 0) << key;
    EXPECT_EQ(txl::BuiltinGlobal(v::lives).Real(), 2);
    EXPECT_FALSE(kMapExists({G[v::worldmap], "powerup"}).Truthy());
    EXPECT_EQ(log.find(kReset), std::string::npos) << log;
}

// A level's record in a star-coin map is a coin's state from none (0) to secured (3); any other,
// or none at all, is 0. Records in their range load as saved.
TEST_F(SlotValues, StarCoinRecordsOutsideTheirStatesAreNone) {
    PlayAndSave();
    struct Record {
        int map, level;
        Value stored;  // undefined: the level's key left out
        bool usable;
    };
    const Record records[] = {
        {0, 0, "taken", false}, {1, 13, 4, false}, {3, 2, -1, false}, {4, 7, 2.5, false},
        {0, 9, Value(), false}, {2, 5, 1, true},   {5, 13, 3, true},  {1, 4, 2, true},
    };
    for (const Record& r : records)
        ChangeLine(r.map + 1, [&](const Value& map) {
            if (r.stored.IsUndefined()) kMapDelete({map, r.level});
            else bi::ds_map_replace({map, r.level, r.stored});
        });
    const std::string log = Load();
    for (const Record& r : records) {
        const Value held = kMapFind({G[v::sc][r.map], r.level});
        EXPECT_TRUE(held == (r.usable ? r.stored : Value(0))) << r.map << " " << r.level << ": " << Text(bi::string(held));
        const std::string named = "star coins " + std::to_string(r.map + 1) + ", level " + std::to_string(r.level) + "\n";
        EXPECT_EQ(log.find(named) != std::string::npos, !r.usable) << named << log;
    }
    for (int k = 0; k < 6; ++k) EXPECT_EQ(kMapSize(G[v::sc][k]).Int(), 14) << k;
    EXPECT_EQ(kMapFind({G[v::sc][3], 3}).Real(), 0);
}

// Under an instance's id the world map keeps a node's, a block's, a box's or a page's state, a
// number or a truth value: a text or an array there is dropped, as a new game has none. Texts
// under names (a collected page's text) stay.
TEST_F(SlotValues, TextsAndArraysUnderInstanceIdsAreDropped) {
    PlayAndSave();
    ChangeLine(0, [&](const Value& map) {
        bi::ds_map_replace({map, 100213, "seen"});
        bi::ds_map_replace({map, 100214, kArrayCreate(3)});
        bi::ds_map_replace({map, 100215, 2});
        bi::ds_map_replace({map, 100216, true});
        bi::ds_map_replace({map, "notebook0", "A page"});
    });
    const std::string log = Load();
    EXPECT_FALSE(kMapExists({G[v::worldmap], 100213}).Truthy());
    EXPECT_FALSE(kMapExists({G[v::worldmap], 100214}).Truthy());
    EXPECT_EQ(kMapFind({G[v::worldmap], 100215}).Real(), 2);
    EXPECT_TRUE(kMapFind({G[v::worldmap], 100216}) == true);
    EXPECT_EQ(Text(kMapFind({G[v::worldmap], "notebook0"})), "A page");
    EXPECT_NE(log.find(std::string(kReset) + "100213"), std::string::npos) << log;
    EXPECT_NE(log.find(std::string(kReset) + "100214"), std::string::npos) << log;
    EXPECT_EQ(log.find(std::string(kReset) + "100215"), std::string::npos) << log;
}

// The number of cleared levels in the info file: a whole number from 0, else 0 (a text that is
// no number reads as 0 already).
TEST_F(SlotValues, ClearedLevelsAreAWholeCount) {
    struct Case {
        const char* stored;
        double held;
        bool named;
    } cases[] = {{"3.000000", 3, false}, {"-2", 0, true},  {"inf", 0, true},
                 {"nan", 0, true},       {"2.5", 0, true}, {"lots", 0, false}};
    for (const Case& c : cases) {
        PlayAndSave();
        bi::file_delete("ZPLInfo1.ini");
        WriteFile("ZPLInfo1.ini", std::string("[Exits]\nCompletion=\"") + c.stored + "\"\n");
        G[v::cleared_levels] = 6;
        const std::string log = Load();
        EXPECT_EQ(Value(G[v::cleared_levels]).Real(), c.held) << c.stored;
        EXPECT_EQ(log.find(std::string(kReset) + "Completion") != std::string::npos, c.named) << c.stored << log;
    }
}

// The slot as the load put it right is what the next save writes, and it loads without a word.
TEST_F(SlotValues, TheNextSaveWritesWhatTheGameHolds) {
    PlayAndSave();
    ChangeLine(0, [&](const Value& map) {
        bi::ds_map_replace({map, "mount", 5});
        bi::ds_map_replace({map, "powerup", "big"});
    });
    ChangeLine(1, [&](const Value& map) { bi::ds_map_replace({map, 0, "taken"}); });
    Load();
    scr::save("ZPLSave1.sav");
    const std::string log = Load();
    EXPECT_EQ(log.find(kReset), std::string::npos) << log;
    EXPECT_EQ(Value(G[v::mount]).Real(), 0);
    EXPECT_EQ(Value(G[v::powerup]).Real(), 1);
    EXPECT_EQ(Value(G[v::coins]).Real(), 42);
    EXPECT_EQ(kMapFind({G[v::sc][0], 0}).Real(), 0);
}

// Save slots: a save and a load give back every global and map the slot keeps, each slot pairs
// with its own info ini, and a slot that is missing or damaged changes nothing.
#include "SaveWorld.h"

#include "FileSizeLimit.h"

#include <cctype>
#include <vector>

namespace {
struct Kept {
    const txl::VariableName& global;
    const char* key;
    double value;
};
// Every counter the slot keeps in the world-map line, with a value none has at the start.
const std::vector<Kept>& KeptGlobals() {
    static const std::vector<Kept> kept = {
        {v::palaceswitch_y, "switch_y", 1}, {v::palaceswitch_g, "switch_g", 1}, {v::palaceswitch_r, "switch_r", 1},
        {v::palaceswitch_b, "switch_b", 1}, {v::coins, "coins", 42},          {v::reserveitem, "reserve", 3},
        {v::powerup, "powerup", 2},         {v::mount, "mount", 1},           {v::mountcolour, "mountcolour", 2},
        {v::bonus, "bonus", 17},            {v::starcoins, "starcoins", 9},   {v::fendro_rescued, "fendrorescued", 1},
        {v::mushrooms, "mushrooms", 4},     {v::flowers, "flowers", 5},       {v::stars, "superstars", 6},
        {v::papers, "papers", 7},           {v::pcredits, "pcredits", 1},     {v::enemykills, "enemykills", 88},
        {v::totalcoins, "totalcoins", 450}, {v::totalhits, "totalhits", 12}, {v::totalretries, "totalretries", 3},
    };
    return kept;
}

// A game in progress: every kept global changed, keys of the world map's own, collected star
// coins and beaten panels.
void PlayAWhile() {
    for (const Kept& k : KeptGlobals()) G[k.global] = k.value;
    txl::SetBuiltinGlobal(v::lives, 8);
    txl::SetBuiltinGlobal(v::score, 12340);
    G[v::cleared_levels] = 6;
    bi::ds_map_replace({G[v::worldmap], "playerx", 96});
    bi::ds_map_replace({G[v::worldmap], "panel_text", "Forest of Ilmar"});
    bi::ds_map_replace({G[v::sc][2], 5, 1});
    bi::ds_map_replace({G[v::sc][5], 13, 1});
    bi::ds_map_replace({G[v::worldmap_beaten], 100042, true});
}

// Everything a slot keeps, as text: the maps' own texts and the kept globals.
std::string State() {
    std::string s;
    s += Text(bi::ds_map_write(G[v::worldmap])) + "|" + Text(bi::ds_map_write(G[v::worldmap_beaten])) + "|";
    for (int k = 0; k < 6; ++k) s += Text(bi::ds_map_write(G[v::sc][k])) + "|";
    for (const Kept& k : KeptGlobals()) s += Text(G[k.global]) + ",";
    return s + Text(txl::BuiltinGlobal(v::lives)) + "," + Text(txl::BuiltinGlobal(v::score)) + "," +
           Text(G[v::cleared_levels]);
}

txl::Builtin kListWrite{"ds_list_write"};

class SaveSlots : public HelperWorldTest {};
}  // namespace

TEST_F(SaveSlots, ALoadGivesBackEverythingTheSlotKeeps) {
    PlayAWhile();
    scr::save("ZPLSave2.sav");
    scr::init_globals();
    const Value worldmap = G[v::worldmap];
    scr::load("ZPLSave2.sav");
    EXPECT_TRUE(Value(G[v::worldmap]) == worldmap);  // read into the game's own map
    for (const Kept& k : KeptGlobals()) EXPECT_EQ(Value(G[k.global]).Real(), k.value) << k.key;
    EXPECT_EQ(txl::BuiltinGlobal(v::lives).Real(), 8);
    EXPECT_EQ(txl::BuiltinGlobal(v::score).Real(), 12340);
    EXPECT_EQ(Value(G[v::cleared_levels]).Real(), 6);
    EXPECT_EQ(kMapFind({G[v::worldmap], "playerx"}).Real(), 96);
    EXPECT_EQ(Text(kMapFind({G[v::worldmap], "panel_text"})), "Forest of Ilmar");
    for (int k = 0; k < 6; ++k) EXPECT_EQ(kMapSize(G[v::sc][k]).Int(), 14) << k;
    EXPECT_EQ(kMapFind({G[v::sc][2], 5}).Real(), 1);
    EXPECT_EQ(kMapFind({G[v::sc][5], 13}).Real(), 1);
    EXPECT_EQ(kMapFind({G[v::sc][0], 5}).Real(), 0);
    EXPECT_TRUE(kMapFind({G[v::worldmap_beaten], 100042}) == true);
    EXPECT_FALSE(bi::file_exists("ZPLSave2.sav.new").Truthy());  // renamed into place
}

// Each slot file has its own info ini, by an exact match of its name; any other name is saved
// and loaded without one.
TEST_F(SaveSlots, EachSlotPairsWithItsOwnInfoFile) {
    G[v::cleared_levels] = 4;
    scr::save("ZPLSave2.sav");
    EXPECT_TRUE(bi::file_exists("ZPLInfo2.ini").Truthy());
    EXPECT_FALSE(bi::file_exists("ZPLInfo1.ini").Truthy());
    EXPECT_EQ(ReadFile("ZPLInfo2.ini"), "[Exits]\nCompletion=\"4.000000\"\n");
    scr::save("zplsave2.sav");
    EXPECT_TRUE(bi::file_exists("zplsave2.sav").Truthy());
    EXPECT_FALSE(bi::file_exists("ZPLInfo1.ini").Truthy() || bi::file_exists("ZPLInfo3.ini").Truthy());

    WriteFile("ZPLInfo1.ini", "[Exits]\nCompletion=\"9\"\n");  // slot 1's, which slot 2 must not read
    G[v::cleared_levels] = 2;
    scr::load("ZPLSave2.sav");
    EXPECT_EQ(Value(G[v::cleared_levels]).Real(), 4);
    G[v::cleared_levels] = 2;
    scr::load("zplsave2.sav");  // no info file: the count stays
    EXPECT_EQ(Value(G[v::cleared_levels]).Real(), 2);
    bi::file_delete("ZPLInfo2.ini");
    scr::load("ZPLSave2.sav");  // its info file gone: none cleared
    EXPECT_EQ(Value(G[v::cleared_levels]).Real(), 0);
}

// The slot's lines are the maps' texts: format 403, the count, then typed keys and values.
TEST_F(SaveSlots, LinesAreTheMapTexts) {
    bi::ds_map_add({G[v::worldmap_beaten], 1, 2});
    scr::save("ZPLSave1.sav");
    const std::string text = ReadFile("ZPLSave1.sav");
    std::vector<std::string> lines;
    for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(text.substr(at, end - at));
    ASSERT_EQ(lines.size(), 8u) << text;
    // key 1 and value 2, each kind 0 and a little-endian double
    EXPECT_EQ(lines[7], "930100000100000000000000000000000000F03F000000000000000000000040");
    EXPECT_EQ(Text(bi::ds_map_write(bi::ds_map_create())), "9301000000000000");
    EXPECT_EQ(lines[1].substr(0, 16), "930100000E000000");  // 14 star-coin keys
    for (const std::string& line : lines) EXPECT_EQ(line.find_first_not_of("0123456789ABCDEF"), std::string::npos);
}

// A key missing from the stored world map: the switches take undefined, the later counters 0.
// The world map holds exactly the keys of its line afterwards.
TEST_F(SaveSlots, MissingKeysAndTheWorldMapsOwnKeys) {
    scr::save("ZPLSave1.sav");
    std::string text = ReadFile("ZPLSave1.sav");
    const Value line = bi::ds_map_create();
    bi::ds_map_add({line, "lives", 3});
    bi::ds_map_add({line, "level_7", 1});
    text.replace(0, text.find('\n'), Text(bi::ds_map_write(line)));
    WriteFile("ZPLSave1.sav", text);
    bi::ds_map_add({G[v::worldmap], "stale", 1});
    G[v::mushrooms] = 9;
    txl::SetBuiltinGlobal(v::score, 770);
    scr::load("ZPLSave1.sav");
    EXPECT_TRUE(Value(G[v::palaceswitch_y]).IsUndefined());
    EXPECT_EQ(Value(G[v::mushrooms]).Real(), 0);
    EXPECT_EQ(Value(G[v::totalretries]).Real(), 0);
    EXPECT_EQ(txl::BuiltinGlobal(v::lives).Real(), 3);
    EXPECT_EQ(txl::BuiltinGlobal(v::score).Real(), 770);  // no "score": the engine's keeps its number
    EXPECT_EQ(kMapSize(G[v::worldmap]).Int(), 2);
    EXPECT_FALSE(kMapExists({G[v::worldmap], "stale"}).Truthy());
}

// A slot that is missing, cut short, not hex or of another kind is refused whole with a
// message: the game in progress keeps every map and global, and saving it afterwards writes that
// state, not an emptied one.
TEST_F(SaveSlots, ADamagedSlotChangesNothing) {
    scr::save("ZPLSave1.sav");
    const std::string whole = ReadFile("ZPLSave1.sav");
    const size_t line3 = whole.find('\n', whole.find('\n') + 1) + 1;
    const Value list = bi::ds_list_create();
    struct Damage {
        const char* what;
        std::string text;  // empty: no file at all
    };
    std::string nonHex = whole, wrongCount = whole, otherKind = whole;
    nonHex[line3 + 20] = 'G';
    wrongCount.replace(line3, 16, "9301000000000000");  // a count that does not match
    otherKind.replace(0, whole.find('\n'), Text(kListWrite(list)));
    const Damage damages[] = {
        {"missing", ""},
        {"cut inside the last line", whole.substr(0, whole.size() - 5)},
        {"cut after a line break", whole.substr(0, line3)},
        {"last line break missing", whole.substr(0, whole.size() - 1)},
        {"not hex", nonHex},
        {"wrong count", wrongCount},
        {"a list's text", otherKind},
        {"empty", "\n"},
    };
    PlayAWhile();
    const std::string before = State();
    for (const Damage& d : damages) {
        bi::file_delete("ZPLSave1.sav");
        if (!d.text.empty()) WriteFile("ZPLSave1.sav", d.text);
        const size_t logged = world->Log().size();
        scr::load("ZPLSave1.sav");
        EXPECT_EQ(State(), before) << d.what;
        EXPECT_NE(world->Log().find("nothing loaded: ZPLSave1.sav", logged), std::string::npos) << d.what;
    }
    scr::save("ZPLSave1.sav");
    const std::string saved = State();  // the counters now stored in the world map too
    scr::init_globals();
    scr::load("ZPLSave1.sav");
    EXPECT_EQ(State(), saved);
    EXPECT_EQ(Value(G[v::coins]).Real(), 42);
}

// A slot that cannot be written whole (the disk takes a few bytes of it) is reported and the
// slot on disk stays as it was.
TEST_F(SaveSlots, AFailedWriteLeavesTheOldSlot) {
    scr::save("ZPLSave1.sav");
    const std::string old = ReadFile("ZPLSave1.sav");
    PlayAWhile();
    const size_t logged = world->Log().size();
    {
        FileSizeLimit full(64);
        scr::save("ZPLSave1.sav");
    }
    EXPECT_NE(world->Log().find("Save slot not written", logged), std::string::npos) << world->Log();
    EXPECT_EQ(ReadFile("ZPLSave1.sav"), old);
}

// Two copies of the game saving in one save area at once: what the other copy has beside the
// slot (a copy of the game before this one wrote its slot's new text as "ZPLSave1.sav.new") is
// neither taken nor removed, and this copy's slot is written.
TEST_F(SaveSlots, ASaveTakesNoFileOfAnotherCopyBesideTheSlot) {
    WriteFile("ZPLSave1.sav.new", "the other copy's slot\n");
    PlayAWhile();
    const size_t logged = world->Log().size();
    scr::save("ZPLSave1.sav");
    EXPECT_EQ(world->Log().find("Save slot not written", logged), std::string::npos) << world->Log();
    EXPECT_EQ(ReadFile("ZPLSave1.sav.new"), "the other copy's slot\n");
    const std::string saved = State();
    scr::init_globals();
    scr::load("ZPLSave1.sav");
    EXPECT_EQ(State(), saved);
    bi::file_delete("ZPLSave1.sav.new");
}

// Mutations of a written slot: each is loaded whole or refused whole, and never brings the game
// down. A cut or a character that is no hex digit is always refused.
TEST_F(SaveSlots, MutatedSlotsLoadWholeOrNotAtAll) {
    PlayAWhile();
    scr::save("ZPLSave1.sav");
    const std::string whole = ReadFile("ZPLSave1.sav");
    const char replacements[] = {'0', 'F', '8', 'G', 'z', ':', '\n', ' '};
    int refused = 0, tried = 0;
    for (size_t at = 0; at < whole.size(); at += 7) {
        for (int r = 0; r < 3; ++r) {
            std::string text = whole;
            bool mustRefuse = false;
            if (r == 0) {
                text.resize(at), mustRefuse = true;
            } else if (r == 1) {
                const char c = replacements[(at / 7) % sizeof replacements];
                if (text[at] == c || text[at] == '\n') continue;
                text[at] = c;
                mustRefuse = !std::isxdigit(static_cast<unsigned char>(c));
            } else {
                if (text[at] == '\n') continue;
                text.erase(at, 1), mustRefuse = true;  // an odd number of digits
            }
            bi::file_delete("ZPLSave1.sav");
            WriteFile("ZPLSave1.sav", text);
            const size_t logged = world->Log().size();
            const std::string before = State();
            scr::load("ZPLSave1.sav");
            ++tried;
            const bool wasRefused = world->Log().find("nothing loaded", logged) != std::string::npos;
            if (wasRefused) {
                ++refused;
                EXPECT_EQ(State(), before) << at << " " << r;
            }
            if (mustRefuse) {
                EXPECT_TRUE(wasRefused) << at << " " << r;
            }
        }
    }
    EXPECT_GT(tried, 100);
    EXPECT_GT(refused, tried / 2);
}

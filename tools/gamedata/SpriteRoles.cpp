#include "SpriteRoles.h"

#include <set>
#include <sstream>

namespace gamedata {

namespace {

const Row* ObjectRow(const Table& t, const std::string& name) {
    for (const Row& r : t.rows("objects"))
        if (r.name == name) return &r;
    return nullptr;
}

// The object and its parents, nearest first (a cycle ends the walk).
std::vector<const Row*> Chain(const Table& t, const std::string& object) {
    std::vector<const Row*> chain;
    std::set<std::string> seen;
    for (const Row* r = ObjectRow(t, object); r && seen.insert(r->name).second;
         r = r->has("parent") ? ObjectRow(t, r->get("parent")) : nullptr)
        chain.push_back(r);
    return chain;
}

bool Has(const std::vector<const Row*>& chain, const char* name) {
    for (const Row* r : chain)
        if (r->name == name) return true;
    return false;
}

// The family nearest in the chain that names one.
std::string FamilyOf(const std::vector<const Row*>& chain) {
    for (const Row* r : chain)
        if (r->has("family") && r->get("family") != "base") return r->get("family");
    return chain.empty() ? "" : chain.front()->get("family");
}

}  // namespace

std::string ObjectRole(const Table& t, const std::string& object) {
    const std::vector<const Row*> chain = Chain(t, object);
    if (chain.empty()) return "";
    const std::string family = FamilyOf(chain);
    // What hurts comes first (a spiked block stands on the solid parent); then the enemies, and
    // what their parts of the game make that is no enemy of its own (no enemy parent): a
    // thrower's flames, a walker's torch fire, a kicked shell.
    if (family == "hazards" || Has(chain, "obj_killparent")) return "hazard";
    if (Has(chain, "obj_enemyparent")) return "enemy";
    if (family == "enemies" || family == "walkers" || family == "shells") return "hazard";
    if (family == "items" || Has(chain, "obj_powerupparent")) return "item";
    if (family == "blocks" || Has(chain, "obj_blockparent")) return "block";
    if (family == "platforms" || Has(chain, "obj_semisolid") || Has(chain, "obj_semisolid_moving")) return "platform";
    if (family == "terrain") return Has(chain, "obj_solid") || Has(chain, "obj_slopeparent") ? "block" : "scenery";
    if (family == "effects" || Has(chain, "obj_effectsparent")) return "effect";
    if (family == "level_control" || family == "base" || family.empty()) return "scenery";
    return family;
}

std::string SpriteRole(const Table& t, const std::string& users, const std::string& drew) {
    std::vector<std::string> roles;
    std::istringstream in(users);
    for (std::string name; in >> name;) {
        const std::string role = ObjectRole(t, name);
        bool known = role.empty();
        for (const std::string& r : roles) known = known || r == role;
        if (!known) roles.push_back(role);
    }
    if (roles.empty()) {
        // No object shows it (an object's code picks it): the role of what it was drawn as.
        static const std::set<std::string> enemies = {"walkers", "shells", "flyers", "plants", "fish",
                                                      "ghosts",  "spiked", "throwers", "bosses"};
        if (enemies.count(drew)) return "enemy";
        if (drew == "thrown" || drew == "hazards") return "hazard";
        if (drew == "blocks" || drew == "terrain") return "block";
        if (drew == "coins" || drew == "items") return "item";
        if (drew == "platforms") return "platform";
        if (drew == "effects") return "effect";
        if (drew == "fixtures" || drew == "backdrops") return "scenery";
        return drew;
    }
    std::string out;
    for (const std::string& r : roles) out += (out.empty() ? "" : "/") + r;
    return out;
}

uint32_t RoleColour(const std::string& role) {
    const std::string first = role.substr(0, role.find('/'));
    if (first == "enemy") return 0xFF3030E0u;
    if (first == "hazard") return 0xFF1890F8u;
    if (first == "block") return 0xFF3070B0u;
    if (first == "item") return 0xFF30D8F8u;
    if (first == "effect") return 0xFFF8E080u;
    if (first == "platform") return 0xFF50D050u;
    if (first == "scenery") return 0xFFD0D0D0u;
    return 0xFFF8F8F8u;
}

int32_t DrawSmallText(std::vector<uint32_t>* page, int32_t w, int32_t x, int32_t y, const std::string& text, uint32_t colour) {
    // Five rows of three bits a letter, the top row first, the left column the high bit.
    static const uint16_t kLetters[26][5] = {
        {2, 5, 7, 5, 5}, {6, 5, 6, 5, 6}, {3, 4, 4, 4, 3}, {6, 5, 5, 5, 6}, {7, 4, 6, 4, 7}, {7, 4, 6, 4, 4},
        {3, 4, 5, 5, 3}, {5, 5, 7, 5, 5}, {7, 2, 2, 2, 7}, {1, 1, 1, 5, 2}, {5, 5, 6, 5, 5}, {4, 4, 4, 4, 7},
        {5, 7, 7, 5, 5}, {6, 5, 5, 5, 5}, {2, 5, 5, 5, 2}, {6, 5, 6, 4, 4}, {2, 5, 5, 6, 3}, {6, 5, 6, 5, 5},
        {3, 4, 2, 1, 6}, {7, 2, 2, 2, 2}, {5, 5, 5, 5, 7}, {5, 5, 5, 5, 2}, {5, 5, 7, 7, 5}, {5, 5, 2, 5, 5},
        {5, 5, 2, 2, 2}, {7, 1, 2, 4, 7}};
    static const uint16_t kSlash[5] = {1, 1, 2, 4, 4}, kDash[5] = {0, 0, 7, 0, 0}, kBlank[5] = {0, 0, 0, 0, 0};
    const int32_t h = w > 0 ? int32_t(page->size() / size_t(w)) : 0;
    int32_t at = x;
    for (char ch : text) {
        const uint16_t* rows = ch >= 'a' && ch <= 'z' ? kLetters[ch - 'a'] : ch == '/' ? kSlash : ch == '-' ? kDash : kBlank;
        for (int32_t r = 0; r < 5; ++r)
            for (int32_t c = 0; c < 3; ++c) {
                const int32_t u = at + c, v = y + r;
                if ((rows[r] >> (2 - c) & 1) && u >= 0 && v >= 0 && u < w && v < h) (*page)[size_t(v) * size_t(w) + size_t(u)] = colour;
            }
        at += 4;
    }
    return at - x;
}

}  // namespace gamedata

// The contact sheets' roles: each object of a room is told as what it is in play, from its family
// and its parents, and each picture of a sheet carries that role under it and in its legend.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "GameAssetTable.h"
#include "GameTable.h"
#include "SpriteArt.h"
#include "SpriteRoles.h"

namespace {

namespace fs = std::filesystem;

using gamedata_test::GameTable;

// A folder of this process's own, gone with everything in it afterwards.
struct SheetFolder {
    fs::path path = fs::temp_directory_path() / ("tolvane_sheets_" + std::to_string(::getpid()));
    SheetFolder() { fs::create_directories(path); }
    ~SheetFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

}  // namespace

// What hurts reads as a hazard even where it stands on the solid parent or belongs to the enemies'
// part of the game without being an enemy itself; a used block is a block, a pipe's mouth scenery.
TEST(GameSheet, ObjectsAreToldByWhatTheyAreInPlay) {
    const struct {
        const char* object;
        const char* role;
    } kCases[] = {
        {"obj_spikeblock", "hazard"},        {"obj_hurtblock", "hazard"},  {"obj_slab", "hazard"},
        {"obj_fallingrocks", "hazard"},      {"obj_sumobro_lightning", "hazard"},
        {"obj_dinotorch_flame", "hazard"},   {"obj_sledgebro", "enemy"},   {"obj_whistlinchuck", "enemy"},
        {"obj_emptyblock", "block"},         {"obj_qblock", "block"},      {"obj_coin", "item"},
        {"obj_starcoin", "item"},            {"obj_platform", "platform"}, {"obj_smoke", "effect"},
        {"obj_warptop", "scenery"},          {"obj_hud", "hud"},           {"obj_no_such_object", ""},
    };
    for (const auto& c : kCases) EXPECT_EQ(gamedata::ObjectRole(GameTable(), c.object), c.role) << c.object;
}

// A sprite two kinds of object show has both roles, each once; one no object shows has the role of
// what its art was drawn as.
TEST(GameSheet, ASpritesRoleIsItsUsersOrItsArts) {
    const gamedata::Table& t = GameTable();
    EXPECT_EQ(gamedata::SpriteRole(t, " obj_spikeblock obj_spikeblock_red obj_qblock", "spiked"), "hazard/block");
    EXPECT_EQ(gamedata::SpriteRole(t, "", "walkers"), "enemy");
    EXPECT_EQ(gamedata::SpriteRole(t, "", "thrown"), "hazard");
    EXPECT_EQ(gamedata::SpriteRole(t, "", "fixtures"), "scenery");
}

// The small letters: each word is drawn, words differ where their letters do, and nothing lands
// outside the page.
TEST(GameSheet, RolesAreWrittenLegibly) {
    constexpr int32_t kW = 40, kH = 7;
    const auto written = [&](const std::string& text, int32_t x) {
        std::vector<uint32_t> page(size_t(kW) * kH, 0);
        gamedata::DrawSmallText(&page, kW, x, 1, text, 0xFFFFFFFFu);
        return page;
    };
    const std::vector<std::string> roles = {"enemy", "hazard", "block", "item", "effect", "platform", "scenery"};
    for (size_t i = 0; i < roles.size(); ++i) {
        const std::vector<uint32_t> a = written(roles[i], 0);
        size_t inked = 0;
        for (uint32_t p : a) inked += p != 0;
        EXPECT_GT(inked, roles[i].size() * 3) << roles[i];
        for (size_t j = 0; j < i; ++j) EXPECT_NE(a, written(roles[j], 0)) << roles[i] << " " << roles[j];
    }
    // Run off the right edge and the rows below: only what lies on the page is drawn.
    std::vector<uint32_t> page(size_t(kW) * kH, 0);
    EXPECT_EQ(gamedata::DrawSmallText(&page, kW, kW - 6, kH - 3, "platform", 0xFFFFFFFFu), 32);
    size_t inked = 0;
    for (uint32_t p : page) inked += p != 0;
    EXPECT_GT(inked, 0u);
    EXPECT_EQ(page.size(), size_t(kW) * kH);
}

// The hazards' sheet: every picture has its role in the legend, that of the objects that show it.
TEST(GameSheet, TheHazardsSheetGivesEachPictureItsRole) {
    SheetFolder folder;
    const std::string png = (folder.path / "hazards.png").string();
    std::string error;
    ASSERT_TRUE(gamedata::WriteContactSheet(GameTable(), "hazards", png, &error)) << error;
    std::ifstream legend(png + ".txt");
    std::string line;
    int lines = 0, spikes = 0;
    while (std::getline(legend, line)) {
        ++lines;
        const size_t role = line.find(" role=");
        ASSERT_NE(role, std::string::npos) << line;
        EXPECT_NE(line.compare(role, 8, " role=-"), 0) << line;
        if (line.find(" obj_spikeblock") != std::string::npos) {
            ++spikes;
            EXPECT_NE(line.find(" role=hazard"), std::string::npos) << line;
        }
    }
    EXPECT_GT(lines, 10);
    EXPECT_GE(spikes, 1);
}

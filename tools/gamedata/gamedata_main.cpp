// tolvane-gamedata: writes the game's data file from its asset table.
//   tolvane-gamedata ASSET_DIR OUT [--overlay DIR] [--fonts FONT_DIR] [--sounds ogg|wav]
//                                  [--objects NAME,...] [--families NAME,...] [--groups FILE]
//                                  [--music-from DIR]
//   tolvane-gamedata --sheet FAMILY PNG [ASSET_DIR]
//                                     a contact sheet of the family's sprites (SpriteArt.h), from
//                                     ASSET_DIR (default: the game's own table)
//   tolvane-gamedata ASSET_DIR --worlds LIST [--overlay DIR] [--fonts FONT_DIR] [--sounds ogg|wav]
//                                  [--music-from DIR]
//                                     reads ASSET_DIR/<kind>.txt (with DIR's tables over them:
//                                     the tests' assets), binds every event to the compiled
//                                     functions this program was linked with; sounds are encoded
//                                     as Ogg Vorbis, fonts rendered from FONT_DIR; music rows go
//                                     to Music/ beside OUT (--music-from: copied from DIR, where
//                                     the same tables' music was written, where it is there);
//                                     clips rows go to Clips/ beside OUT (not for a test
//                                     program's world);
//                                     --sounds wav writes the sounds as
//                                     WAV data, so that loading decodes nothing (the tests' file);
//                                     --objects and --families write a world of just those
//                                     objects, their parents and collision partners (a test
//                                     program's world), every object keeping its index;
//                                     the pending events go to pending_events.txt beside OUT,
//                                     first counted by part of the game (--groups: the objects of
//                                     each part, tools/gamedata/object_groups.txt), then listed by family;
//                                     --worlds writes every world LIST names (ParseWorldList),
//                                     each as --objects and --families would, from one reading
//                                     of the table (the test programs' worlds)
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DataFileWriter.h"
#include "Facade_Registry.h"
#include "GameClips.h"
#include "GameTable.h"
#include "OggEncode.h"
#include "SpriteArt.h"

namespace {

// What every file of one run is written with.
struct Run {
    gamedata::WriteOptions options;
    std::string musicFrom;
    std::vector<gamedata::ObjectGroup> groups;
    std::vector<std::string> compiled;
};

bool ReadText(const std::string& path, std::string* text) {
    std::ifstream in(path);
    std::ostringstream all;
    all << in.rdbuf();
    *text = all.str();
    return bool(in);
}

// One data file, its music and clips (clips not for a world), and its list of pending events.
bool WriteFile(const gamedata::Table& table, const std::string& out, bool world, const Run& run) {
    datafile::DataFileWriter writer;
    std::vector<std::string> pending;
    std::string error;
    const std::string parent = std::filesystem::path(out).parent_path().string();
    const std::string folder = parent.empty() ? "." : parent;
    if (!gamedata::WriteGame(table, run.compiled, writer, &pending, &error, run.options) ||
        !writer.write_file(out, &error) ||
        !gamedata::WriteMusic(table, folder, run.options.encode_ogg, &error, run.musicFrom) ||
        (!world && !gamedata::WriteClips(table, folder, &error))) {
        std::fprintf(stderr, "tolvane-gamedata: %s\n", error.c_str());
        return false;
    }
    // The whole list of pending events beside the data file, family by family: the game's work left.
    const std::string listPath = folder + "/pending_events.txt";
    std::FILE* list = std::fopen(listPath.c_str(), "w");
    if (!list) {
        std::fprintf(stderr, "tolvane-gamedata: cannot write %s\n", listPath.c_str());
        return false;
    }
    std::fprintf(list, "# %zu game events are pending (no compiled function yet), by family\n", pending.size());
    if (!run.groups.empty()) {
        // The work left as a table, one line per part of the game; the lines stay comments, so the
        // list below them is still one name a line.
        std::fprintf(list, "#\n# pending by part of the game:\n");
        for (const gamedata::PendingGroup& g : gamedata::GroupPendingByPart(table, pending, run.groups))
            std::fprintf(list, "#   %-40s %5zu\n", g.family.c_str(), g.functions.size());
    }
    std::string counts;
    for (const gamedata::PendingGroup& g : gamedata::GroupPending(table, pending)) {
        std::fprintf(list, "\n## %s %zu\n", g.family.c_str(), g.functions.size());
        for (const std::string& name : g.functions) std::fprintf(list, "%s\n", name.c_str());
        counts += (counts.empty() ? ": " : ", ") + g.family + " " + std::to_string(g.functions.size());
    }
    if (std::fclose(list) != 0) {
        std::fprintf(stderr, "tolvane-gamedata: cannot write %s\n", listPath.c_str());
        return false;
    }
    std::printf("tolvane-gamedata: %s (%zu events pending%s; listed in %s)\n", out.c_str(), pending.size(), counts.c_str(),
                listPath.c_str());
    return true;
}

// A world cut from the whole table (which stays whole for the next).
bool WriteWorld(const gamedata::Table& whole, const gamedata::WorldOrder& world, const Run& run) {
    gamedata::Table table = whole;
    std::string error;
    if (!gamedata::KeepObjects(&table, world.objects, world.families, &error)) {
        std::fprintf(stderr, "%s: %s", world.out.c_str(), error.c_str());
        return false;
    }
    Run own = run;
    own.options.fonts = world.fonts;
    return WriteFile(table, world.out, true, own);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && argc <= 5 && std::string(argv[1]) == "--sheet") {
        gamedata::Table table;
        std::string error;
        if (!gamedata::ReadTable(argc == 5 ? argv[4] : TOLVANE_GAME_ASSET_DIR, "", &table, &error) ||
            !gamedata::WriteContactSheet(table, argv[2], argv[3], &error)) {
            std::fprintf(stderr, "tolvane-gamedata: %s", error.c_str());
            return 1;
        }
        return 0;
    }
    Run run;
    run.options.encode_ogg = gamedata::EncodeOgg;
    std::string overlay, groupsPath, worldsPath;
    gamedata::WorldOrder one;
    bool select = false;
    // The second word is OUT, or --worlds and its list.
    const bool worlds = argc > 2 && std::string(argv[2]) == "--worlds";
    const int first = worlds ? 2 : 3;
    bool usage = argc < 3 || (argc - first) % 2 != 0;
    for (int i = first; !usage && i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--worlds" && i == 2) worldsPath = argv[i + 1];
        else if (option == "--fonts") run.options.font_dir = argv[i + 1];
        else if (option == "--overlay") overlay = argv[i + 1];
        else if (option == "--groups" && !worlds) groupsPath = argv[i + 1];
        else if (option == "--music-from") run.musicFrom = argv[i + 1];
        else if ((option == "--objects" || option == "--families") && !worlds) {
            // "-": none (a world of no objects at all)
            (option == "--objects" ? one.objects : one.families) =
                gamedata::SplitNames(argv[i + 1] == std::string("-") ? "" : argv[i + 1]);
            select = true;
        }
        else if (option == "--sounds" && (std::string(argv[i + 1]) == "ogg" || std::string(argv[i + 1]) == "wav"))
            run.options.sounds_as_wav = std::string(argv[i + 1]) == "wav";
        else usage = true;
    }
    if (usage) {
        std::fprintf(stderr, "usage: tolvane-gamedata ASSET_DIR OUT [--overlay DIR] [--fonts FONT_DIR] [--sounds ogg|wav]\n"
                             "                        [--objects NAME,...] [--families NAME,...] [--groups FILE]\n"
                             "                        [--music-from DIR]\n"
                             "       tolvane-gamedata --sheet FAMILY PNG [ASSET_DIR]\n"
                             "       tolvane-gamedata ASSET_DIR --worlds LIST [--overlay DIR] [--fonts FONT_DIR]\n"
                             "                        [--sounds ogg|wav] [--music-from DIR]\n");
        return 2;
    }
    run.options.shader_dir = std::string(argv[1]) + "/shaders";
    std::vector<gamedata::WorldOrder> list;
    std::string error, text;
    if (worlds && (!ReadText(worldsPath, &text) || !gamedata::ParseWorldList(text, &list, &error))) {
        std::fprintf(stderr, "tolvane-gamedata: %s: %s\n", worldsPath.c_str(), error.empty() ? "cannot read" : error.c_str());
        return 1;
    }
    if (!groupsPath.empty() && (!ReadText(groupsPath, &text) || !gamedata::ParseObjectGroups(text, &run.groups, &error))) {
        std::fprintf(stderr, "tolvane-gamedata: %s: %s\n", groupsPath.c_str(), error.empty() ? "cannot read" : error.c_str());
        return 1;
    }
    gamedata::Table table;
    if (!gamedata::ReadTable(argv[1], overlay, &table, &error)) {
        std::fprintf(stderr, "%s", error.c_str());
        return 1;
    }
    for (const CompiledFunctionEntry& f : txl::CompiledFunctions()) run.compiled.emplace_back(f.name);
    if (worlds) {
        run.options.cache = gamedata::MakeWriteCache();
        for (const gamedata::WorldOrder& world : list)
            if (!WriteWorld(table, world, run)) return 1;
        return 0;
    }
    one.out = argv[2];
    return (select ? WriteWorld(table, one, run) : WriteFile(table, one.out, false, run)) ? 0 : 1;
}

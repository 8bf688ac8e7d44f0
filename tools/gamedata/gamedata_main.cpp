// tolvane-gamedata: writes the game's data file from its asset table.
//   tolvane-gamedata ASSET_DIR OUT [--overlay DIR] [--fonts FONT_DIR] [--sounds ogg|wav]
//                                  [--objects NAME,...] [--families NAME,...] [--groups FILE]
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
//                                     each part, tools/gamedata/object_groups.txt), then listed by family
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

int main(int argc, char** argv) {
    gamedata::WriteOptions options;
    options.encode_ogg = gamedata::EncodeOgg;
    std::string overlay, groupsPath, musicFrom;
    std::vector<std::string> objects, families;
    bool select = false;
    bool usage = argc < 3 || (argc - 3) % 2 != 0;
    for (int i = 3; !usage && i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--fonts") options.font_dir = argv[i + 1];
        else if (option == "--overlay") overlay = argv[i + 1];
        else if (option == "--groups") groupsPath = argv[i + 1];
        else if (option == "--music-from") musicFrom = argv[i + 1];
        else if (option == "--objects" || option == "--families") {
            // "-": none (a world of no objects at all)
            (option == "--objects" ? objects : families) = gamedata::SplitNames(argv[i + 1] == std::string("-") ? "" : argv[i + 1]);
            select = true;
        }
        else if (option == "--sounds" && (std::string(argv[i + 1]) == "ogg" || std::string(argv[i + 1]) == "wav"))
            options.sounds_as_wav = std::string(argv[i + 1]) == "wav";
        else usage = true;
    }
    if (usage) {
        std::fprintf(stderr, "usage: tolvane-gamedata ASSET_DIR OUT [--overlay DIR] [--fonts FONT_DIR] [--sounds ogg|wav]\n"
                             "                        [--objects NAME,...] [--families NAME,...] [--groups FILE]\n"
                             "                        [--music-from DIR]\n");
        return 2;
    }
    options.shader_dir = std::string(argv[1]) + "/shaders";
    gamedata::Table table;
    std::string error;
    if (!gamedata::ReadTable(argv[1], overlay, &table, &error) ||
        (select && !gamedata::KeepObjects(&table, objects, families, &error))) {
        std::fprintf(stderr, "%s", error.c_str());
        return 1;
    }
    std::vector<gamedata::ObjectGroup> groups;
    if (!groupsPath.empty()) {
        std::ifstream in(groupsPath);
        std::ostringstream text;
        text << in.rdbuf();
        if (!in || !gamedata::ParseObjectGroups(text.str(), &groups, &error)) {
            std::fprintf(stderr, "tolvane-gamedata: %s: %s\n", groupsPath.c_str(), in ? error.c_str() : "cannot read");
            return 1;
        }
    }
    std::vector<std::string> compiled;
    for (const CompiledFunctionEntry& f : txl::CompiledFunctions()) compiled.emplace_back(f.name);
    datafile::DataFileWriter writer;
    std::vector<std::string> pending;
    const std::string folder = std::filesystem::path(argv[2]).parent_path().string();
    if (!gamedata::WriteGame(table, compiled, writer, &pending, &error, options) || !writer.write_file(argv[2], &error) ||
        !gamedata::WriteMusic(table, folder.empty() ? "." : folder, options.encode_ogg, &error, musicFrom) ||
        (!select && !gamedata::WriteClips(table, folder.empty() ? "." : folder, &error))) {
        std::fprintf(stderr, "tolvane-gamedata: %s\n", error.c_str());
        return 1;
    }
    // The whole list of pending events beside the data file, family by family: the game's work left.
    const std::string listPath = (folder.empty() ? std::string(".") : folder) + "/pending_events.txt";
    std::FILE* list = std::fopen(listPath.c_str(), "w");
    if (!list) {
        std::fprintf(stderr, "tolvane-gamedata: cannot write %s\n", listPath.c_str());
        return 1;
    }
    std::fprintf(list, "# %zu game events are pending (no compiled function yet), by family\n", pending.size());
    if (!groups.empty()) {
        // The work left as a table, one line per part of the game; the lines stay comments, so the
        // list below them is still one name a line.
        std::fprintf(list, "#\n# pending by part of the game:\n");
        for (const gamedata::PendingGroup& g : gamedata::GroupPendingByPart(table, pending, groups))
            std::fprintf(list, "#   %-40s %5zu\n", g.family.c_str(), g.functions.size());
    }
    std::string counts;
    for (const gamedata::PendingGroup& g : gamedata::GroupPending(table, pending)) {
        std::fprintf(list, "\n## %s %zu\n", g.family.c_str(), g.functions.size());
        for (const std::string& name : g.functions) std::fprintf(list, "%s\n", name.c_str());
        counts += (counts.empty() ? ": " : ", ") + g.family + " " + std::to_string(g.functions.size());
    }
    std::fclose(list);
    std::printf("tolvane-gamedata: %s (%zu events pending%s; listed in %s)\n", argv[2], pending.size(), counts.c_str(),
                listPath.c_str());
    return 0;
}

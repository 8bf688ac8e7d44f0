// tolvane-gamedata: writes the game's data file from its asset table.
//   tolvane-gamedata ASSET_DIR OUT [--fonts FONT_DIR]
//                                     reads ASSET_DIR/<kind>.txt, binds every event to the
//                                     compiled functions this program was linked with; sounds
//                                     are encoded as Ogg Vorbis, fonts rendered from FONT_DIR;
//                                     music rows go to Music/ beside OUT
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "DataFileWriter.h"
#include "Facade_Registry.h"
#include "GameTable.h"
#include "OggEncode.h"

int main(int argc, char** argv) {
    gamedata::WriteOptions options;
    options.encode_ogg = gamedata::EncodeOgg;
    if (argc == 5 && std::string(argv[3]) == "--fonts") options.font_dir = argv[4];
    else if (argc != 3) {
        std::fprintf(stderr, "usage: tolvane-gamedata ASSET_DIR OUT [--fonts FONT_DIR]\n");
        return 2;
    }
    options.shader_dir = std::string(argv[1]) + "/shaders";
    gamedata::Table table;
    std::string error;
    if (!gamedata::ReadTable(argv[1], &table, &error)) {
        std::fprintf(stderr, "%s", error.c_str());
        return 1;
    }
    std::vector<std::string> compiled;
    for (const CompiledFunctionEntry& f : txl::CompiledFunctions()) compiled.emplace_back(f.name);
    datafile::DataFileWriter writer;
    std::vector<std::string> pending;
    const std::string folder = std::filesystem::path(argv[2]).parent_path().string();
    if (!gamedata::WriteGame(table, compiled, writer, &pending, &error, options) || !writer.write_file(argv[2], &error) ||
        !gamedata::WriteMusic(table, folder.empty() ? "." : folder, options.encode_ogg, &error)) {
        std::fprintf(stderr, "tolvane-gamedata: %s\n", error.c_str());
        return 1;
    }
    std::printf("tolvane-gamedata: %s (%zu events pending)\n", argv[2], pending.size());
    return 0;
}

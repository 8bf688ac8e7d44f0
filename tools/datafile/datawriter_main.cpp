// tolvane-datawriter: writes game data files and lists their chunks.
//   tolvane-datawriter minimal OUT [--name NAME] [--version N] [--byte-code-events] [--images]
//                                                  the minimal game (header, options, code table,
//                                                  tables, stub rooms); with --byte-code-events its
//                                                  code table holds two byte-code events too; with
//                                                  --images it draws (a texture page, tileset, sprite)
//   tolvane-datawriter list FILE                   one line per chunk: tag, payload offset, size
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "DataFile_Container.h"
#include "DataFileWriter.h"
#include "GameChunks.h"
#include "GameHeader.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: tolvane-datawriter minimal OUT [--name NAME] [--version N] [--byte-code-events] [--images]\n"
                 "       tolvane-datawriter list FILE\n");
    return 2;
}

int write_minimal(int argc, char** argv) {
    datafile::GameHeader header;
    bool events = false, images = false;
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--name") == 0 && i + 1 < argc) header.name = header.display_name = argv[++i];
        else if (std::strcmp(argv[i], "--version") == 0 && i + 1 < argc) header.version = uint8_t(std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--byte-code-events") == 0) events = true;
        else if (std::strcmp(argv[i], "--images") == 0) images = true;
        else return usage();
    }
    datafile::DataFileWriter w;
    datafile::write_minimal_game(w, header, {}, events, images);
    std::string error;
    if (!w.write_file(argv[2], &error)) {
        std::fprintf(stderr, "tolvane-datawriter: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

int list(const char* path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        std::fprintf(stderr, "tolvane-datawriter: cannot open %s\n", path);
        return 1;
    }
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    DataFileStatus status = DataFile_WalkChunks(data.data(), data.size(), [](const DataChunk& c) {
        std::printf("%s %u %u\n", c.TagText().c_str(), c.offset, c.size);
    });
    if (status != DataFileStatus::Ok) {
        std::fprintf(stderr, "tolvane-datawriter: %s: %s\n", path, DataFile_StatusText(status));
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "minimal") == 0) return write_minimal(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "list") == 0) return list(argv[2]);
    return usage();
}

// Writes the loader fuzzer's starting files into the folder given.
#include <cstdio>
#include <string>

#include "DataFileWriter.h"
#include "GameChunks.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_loader_seeds FOLDER\n");
        return 2;
    }
    for (int version : {15, 14, 7}) {
        datafile::GameHeader header;
        header.version = static_cast<uint8_t>(version);
        datafile::DataFileWriter w;
        // As the program runs a game: without byte-code events, whose entries would name no
        // compiled function.
        datafile::write_minimal_game(w, header, {}, false);
        std::string error;
        const std::string path = std::string(argv[1]) + "/game_v" + std::to_string(version) + ".win";
        if (!w.write_file(path, &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}

// Writes the loader fuzzer's starting files into the folder given.
#include <cstdio>
#include <string>
#include <vector>

#include "DataFileWriter.h"
#include "GameChunks.h"
#include "IdFieldGames.h"

namespace {

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    const bool written = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (f && std::fclose(f) != 0) return false;
    if (!written) std::fprintf(stderr, "%s: cannot be written\n", path.c_str());
    return written;
}

// Games whose id fields (the header's last instance id, layer, instance and sequence ids) stand
// at their extremes.
bool WriteIdFieldSeeds(const std::string& folder) {
    for (int version : {15, 14}) {
        datafile::GameHeader header;
        header.version = static_cast<uint8_t>(version);
        int n = 0;
        for (const datafile::IdFieldGame& game : datafile::id_field_games(header, false))
            if (!WriteFile(folder + "/ids_v" + std::to_string(version) + "_" + std::to_string(n++) + ".win", game.bytes))
                return false;
    }
    return true;
}

}  // namespace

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
    return WriteIdFieldSeeds(argv[1]) ? 0 : 1;
}

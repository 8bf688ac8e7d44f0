// Writes the loader fuzzer's starting files into the folder given.
#include <cstdio>
#include <string>
#include <vector>

#include "DataFileWriter.h"
#include "GameChunks.h"
#include "HostileHeader.h"
#include "IdFieldGames.h"

namespace {

bool WriteSeed(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    bool written = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (f && std::fclose(f) != 0) written = false;
    if (!written) std::fprintf(stderr, "%s: could not be written\n", path.c_str());
    return written;
}

// The game with each header field at its extremes, one file a case: the mutator starts from
// values a fuzz run would seldom reach by flipping bits.
bool WriteHeaderExtremes(const std::string& folder, const std::vector<uint8_t>& game, int version) {
    int index = 0;
    for (const datafile::mutate::HostileHeader& c : datafile::mutate::header_extremes(game))
        if (!WriteSeed(folder + "/header_v" + std::to_string(version) + "_" + std::to_string(index++) + ".win", c.bytes))
            return false;
    return true;
}

// Games whose id fields (the header's last instance id, layer, instance and sequence ids) stand
// at their extremes.
bool WriteIdFieldSeeds(const std::string& folder) {
    for (int version : {15, 14}) {
        datafile::GameHeader header;
        header.version = static_cast<uint8_t>(version);
        int n = 0;
        for (const datafile::IdFieldGame& game : datafile::id_field_games(header, false))
            if (!WriteSeed(folder + "/ids_v" + std::to_string(version) + "_" + std::to_string(n++) + ".win", game.bytes))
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
        const std::vector<uint8_t> game = w.finish();
        if (!WriteSeed(std::string(argv[1]) + "/game_v" + std::to_string(version) + ".win", game)) return 1;
        if (!WriteHeaderExtremes(argv[1], game, version)) return 1;
    }
    return WriteIdFieldSeeds(argv[1]) ? 0 : 1;
}

// Writes fuzz_video's starting files into a folder: the game's own clips as its clips table makes
// them, and clips whose streams change form part-way (the sound's channels, the pictures' size and
// pixel format).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ChangingClips.h"
#include "GameClips.h"
#include "GameTable.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_video_seeds <folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    std::ifstream in(TOLVANE_CLIPS_TABLE);
    std::stringstream clips;
    clips << in.rdbuf();
    gamedata::Table table;
    std::string error;
    if (!gamedata::ParseTable({{"clips", clips.str()}}, &table, &error) || !gamedata::WriteClips(table, folder.string(), &error)) {
        std::fprintf(stderr, "the game's clips: %s", error.c_str());
        return 1;
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder / "Clips"))
        std::filesystem::rename(entry.path(), folder / entry.path().filename());
    std::filesystem::remove(folder / "Clips");
    const struct {
        ChangingClip kind;
        const char* name;
    } changing[] = {
        {ChangingClip::Mp3MonoAmongStereo, "mp3_mono_among_stereo.ts"},
        {ChangingClip::AacMonoAmongStereo, "aac_mono_among_stereo.ts"},
        {ChangingClip::PicturesChangeSize, "pictures_change_size.mkv"},
    };
    for (const auto& c : changing)
        if (!ChangingClip_Write(c.kind, (folder / c.name).string(), &error)) {
            std::fprintf(stderr, "%s: %s\n", c.name, error.c_str());
            return 1;
        }
    return 0;
}

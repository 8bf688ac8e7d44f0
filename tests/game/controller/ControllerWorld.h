// The game's world for the controller's tests: the game's data file in a folder of its own, with
// its libraries beside it (as the program finds them) or without them.
#pragma once

#include <filesystem>
#include <string>

#include "GameWorld.h"

// Removes the world's folder with everything a test put into it, after the world is gone.
struct FolderKeeper {
    std::filesystem::path folder;
    ~FolderKeeper() {
        std::error_code ec;
        if (!folder.empty()) std::filesystem::remove_all(folder, ec);
    }
};

class ControllerWorld {
public:
    explicit ControllerWorld(bool withLibraries) {
        m_keeper.folder = std::filesystem::path(m_world.FilePath()).parent_path();
        if (!withLibraries) m_world.RemoveLibraries();
    }
    std::filesystem::path Folder() const { return m_keeper.folder; }
    // A file in the game's folder, made with the given bytes.
    void AddFile(const std::string& relative, const std::string& bytes = "x") {
        const std::filesystem::path p = Folder() / relative;
        std::filesystem::create_directories(p.parent_path());
        FILE* f = std::fopen(p.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    GameWorld& operator*() { return m_world; }
    GameWorld* operator->() { return &m_world; }

private:
    FolderKeeper m_keeper;  // declared first: outlives the world
    GameWorld m_world;
};

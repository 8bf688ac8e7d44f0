// The game's world for the controller's tests: the game's data file in a folder of its own, with
// its libraries beside it (as the program finds them) or without them.
#pragma once

#include <filesystem>
#include <string>

#include "GameWorld.h"
#include "InstanceId.h"
#include "Names.h"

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

// The maps that exist now (of the first thousand numbers): a reset of the game's state that left
// its old maps behind shows as a rise.
inline int LiveMaps() {
    constexpr int kDsMap = 1;
    int n = 0;
    for (int i = 0; i < 1024; ++i) n += bi::ds_exists({i, kDsMap}).Truthy();
    return n;
}

// Run-time sprite tests: a game folder and a save area of their own, and the image events posted.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Graphics_ImageLoad.h"
#include "ImageTestEncoders.h"
#include "LoadSave.h"
#include "Graphics_Texture.h"
#include "Graphics_TextureGroup.h"
#include "Sprite_Async.h"
#include "Sprite_Runtime.h"

class SpriteFiles {
public:
    // Makes the folders, enters the game folder and collects the image events.
    void Enter() {
        char pattern[] = "/tmp/tolvane_sprite_XXXXXX";
        root = mkdtemp(pattern);
        GameDir() = root + "/game/";
        SaveDir() = root + "/save/";
        mkdir(GameDir().c_str(), 0700);
        mkdir(SaveDir().c_str(), 0700);
        char cwd[4096];
        saved = getcwd(cwd, sizeof cwd);
        ASSERT_EQ(chdir(GameDir().c_str()), 0);
        LoadSave_SetDirectories(GameDirOf, SaveDirOf);
        Events().clear();
        Sprite_SetImageEventPoster([](const SpriteImageEvent& e) { Events().push_back(e); });
        // Loads that finish later report through the load manager.
        ImageLoad_SetEventPoster([](const ImageLoadEvent& e) {
            Events().push_back({e.fileName, e.sprite, e.httpStatus, e.status});
        });
    }
    void Leave() {
        Sprite_SetImageEventPoster(nullptr);
        ImageLoad_SetEventPoster(nullptr);
        Sprite_SetWebGet(nullptr);
        LoadSave_SetDirectories(nullptr, nullptr);
        if (!saved.empty()) {
            EXPECT_EQ(chdir(saved.c_str()), 0);
        }
        if (!root.empty()) std::system(("rm -rf '" + root + "'").c_str());
    }
    // Runs the load manager's frames until every load has finished.
    static void Settle() {
        for (int i = 0; i < 20000 && Sprite_AsyncPending() > 0; ++i) {
            TextureLoadManager_Update();
            if (Sprite_AsyncPending() > 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        EXPECT_EQ(Sprite_AsyncPending(), 0);
    }
    static void Write(const std::string& path, const Bytes& bytes) {
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    }
    static std::string& GameDir() {
        static std::string d;
        return d;
    }
    static std::string& SaveDir() {
        static std::string d;
        return d;
    }
    static std::vector<SpriteImageEvent>& Events() {
        static std::vector<SpriteImageEvent> e;
        return e;
    }
    std::string root, saved;

private:
    static const std::string& GameDirOf() { return GameDir(); }
    static const std::string& SaveDirOf() { return SaveDir(); }
};

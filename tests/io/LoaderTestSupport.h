// A fixture for the loader tests: fresh loader services, captured consoles and failure
// reports, and helpers that load a writer-made file through both passes.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "CaptureConsole.h"
#include "Code_Function.h"
#include "DataFileWriter.h"
#include "GameChunks.h"
#include "Game_Load.h"
#include "Game_Options.h"
#include "LoaderStandIns.h"
#include "ReplacedNeed.h"

inline std::string& LoaderReported() {
    static std::string text;
    return text;
}

// The switches the loader sees, in place of the shell's; and what it passed back.
struct LoaderShellRecord {
    GameLoadSettings settings;
    int32_t sleepMargin = -1;  // -1: never set
    bool debugMode = false;
    bool scriptTrace = false;
};
inline LoaderShellRecord& LoaderShell() {
    static LoaderShellRecord record;
    return record;
}

class LoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Game_Services() = GameLoaderServices{};
        Game_DefaultVariableServices(&Game_Services());
        StandIn_FillLoader(Game_Services());
        // The shell's side, recorded for the cases.
        m_reportFailure.Replace([](const char* text) { LoaderReported() = text; });
        m_settings.Replace([](GameLoadSettings* out) { *out = LoaderShell().settings; });
        m_setSleepMargin.Replace([](int32_t ms) { LoaderShell().sleepMargin = ms; });
        m_iniDebugMode.Replace([] { LoaderShell().debugMode = true; });
        m_iniScriptTrace.Replace([] { LoaderShell().scriptTrace = true; });
        LoaderReported().clear();
        LoaderShell() = LoaderShellRecord{};
        g_Options = GameOptions{};
    }
    void TearDown() override {
        Game_FreeTables();
        Function_FreeTable();
        Game_DefaultVariableServices(&Game_Services());
        StandIn_FillLoader(Game_Services());
        LoaderShell() = LoaderShellRecord{};
    }

    bool FirstPass(const std::vector<uint8_t>& file) {
        Game_SetFileData(file.data(), file.size());
        return Game_FirstPassLoad(Game_FileData(), Game_FileSize());
    }
    // Both passes, as start-up runs them.
    bool Load(const std::vector<uint8_t>& file) { return FirstPass(file) && LoadGameData(); }

    // The loaded file, after the readers rewrote it in place.
    std::vector<uint8_t> Loaded() const { return {Game_FileData(), Game_FileData() + Game_FileSize()}; }

    ConsoleCapture release{g_DebugConsole};
    NeedObserver<Game_Services, &GameLoaderServices::reportFailure> m_reportFailure;
    NeedFault<Game_Services, &GameLoaderServices::settings> m_settings;
    NeedObserver<Game_Services, &GameLoaderServices::setSleepMargin> m_setSleepMargin;
    NeedObserver<Game_Services, &GameLoaderServices::iniDebugMode> m_iniDebugMode;
    NeedObserver<Game_Services, &GameLoaderServices::iniScriptTrace> m_iniScriptTrace;
};

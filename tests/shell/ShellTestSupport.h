// Shared pieces of the shell tests: a console that keeps what is written to it, and a
// fixture that runs a test on its own headless host.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "CaptureConsole.h"
#include "Console.h"
#include "HostSystem.h"
#include "HostSystem_Headless.h"
#include "JobManager.h"


// A folder of its own under /tmp, removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        char pattern[] = "/tmp/tolvane_shell_XXXXXX";
        path = mkdtemp(pattern);
    }
    ~TempFolder() { std::system(("rm -rf '" + path + "'").c_str()); }
    std::string File(const std::string& name) const { return path + "/" + name; }
    void Write(const std::string& name, const std::string& text) const { std::ofstream(File(name)) << text; }
    std::string Read(const std::string& name) const {
        std::ifstream f(File(name));
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    bool Exists(const std::string& name) const {
        struct stat st;
        return stat(File(name).c_str(), &st) == 0;
    }
    std::string path;
};

// Installs a fresh headless host and captures the release and run consoles.
class HeadlessHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        Host_Install(&host);
        savedError = g_ErrorConsole;
        savedDebug = g_DebugConsole;
        g_DebugConsole = &release;
        g_ErrorConsole = &run;
    }
    void TearDown() override {
        g_ErrorConsole = savedError;
        g_DebugConsole = savedDebug;
        Host_Install(nullptr);
    }

    HostSystem_Headless host;
    CaptureConsole release, run;
    tagIConsole* savedError = nullptr;
    tagIConsole* savedDebug = nullptr;
};

// A headless host test whose suite has two job workers (unless the program made them already).
class JobWorkersTest : public HeadlessHostTest {
protected:
    static void SetUpTestSuite() {
        if (g_JobManager) return;
        g_JobManager = new JobManager();
        g_JobManager->Init(2);
        g_JobManager->StartThreads();
        ownJobs = true;
    }
    static void TearDownTestSuite() {
        if (!ownJobs) return;
        g_JobManager->StopThreads();
        delete g_JobManager;
        g_JobManager = nullptr;
        ownJobs = false;
    }
    static inline bool ownJobs = false;
};

// The services both hosts take from Linux directly: clock, sleeping, files and paths,
// environment and native libraries.
#pragma once

#include "HostSystem.h"

// Gives hosts a stateless base for the services that need no window or input; those stay with the
// derived class. Every method is an override of IHostSystem, so a host can replace single
// services: the headless one does so with the clock, sleeping, the executable path and process
// starting, and inherits the rest.
class HostSystem_Posix : public IHostSystem {
public:
    int64_t MonotonicMicroseconds() override;
    void SleepMicroseconds(int64_t microseconds) override;
    int64_t WallClockSeconds() override;

    std::string ExecutablePath() override;
    std::string CurrentDirectory() override;
    std::string FullPath(const std::string& path) override;
    std::optional<std::string> GetEnv(const char* name) override;
    // The flag picks the configuration directory when true and the data directory when false.
    std::string UserDataDirectory(bool roaming) override;
    std::string TemporaryDirectory() override;
    bool FileExists(const std::string& path) override;
    bool ListDirectory(const std::string& path, std::vector<HostDirEntry>* out) override;
    bool MakeDirectory(const std::string& path) override;
    bool MoveFile(const std::string& from, const std::string& to) override;

    HostOSInfo OSInfo() override;
    std::vector<HostNetAdapter> NetworkAdapters() override;
    bool SpawnDetached(const std::vector<std::string>& argv, const std::string& workingDirectory = {}) override;

    void* LoadLibrary(const char* path, std::string* error) override;
    void* FindSymbol(void* library, const char* name) override;
    void FreeLibrary(void* library) override;
};

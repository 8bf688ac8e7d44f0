// A system library opened at its first use instead of linked: the program does not pay for it (and
// for what it brings in) at start-up when a game never needs it. Its user keeps one pointer per
// call, named as the call (see HostMediaCalls.h), and sets them from what Resolve finds.
#pragma once

#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <vector>

struct LateCall {
    int file;  // index into the files opened
    const char* name;
};

// Opens the files in order (RTLD_LOCAL; they stay open for good: a thread may still be in one
// when its user is done) and finds each call in its file: the addresses in calls' order, or false
// with the reason ("the <what> <file> cannot be loaded (...)", "<file> lacks <call> ...").
bool LateLibraries_Resolve(const char* what, std::span<const char* const> files, std::span<const LateCall> calls,
                           std::vector<void*>* found, std::string* why);

// The first Load runs the loader; every later one gives its answer (and its reason) again.
class LateLoad {
public:
    bool Load(const std::function<bool(std::string*)>& loader, std::string* why);

private:
    std::once_flag m_once;
    bool m_loaded = false;
    std::string m_reason;
};

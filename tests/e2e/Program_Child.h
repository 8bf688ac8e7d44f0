// The program run as a child process in a home of its own, as a player's copy runs: the parent's
// display, the runner's own settings (TOLVANE_*), home and XDG folders are left out of its
// environment and the given ones put in; its output goes to home/output.txt. Every wait is bounded.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace program_child {

// For a run that reads no pixels (its rooms, its files, its log): the recording device, with no
// software rasteriser behind it, which takes nine tenths of a headless loop turn.
inline const std::string kNoPixels = "TOLVANE_GRAPHICS=recording";

// The child started with `args` (the program first) in `home`, headless, audio off and
// unthrottled, with `env` added (or in place of those); its process, or -1. A `user` other
// than 0 runs it as that user (and group of the same number), as a player who is not root.
inline pid_t Start(const std::filesystem::path& home, const std::vector<std::string>& args,
                   const std::vector<std::string>& env, uid_t user = 0) {
    std::vector<std::string> all;
    static const char* kDropped[] = {"DISPLAY=", "WAYLAND_DISPLAY=", "TOLVANE_", "HOME=", "XDG_", "LSAN_OPTIONS=",
                                     "TMPDIR="};
    for (char** e = environ; *e; ++e) {
        bool dropped = false;
        for (const char* d : kDropped) dropped = dropped || std::strncmp(*e, d, std::strlen(d)) == 0;
        if (!dropped) all.emplace_back(*e);
    }
    // A variable in `env` takes the place of the default one (two copies sharing one save area).
    auto given = [&](const std::string& s) {
        const std::string name = s.substr(0, s.find('=') + 1);
        for (const std::string& e : env)
            if (e.compare(0, name.size(), name) == 0) return true;
        return false;
    };
    // The program's temporary folder goes in the home too: a child killed on purpose leaves it
    // behind, and the home is removed with the test.
    for (const std::string& s : {"HOME=" + home.string(), "TMPDIR=" + home.string(),
                                 "XDG_DATA_HOME=" + home.string() + "/data",
                                 "XDG_CONFIG_HOME=" + home.string() + "/config",
                                 "XDG_CACHE_HOME=" + home.string() + "/cache", std::string("TOLVANE_AUDIO=null"),
                                 std::string("TOLVANE_UNTHROTTLED=1"),
                                 // Under the sanitizers the leak check's tracer at the game's exit
                                 // crashed (signal 11) in about one run in three on a loaded
                                 // machine; the game's leaks are checked by the writer-made games'
                                 // runs and the test world.
                                 std::string("LSAN_OPTIONS=detect_leaks=0")})
        if (!given(s)) all.push_back(s);
    all.insert(all.end(), env.begin(), env.end());
    std::vector<char*> argv, envp;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : all) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const std::string out = (home / "output.txt").string();
    const pid_t pid = fork();
    if (pid == 0) {
        const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (chdir(home.c_str()) != 0 || o < 0 || dup2(o, 1) < 0 || dup2(o, 2) < 0) _exit(126);
        if (user != 0 && (setgroups(0, nullptr) != 0 || setgid(gid_t(user)) != 0 || setuid(user) != 0)) _exit(125);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    return pid;
}

// The child's end awaited for at most `timeout` (killed after it): true when it exited with 0.
// The wait sleeps on the process's descriptor, which its end wakes: polling every millisecond
// cost a switch a millisecond for the whole of a run.
inline bool Finish(pid_t pid, std::chrono::milliseconds timeout) {
    using namespace std::chrono;
    if (pid < 0) return false;
    const auto deadline = steady_clock::now() + timeout;
    const int process = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    int status = 0;
    bool ended = false;
    while (!(ended = waitpid(pid, &status, WNOHANG) == pid)) {
        const auto left = duration_cast<milliseconds>(deadline - steady_clock::now());
        if (left.count() <= 0) break;
        if (process >= 0) {
            pollfd end{process, POLLIN, 0};
            poll(&end, 1, static_cast<int>(std::min<milliseconds::rep>(left.count(), 60'000)));
        } else {
            std::this_thread::sleep_for(milliseconds(1));
        }
    }
    if (process >= 0) close(process);
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace program_child

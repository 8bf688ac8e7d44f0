// HTTPS on 127.0.0.1 for tests: certificates made at test time by the openssl tool in a folder of
// their own, and servers run by Python (loopback_https_server.py), one per certificate, that
// stop when the test lets them go or after a minute. The test's programs are told the tools'
// and the script's paths (TOLVANE_OPENSSL, TOLVANE_PYTHON, TOLVANE_HTTPS_SERVER_SCRIPT).
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace https_test {

// Runs a program to its end, its output discarded. True when it exited with 0.
inline bool RunTool(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    const int started = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return false;
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// An authority the test trusts, a certificate it signed for 127.0.0.1, one it signed for another
// name, and a self-signed one for 127.0.0.1 that nobody trusts. Removed with the object.
class TestCertificates {
public:
    TestCertificates() {
        char pattern[] = "/tmp/tolvane_certs_XXXXXX";
        folder_ = mkdtemp(pattern) ? pattern : "";
        ok_ = !folder_.empty() && MakeAuthority() && Signed("host", "IP:127.0.0.1") && Signed("elsewhere", "DNS:elsewhere.test") &&
              SelfSigned("stray");
    }
    ~TestCertificates() {
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }
    TestCertificates(const TestCertificates&) = delete;
    TestCertificates& operator=(const TestCertificates&) = delete;

    bool Ok() const { return ok_; }
    // The authority's certificate, to be trusted beside the system's.
    std::string Authority() const { return Path("ca.pem"); }
    // "CERT:KEY" of a named certificate, as the server script takes it.
    std::string Pair(const char* name) const { return Path(std::string(name) + ".pem") + ":" + Path(std::string(name) + ".key"); }

private:
    std::string Path(const std::string& name) const { return folder_ + "/" + name; }
    bool Key(const std::string& name) {
        return RunTool({TOLVANE_OPENSSL, "genpkey", "-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-256", "-out",
                        Path(name + ".key")});
    }
    bool MakeAuthority() {
        return Key("ca") && RunTool({TOLVANE_OPENSSL, "req", "-x509", "-new", "-key", Path("ca.key"), "-out", Path("ca.pem"),
                                     "-days", "2", "-subj", "/CN=Test Authority"});
    }
    bool Signed(const std::string& name, const std::string& subjectName) {
        std::ofstream(Path(name + ".ext")) << "subjectAltName=" << subjectName << "\n";
        return Key(name) &&
               RunTool({TOLVANE_OPENSSL, "req", "-new", "-key", Path(name + ".key"), "-out", Path(name + ".csr"), "-subj",
                        "/CN=" + name}) &&
               RunTool({TOLVANE_OPENSSL, "x509", "-req", "-in", Path(name + ".csr"), "-CA", Path("ca.pem"), "-CAkey",
                        Path("ca.key"), "-CAcreateserial", "-out", Path(name + ".pem"), "-days", "2", "-extfile",
                        Path(name + ".ext")});
    }
    bool SelfSigned(const std::string& name) {
        return Key(name) && RunTool({TOLVANE_OPENSSL, "req", "-x509", "-new", "-key", Path(name + ".key"), "-out",
                                     Path(name + ".pem"), "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                                     "subjectAltName=IP:127.0.0.1"});
    }

    std::string folder_;
    bool ok_ = false;
};

// One server per "CERT:KEY" pair; Port(i) is the pair's port, 0 when the servers did not start.
class LoopbackHttpsServer {
public:
    explicit LoopbackHttpsServer(const std::vector<std::string>& pairs) {
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0) return;
        if (pipe2(out, O_CLOEXEC) != 0) {
            close(in[0]);
            close(in[1]);
            return;
        }
        std::vector<std::string> arguments = {TOLVANE_PYTHON, TOLVANE_HTTPS_SERVER_SCRIPT};
        arguments.insert(arguments.end(), pairs.begin(), pairs.end());
        std::vector<char*> argv;
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        const int started = posix_spawn(&child_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        input_ = in[1];
        if (started != 0) {
            child_ = -1;
            close(out[0]);
            return;
        }
        // The ports line, waited for within a bound.
        std::string line;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
            pollfd p{out[0], POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            char buffer[256];
            const ssize_t n = read(out[0], buffer, sizeof buffer);
            if (n <= 0) break;
            line.append(buffer, size_t(n));
        }
        close(out[0]);
        std::istringstream ports(line);
        for (int port; ports >> port;) ports_.push_back(port);
        if (ports_.size() != pairs.size()) ports_.clear();
    }
    ~LoopbackHttpsServer() {
        if (input_ >= 0) close(input_);  // the script ends when its input does
        if (child_ <= 0) return;
        int status = 0;
        for (int i = 0; i < 200; ++i) {
            if (waitpid(child_, &status, WNOHANG) == child_) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(child_, SIGKILL);
        waitpid(child_, &status, 0);
    }
    LoopbackHttpsServer(const LoopbackHttpsServer&) = delete;
    LoopbackHttpsServer& operator=(const LoopbackHttpsServer&) = delete;

    int Port(size_t i) const { return i < ports_.size() ? ports_[i] : 0; }
    std::string Url(size_t i, const std::string& path) const {
        return "https://127.0.0.1:" + std::to_string(Port(i)) + path;
    }

private:
    pid_t child_ = -1;
    int input_ = -1;
    std::vector<int> ports_;
};

}  // namespace https_test

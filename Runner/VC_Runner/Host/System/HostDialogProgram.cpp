#include "HostDialogProgram.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace {

// Between the user name and the password of a login's answer: no one types it.
constexpr char kLoginSeparator[] = "\x1f";
// A dialog's answer is a line or a path: anything past this is dropped, not kept.
constexpr size_t kOutputLimit = 64 * 1024;
// The program's own exit codes: OK, then Cancel or a closed window, then its time-out.
constexpr int kExitOk = 0, kExitCancel = 1, kExitTimeout = 5;

// The entry's label reads an underscore as the mark of its access key.
std::string LiteralLabel(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '_') out += '_';
        out += c;
    }
    return out;
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t at = 0;
    for (size_t next; (next = text.find(separator, at)) != std::string::npos; at = next + 1)
        parts.push_back(text.substr(at, next - at));
    parts.push_back(text.substr(at));
    return parts;
}

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Where the picker starts: the default name in the folder, the folder alone, or the name alone.
std::string StartPath(const HostDialog& dialog) {
    if (dialog.folder.empty()) return dialog.defaultText;
    const bool separated = dialog.folder.back() == '/';
    return dialog.folder + (separated ? "" : "/") + dialog.defaultText;
}

// The program's path as the shell would find it on PATH; empty when it is not there.
std::string ProgramOnPath(const char* name) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

std::string WithDefaultExtension(const std::string& path, const std::string& filter) {
    const std::string extension = HostDialogProgram_DefaultExtension(filter);
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (extension.empty() || name.empty() || name.find('.') != std::string::npos) return path;
    return path + "." + extension;
}

}  // namespace

std::vector<HostDialogFilter> HostDialogProgram_Filters(const std::string& filter) {
    std::vector<HostDialogFilter> filters;
    if (filter.empty()) return filters;
    const std::vector<std::string> parts = Split(filter, '|');
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        HostDialogFilter f{parts[i], {}};
        for (const std::string& pattern : Split(parts[i + 1], ';'))
            if (!Trimmed(pattern).empty()) f.patterns.push_back(Trimmed(pattern));
        if (!f.patterns.empty()) filters.push_back(std::move(f));
    }
    return filters;
}

std::string HostDialogProgram_DefaultExtension(const std::string& filter) {
    const std::vector<HostDialogFilter> filters = HostDialogProgram_Filters(filter);
    if (filters.empty()) return {};
    const std::string& pattern = filters.front().patterns.front();
    const size_t dot = pattern.find('.');
    if (dot == std::string::npos) return {};
    const std::string extension = pattern.substr(dot + 1);
    return extension.find_first_of("*?[") == std::string::npos ? extension : std::string();
}

std::vector<std::string> HostDialogProgram_Arguments(const HostDialog& dialog) {
    std::vector<std::string> args = {kHostDialogProgram};
    if (!dialog.caption.empty()) args.push_back("--title=" + dialog.caption);
    switch (dialog.kind) {
    case HostDialogKind::Input:
        args.insert(args.end(), {"--entry", "--text=" + LiteralLabel(dialog.prompt), "--entry-text=" + dialog.defaultText});
        break;
    case HostDialogKind::Question: args.insert(args.end(), {"--question", "--no-markup", "--text=" + dialog.prompt}); break;
    case HostDialogKind::Message: args.insert(args.end(), {"--info", "--no-markup", "--text=" + dialog.prompt}); break;
    case HostDialogKind::Login:
        args.insert(args.end(), {"--forms", "--text=", "--add-entry=Username", "--add-password=Password",
                                 std::string("--separator=") + kLoginSeparator});
        break;
    case HostDialogKind::OpenFile:
    case HostDialogKind::SaveFile:
        args.push_back("--file-selection");
        if (dialog.kind == HostDialogKind::SaveFile) args.insert(args.end(), {"--save", "--confirm-overwrite"});
        if (!StartPath(dialog).empty()) args.push_back("--filename=" + StartPath(dialog));
        for (const HostDialogFilter& f : HostDialogProgram_Filters(dialog.filter)) {
            std::string patterns;
            for (const std::string& p : f.patterns) patterns += (patterns.empty() ? "" : " ") + p;
            args.push_back("--file-filter=" + f.description + " | " + patterns);
        }
        break;
    }
    return args;
}

bool HostDialogProgram_ReadAnswer(const HostDialog& dialog, int waitStatus, const std::string& output,
                                  HostDialogAnswer* out, std::string* why) {
    *out = HostDialogAnswer{};
    if (!WIFEXITED(waitStatus)) {
        *why = std::string("the dialog program ended by signal ") + std::to_string(WTERMSIG(waitStatus));
        return false;
    }
    const int code = WEXITSTATUS(waitStatus);
    if (code != kExitOk && code != kExitCancel && code != kExitTimeout) {
        *why = std::string("the dialog program ") + kHostDialogProgram + " failed (exit code " + std::to_string(code) + ")";
        return false;
    }
    const bool ok = code == kExitOk;
    std::string text = output;
    if (!text.empty() && text.back() == '\n') text.pop_back();
    switch (dialog.kind) {
    case HostDialogKind::Message: out->ok = true; break;  // it has no other way to close
    case HostDialogKind::Question: out->ok = ok; break;
    case HostDialogKind::Input:
        out->ok = ok;
        if (ok) out->text = text;
        break;
    case HostDialogKind::Login: {
        out->ok = ok;
        if (!ok) break;
        // The form cannot show the defaults: a field left empty answers its default, as the
        // default shown in it and left as it was would.
        const size_t at = text.find(kLoginSeparator);
        out->text = text.substr(0, at);
        out->password = at == std::string::npos ? std::string() : text.substr(at + 1);
        if (out->text.empty()) out->text = dialog.defaultText;
        if (out->password.empty()) out->password = dialog.prompt;
        break;
    }
    case HostDialogKind::OpenFile:
    case HostDialogKind::SaveFile:
        out->ok = ok && !text.empty();
        if (!out->ok) break;
        out->text = dialog.kind == HostDialogKind::SaveFile ? WithDefaultExtension(text, dialog.filter) : text;
        break;
    }
    return true;
}

bool HostDialogProgram::Start(const HostDialog& dialog, std::string* why) {
    Stop();
    // Everything the child needs is made before the fork: after it, only what is safe there.
    const std::string program = ProgramOnPath(kHostDialogProgram);
    if (program.empty()) {
        *why = std::string("the dialog program ") + kHostDialogProgram + " is not installed (the package " +
               kHostDialogPackage + " installs it)";
        return false;
    }
    std::vector<std::string> args = HostDialogProgram_Arguments(dialog);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int output[2], failure[2];
    if (pipe2(output, O_CLOEXEC) != 0) {
        *why = std::string("no pipe for the dialog program: ") + std::strerror(errno);
        return false;
    }
    if (pipe2(failure, O_CLOEXEC) != 0) {
        *why = std::string("no pipe for the dialog program: ") + std::strerror(errno);
        close(output[0]);
        close(output[1]);
        return false;
    }
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // The dialog goes with the game however it ends (killed, crashed): none is left open on
        // the desktop with nobody to read its answer.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);
        const int input = open("/dev/null", O_RDONLY), null = open("/dev/null", O_WRONLY);
        // The toolkit's warnings are not the game's output.
        if (input < 0 || null < 0 || dup2(input, STDIN_FILENO) < 0 || dup2(output[1], STDOUT_FILENO) < 0 ||
            dup2(null, STDERR_FILENO) < 0)
            _exit(127);
        // The game's threads may block or ignore signals: the program starts with none of that.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        for (int signal = 1; signal < NSIG; ++signal) ::signal(signal, SIG_DFL);
        execv(program.c_str(), argv.data());
        const int error = errno;
        if (write(failure[1], &error, sizeof error) < 0) _exit(127);
        _exit(127);
    }
    close(output[1]);
    close(failure[1]);
    if (pid < 0) {
        *why = std::string("the dialog program could not start: ") + std::strerror(errno);
        close(output[0]);
        close(failure[0]);
        return false;
    }
    // The failure pipe closes at the exec; an exec that failed writes its errno first.
    int error = 0;
    ssize_t n;
    while ((n = read(failure[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    close(failure[0]);
    if (n == ssize_t(sizeof error)) {
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        close(output[0]);
        *why = std::string("the dialog program could not start: ") + std::strerror(error);
        return false;
    }
    fcntl(output[0], F_SETFL, fcntl(output[0], F_GETFL) | O_NONBLOCK);
    pid_ = pid;
    pipe_ = output[0];
    pipeEnded_ = false;
    output_.clear();
    shown_ = dialog;
    return true;
}

bool HostDialogProgram::Drain() {
    char buffer[4096];
    while (!pipeEnded_) {
        const ssize_t n = read(pipe_, buffer, sizeof buffer);
        if (n > 0) {
            output_.append(buffer, std::min(size_t(n), kOutputLimit - std::min(kOutputLimit, output_.size())));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) return true;
        pipeEnded_ = true;  // its end, or an error that ends it as well
    }
    return false;
}

bool HostDialogProgram::Finish(int waitStatus, HostDialogAnswer* out, bool* answered, std::string* why) {
    Drain();
    const HostDialog shown = shown_;
    const std::string output = output_;
    pid_ = -1;
    Stop();
    *answered = HostDialogProgram_ReadAnswer(shown, waitStatus, output, out, why);
    return true;
}

bool HostDialogProgram::Poll(HostDialogAnswer* out, bool* answered, std::string* why) {
    if (pid_ <= 0) return false;
    Drain();
    int status = 0;
    const pid_t ended = waitpid(pid_, &status, WNOHANG);
    if (ended == 0 || (ended < 0 && errno == EINTR)) return false;
    if (ended < 0) status = W_EXITCODE(127, 0);  // reaped elsewhere: a failed run
    return Finish(status, out, answered, why);
}

void HostDialogProgram::Wait(HostDialogAnswer* out, bool* answered, std::string* why) {
    if (pid_ <= 0) {
        *answered = false;
        *why = "no dialog program is running";
        return;
    }
    while (Drain()) {
        pollfd watched{pipe_, POLLIN, 0};
        poll(&watched, 1, -1);
    }
    int status = 0;
    pid_t ended;
    while ((ended = waitpid(pid_, &status, 0)) < 0 && errno == EINTR) {
    }
    if (ended < 0) status = W_EXITCODE(127, 0);
    Finish(status, out, answered, why);
}

void HostDialogProgram::Stop() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    pid_ = -1;
    if (pipe_ >= 0) close(pipe_);
    pipe_ = -1;
    pipeEnded_ = false;
}

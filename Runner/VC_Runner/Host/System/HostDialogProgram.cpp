#include "HostDialogProgram.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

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
    const std::vector<std::string> args = HostDialogProgram_Arguments(dialog);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        *why = std::string("no pipe for the dialog program: ") + std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    // The toolkit's warnings are not the game's output.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // The game's threads may block or take signals: the program starts with none blocked or taken.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, kHostDialogProgram, &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (failed != 0) {
        close(fds[0]);
        *why = failed == ENOENT ? std::string("the dialog program ") + kHostDialogProgram +
                                      " is not installed (tools/install-deps.sh installs it)"
                                : std::string("the dialog program could not start: ") + std::strerror(failed);
        return false;
    }
    fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    pid_ = pid;
    pipe_ = fds[0];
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

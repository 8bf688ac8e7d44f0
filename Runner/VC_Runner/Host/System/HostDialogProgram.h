// The desktop's dialogs through a child program (zenity, the GTK dialog tool), so that no
// toolkit is linked into the game. The game's texts reach it as arguments of their own, never
// through a shell; its answer comes back on a pipe and in its exit status, read without waiting
// while the game's frames go on. The program ends with the game, however the game ends.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "HostDialogs.h"

inline constexpr const char* kHostDialogProgram = "zenity";
// The system package that installs it, for the player told it is missing.
inline constexpr const char* kHostDialogPackage = "zenity";

// The program's argument vector for a dialog, the program's name first.
std::vector<std::string> HostDialogProgram_Arguments(const HostDialog& dialog);

// The answer the program gave: its exit status (as waitpid reports it) and what it printed.
// False when the program failed rather than answered (it could not open its window, it was
// killed): *why says how, and the dialog counts as cancelled.
bool HostDialogProgram_ReadAnswer(const HostDialog& dialog, int waitStatus, const std::string& output,
                                  HostDialogAnswer* out, std::string* why);

// One description and its patterns of a file picker's filter ("Text|*.txt;*.log|All|*.*").
struct HostDialogFilter {
    std::string description;
    std::vector<std::string> patterns;
};
std::vector<HostDialogFilter> HostDialogProgram_Filters(const std::string& filter);
// The extension a save picker adds to a name typed without one: the filter's first pattern's,
// empty when it has none ("*" or "*.*").
std::string HostDialogProgram_DefaultExtension(const std::string& filter);

// One dialog program running at a time.
class HostDialogProgram {
public:
    ~HostDialogProgram() { Stop(); }

    // Starts the program for the dialog; false with the reason when it cannot run.
    bool Start(const HostDialog& dialog, std::string* why);
    bool Running() const { return pid_ > 0; }
    // The dialog the running program shows.
    const HostDialog& Shown() const { return shown_; }
    // Without waiting: true once the program ended, with its answer (false in *answered when it
    // failed, the reason in *why).
    bool Poll(HostDialogAnswer* out, bool* answered, std::string* why);
    // Waits for the program's end.
    void Wait(HostDialogAnswer* out, bool* answered, std::string* why);
    // Ends a running program; its answer is dropped.
    void Stop();

private:
    // Reads what the pipe holds now; false at its end.
    bool Drain();
    bool Finish(int waitStatus, HostDialogAnswer* out, bool* answered, std::string* why);

    pid_t pid_ = -1;
    int pipe_ = -1;
    bool pipeEnded_ = false;
    std::string output_;
    HostDialog shown_;
};

// Dialogs the game asks the player: messages, yes/no questions, text input, a login form and
// the open and save file pickers. The engine asks the installed answerer: an asynchronous dialog
// is asked each step until it is answered, a blocking one once, waiting for its answer.
#pragma once

#include <deque>
#include <string>
#include <vector>

enum class HostDialogKind : int { Input = 0, Question = 1, Message = 2, Login = 3, OpenFile = 4, SaveFile = 5 };

struct HostDialog {
    HostDialogKind kind = HostDialogKind::Message;
    std::string caption;      // the window's title; a file picker's title, empty for the system's own
    std::string prompt;       // the message or question; for a login the default password
    std::string defaultText;  // input: the text offered; login: the default user name; a file picker: the file name
    std::string filter;       // file pickers: description|pattern pairs, patterns split by ';'
    std::string folder;       // file pickers: the folder first shown, empty for the current one
    bool operator==(const HostDialog&) const = default;
};

struct HostDialogAnswer {
    bool ok = false;          // OK or Yes; false for Cancel or No
    std::string text;         // input: the typed text; login: the user name; a file picker: the path
    std::string password;     // login only
};

struct IHostDialogs {
    virtual ~IHostDialogs() = default;
    // An asynchronous dialog, asked again each step while it is open: false while the player has
    // not answered yet. Never waits for the player.
    virtual bool Answer(const HostDialog& dialog, HostDialogAnswer* out) = 0;
    // A blocking dialog: waits for the answer. An answerer that has none at once counts it as
    // cancelled (the scripted one).
    virtual HostDialogAnswer Ask(const HostDialog& dialog) {
        HostDialogAnswer answer;
        if (!Answer(dialog, &answer)) answer = HostDialogAnswer{};
        return answer;
    }
    // The open asynchronous dialog's request went away unanswered: close it.
    virtual void Abandon() {}
};

// Messages and questions as the host's message boxes (SDL2's for a window, the headless host's
// recorded ones otherwise); text input, the login and the file pickers have no such box and
// answer Cancel.
IHostDialogs* HostDialogs_MessageBoxes();
// The desktop's dialogs (HostDialogProgram.h) for text input, the login, the file pickers and
// the asynchronous messages and questions; the blocking messages and questions, and every
// dialog where there is no display or no dialog program, as the message boxes answer them.
IHostDialogs* HostDialogs_Desktop();
// The answerer in use (the desktop's unless one was installed); null restores it.
IHostDialogs* HostDialogs();
void HostDialogs_Install(IHostDialogs* dialogs);

// Answers written beforehand, one per dialog in the order they are asked; a dialog asked with
// none waiting stays open. Every dialog asked is kept.
class HostDialogs_Scripted : public IHostDialogs {
public:
    bool Answer(const HostDialog& dialog, HostDialogAnswer* out) override;
    void Script(HostDialogAnswer answer) { m_answers.push_back(std::move(answer)); }
    const std::vector<HostDialog>& Asked() const { return m_asked; }

private:
    std::deque<HostDialogAnswer> m_answers;
    std::vector<HostDialog> m_asked;
};

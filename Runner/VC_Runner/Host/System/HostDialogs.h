// Dialogs the game asks the player: messages, yes/no questions, text input and a login form.
// The engine asks the installed answerer; a dialog it cannot answer yet stays open and is asked
// again later (the asynchronous forms), or counts as cancelled (the blocking forms).
#pragma once

#include <deque>
#include <string>
#include <vector>

enum class HostDialogKind : int { Input = 0, Question = 1, Message = 2, Login = 3 };

struct HostDialog {
    HostDialogKind kind = HostDialogKind::Message;
    std::string caption;
    std::string prompt;       // the message or question; for a login the default password
    std::string defaultText;  // input: the text offered; login: the default user name
};

struct HostDialogAnswer {
    bool ok = false;          // OK or Yes; false for Cancel or No
    std::string text;         // input: the typed text; login: the user name
    std::string password;     // login only
};

struct IHostDialogs {
    virtual ~IHostDialogs() = default;
    // False while the player has not answered yet.
    virtual bool Answer(const HostDialog& dialog, HostDialogAnswer* out) = 0;
};

// Messages and questions as the host's message boxes (SDL2's for a window, the headless host's
// recorded ones otherwise); text input and the login have no such box and answer Cancel.
IHostDialogs* HostDialogs_MessageBoxes();
// The answerer in use (the message boxes unless one was installed); null restores them.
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

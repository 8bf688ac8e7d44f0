/*
 * Answers the game's dialog requests from message boxes, from the desktop's dialog program or from
 * a queue of scripted answers. HostDialogs() hands out the installed source, or the desktop one
 * while none is installed. Answer is polled: false means the dialog is still open, and the caller
 * repeats the same request until it gets true. A dialog the desktop cannot show falls back to a
 * message box or comes back cancelled, with the reason on the debug console.
 */
#include "HostDialogs.h"

#include <cstring>

#include "Console.h"
#include "HostDialogProgram.h"
#include "HostSystem.h"

namespace {

class MessageBoxDialogs : public IHostDialogs {
public:
    bool Answer(const HostDialog& dialog, HostDialogAnswer* out) override {
        *out = HostDialogAnswer{};
        switch (dialog.kind) {
        case HostDialogKind::Message:
            Host()->MessageBox(dialog.caption.c_str(), dialog.prompt.c_str(), HostMessageBoxKind::Info);
            out->ok = true;
            break;
        case HostDialogKind::Question:
            out->ok = Host()->MessageBox(dialog.caption.c_str(), dialog.prompt.c_str(), HostMessageBoxKind::YesNo) ==
                      HostMessageBoxResult::Yes;
            break;
        default: break;  // no text entry box or file picker: cancelled
        }
        return true;
    }
};

class DesktopDialogs : public IHostDialogs {
public:
    bool Answer(const HostDialog& dialog, HostDialogAnswer* out) override {
        // Only the open dialog is asked: another one means the open one's request went away.
        if (program_.Running() && !(program_.Shown() == dialog)) program_.Stop();
        std::string why;
        // The first call for a dialog starts the program; later calls with an equal dialog skip
        // this and go on to Poll.
        if (!program_.Running() && (!CanShow(&why) || !program_.Start(dialog, &why))) return Unshown(dialog, why, out);
        bool answered = false;
        if (!program_.Poll(out, &answered, &why)) return false;
        // Only a failed program gets here: a player who pressed Cancel did answer, so nothing is
        // logged for that.
        if (!answered) Cancelled(why, out);
        return true;
    }

    HostDialogAnswer Ask(const HostDialog& dialog) override {
        HostDialogAnswer answer;
        // Unlike Answer, which tries the dialog program first, these two kinds go straight to the
        // message boxes.
        if (dialog.kind == HostDialogKind::Message || dialog.kind == HostDialogKind::Question)
            return HostDialogs_MessageBoxes()->Ask(dialog);
        // Its own program: an asynchronous dialog may be open beside it.
        HostDialogProgram blocking;
        std::string why;
        if (!CanShow(&why) || !blocking.Start(dialog, &why)) {
            Unshown(dialog, why, &answer);
            return answer;
        }
        bool answered = false;
        blocking.Wait(&answer, &answered, &why);
        if (!answered) Cancelled(why, &answer);
        return answer;
    }

    void Abandon() override { program_.Stop(); }

private:
    // The dialog program shows its windows on the game's display.
    static bool CanShow(std::string* why) {
        if (std::strcmp(Host()->Name(), "sdl") == 0) return true;
        *why = "there is no display to show it on (the game runs without a window)";
        return false;
    }
    // Messages and questions still have the message boxes; the rest is cancelled.
    static bool Unshown(const HostDialog& dialog, const std::string& why, HostDialogAnswer* out) {
        if (dialog.kind == HostDialogKind::Message || dialog.kind == HostDialogKind::Question)
            return HostDialogs_MessageBoxes()->Answer(dialog, out);
        Cancelled(why, out);
        return true;
    }
    static void Cancelled(const std::string& why, HostDialogAnswer* out) {
        *out = HostDialogAnswer{};
        g_DebugConsole->Output("Dialog answered as cancelled: %s\n", why.c_str());
    }

    // Kept between calls of Answer, so that a dialog can stay open across them; Ask never touches
    // it.
    HostDialogProgram program_;
};

// Not owned: an installed object must outlive its use here, and installing null brings the desktop
// dialogs back.
IHostDialogs* s_installed = nullptr;

}  // namespace

IHostDialogs* HostDialogs_MessageBoxes() {
    static MessageBoxDialogs dialogs;
    return &dialogs;
}

IHostDialogs* HostDialogs_Desktop() {
    static DesktopDialogs dialogs;
    return &dialogs;
}

IHostDialogs* HostDialogs() { return s_installed ? s_installed : HostDialogs_Desktop(); }
void HostDialogs_Install(IHostDialogs* dialogs) { s_installed = dialogs; }

bool HostDialogs_Scripted::Answer(const HostDialog& dialog, HostDialogAnswer* out) {
    // Recorded before the queue is checked, so a dialog polled three times without an answer is
    // listed three times.
    m_asked.push_back(dialog);
    if (m_answers.empty()) return false;
    *out = std::move(m_answers.front());
    m_answers.pop_front();
    return true;
}

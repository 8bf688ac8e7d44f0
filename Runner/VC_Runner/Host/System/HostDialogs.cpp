#include "HostDialogs.h"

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
        default: break;  // no text entry box: cancelled
        }
        return true;
    }
};

IHostDialogs* s_installed = nullptr;

}  // namespace

IHostDialogs* HostDialogs_MessageBoxes() {
    static MessageBoxDialogs dialogs;
    return &dialogs;
}

IHostDialogs* HostDialogs() { return s_installed ? s_installed : HostDialogs_MessageBoxes(); }
void HostDialogs_Install(IHostDialogs* dialogs) { s_installed = dialogs; }

bool HostDialogs_Scripted::Answer(const HostDialog& dialog, HostDialogAnswer* out) {
    m_asked.push_back(dialog);
    if (m_answers.empty()) return false;
    *out = std::move(m_answers.front());
    m_answers.pop_front();
    return true;
}

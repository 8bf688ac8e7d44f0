// The host answers dialogs (see HostDialogs.h). An asynchronous dialog is a request record in
// the asynchronous list; only the oldest pending one is open and asked each step until it is
// answered, then its event is built, it leaves the queue and the next one opens.
#include "Runner_Dialogs.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "Code_Args.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_Services.h"
#include "Code_String.h"
#include "Debug_Main.h"
#include "Function_DS.h"
#include "Game_Load.h"
#include "HostDialogs.h"
#include "LoadSave.h"
#include "MemoryManager.h"
#include "Networking_Async.h"
#include "Run_Process.h"
#include "Win32_WindowM.h"

namespace {

constexpr int32_t kDialogEvent = 63;

void Forget(HTTP_REQ_CONTEXT* request);

// The queue holds plain pointers and does not own them: Forget takes a record out of s_pending
// without deleting it.
struct DialogRequest : HTTP_REQ_CONTEXT {
    DialogRequest(HostDialog d, AsyncBuildCallback build)
        : HTTP_REQ_CONTEXT(nullptr, 0, build, Forget, nullptr, true), dialog(std::move(d)) {
        reserved = 1;
    }
    HostDialog dialog;
    // The result bytes hold a single text, so the whole answer is kept too; BuildEvent takes a
    // login's password from it.
    HostDialogAnswer answer;
};

std::deque<DialogRequest*> s_pending;  // oldest first; the front one is open

std::string Caption() {
    // An empty window caption counts as none. The caption is read when the dialog is asked for, so
    // a queued one keeps it even if the window's changes before it opens.
    if (const char* caption = Window_GetCaption(); caption && *caption) return caption;
    return Game_DisplayName();
}

std::string TextOf(const RValue* value) {
    TextBuffer text{nullptr, 0, 0};
    TextBuffer_AppendValue(&text, value);
    // The characters are copied out before the buffer is freed; a value that leaves no data gives
    // an empty string.
    std::string out = text.data ? std::string(text.data, size_t(text.length)) : std::string();
    TextBuffer_Free(&text);
    return out;
}

// The leading number of the text, as atof reads it; 0 without one.
double LeadingNumber(const std::string& text) { return std::atof(text.c_str()); }

bool DebugLogWanted() { return g_GameHeader.modernRuntime && !g_GameHeader.noDebugOutput; }

void SetResult(DialogRequest* request, const std::string& text, int32_t bytes) {
    // One byte more than the text, for the terminator: BuildEvent reads the result back as a C
    // string.
    request->result = static_cast<uint8_t*>(MemoryManager_Alloc(text.size() + 1, __FILE__, __LINE__, false));
    std::memcpy(request->result, text.c_str(), text.size() + 1);
    request->resultSize = int32_t(text.size()) + 1;
    request->bytesReceived = bytes;
}

// The open dialog asks the host each step until it is answered.
void PollOpen(HTTP_REQ_CONTEXT* base) {
    auto* request = static_cast<DialogRequest*>(base);
    HostDialogAnswer answer;
    // Without an answer pollCallback stays set, so the same dialog is asked about again at the
    // next poll.
    if (!HostDialogs()->Answer(request->dialog, &answer)) return;
    // Besides stopping the polling, a cleared callback marks the dialog as answered. Forget tests
    // it, and would otherwise abandon a dialog that is already finished.
    request->pollCallback = nullptr;
    int32_t status = answer.ok ? 1 : 0;
    std::string text;
    switch (request->dialog.kind) {
    case HostDialogKind::Input: text = answer.ok ? answer.text : ""; break;
    case HostDialogKind::Question: text = answer.ok ? "1" : ""; break;
    // A message has no refusal: however it was closed, the text is OK and the status 1.
    case HostDialogKind::Message: text = "OK", status = 1; break;
    case HostDialogKind::Login:
        // A login's status is the user name's length plus one, or 0 for an empty name. With "bob"
        // the status is 4, resultSize 4 and bytesReceived 3; an input of "bob" has status 1 and
        // bytesReceived 4.
        if (answer.ok) status = answer.text.empty() ? 0 : int32_t(answer.text.size()) + 1;
        text = answer.ok ? answer.text : "";
        break;
    case HostDialogKind::OpenFile:
    case HostDialogKind::SaveFile: break;  // blocking only
    }
    request->answer = answer;
    SetResult(request, text, request->dialog.kind == HostDialogKind::Login ? int32_t(text.size()) : int32_t(text.size()) + 1);
    // The answer and the result bytes are stored before the request is marked complete, so whoever
    // sees ASYNC_COMPLETE under this lock finds them in place.
    MutexScope http(Async_Lock());
    request->httpStatus = status;
    request->status = ASYNC_COMPLETE;
}

void OpenFront() {
    // Opening only sets the callback; the host is first asked when the request is next polled. An
    // empty queue is left alone.
    if (!s_pending.empty()) s_pending.front()->pollCallback = PollOpen;
}

int32_t BuildEvent(HTTP_REQ_CONTEXT* base, void*, int32_t* map) {
    auto* request = static_cast<DialogRequest*>(base);
    const int32_t m = request->map;
    const std::string text = request->result ? reinterpret_cast<const char*>(request->result) : "";
    DS_Map_AddNumber(m, "id", request->id);
    switch (request->dialog.kind) {
    case HostDialogKind::Input:
    case HostDialogKind::Question:
        DS_Map_AddString(m, "result", text.c_str());
        // Both forms of the answer are sent, whichever built-in asked. "12 apples" gives 12, a
        // confirmed question 1, and a cancelled dialog, whose text is empty, 0.
        DS_Map_AddNumber(m, "value", LeadingNumber(text));
        break;
    case HostDialogKind::Login:
        DS_Map_AddString(m, "username", text.c_str());
        DS_Map_AddString(m, "password", request->answer.ok ? request->answer.password.c_str() : "");
        break;
    case HostDialogKind::Message:
    case HostDialogKind::OpenFile:
    case HostDialogKind::SaveFile: break;
    }
    DS_Map_AddNumber(m, "status", request->httpStatus);
    *map = m;
    // The answered dialog leaves the queue here, which lets the next one open. Its callback is
    // already cleared, so nothing is abandoned.
    Forget(request);
    return kDialogEvent;
}

// A record leaves the queue when its event is built or the request list deletes it; the next
// one opens. One deleted while open and unanswered closes its dialog.
void Forget(HTTP_REQ_CONTEXT* request) {
    // A request that is no longer queued matches nothing, so a second call for the same one, after
    // its event was built, has no effect.
    for (auto it = s_pending.begin(); it != s_pending.end(); ++it)
        if (*it == request) {
            // Taken before the erase, which invalidates the iterator. Removing a record from
            // further back must leave the open dialog as it is.
            const bool wasOpen = it == s_pending.begin();
            if (wasOpen && request->pollCallback) HostDialogs()->Abandon();
            s_pending.erase(it);
            if (wasOpen) OpenFront();
            return;
        }
}

HostDialog Dialog(HostDialogKind kind, std::string prompt, std::string defaultText) {
    HostDialog dialog;
    dialog.kind = kind;
    dialog.caption = Caption();
    dialog.prompt = std::move(prompt);
    dialog.defaultText = std::move(defaultText);
    return dialog;
}

int32_t Queue(HostDialogKind kind, std::string prompt, std::string defaultText) {
    // The record is made with its dialog complete, so the script's arguments are not needed once
    // the call returns.
    auto* request = new DialogRequest(Dialog(kind, std::move(prompt), std::move(defaultText)), BuildEvent);
    s_pending.push_back(request);
    // A size of one means no other dialog was open. Otherwise the record waits until Forget
    // removes those ahead of it.
    if (s_pending.size() == 1) OpenFront();
    // The script gets this id at once, and the event carries the same one under "id" so that the
    // two can be matched.
    return request->id;
}

// A blocking dialog: the game waits for the answer.
HostDialogAnswer AskNow(HostDialogKind kind, std::string prompt, std::string defaultText) {
    // This goes straight to the host and past s_pending: no request is made and no event follows.
    return HostDialogs()->Ask(Dialog(kind, std::move(prompt), std::move(defaultText)));
}

void LogModal(const char* line) {
    if (DebugLogWanted()) Debug_AddLogLine(1, "%s", line);
}

// Takes the argument as a string, with a missing or null one read as empty. ValueArg instead turns
// a value of another kind into text.
const char* StringArg(int argc, RValue* args, int n) {
    const char* text = argc > n ? Arg_GetString(args, n) : nullptr;
    return text ? text : "";
}
std::string ValueArg(int argc, RValue* args, int n) { return argc > n ? TextOf(&args[n]) : std::string(); }

void F_ShowMessage(RValue&, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    LogModal("Show modal dialog");
    AskNow(HostDialogKind::Message, ValueArg(argc, args, 0), "");
    IO_Clear();
}

void F_ShowQuestion(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    LogModal("Show modal dialog");
    const bool yes = AskNow(HostDialogKind::Question, ValueArg(argc, args, 0), "").ok;
    // The outcome goes to the release console whatever the debug setting, unlike the opening line,
    // which LogModal may drop.
    Runner_ReleaseConsole()->Output(yes ? "Finished dialog - IDOK\n" : "Finished dialog - IDCANCEL\n");
    RValue_SetReal(&result, yes ? 1 : 0);
    IO_Clear();
}

void F_ShowMessageAsync(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    RValue_SetReal(&result, Queue(HostDialogKind::Message, ValueArg(argc, args, 0), ""));
    IO_Clear();
}

void F_ShowQuestionAsync(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    RValue_SetReal(&result, Queue(HostDialogKind::Question, ValueArg(argc, args, 0), ""));
    IO_Clear();
}

void F_ShowError(RValue&, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    // A missing second argument counts as not aborting.
    const bool abort = argc > 1 && Arg_GetBool(args, 1);
    const std::string text = StringArg(argc, args, 0);
    if (DebugLogWanted()) Debug_AddLogLine(1, "Show error");
    // Not aborting: the report is shown and the calling script goes on with its next statement.
    if (!abort && !g_ErrorsTrapped) {
        Error_Display(text.c_str(), false, true);
        return;
    }
    // Reached when the script asked to abort, and also without that while errors are trapped. The
    // text is passed through "%s" so that percent signs in it are not read as formats.
    Error_Report("%s", text.c_str());
}

void F_ShowInfo(RValue&, QBObjectBase*, QBObjectBase*, int, RValue*) {
    Runner_ReleaseConsole()->Output("show_info(str) not supported\n");
    IO_Clear();
}

void F_GetInteger(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    const HostDialogAnswer answer = AskNow(HostDialogKind::Input, StringArg(argc, args, 0), ValueArg(argc, args, 1));
    // A cancelled dialog leaves the result as the caller set it, where F_GetString writes an empty
    // string. The number is not rounded: "7.5" gives 7.5.
    if (answer.ok) RValue_SetReal(&result, LeadingNumber(answer.text));
    IO_Clear();
}

void F_GetString(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    const HostDialogAnswer answer = AskNow(HostDialogKind::Input, StringArg(argc, args, 0), ValueArg(argc, args, 1));
    RValue_SetString(&result, answer.ok ? answer.text.c_str() : "");
    IO_Clear();
}

// Serves both get_integer_async and get_string_async, since the event holds the answer as text and
// as a number.
void F_GetInputAsync(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    RValue_SetReal(&result, Queue(HostDialogKind::Input, StringArg(argc, args, 0), ValueArg(argc, args, 1)));
}

// The user name is offered as the default text, the password as the prompt.
void F_GetLoginAsync(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    RValue_SetReal(&result, Queue(HostDialogKind::Login, StringArg(argc, args, 1), StringArg(argc, args, 0)));
}

// The system's picker: filter, default file name, then (the _ext forms) folder and title. A
// picked file may be read (open) or written (save) by the game wherever it is.
void PickFile(HostDialogKind kind, RValue& result, int argc, RValue* args) {
    // Filled by hand because the title comes from the script's arguments; the Dialog helper would
    // put the window's caption there.
    HostDialog dialog;
    dialog.kind = kind;
    dialog.filter = StringArg(argc, args, 0);
    dialog.defaultText = StringArg(argc, args, 1);
    dialog.folder = StringArg(argc, args, 2);
    dialog.caption = StringArg(argc, args, 3);
    const HostDialogAnswer answer = HostDialogs()->Ask(dialog);
    // An accepted dialog with an empty name counts as cancelled: no path is added and the script
    // gets an empty string.
    const bool picked = answer.ok && !answer.text.empty();
    if (picked) {
        AllowRule** list = kind == HostDialogKind::OpenFile ? &LoadSave_ReadAllowList : &LoadSave_SaveAllowList;
        // The path is added only if the list does not already allow it, so picking the same file
        // again does not add another rule.
        if (!LoadSave_IsAllowedPath(*list, answer.text.c_str())) LoadSave_AddAllowedPath(list, answer.text.c_str(), false);
    }
    RValue_SetString(&result, picked ? answer.text.c_str() : "");
    IO_Clear();
}

void F_GetOpenFilename(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    // Capping the count at two makes PickFile see no folder or title, even if the script passed
    // more arguments.
    PickFile(HostDialogKind::OpenFile, result, std::min(argc, 2), args);
}
void F_GetSaveFilename(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    PickFile(HostDialogKind::SaveFile, result, std::min(argc, 2), args);
}
void F_GetOpenFilenameExt(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    PickFile(HostDialogKind::OpenFile, result, argc, args);
}
void F_GetSaveFilenameExt(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    PickFile(HostDialogKind::SaveFile, result, argc, args);
}

}  // namespace

void Dialogs_RegisterFunctions() {
    // Compiled game code calls built-ins by index, so adding, removing or moving a line here
    // shifts every name after it.
    Function_Add("show_message", F_ShowMessage, 1, true);
    Function_Add("show_question", F_ShowQuestion, 1, true);
    Function_Add("show_message_async", F_ShowMessageAsync, 1, true);
    Function_Add("show_question_async", F_ShowQuestionAsync, 1, true);
    Function_Add("show_error", F_ShowError, 2, true);
    Function_Add("show_info", F_ShowInfo, 0, true);
}

void Dialogs_RegisterInputFunctions() {
    Function_Add("get_integer", F_GetInteger, 2, true);
    Function_Add("get_integer_async", F_GetInputAsync, 2, true);
    Function_Add("get_string", F_GetString, 2, true);
    Function_Add("get_string_async", F_GetInputAsync, 2, true);
    Function_Add("get_login_async", F_GetLoginAsync, 2, true);
    Function_Add("get_open_filename", F_GetOpenFilename, 2, true);
    Function_Add("get_save_filename", F_GetSaveFilename, 2, true);
    Function_Add("get_open_filename_ext", F_GetOpenFilenameExt, 4, true);
    Function_Add("get_save_filename_ext", F_GetSaveFilenameExt, 4, true);
}

// An answered dialog is still counted until Forget removes it, normally when its event is built.
int32_t Dialogs_PendingCount() { return int32_t(s_pending.size()); }

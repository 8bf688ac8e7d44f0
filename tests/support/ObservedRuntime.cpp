// The observing hooks of ObservedRuntime.h, compiled once for every test program (and the
// benchmarks that drive the runtime core as its tests do).
#include "ObservedRuntime.h"

ObservedRuntime& ObservedRuntime::Install() {
    ObservedRuntime& o = Get();
    // Clears what an earlier test recorded or chose, so a test sets its answers, such as headless
    // or errorFormAnswer, after Install. The hooks look the object up through Get() at each call,
    // so those later changes take effect at once.
    o = ObservedRuntime{};
    RuntimeHooks& h = Runtime_Hooks();
    h.isHeadless = [] { return Get().headless; };
    h.showErrorMessages = [] { return true; };
    h.endGameOnEveryError = [] { return Get().endGameOnEveryError; };
    h.isGameRunning = [] { return Get().gameRunning; };
    h.requestEndAfterError = [] { Get().endAfterErrorRequested = true; };
    h.setExitCode = [](int32_t code) { Get().exitCode = code; };
    h.postQuit = [] { Get().quitPosted = true; };
    // The text goes to the debug console, where a test can run on without anyone closing a box.
    h.messageBox = [](const char* text) { g_DebugConsole->Output("%s\n", text); };
    h.clearInput = [] { ++Get().inputClears; };
    h.beforeModalDialog = [] {};
    h.showErrorForm = [](const char* text, bool) {
        // Counts the form and keeps its text, then gives the answer the test chose in advance.
        ++Get().errorFormShows;
        Get().lastErrorForm = text;
        return Get().errorFormAnswer;
    };
    h.debuggerConnected = [] { return Get().debuggerConnected; };
    h.debuggerSetPendingError = [](const char* text) { Get().debuggerError = text; };
    h.debuggerSetStepMode = [](int32_t mode) { Get().debuggerStepMode = mode; };
    h.debuggerPausedLoop = [] {
        ++Get().debuggerPauses;
        // Notes whether an error was pending at the moment of the pause. Changing debuggerError
        // afterwards does not alter the note; only the next pause or Install does.
        Get().debuggerHadError = Get().debuggerError != nullptr;
    };
    h.objectName = [](int32_t) { return "<undefined>"; };
    h.roomName = [] { return "<undefined>"; };
    h.timelineName = [](int32_t) { return "<undefined>"; };
    // No instances exist without the object area.
    h.instanceId = [](QBObjectBase*) { return int32_t(0); };
    h.instanceFindFirst = [](QBObjectBase*, QBObjectBase*, int32_t) -> QBObjectBase* { return nullptr; };
    // Answers false without calling the test function it is given.
    h.instanceAnyActive = [](QBObjectBase*, QBObjectBase*, int32_t, bool (*)(QBObjectBase*, void*), void*) {
        return false;
    };
    // No extension packages without the extension area.
    h.extensionFind = [](const char*) { return int32_t(-1); };
    // Answers false and leaves the result value unwritten.
    h.extensionCall = [](QBObjectBase*, QBObjectBase*, int32_t, int, RValue*, RValue*) { return false; };
    return o;
}

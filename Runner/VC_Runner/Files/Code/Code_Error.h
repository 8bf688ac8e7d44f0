// The runtime's error call, its report and exception, the unhandled-exception report, the
// call-stack built-in and the checked text conversions of these paths.
#pragma once

#include "Code_Main.h"
#include "Code_ABI.h"

#include <exception>
#include <string>

struct TextBuffer;

// Thrown for script errors. Carries the script value of the exception: a struct with "message",
// "longMessage", "script", "line" and "stacktrace" (or whatever script code threw). Game code
// catches it as the façade's script error, its base.
class QBTXLException final : public std::exception, public txl::abi::ScriptError {
public:
    explicit QBTXLException(const RValue& value);
    QBTXLException(const QBTXLException& other);
    QBTXLException& operator=(const QBTXLException&) = delete;
    ~QBTXLException() override;

    const RValue& GetValue() const override { return m_value; }
    // The "message" member's text, or the text of a thrown string; "" otherwise.
    const char* what() const noexcept override;
    std::string Message() const { return what(); }

private:
    RValue m_value;
};

extern bool g_ErrorsTrapped;  // errors only raise g_ErrorPending (watch evaluation)
extern bool g_ErrorPending;
extern bool g_ErrorOccurred;
extern RefString* g_LastErrorText;
extern bool g_Quitting;
extern RValue g_UnhandledExceptionHandler;

// What is running: event type (-2 room creation code, -1 shader compilation, 100000 a timeline
// moment), event number (the time step of a timeline), object (timeline) index, action number.
extern int32_t g_CurrentEventType;
extern int32_t g_CurrentEventNumber;
extern int32_t g_CurrentEventObject;
extern int32_t g_CurrentActionNumber;
// The name of the start-up (global) script being run, null otherwise: its errors name it, not an event.
extern const char* g_RunningGlobalScript;
// What runs before an unhandled exception ends the process: the program's shutdown, which stops
// the audio thread and releases what the run holds. Null: nothing.
void Error_SetBeforeProcessExit(void (*release)());

// Formats the message (at most 1023 characters) and raises it as a QBTXLException. It returns
// when errors are trapped or when the report is shown without an exception (before the runtime
// can build structs, or after the player dismissed the form): callers still return their
// neutral result after it.
void Error_Report(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Reports a finished text; the text is never read as a format.
void Error_ReportText(const char* text);
// Builds the report around text and throws it, or shows it when noThrow is set or structs
// cannot be built yet.
void Error_Display(const char* text, bool quit, bool noThrow);
// Shows a finished report; with quit the game ends.
void Error_Show(const char* text, bool quit);
// Lays the report out for the error form and shows it; true when the player chose to end the game.
bool Error_Box(const char* text, bool allowChoice);
// The form's layout of a report: a rule, CR LF line ends, tabs as 7 spaces. Appends to out.
void Error_LayoutBoxText(const char* text, TextBuffer* out);

// Builds the exception struct into out; frees each frame text (a tracked block) after use.
void QBTXLException_CreateValue(RValue* out, QBObjectBase* self, QBObjectBase* other, const char* message,
                                const char* longMessage, const char* script, int32_t line, char** frameTexts,
                                int32_t frameCount);
// The script handler's result is the exit code; without one the report is shown and the code
// is 1. Ends the process.
[[noreturn]] void QBTXLException_ReportUnhandled(const QBTXLException& exception);

// The built-in: the frames from the top (at most argument 0, else 100), then a final 0.
void debug_get_callstack(RValue& result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);

// Text conversions that report failure through Error_Report when report is set.
bool String_ToBoolChecked(const char* text, bool report, bool* failed);
double String_ToRealChecked(const char* text, bool report, bool* failed);
int64_t String_ToInt64Checked(const char* text, bool report, bool* failed);

// Tracked copies of texts; the caller frees them.
char* String_Duplicate(const char* text);
char* String_Concat(const char* a, const char* b);
// Makes fresh storage a new string holding a copy of text.
void RValue_InitString(RValue* value, const char* text);

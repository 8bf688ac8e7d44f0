/*
 * Turns a runtime error into a thrown script exception or a shown message, and ends the process
 * for an exception that nothing caught. Error_Report marks the error and, unless errors are
 * trapped, hands the text to Error_Display, which builds a report from the event globals, the VM's
 * context and the call stack. That report leaves as a QBTXLException where throwing is allowed,
 * otherwise through Error_Show, which records it and may start the quit.
 * QBTXLException_ReportUnhandled tries the script's handler first and falls back to Error_Show.
 * The checked conversions at the end report through the same path.
 */
#include "Code_Error.h"

#include "Code_Array.h"
#include "Code_Function.h"
#include "Code_JS.h"
#include "Code_Object.h"
#include "Code_Services.h"
#include "Code_String.h"
#include "Console.h"
#include "MemoryManager.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

// While true, Error_Report only marks the error as pending and returns to its caller, and
// Error_Show leaves out the console line.
bool g_ErrorsTrapped = false;
// Set by Error_Report before it looks at the trap, so code that traps errors can still tell that
// one was raised.
bool g_ErrorPending = false;
// Set by Error_Show alone: an error that leaves Error_Display as an exception does not set it.
bool g_ErrorOccurred = false;
// Holds its own reference to the text last recorded by Error_Show.
RefString* g_LastErrorText = nullptr;
// Once set, Error_Show drops each further error without a box, a record or a console line.
bool g_Quitting = false;
// Undefined means no handler; QBTXLException_ReportUnhandled uses it only if it holds a method.
RValue g_UnhandledExceptionHandler = {{0}, 0, KIND_UNDEFINED};

// The event type picks the wording of the report: -2 for room creation code, -1 for a shader,
// 100000 for a time line, other values for an object's event.
int32_t g_CurrentEventType = 0;
int32_t g_CurrentEventNumber = 0;
int32_t g_CurrentEventObject = 0;
// Counts from zero; the report prints it plus one.
int32_t g_CurrentActionNumber = 0;
// When not null, the report names this script and ignores the event globals.
const char* g_RunningGlobalScript = nullptr;

// ---- The exception ------------------------------------------------------------------------------

QBTXLException::QBTXLException(const RValue& value) { RValue_Copy(&m_value, &value); }
// Throwing may copy the exception, so each copy takes its own reference to the value, matched by
// the free in the destructor.
QBTXLException::QBTXLException(const QBTXLException& other) : std::exception(other), txl::abi::ScriptError(other) {
    RValue_Copy(&m_value, &other.m_value);
}
QBTXLException::~QBTXLException() { RValue_Free(&m_value); }

// A struct answers with its "message" member, other values with their own string. A missing member
// or a value without a string gives an empty text, never null.
const char* QBTXLException::what() const noexcept {
    const RValue* text = &m_value;
    if (RValue_Kind(&m_value) == KIND_OBJECT && m_value.obj) {
        int32_t id = Code_Variable_Lookup("message");
        text = id >= 0 ? m_value.obj->FindMember(id) : nullptr;
    }
    const char* message = text ? RValue_GetString(text) : nullptr;
    return message ? message : "";
}

// ---- Small texts --------------------------------------------------------------------------------------

namespace {

// Copies n bytes and adds the terminator, so the source need not be terminated at n. The caller
// frees the copy with MemoryManager_Free.
char* TrackedCopy(const char* text, size_t n) {
    auto* copy = static_cast<char*>(MemoryManager_Alloc(n + 1, __FILE__, __LINE__, false));
    std::memcpy(copy, text, n);
    copy[n] = '\0';
    return copy;
}

char* TrackedFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Formats twice: once without a buffer to learn the length, then into a block of that size. "%s
// (line %d)" with "foo" and 12 measures 13 characters and takes 14 bytes.
char* TrackedFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // A va_list is used up by vsnprintf, so the measuring pass gets its own copy.
    va_list sizing;
    va_copy(sizing, args);
    int n = std::vsnprintf(nullptr, 0, format, sizing);
    va_end(sizing);
    auto* text = static_cast<char*>(MemoryManager_Alloc(static_cast<size_t>(n > 0 ? n : 0) + 1, __FILE__, __LINE__, false));
    std::vsnprintf(text, static_cast<size_t>(n > 0 ? n : 0) + 1, format, args);
    va_end(args);
    return text;
}

// The length leaves out the terminator, yet room for it is reserved each time: adding 3 bytes to a
// length of 5 reserves 4, moves the length to 8 and puts the zero at index 8.
void Text_Append(TextBuffer* buffer, const char* text, size_t n) {
    char* at = TextBuffer_Reserve(buffer, static_cast<int32_t>(n) + 1);
    std::memcpy(at, text, n);
    buffer->length += static_cast<int32_t>(n);
    buffer->data[buffer->length] = '\0';
}
void Text_Append(TextBuffer* buffer, const char* text) { Text_Append(buffer, text, std::strlen(text)); }

// The text of a frame in the report: the name, with its line when it has one.
char* FrameText(const CallStackFrame* frame) {
    return frame->line < 0 ? String_Duplicate(frame->name) : TrackedFormat("%s (line %d)", frame->name, frame->line);
}

}  // namespace

char* String_Duplicate(const char* text) { return text ? TrackedCopy(text, std::strlen(text)) : nullptr; }

// The result is a fresh block for the caller to free, even when one side is null; two nulls give
// null.
char* String_Concat(const char* a, const char* b) {
    if (!a) return String_Duplicate(b);
    if (!b) return String_Duplicate(a);
    size_t na = std::strlen(a), nb = std::strlen(b);
    auto* text = static_cast<char*>(MemoryManager_Alloc(na + nb + 1, __FILE__, __LINE__, false));
    std::memcpy(text, a, na);
    // One byte more than the length of b brings its terminator along.
    std::memcpy(text + na, b, nb + 1);
    return text;
}

// Overwrites the value without releasing what it held, so it may only be used on one that holds no
// reference.
void RValue_InitString(RValue* value, const char* text) {
    value->str = RefString_Create(text);
    value->flags = 0;
    value->kind = KIND_STRING;
}

// ---- The error call -------------------------------------------------------------------------------

void Error_Report(const char* format, ...) {
    g_ErrorPending = true;
    if (g_ErrorsTrapped) return;
    char message[1024];
    va_list args;
    va_start(args, format);
    // A message longer than 1023 characters is cut here.
    int written = std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    if (written < 0) message[0] = '\0';
    if (!g_ErrorsTrapped) Error_Display(message, true, false);
}

void Error_ReportText(const char* text) { Error_Report("%s", text ? text : ""); }

// With noThrow false and a name table present this ends in a throw, and quit has no effect;
// otherwise the report goes to Error_Show, which obeys quit.
void Error_Display(const char* text, bool quit, bool noThrow) {
    if (!text) text = "";
    ByteCodeErrorContext byteCode{};
    bool running = VM_GetErrorContext(&byteCode);
    int32_t actionNumber = g_CurrentActionNumber + 1;
    if (running && byteCode.hasLineInfo && byteCode.codeName && std::strncmp(byteCode.codeName, "txl_Object", 10) == 0) {
        const char* end = byteCode.codeName + std::strlen(byteCode.codeName);
        // The digits that end the code's name replace the action number: a name ending in "_12"
        // gives 12. A name without final digits keeps the number from the global.
        const char* digits = end;
        while (digits > byteCode.codeName && digits[-1] >= '0' && digits[-1] <= '9') --digits;
        if (digits < end) actionNumber = std::atoi(digits);
    }

    int32_t frameCount = 0;
    for (CallStackFrame* f = g_CallStackTop; f; f = f->previous) ++frameCount;
    // At least one slot is asked for, so an empty call stack does not request a block of zero
    // bytes.
    auto** frames = static_cast<char**>(
        MemoryManager_Alloc(sizeof(char*) * static_cast<size_t>(frameCount > 0 ? frameCount : 1), __FILE__, __LINE__, true));
    int32_t i = 0;
    // Index 0 is the innermost frame. Each text is a block of its own, freed either by
    // QBTXLException_CreateValue or by the loop further down.
    for (CallStackFrame* f = g_CallStackTop; f; f = f->previous) frames[i++] = FrameText(f);
    const char* scriptName = g_CallStackTop ? g_CallStackTop->name : nullptr;

    // The report text is always an argument, never the format.
    static char header[32767];
    // A start-up script runs before any event: the event globals name nothing that ran.
    switch (g_RunningGlobalScript ? INT32_MIN : g_CurrentEventType) {
        case INT32_MIN:
            std::snprintf(header, sizeof header, "%sERROR in\nglobal script %s:\n\n\n%s", "", g_RunningGlobalScript, text);
            break;
        case -2:
            std::snprintf(header, sizeof header, "%sFATAL ERROR in Room Creation Code for room %s\n\n\n%s\n", "",
                          Runtime_RoomName(), text);
            break;
        case -1: {
            bool fragment = false;
            // Tells the shader's name and, through its argument, which of the two leads applies.
            const char* shader = Shader_GetFailingName(&fragment);
            const char* lead = fragment ? "FATAL ERROR in Fragment Shader compilation\n\nShaderName: "
                                        : "FATAL ERROR in Vertex Shader compilation\n\nShaderName: ";
            std::snprintf(header, sizeof header, "%s%s\n\n\n%s\n", lead, shader, text);
            break;
        }
        case 100000:
            std::snprintf(header, sizeof header, "%sERROR in\naction number %d\nat time step%d\nof time line %s:\n\n\n%s",
                          "", actionNumber, g_CurrentEventNumber, Runtime_TimeLineName(g_CurrentEventObject), text);
            break;
        default:
            std::snprintf(header, sizeof header, "%sERROR in\naction number %d\nof %s\nfor object %s:\n\n\n%s", "",
                          actionNumber, Event_GetName(g_CurrentEventType, g_CurrentEventNumber),
                          Runtime_ObjectName(g_CurrentEventObject), text);
            break;
    }

    TextBuffer longMessage{nullptr, 0, 0};
    Text_Append(&longMessage, header);
    Text_Append(&longMessage, "\n");
    if (running) {
        char* line = byteCode.hasLineInfo
                         ? TrackedFormat(" at %s (line %d) - %s\n", byteCode.scriptName ? byteCode.scriptName : byteCode.codeName,
                                         byteCode.line, byteCode.sourceLine ? byteCode.sourceLine : "")
                         : TrackedFormat("at %s\n", byteCode.codeName);
        Text_Append(&longMessage, line);
        MemoryManager_Free(line);
    }

    if (!noThrow && Code_Variable_HasNameTable()) {
        QBObjectBase* self = running ? byteCode.self : g_GlobalObject;
        QBObjectBase* other = running ? byteCode.other : g_GlobalObject;
        // The top frame's name comes first, then the name of the running code, then a fixed word.
        const char* script = scriptName ? scriptName : running && byteCode.codeName ? byteCode.codeName : "unknown";
        RValue value;
        RValue_InitUndefined(&value);
        value.flags = 0;
        // This frees the frame texts as it stores them, so only the array that held them is left
        // to free here.
        QBTXLException_CreateValue(&value, self, other, text, longMessage.data, script, running ? byteCode.line : 0,
                                   frames, frameCount);
        MemoryManager_Free(frames);
        // The buffer has to go before the throw, as no guard covers it on this path.
        TextBuffer_Free(&longMessage);
        // The exception takes its own reference, so the local one can be released before the
        // throw.
        QBTXLException exception(value);
        RValue_Free(&value);
        throw exception;
    }
    // No exception value took over the frame texts on this path.
    for (int32_t k = 0; k < frameCount; ++k) MemoryManager_Free(frames[k]);
    MemoryManager_Free(frames);
    struct TextGuard {
        TextBuffer* buffer;
        ~TextGuard() { TextBuffer_Free(buffer); }
    } guard{&longMessage};
    // The guard above frees the text even if this call is left by an exception.
    Error_Show(longMessage.data, quit);
}

void Error_Show(const char* text, bool quit) {
    if (g_Quitting) return;
    if (Shell_EndGameOnEveryError()) quit = true;
    if (!Shell_IsHeadless()) {
        Graphics_BeforeModalDialog();
        if (Shell_ShowErrorMessages()) {
            // An error that must quit gets a box without a choice and its answer is ignored;
            // otherwise the answer decides whether to quit.
            if (quit)
                Error_Box(text, false);
            else
                quit = Error_Box(text, true);
        }
    }
    IO_Clear();
    RefString* previous = g_LastErrorText;
    g_LastErrorText = RefString_Create(text);
    // Released only after the global points to the new text, so it never names a string already
    // given up.
    RefString_Release(previous);
    if (!g_ErrorsTrapped) g_ErrorConsole->Output("ERROR!!! :: %s\n", text);
    g_ErrorOccurred = true;
    if (quit) {
        // Set before the shutdown requests, so an error shown from inside them returns at the top
        // of this function.
        g_Quitting = true;
        Shell_RequestEndAfterError();
        Shell_PostQuit();
    }
}

// Appends a rule and then the text to out, with each break written as "\r\n" and each tab as seven
// spaces. A line is gathered in its own buffer and flushed at its break.
void Error_LayoutBoxText(const char* text, TextBuffer* out) {
    static const char kRule[] = "\r\n___________________________________________\r\n";
    Text_Append(out, kRule);
    // The buffer grows with the text: tabs widen it sevenfold, far past any fixed estimate.
    TextBuffer line{nullptr, 0, 0};
    for (const char* p = text; *p; ++p) {
        char c = *p;
        if (c == '\r' || c == '\n') {
            if (line.length) Text_Append(out, line.data, static_cast<size_t>(line.length));
            Text_Append(out, "\r\n");
            // Only the length is reset, so the next line reuses the same memory.
            line.length = 0;
            // One break character right after another is taken with it, whether or not the two
            // form "\r\n": "\n\n\n" comes out as two breaks.
            if (p[1] == '\r' || p[1] == '\n') ++p;
        } else if (c == '\t') {
            Text_Append(&line, "       ");
        } else {
            Text_Append(&line, &c, 1);
        }
    }
    // Text that does not end in a break still has its last line waiting.
    if (line.length) Text_Append(out, line.data, static_cast<size_t>(line.length));
    TextBuffer_Free(&line);
}

// True means that the user chose to quit. With a debugger connected no form is shown: the error is
// handed over, the paused loop runs, and the answer is false.
bool Error_Box(const char* text, bool allowChoice) {
    Graphics_BeforeModalDialog();
    TextBuffer form{nullptr, 0, 0};
    Error_LayoutBoxText(text ? text : "", &form);
    struct TextGuard {
        TextBuffer* buffer;
        ~TextGuard() { TextBuffer_Free(buffer); }
    } guard{&form};
    if (Debug_IsConnected()) {
        Debug_SetPendingError(form.data);
        Debug_SetStepMode(-1);
        Debug_PausedLoop();
        // Taken back before the guard frees the form's text.
        Debug_SetPendingError(nullptr);
        return false;
    }
    return ErrorForm_Show(form.data, allowChoice) == 1;
}

// ---- The exception value ----------------------------------------------------------------------------

void QBTXLException_CreateValue(RValue* out, QBObjectBase* self, QBObjectBase*, const char* message,
                                const char* longMessage, const char* script, int32_t line, char** frameTexts,
                                int32_t frameCount) {
    // Builds the struct that scripts see. It frees each frame text and nulls its slot, while the
    // array of slots stays with the caller.
    JS_NewObject(out);
    QBObjectBase* exception = out->obj;

    exception->SetPrototype(BuiltinPrototype_Create("[[QBTXLException]]", Struct_ToString));
    exception->m_className = "QBTXLException";

    exception->AddString("message", message);
    exception->AddString("longMessage", longMessage);
    exception->AddString("script", script);
    exception->AddReal("line", line);

    // Starts undefined and becomes an array with the first indexed write: three frames are written
    // as 2, 1, 0.
    RValue stacktrace;
    RValue_InitUndefined(&stacktrace);
    stacktrace.flags = 0;
    QBObjectBase* savedSelf = g_CurrentSelf;
    g_CurrentSelf = self;
    // From the last frame down, so the array is sized once.
    for (int32_t i = frameCount - 1; i >= 0; --i) {
        RValue text;
        RValue_InitString(&text, frameTexts[i]);
        RValue_SetIndexed(&stacktrace, &text, self, i);
        RValue_Free(&text);
        MemoryManager_Free(frameTexts[i]);
        frameTexts[i] = nullptr;
    }
    // With no frames the loop wrote nothing, so an empty array is made here and "stacktrace" is an
    // array in this case too.
    if (RValue_Kind(&stacktrace) != KIND_ARRAY) {
        RValue_Free(&stacktrace);
        stacktrace.arr = Array_New();
        stacktrace.kind = KIND_ARRAY;
        stacktrace.arr->owner = self;
    }
    g_CurrentSelf = savedSelf;
    exception->AddValue("stacktrace", &stacktrace);
    RValue_Free(&stacktrace);
}

// ---- Unhandled exceptions ------------------------------------------------------------------------------

namespace {

// Recognises the struct by the class name that QBTXLException_CreateValue gives it.
bool IsExceptionStruct(const RValue* value) {
    return RValue_Kind(value) == KIND_OBJECT && value->obj && value->obj->m_className &&
           std::strcmp(value->obj->m_className, "QBTXLException") == 0;
}

// The report of an exception that nothing caught: its long message between two rules and the
// stack trace, or the text of whatever else was thrown.
void Unhandled_ReportText(const RValue* value, TextBuffer* text) {
    if (!IsExceptionStruct(value)) {
        TextBuffer_AppendValue(text, value);
        Text_Append(text, "\n");
        return;
    }
    // 92 rule characters, a line break and the terminator make 94.
    char rule[94];
    std::memset(rule, '#', 92);
    rule[92] = '\n';
    rule[93] = '\0';
    QBObjectBase* exception = value->obj;
    Text_Append(text, rule);
    int32_t id = Code_Variable_Lookup("longMessage");
    if (RValue* longMessage = id >= 0 ? exception->FindMember(id) : nullptr)
        if (const char* s = RValue_GetString(longMessage)) Text_Append(text, s);
    Text_Append(text, rule);
    id = Code_Variable_Lookup("stacktrace");
    RValue* trace = id >= 0 ? exception->FindMember(id) : nullptr;
    if (trace && RValue_Kind(trace) == KIND_ARRAY && trace->arr) {
        for (int32_t i = 0; i < trace->arr->length; ++i) {
            TextBuffer_AppendValue(text, RValueArray_Item(trace->arr, i));
            Text_Append(text, "\n");
        }
    }
}

}  // namespace

namespace {
void (*s_beforeProcessExit)() = nullptr;
bool s_processExiting = false;
}  // namespace

// There is one slot: a later call replaces the earlier function, and null removes it.
void Error_SetBeforeProcessExit(void (*release)()) { s_beforeProcessExit = release; }

// Does not return normally: it ends in std::exit, with the handler's result as exit code, or 1 if
// no handler completed.
void QBTXLException_ReportUnhandled(const QBTXLException& exception) {
    const RValue* value = &exception.GetValue();
    int32_t exitCode = 1;
    bool handled = false;
    if (RValue_Kind(&g_UnhandledExceptionHandler) == KIND_OBJECT && g_UnhandledExceptionHandler.obj &&
        QBObjectBase_IsMethod(g_UnhandledExceptionHandler.obj)) {
        RValue result;
        // Starts at 1, so the exit code is 1 if the call leaves the result untouched.
        RValue_InitReal(&result, 1.0);
        result.flags = 0;
        RValue argument;
        RValue_Copy(&argument, value);
        RValue* args[1] = {&argument};
        try {
            Method_CallOnSelfIfMethod(g_GlobalObject, &result, &g_UnhandledExceptionHandler, 1, args);
            // From here on Error_Report no longer displays or throws, which covers the conversion
            // of the result on the next line and the shutdown below.
            g_ErrorsTrapped = true;
            exitCode = RValue_ToInt32(&result);
            handled = true;
        } catch (const QBTXLException&) {
            // An error inside the handler: the exception is reported as if there were none.
        }
        RValue_Free(&argument);
        RValue_Free(&result);
    }
    if (!handled) {
        TextBuffer text{nullptr, 0, 0};
        Unhandled_ReportText(value, &text);
        Error_Show(text.data ? text.data : "", true);
        TextBuffer_Free(&text);
        exitCode = 1;
    }
    Shell_SetExitCode(exitCode);
    // The shutdown first: static objects go with the process, and threads must not outlive
    // what they write into. An error inside the shutdown itself ends the process at once.
    if (!s_processExiting && s_beforeProcessExit) {
        // Set before the call, so an exception reported from inside the shutdown does not start it
        // again.
        s_processExiting = true;
        s_beforeProcessExit();
    }
    std::exit(exitCode);
}

// ---- The call-stack built-in --------------------------------------------------------------------------

void debug_get_callstack(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    int32_t limit = argc > 0 ? RValue_ToInt32(&args[0]) : 100;
    int32_t count = 0;
    for (CallStackFrame* f = g_CallStackTop; f; f = f->previous) ++count;
    // The smaller of stack depth and limit, and a negative limit counts as 0. With 3 frames and a
    // limit of 2 the array has 3 elements: two texts and a final 0.
    int32_t n = count < limit ? count : limit;
    if (n < 0) n = 0;
    RValue_Free(&result);
    RValue_InitUndefined(&result);
    result.flags = 0;
    Array_GetForWrite(&result, n);  // n + 1 elements, all the number 0
    int32_t i = 0;
    for (CallStackFrame* f = g_CallStackTop; f && i < n; f = f->previous, ++i) {
        // Prints the stored line plus one, where FrameText prints it as stored: 11 reads "name:12"
        // here.
        char* text = f->line < 0 ? String_Duplicate(f->name) : TrackedFormat("%s:%d", f->name, f->line + 1);
        // The element still holds the number 0, so overwriting it without a release loses nothing.
        RValue_InitString(RValueArray_Item(result.arr, i), text);
        MemoryManager_Free(text);
    }
}

// ---- Checked conversions ---------------------------------------------------------------------------------

bool String_ToBoolChecked(const char* text, bool report, bool* failed) {
    *failed = false;
    double d;
    // A number is tried before the words, and must be above one half to be true: "0.5" is false,
    // "0.6" is true.
    if (text && String_ToNumber(text, &d)) return d > 0.5;
    if (text && strcasecmp(text, "true") == 0) return true;
    if (text && strcasecmp(text, "false") == 0) return false;
    *failed = true;
    // The failure mark is already written, because this call may leave by an exception.
    if (report) Error_Report("unable to convert string \"%s\" to bool", text ? text : "");
    return false;
}

namespace {

// A number read from text; on failure 0, with the report naming the wanted type.
template <typename T>
T ReadChecked(const char* text, bool report, bool* failed, bool (*read)(const char*, T*), const char* typeName) {
    T n{};
    *failed = !text || !read(text, &n);
    if (!*failed) return n;
    if (report) Error_Report("unable to convert string \"%s\" to %s", text ? text : "", typeName);
    // A new zero rather than n, which the failed read may have changed.
    return T{};
}

}  // namespace

double String_ToRealChecked(const char* text, bool report, bool* failed) {
    return ReadChecked<double>(text, report, failed, String_ToNumber, "float");
}

int64_t String_ToInt64Checked(const char* text, bool report, bool* failed) {
    return ReadChecked<int64_t>(text, report, failed, String_ToInt64, "int64");
}

// The built-in families that are not built yet take their places in the built-in table with
// their names bound to the not-implemented body: compiled code that names one still loads, and
// the call says which built-in is missing. A family leaves this file when it lands.
#include "Runner_Startup.h"
#include "Code_Args.h"
#include "Code_Error.h"
#include "Code_String.h"
#include "Code_Function.h"
#include "Function_Date.h"
#include "Function_Platform.h"
#include "Function_Text.h"
#include "CommandLine.h"
#include "Game_Load.h"
#include "Run_Zip.h"

namespace {

// The file system, ini, http and JSON names come before the zip names; the archive names and
// load_csv after them.
constexpr const char* kPendingFileNames[] = {
    "file_bin_open", "file_bin_rewrite", "file_bin_close", "file_bin_position", "file_bin_size",
    "file_bin_seek", "file_bin_read_byte", "file_bin_write_byte", "file_text_open_from_string",
    "file_text_open_read", "file_text_open_write", "file_text_open_append", "file_text_close",
    "file_text_read_string", "file_text_read_real", "file_text_readln", "file_text_eof", "file_text_eoln",
    "file_text_write_string", "file_text_write_real", "file_text_writeln", "file_exists", "file_delete",
    "file_rename", "file_copy", "directory_exists", "directory_create", "directory_destroy",
    "file_find_first", "file_find_next", "file_find_close", "file_attributes", "filename_name",
    "filename_path", "filename_dir", "filename_drive", "filename_ext", "filename_change_ext",
};
// parameter_count and parameter_string stand between the two groups.
constexpr const char* kPendingFileNamesAfterParameters[] = {
    "environment_get_variable", "ini_open_from_string", "ini_open",
    "ini_close", "ini_read_string", "ini_read_real", "ini_write_string", "ini_write_real", "ini_key_exists",
    "ini_section_exists", "ini_key_delete", "ini_section_delete", "http_post_string", "http_get",
    "http_get_file", "http_request", "http_get_request_crossorigin", "http_set_request_crossorigin",
    "json_encode", "json_decode", "json_stringify", "json_parse",
};
constexpr const char* kPendingArchiveNames[] = {"zip_create", "zip_add_file", "zip_save", "load_csv"};

// The misc family's groups still to come; its events, game speed, variables and collector
// built-ins are registered by the families that own them.
constexpr const char* kPendingNativeLibraryNames[] = {"external_define", "external_call", "external_free"};
constexpr const char* kPendingDebugNames[] = {
    "show_debug_message_ext", "show_debug_overlay", "is_debug_overlay_open", "show_debug_log", "debug_event",
};
constexpr const char* kPendingGifNames[] = {"gif_add_surface", "gif_save", "gif_save_buffer", "gif_open"};
constexpr const char* kPendingMiscNames[] = {
    "alarm_set", "alarm_get",
};
constexpr const char* kPendingExtensionNames[] = {
    "extension_exists", "extension_get_version", "extension_get_options", "extension_get_option_count",
    "extension_get_option_names", "extension_get_option_value",
};
constexpr uint32_t kOptionPlatformStore = 0x1000;

}  // namespace

// Native library calls exist only outside the platform store; GIF recording only in the modern
// runtime. show_debug_message and the call stack built-in are built and keeps its place among the debugging names.
void InitFunctions_Misc() {
    if (!g_Switches.platformStore && !(g_GameHeader.optionFlags & kOptionPlatformStore))
        Function_AddNotImplemented(kPendingNativeLibraryNames);
    InitFunctions_WindowHandles();
    Function_Add("show_debug_message", F_ShowDebugMessage, -1, true);
    Function_AddNotImplemented(kPendingDebugNames);
    int known;
    if (!Function_Find("debug_get_callstack", &known)) Function_Add("debug_get_callstack", debug_get_callstack, 0, true);
    if (g_GameHeader.modernRuntime) Function_AddNotImplemented(kPendingGifNames);
    Function_AddNotImplemented(kPendingMiscNames);
    InitFunctions_Clipboard();
    InitDateFunctions();
    Function_AddNotImplemented(kPendingExtensionNames);
}

// The command-line tokens, the program's path first (the parameter list of the last parse).
static void F_ParameterCount(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue*) {
    RValue_SetReal(&result, Win32_ParameterCount());
}

static void F_ParameterString(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    const char* token = Win32_ParameterString(Arg_GetInt32(args, 0));
    RValue_SetString(&result, token ? token : "");
}

// The command-line and zip extraction built-ins are built: they keep their places in the list.
void InitFunctions_File() {
    Function_AddNotImplemented(kPendingFileNames);
    Function_Add("parameter_count", F_ParameterCount, 0, true);
    Function_Add("parameter_string", F_ParameterString, 1, true);
    Function_AddNotImplemented(kPendingFileNamesAfterParameters);
    Zip_RegisterFunctions();
    Function_AddNotImplemented(kPendingArchiveNames);
}

// The built-in families that are not built yet take their places in the built-in table with
// their names bound to the not-implemented body: compiled code that names one still loads, and
// the call says which built-in is missing. A family leaves this file when it lands.
#include "Code_Function.h"
#include "Run_Zip.h"
#include "Runner_Services.h"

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
    "parameter_count", "parameter_string", "environment_get_variable", "ini_open_from_string", "ini_open",
    "ini_close", "ini_read_string", "ini_read_real", "ini_write_string", "ini_write_real", "ini_key_exists",
    "ini_section_exists", "ini_key_delete", "ini_section_delete", "http_post_string", "http_get",
    "http_get_file", "http_request", "http_get_request_crossorigin", "http_set_request_crossorigin",
    "json_encode", "json_decode", "json_stringify", "json_parse",
};
constexpr const char* kPendingArchiveNames[] = {"zip_create", "zip_add_file", "zip_save", "load_csv"};

}  // namespace

// The zip extraction built-ins are built: they keep their place between the two lists.
void InitFunctions_File() {
    Function_AddNotImplemented(kPendingFileNames);
    Zip_RegisterFunctions();
    Function_AddNotImplemented(kPendingArchiveNames);
}

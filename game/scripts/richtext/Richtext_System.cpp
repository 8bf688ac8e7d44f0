// The rich-text library's state struct, its three diagnostics and the matrix inverse.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Richtext_Support.h"
#include "Facade.h"

using rt::Instance;

// The state every element, page and typist shares; made once, kept in the function's static.
TXL_SCRIPT(__zuduraze_get_state) {
    Instance statics = rt::Statics(&txl_Script___zuduraze_get_state);
    L(1); if (statics[v::_struct].Get().IsUndefined()) {
        Value made = rt::NewStruct();
        Instance s = rt::Obj(made);
        L(2); s[v::__frames] = 0;
        L(3); s[v::__default_font] = "zuduraze_fallback_font";
        L(4); s[v::__blink_on_duration] = 50;
        L(5); s[v::__blink_off_duration] = 50;
        L(6); s[v::__blink_time_offset] = 0;
        L(7); s[v::__standard_anim_desync] = false;
        L(8); s[v::__standard_anim_desync_to_default] = false;
        L(9); s[v::__standard_anim_default] = false;
        L(10); s[v::__msdf_anim_desync] = false;
        L(11); s[v::__msdf_anim_desync_to_default] = false;
        L(12); s[v::__msdf_anim_default] = false;
        L(13); s[v::__msdf_thickness_offset] = 0;
        L(14); s[v::__markdown_styles_struct] = rt::NewStruct();
        statics[v::_struct] = made;
    }
    L(15); return statics[v::_struct];
}
TXL_SCRIPT_ASSET(__zuduraze_get_state, __zuduraze_get_state)

namespace {
// The pieces of one message after the prefix: plain numbers with four decimals, everything else
// (booleans and integers too) in the runtime's string form.
Value JoinPieces(const char* prefix, const txl::ScriptArguments& argument) {
    Value text = prefix;
    for (int i = 0; i < argument.count(); ++i) {
        Value piece = argument[i];
        if (bi::is_real(piece)) text += bi::string_format({piece, 0, 4});
        else text += bi::string(piece);
    }
    return text;
}
}  // namespace

// A log line.
TXL_SCRIPT(__zuduraze_trace) {
    L(1); bi::show_debug_message(JoinPieces("Zuduraze: ", argument));
    return Value();
}

// A log line shown in a message box as well.
TXL_SCRIPT(__zuduraze_loud) {
    L(1); Value text = JoinPieces("Zuduraze:\n", argument);
    L(2); bi::show_debug_message(text);
    L(3); bi::show_message(text);
    return Value();
}

// Misuse of the library: logged with its continuation lines indented under the first, then
// raised as a script error that a caller's try block receives.
TXL_SCRIPT(__zuduraze_error) {
    L(1); Value text = "";
    L(2); for (int i = 0; i < argument.count(); ++i) text += bi::string(argument[i]);
    L(3); bi::show_debug_message(Value("Zuduraze 8.7.1: ") + bi::string_replace_all({text, "\n", "\n          "}));
    L(4); bi::show_error({Value("Zuduraze:\n") + text + "\n ", true});
    return Value();
}

// The inverse of a 4x4 matrix by its adjugate; a singular matrix (determinant within the
// runtime's tolerance of 0) is returned as it came, with a warning.
TXL_SCRIPT(__zuduraze_matrix_inverse) {
    L(1); Value matrix = argument[0];
    Value m[16];
    for (int i = 0; i < 16; ++i) m[i] = bi::array_get({matrix, i});
    L(2); Value r[16];
    r[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] + m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    r[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] - m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    r[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] + m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    r[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] - m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    r[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] - m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    r[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] + m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    r[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] - m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    r[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] + m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    r[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] + m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    r[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] - m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    r[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] + m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    r[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] - m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    r[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] - m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    r[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] + m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    r[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] - m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    r[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] + m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    L(3); Value det = m[0] * r[0] + m[1] * r[4] + m[2] * r[8] + m[3] * r[12];
    L(4); if (det == 0) {
        scr::__zuduraze_trace("Warning! Determinant of the matrix is zero");
        return matrix;
    }
    L(5); Value f = Value(1) / det;
    Value result = bi::array_create(16);
    for (int i = 0; i < 16; ++i) bi::array_set({result, i, r[i] * f});
    return result;
}

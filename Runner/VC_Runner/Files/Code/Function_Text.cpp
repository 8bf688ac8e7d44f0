#include "Function_Text.h"

#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_String.h"
#include "Function_Args.h"
#include "Console.h"
#include "MemoryManager.h"
#include "Support_Placeholders.h"
#include "Support_UTF8.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

void F_String(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    if (argc <= 0) return;
    TextBuilder text;
    if (argc == 1 || RValue_Kind(&args[0]) != KIND_STRING) {
        text.AppendValue(&args[0]);
    } else {
        FnValueTexts texts(argc - 1);
        texts.Fill(args + 1);
        String_FormatPlaceholders(text, RValue_GetString(&args[0]), texts.Texts(), texts.Count());
    }
    text.SetResult(&result);
}

void F_StringExt(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    FnArgs a(argc, args);
    if (RValue_Kind(a.At(0)) != KIND_STRING) {
        Error_Report("string_ext :: argument 0 is not a string");
        return;
    }
    if (RValue_Kind(a.At(1)) != KIND_ARRAY) {
        Error_Report("string_ext :: argument 1 is not an array");
        return;
    }
    const RValueArray* array = a.At(1)->arr;
    int count = array && array->items ? array->length : 0;
    FnValueTexts texts(count);
    texts.Fill(count ? array->items : nullptr);
    TextBuilder text;
    String_FormatPlaceholders(text, RValue_GetString(a.At(0)), texts.Texts(), texts.Count());
    text.SetResult(&result);
}

void F_StringFormat(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    FnArgs a(argc, args);
    if (RValue_Kind(a.At(0)) == KIND_STRING) {
        RValue_Copy(&result, a.At(0));
        return;
    }
    double v = a.Real(0);
    int32_t total = a.Int32(1), decimals = a.Int32(2);
    int64_t d = decimals > 0 ? decimals : 0, t = total > 0 ? total : 0;
    if (d > kStringFormatLimit) d = kStringFormatLimit;
    int64_t width = t + d + (d > 0 ? 1 : 0);
    if (width > kStringFormatLimit) width = kStringFormatLimit;
    // The field never exceeds the limit; the digits of a huge number may, and are cut there.
    static char area[kStringFormatLimit + 1];
    std::snprintf(area, sizeof area, "%*.*f", static_cast<int>(width), static_cast<int>(d), v);
    RValue_SetString(&result, area);
}

void F_Chr(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    FnArgs a(argc, args);
    auto codePoint = static_cast<uint32_t>(a.Int32(0));
    char bytes[5];
    char* end = bytes;
    if (codePoint) UTF8_PutChar(&end, codePoint);
    *end = '\0';
    RValue_SetString(&result, bytes);
}

void F_AnsiChar(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    FnArgs a(argc, args);
    char bytes[2] = {static_cast<char>(a.Int32(0) & 0xFF), '\0'};
    RValue_SetString(&result, bytes);
}

void F_Ord(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    FnArgs a(argc, args);
    RValue_InitReal(&result, static_cast<double>(UTF8_PeekChar(a.String(0))));
}

}  // namespace

void Debug_PrintValue(const char* text, size_t length) {
    // The console formats into a fixed buffer: a long text goes out in pieces that fit it.
    constexpr size_t kPiece = 1023;
    if (length > 1024) {
        for (; length > kPiece; text += kPiece, length -= kPiece) g_ErrorConsole->Output("%.*s", int(kPiece), text);
    }
    g_ErrorConsole->Output("%.*s\n", int(length), text);
}

void F_ShowDebugMessage(RValue&, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args) {
    RValue text;
    RValue_InitUndefined(&text);
    F_String(text, self, other, argc, args);
    const char* chars = RValue_Kind(&text) == KIND_STRING ? RValue_GetString(&text) : "";
    Debug_PrintValue(chars, std::strlen(chars));
    RValue_Free(&text);
}

void InitTextFunctions() {
    Function_Add("string", F_String, -1, true);
    Function_Add("string_format", F_StringFormat, 3, true);
    Function_Add("chr", F_Chr, 1, true);
    Function_Add("ansi_char", F_AnsiChar, 1, true);
    Function_Add("ord", F_Ord, 1, true);
    Function_Add("string_ext", F_StringExt, 2, true);
}

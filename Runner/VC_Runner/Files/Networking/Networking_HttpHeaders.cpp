// The header text of a request from a ds_map, and the headers of an answer into one.
#include "Networking_HttpHeaders.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

#include "Code_String.h"
#include "Function_DS.h"
#include "Function_DS_Json.h"

// A key that is not a string never counts as Content-Length or Cookie, though its text is still
// written as a line.
char* Http_BuildHeaderText(int32_t index, int32_t* contentLength, int32_t* cookie) {
    DsLockScope lock;
    CDS_Map* map = g_DsMaps.Get(index);
    if (!map) return String_Duplicate("");
    auto isKey = [](const RValue* key, const char* name) {
        return RValue_Kind(key) == KIND_STRING && RValue_GetString(key) && strcasecmp(RValue_GetString(key), name) == 0;
    };
    // The first pass settles the length before any line is written, as the line must carry the
    // final number: a length of 10 with a value of "4" becomes 4, with "20" it stays 10, and -1
    // becomes 20.
    for (MapNode* node = map->First(); node; node = map->Next(node)) {
        if (contentLength && isKey(&node->key, "Content-Length")) {
            int32_t n = int32_t(std::strtol(DS_ValueText(&node->value).c_str(), nullptr, 10));
            if (*contentLength < 0 || n < *contentLength) *contentLength = n;
        }
        if (cookie && isKey(&node->key, "Cookie")) *cookie = 1;
    }
    // Sized from the lines as written, so a Content-Length line always fits its number.
    std::string text;
    for (MapNode* node = map->First(); node; node = map->Next(node)) {
        text += DS_ValueText(&node->key);
        text += ": ";
        if (contentLength && isKey(&node->key, "Content-Length")) text += std::to_string(*contentLength);
        else text += DS_ValueText(&node->value);
        text += "\r\n";
    }
    return String_Duplicate(text.c_str());
}

void Http_ParseHeadersIntoMap(int32_t index, char* text) {
    if (!text) return;
    DsLockScope lock;
    CDS_Map* map = g_DsMaps.Get(index);
    if (!map) return;
    char* save = nullptr;
    // A run of CR and LF counts as one break, so blank lines never come up here.
    for (char* line = strtok_r(text, "\r\n", &save); line; line = strtok_r(nullptr, "\r\n", &save)) {
        // Only the first ": " splits, so "A: b: c" gives the name "A" and the value "b: c"; "A:"
        // with no space after it is skipped.
        char* split = std::strstr(line, ": ");
        if (!split) continue;
        *split = 0;
        RValue key, value;
        RValue_InitReal(&key, 0);
        RValue_InitReal(&value, 0);
        key.flags = value.flags = 0;
        RValue_SetString(&key, line);
        RValue_SetString(&value, split + 2);
        map->Add(&key, &value);
        RValue_Free(&key);
        RValue_Free(&value);
    }
}

#include "Function_SecureMap.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Buffer_Digest.h"
#include "Buffer_Main.h"
#include "Code_Args.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_String.h"
#include "Function_DS.h"
#include "Function_DS_Json.h"
#include "IBuffer.h"
#include "LoadSave.h"
#include "MemoryManager.h"

namespace {

constexpr int kHeaderLength = 80;
constexpr int kWordsPerField = 8;
std::string s_machineIdPath = "/etc/machine-id";

// The identity text: the machine id file's first line, or a fixed text where there is none (a
// machine without one still loads its own files).
std::string MachineId() {
    std::string id;
    if (FILE* f = std::fopen(s_machineIdPath.c_str(), "rb")) {
        char line[256];
        if (std::fgets(line, sizeof line, f)) id = line;
        std::fclose(f);
    }
    while (!id.empty() && (id.back() == '\n' || id.back() == '\r' || id.back() == ' ')) id.pop_back();
    return id.empty() ? std::string("no-machine-id") : id;
}

// One SHA-1 chain of the identity under a purpose label.
void Chain(const std::string& id, const char* label, uint32_t out[5]) {
    SHA1State state;
    SHA1_Init(&state);
    SHA1_Update(&state, label, std::strlen(label));
    SHA1_Update(&state, id.data(), id.size());
    SHA1_Final(&state);
    std::memcpy(out, state.chain, sizeof state.chain);
}

// Ten words: two chains under different labels, interleaved so each compared pair holds one
// word of each.
void HeaderWords(uint32_t words[10]) {
    std::string id = MachineId();
    uint32_t a[5], b[5];
    Chain(id, "tolvane secure map/a:", a);
    Chain(id, "tolvane secure map/b:", b);
    for (int i = 0; i < 5; ++i) {
        words[2 * i] = a[i];
        words[2 * i + 1] = b[i];
    }
}

// Compared field pair by field pair: each pair of 8-character fields must both match.
bool HeaderMatches(const uint8_t* bytes) {
    char expected[kHeaderLength + 1];
    SecureMap_MachineHeader(expected);
    for (int pair = 0; pair < 5; ++pair) {
        const int at = pair * 2 * kWordsPerField;
        if (std::memcmp(bytes + at, expected + at, 2 * kWordsPerField) != 0) return false;
    }
    return true;
}

// Header and base64 of the map's JSON with its terminator; empty for no map.
std::string SavedForm(int32_t map) {
    char* json = Json_EncodeDsMap(map);
    const char* text = json ? json : "{ }";
    int32_t count = int32_t(std::strlen(text)) + 1;
    int32_t capacity = (count + 2) / 3 * 4 + 1;
    std::string encoded(size_t(capacity), '\0');
    Base64_Encode(text, count, encoded.data(), capacity);
    encoded.resize(std::strlen(encoded.c_str()));
    if (json) MemoryManager_Free(json);
    char header[kHeaderLength + 1];
    SecureMap_MachineHeader(header);
    return std::string(header, kHeaderLength) + encoded;
}

// The map handle of a body after a matching header (index -1 when the JSON does not parse).
void LoadBody(RValue& result, const uint8_t* body, int32_t length) {
    std::string text(reinterpret_cast<const char*>(body), size_t(length > 0 ? length : 0));
    std::string decoded(text.size() * 3 / 4 + 4, '\0');
    Base64_Decode(text.c_str(), int32_t(decoded.size()), reinterpret_cast<uint8_t*>(decoded.data()), true);
    int32_t index = Json_DecodeToDsMap(decoded.c_str(), -1);
    RValue_Free(&result);
    RValue_InitInt64(&result, Ref_Make(REF_DS_MAP, index));
    result.kind = KIND_REF;
}

int32_t MapArgIndex(RValue* args) {
    return Arg_GetRefIndex(args, 0, REF_DS_MAP, g_DsMaps.count, reinterpret_cast<void* const*>(g_DsMaps.slots), false, false);
}

IBuffer* BufferArgAt(RValue* args, int n) {
    return Buffer_Get(Arg_GetRefIndex(args, n, REF_BUFFER, Buffer_TableCapacity(), nullptr, false, false));
}

void F_SecureSave(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    int32_t map = MapArgIndex(args);
    std::string saved = SavedForm(map);
    LoadSave_WriteFile(Arg_GetString(args, 1), saved.data(), int32_t(saved.size()), 0);
    RValue_SetReal(&result, 0);
}

void F_SecureSaveBuffer(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    RValue_SetReal(&result, -1);
    int32_t map = MapArgIndex(args);
    int32_t buffer = Arg_GetRefIndex(args, 1, REF_BUFFER, Buffer_TableCapacity(), nullptr, false, false);
    if (!Buffer_Get(buffer)) return;
    std::string saved = SavedForm(map);
    RValue text;
    RValue_InitReal(&text, 0);
    text.flags = 0;
    RValue_SetString(&text, saved.c_str());
    RValue_SetReal(&result, TXL_buffer_write(buffer, BUFFER_TEXT, &text));
    RValue_Free(&text);
}

void F_SecureLoad(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    RValue_SetReal(&result, -1);
    char path[1024];
    if (LoadSave_ResolveSavePath(path, sizeof path, Arg_GetString(args, 0)) < 0 || !path[0]) return;
    int32_t size = 0;
    uint8_t* bytes = LoadSave_ReadWholeFile(path, &size);
    if (!bytes) return;
    if (size >= kHeaderLength && HeaderMatches(bytes)) LoadBody(result, bytes + kHeaderLength, size - kHeaderLength);
    MemoryManager_Free(bytes);
}

void F_SecureLoadBuffer(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    RValue_SetReal(&result, -1);
    IBuffer* buffer = BufferArgAt(args, 0);
    if (!buffer) return;
    uint8_t header[kHeaderLength] = {};
    if (buffer->ReadBytes(header, kHeaderLength, 1) != kHeaderLength || !HeaderMatches(header)) return;
    int32_t rest = buffer->m_size - kHeaderLength;
    if (rest < 0) rest = 0;
    std::string body(size_t(rest), '\0');
    int32_t got = rest > 0 ? buffer->ReadBytes(body.data(), rest, 1) : 0;
    LoadBody(result, reinterpret_cast<const uint8_t*>(body.data()), got > 0 ? got : 0);
}

}  // namespace

void SecureMap_SetMachineIdPath(const char* path) { s_machineIdPath = path ? path : "/etc/machine-id"; }

void SecureMap_MachineHeader(char out[81]) {
    uint32_t words[10];
    HeaderWords(words);
    for (int i = 0; i < 10; ++i) std::snprintf(out + i * kWordsPerField, 9, "%08x", words[i]);
    out[kHeaderLength] = 0;
}

void SecureMap_RegisterFunctions() {
    Function_Replace("ds_map_secure_save", F_SecureSave);
    Function_Replace("ds_map_secure_load", F_SecureLoad);
    Function_Replace("ds_map_secure_save_buffer", F_SecureSaveBuffer);
    Function_Replace("ds_map_secure_load_buffer", F_SecureLoadBuffer);
}

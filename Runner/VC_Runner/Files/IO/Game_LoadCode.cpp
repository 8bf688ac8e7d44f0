// The FUNC, VARI and CODE chunks and the debug-info file. Each name's references form a chain
// through the byte code: every operand holds the distance to the next one until it is
// overwritten with the resolved id. Every chain position is checked against the file (by the
// scout, Game_ChainScout.h, for the positions it found ahead) and a chain visits at most as many
// positions as the file has words, so a corrupt or cyclic chain ends in a reported error, never
// a stray write or a hang.
#include <cstring>
#include <vector>

#include "Code_Function.h"
#include "Code_Record.h"
#include "Console.h"
#include "Game_ChainScout.h"
#include "Game_Load.h"
#include "MemoryManager.h"
#include "VMBuffer.h"

namespace {

constexpr uint32_t kFunctionValueMarker = 0xFFF5;
constexpr uint32_t kFunctionValueBits = 0x6000000;
// More variables or locals than any game declares; the VARI counts are checked against it.
constexpr int32_t kMaxVariableCount = 1 << 20;

// A chain of occurrence count entries would need that many distinct words.
bool CodeChainFits(const DataFileView& file, int64_t occurrences, const char* chunk, const char* name) {
    if (occurrences >= 0 && uint64_t(occurrences) <= file.size / 4) return true;
    return Game_LoadError("Malformed %s chunk: %s claims %lld references\n", chunk, name, static_cast<long long>(occurrences));
}

bool CodeBadPosition(const char* chunk, const char* name, int64_t at) {
    return Game_LoadError("Malformed %s chunk: a reference of %s at %lld lies outside the file\n", chunk, name,
                          static_cast<long long>(at));
}

// A function chain's position is its operand (current layout, reading the u16 four bytes
// before it too) or the instruction before it (legacy); a variable chain's is the instruction.
constexpr CodeChainShape kFunctionChain{0, 4, -4, 4, 32};
constexpr CodeChainShape kLegacyFunctionChain{4, 4, 4, 8, 32};
// The low bits of the old operand are a signed distance of `bits` bits.
constexpr CodeChainShape VariableChain(int bits) { return {4, 0, 4, 8, bits}; }

// Current layout: the operand at each position holds the distance; a function pushed as a
// value (u16 0xFFF5 four bytes before) gets the marker bits.
bool CodePatchFunctionChain(const DataFileView& file, CodeChainScout& scout, uint32_t entry, const char* name,
                            uint32_t count, uint32_t first, int32_t id, bool legacy) {
    const DataFileView view = file;
    const CodeChainShape shape = legacy ? kLegacyFunctionChain : kFunctionChain;
    const auto check = [view, name, legacy, shape](int64_t at) {
        const int64_t operand = at + shape.operand;
        if (at < 4 || operand < 0 || !view.Contains(size_t(operand), 4)) return CodeBadPosition("FUNC", name, at);
        if (!legacy) DataFile_Touch(view.data + at - 4, 2);
        return true;
    };
    const auto patch = [view, id, legacy, shape](int64_t at) __attribute__((always_inline)) {
        uint8_t* word = view.data + at + shape.operand;
        const uint32_t distance = DataFile_U32At(word);
        uint32_t value = uint32_t(id);
        if (!legacy && (view.data[at - 4] | view.data[at - 3] << 8) == kFunctionValueMarker) value |= kFunctionValueBits;
        DataFile_PutU32At(word, value);
        return CodeChainNext(shape, at, distance);
    };
    return scout.Walk(entry, count, first, check, patch);
}

bool CodePatchVariableChain(const DataFileView& file, CodeChainScout& scout, uint32_t entry, const char* name,
                            uint32_t count, uint32_t first, int32_t slot, int bits) {
    const DataFileView view = file;
    const CodeChainShape shape = VariableChain(bits);
    const auto check = [view, name](int64_t at) {
        return (at >= 0 && view.Contains(size_t(at) + 4, 4)) || CodeBadPosition("VARI", name, at);
    };
    const auto patch = [view, slot, shape](int64_t at) __attribute__((always_inline)) {
        uint8_t* word = view.data + at + 4;
        const uint32_t old = DataFile_U32At(word);
        DataFile_PutU32At(word, (old & 0xF8000000u) | (uint32_t(slot) & 0x07FFFFFFu));
        return CodeChainNext(shape, at, old);
    };
    return scout.Walk(entry, count, first, check, patch);
}

int32_t CodeFindFunction(const char* name) {
    int id = -1;
    Function_Find(name, &id);
    return id;
}

// The legacy opcode of each 5-bit opcode.
constexpr uint8_t kLegacyOpcodes[32] = {0,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                                        20, 21, 21, 21, 21, 21, 21, 22, 23, 24, 25, 26, 27, 28, 29, 31};

struct DebugInfoState {
    uint8_t* data = nullptr;
    size_t size = 0;
    std::vector<uint32_t> indices;  // DBGI table A
    std::vector<uint32_t> offsets;  // DBGI table B
    const uint8_t* scripts = nullptr;
    size_t scriptsSize = 0;
    const uint8_t* instances = nullptr;
    size_t instancesSize = 0;
};
DebugInfoState s_debug;

// A debug record (the writer's DebugInfoFile.h gives the layout): u32 source text offset (0: none),
// u32 word count n, then n/2 {code offset, line} entries. Whatever a damaged file says, the text
// must end inside the file and the table fit in it; the record keeps its own copy of the table.
void AttachDebugInfo(CCode* code) {
    const uint8_t* record = DebugInfo_GetEntry(code->m_index);
    if (!record) return;
    const size_t left = s_debug.size - size_t(record - s_debug.data);
    if (left < 8) return;
    const uint32_t text = DataFile_U32At(record), words = DataFile_U32At(record + 4);
    if (text != 0 && text < s_debug.size && std::memchr(s_debug.data + text, 0, s_debug.size - text))
        code->m_source = reinterpret_cast<const char*>(s_debug.data + text);
    const size_t bytes = size_t(words / 2) * 8;
    if (bytes == 0 || words > (left - 8) / 4) return;
    auto* table = static_cast<uint8_t*>(MemoryManager_Alloc(bytes, __FILE__, __LINE__, false));
    std::memcpy(table, record + 8, bytes);
    delete code->m_lineTable;
    code->m_lineTable = new VMBuffer(table, int32_t(bytes), 0, 0, true);
}

}  // namespace

uint32_t Code_OperandLength(uint32_t instruction) {
    if (!(instruction >> 24 & 0x40)) return 0;
    switch (instruction >> 16 & 0xF) {
        case 0:
        case 3: return 8;
        case 1:
        case 2:
        case 4:
        case 5:
        case 6: return 4;
        default: return 0;
    }
}

bool Game_LoadFunctionRefs(const DataChunk& chunk, const DataFileView& file) {
    const bool legacy = !g_GameHeader.currentCodeLayout;
    DataCursor c(file, chunk);
    const uint32_t count = legacy ? chunk.size / 12 : c.Count(12);
    if (!c.Ok()) return Game_LoadError("Malformed FUNC chunk: its count runs past the chunk\n");
    CodeChainScout scout(file, legacy ? kLegacyFunctionChain : kFunctionChain, {c.Position(), c.End(), 12, 4, 8});
    for (uint32_t i = 0; i < count; ++i) {
        const char* name = c.String();
        const uint32_t occurrences = c.U32();
        const uint32_t first = c.U32();
        if (!c.Ok()) return Game_LoadError("Malformed FUNC chunk: entry %u has a bad name\n", i);
        const int32_t id = CodeFindFunction(name);
        if (id < 0) return Game_LoadError("Error on load\nUnable to find function %s\n", name);
        if (!CodeChainFits(file, occurrences, "FUNC", name) ||
            !CodePatchFunctionChain(file, scout, i, name, occurrences, first, id, legacy))
            return false;
    }
    if (!legacy && Game_Services().localsLoad) {
        DataCursor locals(file, c.Position(), c.End());
        if (!Game_Services().localsLoad(locals)) return Game_LoadError("Malformed FUNC chunk: bad code locals table\n");
    }
    return true;
}

bool Game_LoadVariableRefs(const DataChunk& chunk, const DataFileView& file) {
    GameLoaderServices& services = Game_Services();
    GameLoadTables& t = Game_EditTables();
    if (!g_GameHeader.currentCodeLayout) {
        DataCursor c(file, chunk);
        CodeChainScout scout(file, VariableChain(29), {c.Position(), c.End(), 12, 4, 8});
        for (uint32_t i = 0; c.Left() >= 12; ++i) {
            const char* name = c.String();
            const uint32_t occurrences = c.U32();
            const uint32_t first = c.U32();
            if (!c.Ok()) return Game_LoadError("Malformed VARI chunk: entry %u has a bad name\n", i);
            const int32_t slot = services.variableFindOrAddGlobal(name);
            if (slot < 0) return Game_LoadError("Error on load\nUnable to find variable %s\n", name);
            if (!CodeChainFits(file, occurrences, "VARI", name) ||
                !CodePatchVariableChain(file, scout, i, name, occurrences, first, slot, 29))
                return false;
        }
        return true;
    }
    if (chunk.size < 32) {
        services.variableInit(0, 0, 0);
        return true;
    }
    DataCursor c(file, chunk);
    t.instanceVariableCount = c.I32();
    int32_t second = c.I32();
    t.globalVariableCount = second == 0 ? 2 : second;
    t.maxLocals = c.I32();
    // Every count sizes a table made before any name is read: a count no game can have is a
    // broken file, not a request for gigabytes.
    const struct {
        const char* what;
        int32_t count;
    } counts[] = {{"instance variables", t.instanceVariableCount},
                  {"global variables", t.globalVariableCount},
                  {"locals", t.maxLocals}};
    for (const auto& [what, count] : counts)
        if (count < 0 || count > kMaxVariableCount)
            return Game_LoadError("Malformed VARI chunk: %d %s (at most %d)\n", count, what, kMaxVariableCount);
    services.variableInit(t.instanceVariableCount, int32_t((chunk.size + 7) / 20), t.maxLocals);
    CodeChainScout scout(file, VariableChain(28), {c.Position(), c.End(), 20, 12, 16});
    for (uint32_t i = 0; c.Left() >= 20; ++i) {
        const size_t entry = c.Position();
        uint32_t nameOffset = 0;
        file.U32(entry, &nameOffset);
        if (nameOffset == 0) break;
        const char* name = c.String();
        const int32_t kind = c.I32();
        const int32_t id = c.I32();
        const int32_t occurrences = c.I32();
        const uint32_t first = c.U32();
        if (!c.Ok()) return Game_LoadError("Malformed VARI chunk: entry %u has a bad name\n", i);
        const int32_t slot = services.variableFindOrAddInstance(name, id == -6 ? -6 : kind, id);
        if (slot < 0) return Game_LoadError("Error on load\nUnable to find variable %s\n", name);
        if (!CodeChainFits(file, occurrences, "VARI", name) ||
            !CodePatchVariableChain(file, scout, i, name, uint32_t(occurrences), first, slot, 28))
            return false;
    }
    return true;
}

bool Game_LoadCode(const DataChunk& chunk, const DataFileView& file) {
    const bool legacy = !g_GameHeader.currentCodeLayout;
    DataCursor list(file, chunk);
    const uint32_t count = list.Count(4);
    const uint8_t* offsets = list.Bytes(size_t(count) * 4);  // null only when count is 0
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t at = DataFile_U32At(offsets + 4 * size_t(i));
        // Fields in place: name, length, then (current layout) locals, start, skip.
        DataCursor e(file, at, file.size);
        const uint8_t* fields = e.Bytes(legacy ? 8 : 20);
        if (!fields && !legacy) return Game_LoadError("Malformed CODE chunk: entry %u at %u lies outside the file\n", i, at);
        const uint32_t length = fields ? DataFile_U32At(fields + 4) : 0;
        size_t start = size_t(at) + 8;
        if (!legacy) {
            const uint32_t relative = DataFile_U32At(fields + 12);
            const uint32_t skip = DataFile_U32At(fields + 16);
            if (skip != 0 || length < 1) continue;
            start = size_t(at) + 12 + relative;
        }
        if (!fields || !file.Contains(start, length))
            return Game_LoadError("Malformed CODE chunk: the byte code of entry %u lies outside the file\n", i);
        // The current layout's byte code runs as written: only the legacy opcodes are translated,
        // and walking the rest would read the whole chunk for nothing.
        if (!legacy) continue;
        const size_t end = start + length;
        for (size_t pc = start; pc + 4 <= end;) {
            uint8_t* word = file.data + pc;
            uint32_t instruction = DataFile_U32At(word);
            const uint32_t op = instruction >> 24;
            const uint32_t opcode = kLegacyOpcodes[op & 0x1F];
            instruction = (instruction & 0x00FFFFFF) | ((op & 0xE0) | opcode) << 24;
            if (opcode == 21) instruction = (instruction & 0xFFFF00FF) | ((op - 16) & 0xFF) << 8;
            DataFile_PutU32At(word, instruction);
            pc += 4 + Code_OperandLength(instruction);
        }
    }
    return list.Ok() || Game_LoadError("Malformed CODE chunk: its count runs past the chunk\n");
}

bool DebugInfo_Load(const uint8_t* data, size_t size) {
    DebugInfo_Free();
    if (DataFile_CheckForm(data, size) != DataFileStatus::Ok) return false;
    s_debug.data = static_cast<uint8_t*>(MemoryManager_Alloc(size, __FILE__, __LINE__, false));
    std::memcpy(s_debug.data, data, size);
    s_debug.size = size;
    const DataFileView file{s_debug.data, size};
    tagIConsole* console = Game_Settings().debugOutput ? g_DebugConsole : g_NullConsole;
    for (size_t at = 8; at < size;) {
        DataChunk chunk;
        if (DataFile_NextChunk(s_debug.data, size, &at, &chunk) != DataFileStatus::Ok) break;
        console->Output("Process Chunk: %s   %d\n", chunk.TagText().c_str(), int(chunk.size));
        if (chunk.size == 0) continue;
        DataCursor c(file, chunk);
        if (chunk.tag == DataFile_Tag("DBGI")) {
            uint32_t a = c.Count(4);
            for (uint32_t i = 0; i < a; ++i) s_debug.indices.push_back(c.U32());
            uint32_t b = c.Count(4);
            for (uint32_t i = 0; i < b; ++i) s_debug.offsets.push_back(c.U32());
            if (!c.Ok()) {
                DebugInfo_Free();
                return false;
            }
        } else if (chunk.tag == DataFile_Tag("SCPT") && chunk.size >= 4) {
            s_debug.scripts = chunk.payload + 4;
            s_debug.scriptsSize = chunk.size - 4;
        } else if (chunk.tag == DataFile_Tag("INST")) {
            s_debug.instances = chunk.payload;
            s_debug.instancesSize = chunk.size;
        }
    }
    Code_SetDebugInfoReader(AttachDebugInfo);
    for (CCode* code = g_CodeList; code; code = code->m_next) AttachDebugInfo(code);
    return true;
}

const uint8_t* DebugInfo_GetEntry(int32_t codeIndex) {
    if (codeIndex < 0 || size_t(codeIndex) >= s_debug.indices.size()) return nullptr;
    const uint32_t j = s_debug.indices[size_t(codeIndex)];
    if (j >= s_debug.offsets.size()) return nullptr;
    const uint32_t offset = s_debug.offsets[j];
    if (offset == 0 || offset >= s_debug.size) return nullptr;
    return s_debug.data + offset;
}

void DebugInfo_Free() {
    Code_SetDebugInfoReader(nullptr);
    // Records outlive the file's image: their source texts in it go with it.
    for (CCode* code = g_CodeList; code && s_debug.data; code = code->m_next) {
        const auto* source = reinterpret_cast<const uint8_t*>(code->m_source);
        if (source >= s_debug.data && source < s_debug.data + s_debug.size) code->m_source = "";
    }
    MemoryManager_Free(s_debug.data);
    s_debug = DebugInfoState{};
}

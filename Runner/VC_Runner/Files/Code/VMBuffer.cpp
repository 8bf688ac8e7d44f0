/*
 * Prepares byte code for the interpreter in two walks: the first counts the instructions, the
 * second fills a handler list and a table from code words to instruction numbers. Both lists sit
 * in a map keyed by the address of the code, with a count of users; a second buffer over the same
 * address takes them over, and the last ReleaseBuffers frees them. Since the key is the address
 * and not the content, an address must not be reused for other code while lists for it remain.
 */
#include "VMBuffer.h"

#include "Hash.h"
#include "MemoryManager.h"

#include <cstring>

namespace {

// The lists of one block of byte code and the number of buffers using them.
struct SharedLists {
    ByteCodeHandler* handlers;
    int32_t* wordTable;
    int32_t instructionCount;
    int32_t users;
};

// The map is never deleted, so buffers destroyed late, while static objects are torn down, still
// find it.
CHashMap<const uint8_t*, SharedLists*>& BufferMap() {
    static auto* map = new CHashMap<const uint8_t*, SharedLists*>(8);
    return *map;
}

// Copied bytewise, so the code may start at any address.
uint32_t CodeWordAt(const uint8_t* at) {
    uint32_t word;
    std::memcpy(&word, at, 4);
    return word;
}

// A word gets a pre-decoded form only when all its tested fields match; any other word gets the
// general handler of its opcode.
ByteCodeHandler HandlerFor(uint32_t word, const uint8_t* operand, bool hasOperandBytes) {
    uint32_t opcode = VMWord_Opcode(word);
    uint32_t first = VMWord_FirstType(word);
    uint32_t second = VMWord_SecondType(word);
    if (opcode == 5 && first == VT_VARIABLE && second == VT_VARIABLE && VMWord_Immediate(word) == -7 &&
        VMWord_HasOperand(word))
        return VM_PopLocal;
    if (opcode == 7 && ((word >> 8) & 0xF) == 0 && first == VT_INT32 && second == VT_VARIABLE)
        return VM_ConvInt32ToVariable;
    if (opcode == 25 && first == VT_INT32 && VMWord_HasOperand(word) && hasOperandBytes) {
        auto id = static_cast<int32_t>(CodeWordAt(operand));
        // Scripts end below 499999 (a call through a function id); extension functions begin at 500000.
        if (id < 100000) return VM_CallBuiltinById;
        // Ids from 499999 up fall through to the general call handler, which tells them apart at
        // run time.
        if (id < 499999) return VM_CallScriptById;
    }
    return g_ByteCodeHandlers[opcode];
}

}  // namespace

uint32_t VMType_OperandSize(uint32_t type) {
    switch (type) {
        case VT_DOUBLE:
        case VT_INT64: return 8;
        case VT_FLOAT:
        case VT_INT32:
        case VT_BOOL:
        case VT_VARIABLE:
        case VT_STRING:
        case VT_DEBUG_STRING: return 4;
        default: return 0;
    }
}

VMBuffer::VMBuffer(const uint8_t* data, int32_t size, int32_t locals, int32_t arguments, bool ownsData)
    : m_size(size > 0 ? size : 0), m_locals(locals), m_arguments(arguments), m_data(data), m_ownsData(ownsData) {}

VMBuffer::~VMBuffer() {
    // The lists go before the bytes: once the block is freed, another one could get the same
    // address and find lists that belong to the old code.
    ReleaseBuffers();
    if (m_ownsData) MemoryManager_Free(const_cast<uint8_t*>(m_data));
}

void VMBuffer::Prepare() {
    // Preparing twice must not count this buffer as two users.
    if (m_handlers) return;
    if (SharedLists** found = BufferMap().Find(m_data)) {
        SharedLists* lists = *found;
        ++lists->users;
        m_handlers = lists->handlers;
        m_wordTable = lists->wordTable;
        m_instructionCount = lists->instructionCount;
        return;
    }
    // Count the instructions first: each word, plus its operand when bit 30 is set.
    int32_t count = 0;
    // The position is 64 bits wide, so adding an operand size near the end cannot overflow. A word
    // with a VT_DOUBLE operand moves it by 4 + 8 = 12.
    for (int64_t at = 0; at + 4 <= m_size; ++count) {
        uint32_t word = CodeWordAt(m_data + at);
        at += 4 + (VMWord_HasOperand(word) ? VMType_OperandSize(VMWord_FirstType(word)) : 0);
        if (at > m_size) break;  // an operand cut off by the end is no instruction
    }
    auto* lists = new SharedLists{nullptr, nullptr, count, 1};
    lists->handlers = static_cast<ByteCodeHandler*>(
        MemoryManager_Alloc(sizeof(ByteCodeHandler) * static_cast<size_t>(count + 1), __FILE__, __LINE__, true));
    int32_t words = m_size / 4;
    lists->wordTable = static_cast<int32_t*>(
        MemoryManager_Alloc(sizeof(int32_t) * static_cast<size_t>(words + 1), __FILE__, __LINE__, true));
    // Words that stay at -1 are operands. An instruction with a 4-byte operand followed by a plain
    // one gives 0, -1, 1.
    for (int32_t i = 0; i < words; ++i) lists->wordTable[i] = -1;

    int64_t at = 0;
    for (int32_t n = 0; n < count; ++n) {
        uint32_t word = CodeWordAt(m_data + at);
        uint32_t operandSize = VMWord_HasOperand(word) ? VMType_OperandSize(VMWord_FirstType(word)) : 0;
        lists->wordTable[at / 4] = n;
        lists->handlers[n] = HandlerFor(word, m_data + at + 4, operandSize >= 4);
        at += 4 + operandSize;
    }
    BufferMap().Insert(m_data, lists);
    m_handlers = lists->handlers;
    m_wordTable = lists->wordTable;
    m_instructionCount = count;
}

void VMBuffer::ReleaseBuffers() {
    // Does nothing for a buffer not prepared or already released, so each Prepare is given back
    // once.
    if (!m_handlers) return;
    SharedLists** found = BufferMap().Find(m_data);
    if (found && (*found)->handlers == m_handlers && --(*found)->users == 0) {
        SharedLists* lists = *found;
        MemoryManager_Free(lists->handlers);
        MemoryManager_Free(lists->wordTable);
        BufferMap().Delete(m_data);
        delete lists;
    }
    m_handlers = nullptr;
    m_wordTable = nullptr;
}

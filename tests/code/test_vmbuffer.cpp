#include "VMBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

uint8_t* GeneralHandler(uint32_t, uint8_t* top, const uint32_t*, VMExec*) { return top; }

uint32_t Word(uint32_t opcode, uint32_t first, uint32_t second, int16_t immediate, bool operand) {
    // The operand flag is bit 30, inside the opcode byte, so opcodes here must stay below 64. The
    // cast stops a negative immediate from sign-extending over the upper fields: opcode 5 with -7
    // and an operand gives a top byte of 0x45 and low bits of 0xFFF9.
    return opcode << 24 | second << 20 | first << 16 | static_cast<uint16_t>(immediate) | (operand ? 1u << 30 : 0);
}

struct Code {
    std::vector<uint8_t> bytes;
    Code& word(uint32_t w) {
        bytes.insert(bytes.end(), reinterpret_cast<uint8_t*>(&w), reinterpret_cast<uint8_t*>(&w) + 4);
        return *this;
    }
};

class ByteCodeBuffers : public testing::Test {
protected:
    void SetUp() override {
        std::memcpy(saved_, g_ByteCodeHandlers, sizeof saved_);
        for (auto& handler : g_ByteCodeHandlers) handler = GeneralHandler;
    }
    void TearDown() override { std::memcpy(g_ByteCodeHandlers, saved_, sizeof saved_); }
    ByteCodeHandler saved_[32];
};

TEST_F(ByteCodeBuffers, PreDecodingAndWordTable) {
    Code code;
    code.word(Word(5, VT_VARIABLE, VT_VARIABLE, -7, true)).word(0x1234)  // 0: pop local
        .word(Word(7, VT_INT32, VT_VARIABLE, 0, false))                 // 1: conv.i.v
        .word(Word(25, VT_INT32, 0, 2, true)).word(99999)                // 2: call built-in
        .word(Word(25, VT_INT32, 0, 2, true)).word(499999)               // 3: general call
        .word(Word(25, VT_INT32, 0, 2, true)).word(500000)               // 4: extension call
        .word(Word(0, VT_DOUBLE, 0, 0, true)).word(0).word(0)            // 5: an 8-byte operand
        .word(Word(5, VT_VARIABLE, VT_VARIABLE, -1, true)).word(0);      // 6: pop, not local
    VMBuffer buffer(code.bytes.data(), static_cast<int32_t>(code.bytes.size()), 0, 0, false);
    buffer.Prepare();
    ASSERT_EQ(buffer.m_instructionCount, 7);
    // Only the id 99999 gets the direct built-in handler; 499999 and 500000 both keep the table's
    // own. Likewise a pop with immediate -7 is specialised and one with -1 is not.
    const ByteCodeHandler expected[] = {VM_PopLocal,    VM_ConvInt32ToVariable, VM_CallBuiltinById, GeneralHandler,
                                        GeneralHandler, GeneralHandler,         GeneralHandler};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(buffer.m_handlers[i], expected[i]) << i;
    // Operand words hold -1, so the double at word 9 is followed by two of them and the last pop
    // starts at word 12.
    const int32_t words[] = {0, -1, 1, 2, -1, 3, -1, 4, -1, 5, -1, -1, 6, -1};
    for (int i = 0; i < 14; ++i) EXPECT_EQ(buffer.m_wordTable[i], words[i]) << i;
}

TEST_F(ByteCodeBuffers, BuffersOverOneCodeShareTheirLists) {
    Code code;
    code.word(Word(1, 0, 0, 0, false)).word(Word(2, 0, 0, 0, false));
    // Allocated on the heap so that it can be destroyed while the second buffer is still in use.
    auto* first = new VMBuffer(code.bytes.data(), 8, 0, 0, false);
    VMBuffer second(code.bytes.data(), 8, 0, 0, false);
    first->Prepare();
    second.Prepare();
    EXPECT_EQ(first->m_handlers, second.m_handlers);
    EXPECT_EQ(first->m_wordTable, second.m_wordTable);
    // The first going leaves the second's lists intact.
    delete first;
    EXPECT_EQ(second.m_handlers[1], GeneralHandler);
}

TEST_F(ByteCodeBuffers, AnOperandCutOffByTheEndIsNoInstruction) {
    Code code;
    // The double needs two operand words and only one follows, so decoding ends with one
    // instruction and word 1 stays unmapped.
    code.word(Word(1, 0, 0, 0, false)).word(Word(0, VT_DOUBLE, 0, 0, true)).word(0);
    VMBuffer buffer(code.bytes.data(), static_cast<int32_t>(code.bytes.size()), 0, 0, false);
    buffer.Prepare();
    EXPECT_EQ(buffer.m_instructionCount, 1);
    EXPECT_EQ(buffer.m_wordTable[1], -1);
}

}  // namespace

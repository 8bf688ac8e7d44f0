/*
 * Appends instruction words to one growing vector and notes, for each use of a label, which word
 * must be patched later. A label is an index into a table of byte positions that hold -1 until
 * Bind. Finish patches a copy, so code may jump to labels bound further on, and more can be
 * appended after taking the bytes.
 */
#include "ByteCodeAssembler.h"

#include <cstring>

namespace bytecode {

Assembler::Label Assembler::NewLabel() {
    labels_.push_back(-1);
    return static_cast<Label>(labels_.size() - 1);
}

Assembler& Assembler::Bind(Label label) {
    // Binding a label again moves all its uses, since they are resolved only in Finish. An unknown
    // label makes at() throw.
    labels_.at(static_cast<size_t>(label)) = Here();
    return *this;
}

Assembler& Assembler::Raw(uint32_t word) {
    words_.push_back(word);
    return *this;
}

Assembler& Assembler::Instr(uint32_t opcode, uint32_t first, uint32_t second, uint32_t low) {
    return Raw(Word(opcode, first, second, low));
}

Assembler& Assembler::PushDouble(double value) {
    // The halves keep the host's byte order: on a little-endian machine 1.0 becomes 0x00000000,
    // then 0x3FF00000.
    uint32_t halves[2];
    std::memcpy(halves, &value, 8);
    return Instr(PUSH, D).Raw(halves[0]).Raw(halves[1]);
}
Assembler& Assembler::PushFloat(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return Instr(PUSH, F).Raw(bits);
}
Assembler& Assembler::PushInt(int32_t value) { return Instr(PUSH, I).Raw(static_cast<uint32_t>(value)); }
Assembler& Assembler::PushInt64(int64_t value) {
    uint32_t halves[2];
    std::memcpy(halves, &value, 8);
    return Instr(PUSH, L).Raw(halves[0]).Raw(halves[1]);
}
Assembler& Assembler::PushBool(bool value) { return Instr(PUSH, B).Raw(value ? 1u : 0u); }
Assembler& Assembler::PushString(int32_t index) { return Instr(PUSH, S).Raw(static_cast<uint32_t>(index)); }
Assembler& Assembler::PushDebugString(int32_t index) { return Instr(PUSH, DS).Raw(static_cast<uint32_t>(index)); }
Assembler& Assembler::PushShort(int16_t value) { return Instr(PUSH_I, I, 0, static_cast<uint16_t>(value)); }
Assembler& Assembler::PushImmediate(int16_t value) { return Instr(PUSH, E, 0, static_cast<uint16_t>(value)); }

Assembler& Assembler::PushPosition(Label label) {
    Instr(PUSH, I);
    // Recorded after the instruction word, so words_.size() is the operand's index. Jump records
    // its fixup first because there the instruction word itself is patched.
    fixups_.push_back({words_.size(), label, false});
    return Raw(0);
}

Assembler& Assembler::PushVar(int16_t instance, int32_t id, bool indexed) {
    // The id keeps its low 27 bits, which leaves the flag bits above it free.
    uint32_t reference = static_cast<uint32_t>(id) & 0x7FFFFFF;
    reference |= 1u << 29;                 // instance from the immediate
    if (!indexed) reference |= 1u << 31;   // no array index
    return Instr(PUSH, V, 0, static_cast<uint16_t>(instance)).Raw(reference);
}

Assembler& Assembler::PopVar(int16_t instance, int32_t id, uint32_t valueType, bool indexed) {
    uint32_t reference = (static_cast<uint32_t>(id) & 0x7FFFFFF) | 1u << 29;
    if (!indexed) reference |= 1u << 31;
    return Instr(POP, V, valueType, static_cast<uint16_t>(instance)).Raw(reference);
}

Assembler& Assembler::Binary(uint32_t opcode, uint32_t left, uint32_t right, uint32_t variant) {
    return Instr(opcode, right, left, variant << 8);
}

Assembler& Assembler::Jump(uint32_t opcode, Label label) {
    fixups_.push_back({words_.size(), label, true});
    return Raw(opcode << 24);
}

bool Assembler::Finish(std::vector<uint8_t>* bytes, std::string* error) const {
    std::vector<uint32_t> words = words_;
    for (const Fixup& fixup : fixups_) {
        int32_t target = labels_.at(static_cast<size_t>(fixup.label));
        if (target < 0) {
            if (error) *error = "label " + std::to_string(fixup.label) + " is never bound";
            return false;
        }
        if (fixup.relative) {
            // The offset counts words from the branch itself. A branch at byte 20 to a label at
            // byte 8 gives -3, stored in 23 bits as 0x7FFFFD.
            int32_t offset = (target - static_cast<int32_t>(fixup.word * 4)) / 4;
            words[fixup.word] |= static_cast<uint32_t>(offset) & 0x7FFFFF;
        } else {
            words[fixup.word] = static_cast<uint32_t>(target);
        }
    }
    bytes->resize(words.size() * 4);
    if (!words.empty()) std::memcpy(bytes->data(), words.data(), bytes->size());
    return true;
}

std::vector<uint8_t> Assembler::Bytes() const {
    // With an unbound label Finish fails before touching the vector, so the result is empty and
    // the message is lost.
    std::vector<uint8_t> bytes;
    Finish(&bytes);
    return bytes;
}

// For n = 3 the result is 1 + 2 + 3 = 6. The test comes before the body, so n = 0 returns 0.
Assembler SumLoop(int32_t n, int32_t sumId, int32_t iId) {
    Assembler a;
    auto loop = a.NewLabel(), done = a.NewLabel();
    a.PushDouble(0).PopVar(kLocal, sumId, D);
    a.PushDouble(1).PopVar(kLocal, iId, D);
    a.Bind(loop).PushVar(kLocal, iId).PushInt(n).Set(LE, V, I).BranchFalse(done);
    a.PushVar(kLocal, sumId).PushVar(kLocal, iId).Binary(ADD, V, V).PopVar(kLocal, sumId);
    a.PushVar(kLocal, iId).PushShort(1).Binary(ADD, V, I).PopVar(kLocal, iId);
    a.Branch(loop);
    a.Bind(done).PushVar(kLocal, sumId).Ret(V);
    return a;
}

}  // namespace bytecode

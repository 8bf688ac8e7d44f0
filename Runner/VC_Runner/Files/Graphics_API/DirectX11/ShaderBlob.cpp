/*
 * Packs a shader stage's code and its reflection tables into one flat block of bytes and unpacks
 * them again. The block is a 13-word header of counts and offsets, then tables of buffers,
 * variables, samplers and inputs, then the code, then the zero-terminated names. Offsets count
 * from the start of the block. The writer can fix the table positions from the counts alone and
 * appends names as it goes. The reader checks offsets and counts against the block's size before
 * using them, and a failed read may leave its output partly filled.
 */
#include "ShaderBlob.h"

#include <cstring>

namespace {

constexpr uint32_t kHeaderBytes = 52;
// Record sizes shared by writer and reader; a change to one alters the layout for both. Some
// records have words the writer leaves zero, such as bytes 8 to 15 of a buffer.
constexpr uint32_t kBufferBytes = 20, kVariableBytes = 32, kSamplerBytes = 12, kInputBytes = 20;

// Overwrites four bytes in the machine's own byte order. The space must already exist, as nothing
// here grows the vector.
void Put(std::vector<uint8_t>& out, size_t at, uint32_t value) { std::memcpy(out.data() + at, &value, 4); }

// Bounds-checked access to a block it does not own, so the bytes must outlive it. A method returns
// false instead of reading past the end.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool Word(size_t at, uint32_t& value) const {
        // Compares what is left rather than at + 4, which could wrap around. In a block of 10
        // bytes, a word at 8 has only 2 bytes left and is refused.
        if (at > m_size || m_size - at < 4) return false;
        std::memcpy(&value, m_data + at, 4);
        return true;
    }
    bool Int(size_t at, int32_t& value) const {
        uint32_t word;
        if (!Word(at, word)) return false;
        // Keeps the bit pattern, so a stored word above the signed range comes out negative; Table
        // refuses such a count.
        value = static_cast<int32_t>(word);
        return true;
    }
    // A zero-terminated string wholly inside the blob.
    bool Name(size_t at, std::string& out) const {
        uint32_t offset;
        // Offset 0 would point at the header, so it stands for a missing name and is refused.
        if (!Word(at, offset) || offset == 0 || offset >= m_size) return false;
        const void* end = std::memchr(m_data + offset, 0, m_size - offset);
        if (!end) return false;
        out.assign(reinterpret_cast<const char*>(m_data + offset), static_cast<const uint8_t*>(end) - (m_data + offset));
        return true;
    }
    // A table of `count` records of `bytes` each at the offset stored at `at`.
    bool Table(size_t at, int32_t count, uint32_t bytes, uint32_t& offset) const {
        if (count < 0 || !Word(at, offset)) return false;
        // An empty table may carry any offset, since no record of it will be read.
        if (count == 0) return true;
        // Divides instead of multiplying, so a huge count cannot overflow. With a block of 152
        // bytes, an offset of 52 and records of 20, 100 / 20 allows at most 5 records.
        return offset <= m_size && (m_size - offset) / bytes >= static_cast<uint32_t>(count);
    }

private:
    const uint8_t* m_data;
    size_t m_size;
};

bool Fail(std::string* error, const char* what) {
    if (error) *error = what;
    return false;
}

}  // namespace

std::vector<uint8_t> ShaderBlob_Write(const ShaderStageData& stage) {
    const auto nb = static_cast<uint32_t>(stage.buffers.size()), nv = static_cast<uint32_t>(stage.variables.size());
    const auto ns = static_cast<uint32_t>(stage.samplers.size()), ni = static_cast<uint32_t>(stage.inputs.size());
    // Each section starts where the one before ends. One buffer, two variables and one sampler put
    // the variables at 52 + 20 = 72, the samplers at 72 + 64 = 136 and the inputs at 136 + 12 =
    // 148.
    const uint32_t buffers = kHeaderBytes, variables = buffers + nb * kBufferBytes;
    const uint32_t samplers = variables + nv * kVariableBytes, inputs = samplers + ns * kSamplerBytes;
    const uint32_t code = inputs + ni * kInputBytes;
    std::vector<uint8_t> out(code + stage.code.size(), 0);
    std::memcpy(out.data() + code, stage.code.data(), stage.code.size());
    // Appends a name behind everything written so far and returns its offset, which is never 0 as
    // the header comes first. Appending may move the storage, so the code around it keeps offsets
    // and not pointers.
    auto name = [&](const std::string& text) {
        const auto at = static_cast<uint32_t>(out.size());
        out.insert(out.end(), text.begin(), text.end());
        out.push_back(0);
        return at;
    };
    // Empty tables get offset 0, and a zero stage header is replaced by the default. The order of
    // the words is fixed by the reader, which fetches them by byte position.
    const uint32_t header[13] = {stage.header ? stage.header : kShaderBlobHeader, nb, nv, ns, 0, ni,
                                 static_cast<uint32_t>(stage.code.size()), nb ? buffers : 0, nv ? variables : 0,
                                 ns ? samplers : 0, 0, ni ? inputs : 0, code};
    for (uint32_t i = 0; i < 13; ++i) Put(out, 4 * i, header[i]);
    for (uint32_t i = 0; i < nb; ++i) {
        const ShaderBlobBuffer& b = stage.buffers[i];
        const uint32_t at = buffers + i * kBufferBytes, n = name(b.name);
        Put(out, at, n);
        Put(out, at + 4, static_cast<uint32_t>(b.slot));
        Put(out, at + 16, static_cast<uint32_t>(b.size));
    }
    for (uint32_t i = 0; i < nv; ++i) {
        const ShaderBlobVariable& v = stage.variables[i];
        const uint32_t at = variables + i * kVariableBytes, n = name(v.name);
        // The first entry only holds the place of the name's offset, which is stored separately,
        // so the loop starts at 1.
        const int32_t words[8] = {0, v.buffer, v.offset, v.size, v.type, v.columns, v.rows, v.elements};
        Put(out, at, n);
        for (int w = 1; w < 8; ++w) Put(out, at + 4 * w, static_cast<uint32_t>(words[w]));
    }
    for (uint32_t i = 0; i < ns; ++i) {
        const uint32_t at = samplers + i * kSamplerBytes, n = name(stage.samplers[i].name);
        Put(out, at, n);
        Put(out, at + 4, static_cast<uint32_t>(stage.samplers[i].slot));
    }
    for (uint32_t i = 0; i < ni; ++i) {
        const uint32_t at = inputs + i * kInputBytes, n = name(stage.inputs[i].semantic);
        Put(out, at, n);
        Put(out, at + 4, static_cast<uint32_t>(stage.inputs[i].index));
    }
    return out;
}

bool ShaderBlob_Read(const void* blob, size_t size, ShaderStageData& out, std::string* error) {
    out = ShaderStageData{};
    if (!blob || size < kHeaderBytes) return Fail(error, "shader blob shorter than its header");
    const Reader r(static_cast<const uint8_t*>(blob), size);
    int32_t nb, nv, ns, ni, codeSize;
    uint32_t buffers, variables, samplers, inputs, code;
    // The size check above covers all 52 header bytes, so these reads cannot fail and their
    // results are not tested.
    r.Word(0, out.header);
    r.Int(4, nb);
    r.Int(8, nv);
    r.Int(12, ns);
    r.Int(20, ni);
    r.Int(24, codeSize);
    if (!r.Table(28, nb, kBufferBytes, buffers) || !r.Table(32, nv, kVariableBytes, variables) ||
        !r.Table(36, ns, kSamplerBytes, samplers) || !r.Table(44, ni, kInputBytes, inputs) ||
        !r.Table(48, codeSize, 1, code))
        return Fail(error, "shader blob table outside the blob");
    // The table check has already limited the count to what fits in the block, so a false count
    // cannot cause a huge allocation.
    out.buffers.resize(static_cast<size_t>(nb));
    for (int32_t i = 0; i < nb; ++i) {
        ShaderBlobBuffer& b = out.buffers[static_cast<size_t>(i)];
        const size_t at = buffers + static_cast<size_t>(i) * kBufferBytes;
        if (!r.Name(at, b.name) || !r.Int(at + 4, b.slot) || !r.Int(at + 16, b.size) || b.size < 0)
            return Fail(error, "shader blob constant buffer unreadable");
    }
    for (int32_t i = 0; i < nv; ++i) {
        ShaderBlobVariable v;
        const size_t at = variables + static_cast<size_t>(i) * kVariableBytes;
        // In the order the writer stores the words after the name, so field f sits at byte 4 + 4 *
        // f of the record.
        int32_t* fields[7] = {&v.buffer, &v.offset, &v.size, &v.type, &v.columns, &v.rows, &v.elements};
        bool ok = r.Name(at, v.name);
        for (int f = 0; f < 7 && ok; ++f) ok = r.Int(at + 4 + 4 * static_cast<size_t>(f), *fields[f]);
        if (!ok) return Fail(error, "shader blob variable unreadable");
        // A variable must lie inside its buffer: writes through it go to that buffer's shadow.
        if (v.buffer < 0 || v.buffer >= nb || v.offset < 0 || v.size < 0 ||
            int64_t{v.offset} + v.size > out.buffers[static_cast<size_t>(v.buffer)].size)
            continue;
        // Variables outside their buffer are skipped without failing the read, so this list can be
        // shorter than the stored count. For a buffer of 64 bytes, offset 48 with size 16 ends at
        // 64 and is kept; offset 56 with size 16 ends at 72 and is dropped.
        out.variables.push_back(std::move(v));
    }
    out.samplers.resize(static_cast<size_t>(ns));
    for (int32_t i = 0; i < ns; ++i) {
        const size_t at = samplers + static_cast<size_t>(i) * kSamplerBytes;
        if (!r.Name(at, out.samplers[static_cast<size_t>(i)].name) || !r.Int(at + 4, out.samplers[static_cast<size_t>(i)].slot))
            return Fail(error, "shader blob sampler unreadable");
    }
    out.inputs.resize(static_cast<size_t>(ni));
    for (int32_t i = 0; i < ni; ++i) {
        const size_t at = inputs + static_cast<size_t>(i) * kInputBytes;
        if (!r.Name(at, out.inputs[static_cast<size_t>(i)].semantic) || !r.Int(at + 4, out.inputs[static_cast<size_t>(i)].index))
            return Fail(error, "shader blob input unreadable");
    }
    const auto* bytes = static_cast<const uint8_t*>(blob);
    // The code is copied, as the names were, so the result does not depend on the blob staying in
    // memory.
    out.code.assign(bytes + code, bytes + code + codeSize);
    return true;
}

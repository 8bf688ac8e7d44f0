/*
 * Turns the EXTN chunk into a table of packages and answers lookups of their functions and
 * options. Extension_LoadChunk walks the records through a ChunkReader, from package to files and
 * functions and then to options, and fills the shared table only once the whole walk has
 * succeeded. The lookups all work on that one table, so pointers they return last until the next
 * load or clear. Option values stay in their base64 form until Extension_ConvertOption decodes
 * them for a caller.
 */
#include "Extension_Class.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Buffer_Digest.h"
#include "Code_Array.h"
#include "Function_Args.h"
#include "Code_Method.h"
#include "Code_Object.h"
#include "Code_String.h"
#include "DataFile_Container.h"
#include "Function_Random.h"

// The folder starts with a generated name, which stays when the package record has no folder text,
// since ChunkReader::Text leaves its target alone for offset 0.
CExtensionPackage::CExtensionPackage() : folder("temp" + std::to_string(Random_Int(999))) {}

// The name must not be null, as it is compared with a std::string; Extension_FindFunctionId checks
// for that first. The package keeps ownership of the result.
CExtensionFunction* CExtensionPackage::FindFunction(const char* wanted) const {
    for (const auto& file : files)
        for (const auto& function : file->functions)
            if (function->name == wanted) return function.get();
    return nullptr;
}

std::vector<std::unique_ptr<CExtensionPackage>>& Extension_Packages() {
    static std::vector<std::unique_ptr<CExtensionPackage>> packages;
    return packages;
}

void Extension_ClearPackages() { Extension_Packages().clear(); }

// ---- The chunk ------------------------------------------------------------------------------

namespace {

// Reads the chunk's records. Unlike a trusting reader, every offset is checked: a file cut short
// or tampered with fails the load with a reason instead of reading outside it.
class ChunkReader {
public:
    ChunkReader(const uint8_t* file, size_t size, std::string* error) : m_file(file), m_size(size), m_error(error) {}

    bool U32(size_t at, uint32_t* out) {
        // Testing at against the size first keeps the subtraction from wrapping. In a file of 100
        // bytes, 96 is the last offset that passes; 97 leaves only 3 bytes.
        if (at > m_size || m_size - at < 4) return Fail("EXTN record at %zu runs past the end of the file", at);
        DataFile_Touch(m_file + at, 4);
        std::memcpy(out, m_file + at, 4);
        return true;
    }
    bool I32(size_t at, int32_t* out) {
        uint32_t u;
        if (!U32(at, &u)) return false;
        *out = int32_t(u);
        return true;
    }
    // A text reference: 0 is no text.
    bool Text(size_t at, std::string* out) {
        uint32_t offset;
        if (!U32(at, &offset)) return false;
        if (offset == 0) return true;
        if (offset >= m_size) return Fail("EXTN text offset %u lies outside the file", offset);
        const char* text = DataFile_String(m_file, m_size, offset);
        if (!text) return Fail("EXTN text at %u has no end inside the file", offset);
        out->assign(text);
        return true;
    }
    // A list count whose offsets must all lie inside the file.
    bool Count(size_t at, uint32_t* out) {
        if (!U32(at, out)) return false;
        // U32 has shown that at + 4 lies within the file, so the subtraction cannot wrap, and
        // dividing avoids the overflow that 4 * count could bring. With a list at 80 in a file of
        // 100 bytes, 16 bytes are left, so at most 4 entries pass.
        if ((m_size - at - 4) / 4 < *out) return Fail("EXTN list at %zu claims %u entries, more than the file holds", at, *out);
        return true;
    }
    template <typename... A>
    bool Fail(const char* format, A... args) {
        // Only the first reason is kept, so the string must be empty when a load begins. The
        // result is false in every case, which lets callers return Fail directly.
        if (m_error && m_error->empty()) {
            char text[256];
            std::snprintf(text, sizeof text, format, args...);
            *m_error = text;
        }
        return false;
    }

private:
    const uint8_t* m_file;
    size_t m_size;
    std::string* m_error;
};

// A record has six 4-byte fields (name, id, calling kind, return kind, external name, argument
// count), followed by the argument kinds from byte 24.
bool ReadFunction(ChunkReader& r, uint32_t at, CExtensionFunction* f) {
    int32_t argCount;
    if (!r.Text(at, &f->name) || !r.I32(at + 4, &f->id) || !r.I32(at + 8, &f->callingKind) ||
        !r.I32(at + 12, &f->returnKind) || !r.Text(at + 16, &f->externalName) || !r.I32(at + 20, &argCount))
        return false;
    if (f->id < 0 || f->id >= (1 << 20)) return r.Fail("EXTN function id %d is out of range", f->id);
    if (argCount < 0 || argCount > 4096) return r.Fail("EXTN function argument count %d is out of range", argCount);
    f->argCount = argCount;
    // The full argCount is kept, but only the first 16 kinds are read. For a count of 20,
    // positions 16 to 19 are skipped here and ArgKind answers 2 for them.
    for (int32_t a = 0; a < argCount && a < kExtensionMaxArgs; ++a) {
        int32_t kind;
        if (!r.I32(at + 24 + 4 * size_t(a), &kind)) return false;
        f->SetArgKind(a, kind);
    }
    return true;
}

// The function list is part of the record: its count is at byte 16 and the offsets follow from
// byte 20.
bool ReadFile(ChunkReader& r, uint32_t at, CExtensionFile* file) {
    uint32_t count;
    if (!r.Text(at, &file->fileName) || !r.Text(at + 4, &file->finalName) || !r.Text(at + 8, &file->initName) ||
        !r.I32(at + 12, &file->kind) || !r.Count(at + 16, &count))
        return false;
    for (uint32_t k = 0; k < count; ++k) {
        uint32_t offset;
        if (!r.U32(at + 20 + 4 * size_t(k), &offset)) return false;
        auto function = std::make_unique<CExtensionFunction>();
        // A missing function record fails the load, unlike a missing file or option record, which
        // becomes a default entry in ReadPackage.
        if (offset == 0) return r.Fail("EXTN function %u of %s has no record", k, file->fileName.c_str());
        if (!ReadFunction(r, offset, function.get())) return false;
        file->functions.push_back(std::move(function));
    }
    return true;
}

// Unlike a file's functions, the two lists lie elsewhere: the record holds their offsets at bytes
// 16 and 20, and each list starts with its count.
bool ReadPackage(ChunkReader& r, uint32_t at, CExtensionPackage* p) {
    uint32_t fileList, optionList, count;
    if (!r.Text(at, &p->folder) || !r.Text(at + 4, &p->name) || !r.Text(at + 8, &p->version) ||
        !r.Text(at + 12, &p->className) || !r.U32(at + 16, &fileList) || !r.U32(at + 20, &optionList))
        return false;
    if (!r.Count(fileList, &count)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t offset;
        if (!r.U32(fileList + 4 + 4 * size_t(i), &offset)) return false;
        auto file = std::make_unique<CExtensionFile>();
        // Offset 0 still adds a default file, so positions match the list and no pointer in files
        // is null.
        if (offset != 0 && !ReadFile(r, offset, file.get())) return false;
        p->files.push_back(std::move(file));
    }
    if (!r.Count(optionList, &count)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t offset;
        if (!r.U32(optionList + 4 + 4 * size_t(i), &offset)) return false;
        auto option = std::make_unique<CExtensionOption>();
        if (offset != 0 &&
            (!r.Text(offset, &option->name) || !r.Text(offset + 4, &option->value) || !r.I32(offset + 8, &option->type)))
            return false;
        // Options are never null either, which the lookups below rely on when they dereference
        // them unchecked.
        p->options.push_back(std::move(option));
    }
    return true;
}

}  // namespace

bool Extension_LoadChunk(const uint8_t* file, size_t fileSize, size_t payload, size_t payloadSize, std::string* error) {
    auto& packages = Extension_Packages();
    // Emptied before anything is checked, so every failure below leaves an empty table and the
    // packages of an earlier load are gone.
    packages.clear();
    // Records and texts may lie anywhere in the file (texts live in the shared pool).
    ChunkReader r(file, fileSize, error);
    uint32_t count;
    if (payloadSize < 4 || payload > fileSize || fileSize - payload < payloadSize)
        return r.Fail("EXTN chunk of %zu bytes cannot hold its package count", payloadSize);
    if (!r.Count(payload, &count)) return false;
    // Count only compared the list with the file; this also keeps it inside the chunk. A payload
    // of 12 bytes has room for (12 - 4) / 4 = 2 packages.
    if ((payloadSize - 4) / 4 < count) return r.Fail("EXTN chunk claims %u packages, more than it holds", count);
    // Built aside, so a failure halfway drops the packages read so far instead of leaving part of
    // them in the table.
    std::vector<std::unique_ptr<CExtensionPackage>> read(count);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t offset;
        if (!r.U32(payload + 4 + 4 * size_t(i), &offset)) return false;
        // The slot stays null so that later packages keep their index; code that goes through the
        // table has to test for it.
        if (offset == 0) continue;
        read[i] = std::make_unique<CExtensionPackage>();
        if (!ReadPackage(r, offset, read[i].get())) return false;
    }
    packages = std::move(read);
    return true;
}

// ---- Lookups --------------------------------------------------------------------------------

namespace {

// Null stands for a negative index, one past the end and an empty slot alike, so callers need a
// single test.
CExtensionPackage* PackageAt(int32_t index) {
    auto& packages = Extension_Packages();
    return index >= 0 && size_t(index) < packages.size() ? packages[size_t(index)].get() : nullptr;
}

// Frees what out held first, so out must already be an initialised value.
void SetUndefined(RValue* out) {
    RValue_Free(out);
    RValue_InitUndefined(out);
}

}  // namespace

int32_t Extension_FindPackageByName(const char* name) {
    if (!name) return -1;
    auto& packages = Extension_Packages();
    for (size_t i = 0; i < packages.size(); ++i)
        if (packages[i] && packages[i]->name == name) return int32_t(i);
    return -1;
}

// -1 cannot be mistaken for a real id, because ReadFunction refuses negative ones.
int32_t Extension_FindFunctionId(const char* name) {
    if (!name) return -1;
    for (const auto& package : Extension_Packages())
        if (package)
            if (const CExtensionFunction* f = package->FindFunction(name)) return f->id;
    return -1;
}

void Extension_ConvertOption(const CExtensionOption& option, RValue* out) {
    // The text "VHJ1ZQ==" has 8 characters, giving 3 * 8 / 4 + 4 = 10 bytes. The decoder is
    // offered 9 of them and the last is kept for the zero that ends the text.
    std::vector<uint8_t> decoded(3 * option.value.size() / 4 + 4, 0);
    Base64_Decode(option.value.c_str(), int32_t(decoded.size() - 1), decoded.data(), true);
    decoded.back() = 0;
    const char* text = reinterpret_cast<const char*>(decoded.data());
    SetUndefined(out);
    switch (option.type) {
        // Only the exact text "True" gives true; "true" or "1" gives false.
        case 0: RValue_InitBool(out, std::strcmp(text, "True") == 0); break;
        // Text that does not start with a number gives 0.
        case 1: RValue_InitReal(out, std::strtod(text, nullptr)); break;
        case 2: RValue_SetString(out, text); break;
        default: break;
    }
}

void Extension_GetVersion(int32_t index, RValue* out) {
    SetUndefined(out);
    if (const CExtensionPackage* p = PackageAt(index)) RValue_SetString(out, p->version.c_str());
}

void Extension_GetOptionCount(int32_t index, RValue* out) {
    SetUndefined(out);
    if (const CExtensionPackage* p = PackageAt(index)) RValue_InitReal(out, double(p->options.size()));
}

void Extension_GetOptionNames(int32_t index, RValue* out) {
    SetUndefined(out);
    const CExtensionPackage* p = PackageAt(index);
    if (!p) return;
    RValueArray* array = FunctionArray_Create(out, int32_t(p->options.size()), nullptr);
    for (size_t i = 0; i < p->options.size(); ++i) RValue_SetString(&array->items[i], p->options[i]->name.c_str());
}

// Names must match exactly and the first match wins; without one, out keeps the undefined set at
// the start.
void Extension_GetOptionValue(int32_t index, const char* option, RValue* out) {
    SetUndefined(out);
    const CExtensionPackage* p = PackageAt(index);
    if (!p || !option) return;
    for (const auto& o : p->options)
        if (o->name == option) return Extension_ConvertOption(*o, out);
}

void Extension_GetOptions(int32_t index, RValue* out) {
    SetUndefined(out);
    const CExtensionPackage* p = PackageAt(index);
    if (!p) return;
    Struct_NewValue(out);
    for (const auto& o : p->options) {
        RValue value;
        // Needed before the conversion, which frees the old content of its target.
        RValue_InitUndefined(&value);
        // A repeated name takes the first option's value.
        for (const auto& first : p->options)
            if (first->name == o->name) {
                // With options a=1, b=2, a=3, the third round finds the first a again and hands
                // over 1, not 3.
                Extension_ConvertOption(*first, &value);
                break;
            }
        out->obj->AddValue(o->name.c_str(), &value);
        RValue_Free(&value);
    }
}

// A null or unknown package name gives index -1, which PackageAt turns into null. The option's
// value is still base64 text.
const CExtensionOption* Extension_FindOption(const char* package, const char* option) {
    const CExtensionPackage* p = PackageAt(Extension_FindPackageByName(package));
    if (!p || !option) return nullptr;
    for (const auto& o : p->options)
        if (o->name == option) return o.get();
    return nullptr;
}

#include "VertexFormat.h"

#include "DirectX11/VertexBuilderM.h"
#include "MemoryManager.h"

namespace {

struct TypeInfo {
    int32_t size, components;
    HostFormat format;
};
constexpr TypeInfo kTypes[7] = {
    {0, 0, HostFormat::Unknown},          {4, 1, HostFormat::R32_Float},
    {8, 2, HostFormat::R32G32_Float},     {12, 3, HostFormat::R32G32B32_Float},
    {16, 4, HostFormat::R32G32B32A32_Float}, {4, 1, HostFormat::R8G8B8A8_UNorm},
    {4, 1, HostFormat::R8G8B8A8_UInt},
};
const TypeInfo& TypeOf(int32_t type) { return kTypes[type >= 1 && type <= 6 ? type : 0]; }

constexpr const char* kSemantics[VU_Count] = {
    "INVALID", "POSITION", "COLOR", "NORMAL", "TEXCOORD", "BLENDWEIGHT", "BLENDINDICES", "PSIZE",
    "TANGENT", "BINORMAL", "TESSFACTOR", "POSITIONT", "FOG", "DEPTH", "SAMPLE",
};

// The table: 128 buckets of doubly linked nodes, appended at the tail, and a one-entry cache.
struct FormatNode {
    FormatNode* prev;
    FormatNode* next;
    uint32_t key;
    VertexFormat* format;
};
struct FormatBucket {
    FormatNode* head;
    FormatNode* tail;
};
constexpr uint32_t kBuckets = 128;
FormatBucket s_buckets[kBuckets];
int32_t s_count = 0;
VertexFormat* s_cache = nullptr;
uint32_t s_nextIndex = 0;

VertexFormat* s_building = nullptr;
int32_t s_nextBit = 0;

void FormatTable_Insert(VertexFormat* format) {
    auto* node = static_cast<FormatNode*>(MemoryManager_Alloc(sizeof(FormatNode), __FILE__, __LINE__, true));
    node->key = static_cast<uint32_t>(format->id);
    node->format = format;
    FormatBucket& bucket = s_buckets[node->key & (kBuckets - 1)];
    node->prev = bucket.tail;
    if (bucket.tail)
        bucket.tail->next = node;
    else
        bucket.head = node;
    bucket.tail = node;
    ++s_count;
}

void FormatRecord_Free(VertexFormat* format) {
    format->FreeInputElements();
    MemoryManager_Free(format->elements);
    MemoryManager_Free(format);
}

}  // namespace

int32_t VertexFormat_TypeSize(int32_t type) { return TypeOf(type).size; }
int32_t VertexFormat_TypeComponents(int32_t type) { return TypeOf(type).components; }
HostFormat VertexFormat_TypeInputFormat(int32_t type) { return TypeOf(type).format; }
const char* VertexFormat_UsageSemantic(int32_t usage) {
    return usage >= 0 && usage < VU_Count ? kSemantics[usage] : kSemantics[0];
}

void VertexFormat::AddElement(int32_t type, int32_t usage, int32_t bit) {
    const int32_t offset = stride;
    elements = static_cast<VertexFormatElement*>(MemoryManager_Realloc(
        elements, sizeof(VertexFormatElement) * static_cast<size_t>(numElements + 1), __FILE__, __LINE__));
    elements[numElements++] = {offset, type, usage, bit};
    stride = offset + VertexFormat_TypeSize(type);
    elementBits |= bit;
    // Usages come from the add built-ins (1..14); the shift is kept defined for anything else.
    usageSet |= static_cast<int32_t>(1u << (static_cast<uint32_t>(usage) & 31));
}

void VertexFormat::BuildInputElements() {
    FreeInputElements();
    if (numElements == 0) return;
    inputElements = static_cast<HostInputElementDesc*>(
        MemoryManager_Alloc(sizeof(HostInputElementDesc) * static_cast<size_t>(numElements), __FILE__, __LINE__, true));
    for (int32_t i = 0; i < numElements; ++i) {
        const VertexFormatElement& e = elements[i];
        uint32_t index = 0;
        for (int32_t j = 0; j < i; ++j)
            if (elements[j].usage == e.usage) ++index;
        inputElements[i] = {VertexFormat_UsageSemantic(e.usage), index, VertexFormat_TypeInputFormat(e.type), 0,
                            static_cast<uint32_t>(e.offset), false, 0};
    }
}

void VertexFormat::FreeInputElements() {
    MemoryManager_Free(inputElements);
    inputElements = nullptr;
}

bool VertexFormat::Equals(const VertexFormat& other) const {
    if (numElements != other.numElements) return false;
    for (int32_t i = 0; i < numElements; ++i) {
        const VertexFormatElement& a = elements[i];
        const VertexFormatElement& b = other.elements[i];
        if (a.offset != b.offset || a.type != b.type || a.usage != b.usage || a.bit != b.bit) return false;
    }
    return true;
}

VertexFormat* VertexFormat_Find(uint32_t id) {
    if (s_cache && static_cast<uint32_t>(s_cache->id) == id) return s_cache;
    for (FormatNode* node = s_buckets[id & (kBuckets - 1)].head; node; node = node->next) {
        if (node->key == id) {
            s_cache = node->format;
            return s_cache;
        }
    }
    s_cache = nullptr;
    return nullptr;
}

int32_t VertexFormat_Count() { return s_count; }

uint64_t g_VertexFormatChanges = 0;

void VertexFormat_FreeAll() {
    VertexBuilder::Flush();
    for (FormatBucket& bucket : s_buckets) {
        for (FormatNode* node = bucket.head; node;) {
            FormatNode* next = node->next;
            FormatRecord_Free(node->format);
            MemoryManager_Free(node);
            node = next;
        }
        bucket = {};
    }
    s_count = 0;
    s_cache = nullptr;
    ++g_VertexFormatChanges;
    // A format begun and never ended would otherwise outlive the table.
    if (s_building) FormatRecord_Free(s_building);
    s_building = nullptr;
    s_nextBit = 0;
}

bool VertexFormat_Begin(int argumentCount, std::string& error) {
    if (argumentCount != 0) {
        error = "vertex_format_begin(): Illegal argument count";
        return false;
    }
    if (s_building) {
        error = "vertex_format_begin(): Can't start a new format, still creating another one.";
        return false;
    }
    s_building = static_cast<VertexFormat*>(MemoryManager_Alloc(sizeof(VertexFormat), __FILE__, __LINE__, true));
    s_nextBit = 1;
    return true;
}

bool VertexFormat_AddNamed(const char* name, int32_t type, int32_t usage, std::string& error) {
    if (!s_building) {
        error = std::string(name) + "(): haven't started a new format.";
        return false;
    }
    if (s_nextBit == 0) {
        error = std::string(name) + "(): Too many elements";
        return false;
    }
    s_building->AddElement(type, usage, s_nextBit);
    s_nextBit = static_cast<int32_t>(static_cast<uint32_t>(s_nextBit) << 1);
    return true;
}

bool VertexFormat_AddCustom(int32_t type, int32_t usage, std::string& error) {
    if (type < VET_FLOAT1 || type > VET_UBYTE4) {
        error = "vertex_format_add_custom(): illegal types";
        return false;
    }
    if (usage < VU_POSITION || usage > VU_SAMPLE) {
        error = "vertex_format_add_custom(): illegal usage";
        return false;
    }
    // Nothing to add to: refused like the named adds rather than writing through a null record.
    if (!s_building) {
        error = "vertex_format_add_custom(): haven't started a new format.";
        return false;
    }
    if (usage == VU_BLENDWEIGHT || usage == VU_BLENDINDICES) usage = VU_TEXCOORD;
    s_building->AddElement(type, usage, s_nextBit);
    s_nextBit = static_cast<int32_t>(static_cast<uint32_t>(s_nextBit) << 1);
    return true;
}

VertexFormat* VertexFormat_End(std::string& error) {
    if (!s_building) {
        error = "vertex_format_end(): Can't end format, you haven't started one yet.";
        return nullptr;
    }
    VertexFormat* format = s_building;
    format->id = static_cast<int32_t>(kVertexFormatIdBit | s_nextIndex++);
    FormatTable_Insert(format);
    format->BuildInputElements();
    s_building = nullptr;
    s_nextBit = 0;
    ++g_VertexFormatChanges;
    return format;
}

void VertexFormat_Delete(uint32_t id) {
    VertexBuilder::Flush();
    FormatBucket& bucket = s_buckets[id & (kBuckets - 1)];
    for (FormatNode* node = bucket.head; node; node = node->next) {
        if (node->key != id) continue;
        if (s_cache == node->format) s_cache = nullptr;
        FormatRecord_Free(node->format);
        (node->prev ? node->prev->next : bucket.head) = node->next;
        (node->next ? node->next->prev : bucket.tail) = node->prev;
        MemoryManager_Free(node);
        --s_count;
        ++g_VertexFormatChanges;
        return;
    }
}

VertexFormat* VertexFormat_Building() { return s_building; }

// Vertex formats built by scripts: ordered elements of a type and a usage, kept in a table
// keyed by an id with bit 24 set until deleted.
#pragma once

#include <cstdint>
#include <string>

#include "HostGraphics.h"

enum VertexElementType : int32_t {
    VET_FLOAT1 = 1, VET_FLOAT2, VET_FLOAT3, VET_FLOAT4, VET_COLOUR, VET_UBYTE4
};
enum VertexUsage : int32_t {
    VU_INVALID = 0, VU_POSITION, VU_COLOR, VU_NORMAL, VU_TEXCOORD, VU_BLENDWEIGHT, VU_BLENDINDICES, VU_PSIZE,
    VU_TANGENT, VU_BINORMAL, VU_TESSFACTOR, VU_POSITIONT, VU_FOG, VU_DEPTH, VU_SAMPLE,
    VU_Count
};

constexpr uint32_t kVertexFormatIdBit = 0x1000000;

int32_t VertexFormat_TypeSize(int32_t type);        // 0 outside 1..6
int32_t VertexFormat_TypeComponents(int32_t type);  // 0 outside 1..6
HostFormat VertexFormat_TypeInputFormat(int32_t type);
const char* VertexFormat_UsageSemantic(int32_t usage);  // "INVALID" outside 0..14

struct VertexFormatElement {
    int32_t offset;
    int32_t type;
    int32_t usage;
    int32_t bit;
};

struct VertexFormat {
    int32_t id;
    int32_t numElements;
    VertexFormatElement* elements;
    HostInputElementDesc* inputElements;  // semantic names are the usage table's static texts
    int32_t elementBits;
    int32_t stride;
    int32_t usageSet;

    void AddElement(int32_t type, int32_t usage, int32_t bit);
    void BuildInputElements();
    void FreeInputElements();
    bool Equals(const VertexFormat& other) const;
};

VertexFormat* VertexFormat_Find(uint32_t id);
// How many formats have been made or deleted so far: whoever keeps a format it found, or found
// missing, looks again when this moves.
extern uint64_t g_VertexFormatChanges;
int32_t VertexFormat_Count();
void VertexFormat_FreeAll();

// The work of the vertex_format_* built-ins. Each returns false (null) after writing the
// built-in's error message into `error`, leaving the state as it was.
bool VertexFormat_Begin(int argumentCount, std::string& error);
// The named adds: `name` is the built-in's name, used in its messages.
bool VertexFormat_AddNamed(const char* name, int32_t type, int32_t usage, std::string& error);
bool VertexFormat_AddCustom(int32_t type, int32_t usage, std::string& error);
VertexFormat* VertexFormat_End(std::string& error);
void VertexFormat_Delete(uint32_t id);
// The record being built, null when none.
VertexFormat* VertexFormat_Building();

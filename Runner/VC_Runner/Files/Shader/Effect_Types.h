// Layer effect types: filters drawn by the engine with a shader asset named after them, and
// effects written in script. Read from the FEDS chunk (a JSON description each) or made on
// demand by name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct DataChunk;
struct DataFileView;

enum EffectKind : int32_t { EFFECT_KIND_NONE = 0, EFFECT_KIND_FILTER = 1, EFFECT_KIND_EFFECT = 2 };
enum EffectParamType : int32_t {
    EFFECT_PARAM_NONE = 0, EFFECT_PARAM_FLOAT, EFFECT_PARAM_INT, EFFECT_PARAM_BOOL, EFFECT_PARAM_SAMPLER
};

// max(arraySize, 1) x elements values, converted to the parameter's type (floats rounded to
// 32 bits, integers truncated to 32 bits, bools 0 or 1); samplers keep sprite names.
struct EffectValueBlock {
    bool present = false;
    std::vector<double> values;
    std::vector<std::string> names;
};

struct EffectParameter {
    std::string name, displayName;
    int32_t type = EFFECT_PARAM_NONE;
    int32_t elementSize = 0;
    int32_t elements = 0, arraySize = 0;
    EffectValueBlock defaults, minimum, maximum;
    bool repeat = false, filter = false;
    int32_t Count() const { return elements * std::max(arraySize, 1); }
};

struct EffectType {
    std::string name, displayName;
    std::string targetName;  // the constructor script (effects) or the shader asset (filters)
    bool hasName = false;
    int32_t kind = EFFECT_KIND_NONE;
    std::vector<EffectParameter> parameters;
};

// Fills the type from a JSON description; text that is not JSON raises "JSON parse error" and
// leaves the type empty.
void EffectType_Parse(EffectType& type, const char* description);
// The FEDS reader.
bool EffectChunk_Load(const DataChunk& chunk, const DataFileView& file);
void Effect_InstallChunkReader();
// The named type: read, described by a global "<name>_info", or a default one. Never null.
EffectType* EffectsManager_GetType(const char* name);
EffectType* EffectsManager_FindType(const char* name);  // null when not known yet
void EffectsManager_ForgetTypes();

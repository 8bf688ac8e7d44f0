// The evaluation nodes of a running sequence instance as script structs: what the tracks gave at
// the head, readable and (mostly) writable from the sequence's callbacks. A write marks the value
// present for the node, as a track's would. The node's track is found by id, so a node kept after
// its track was taken away reads -1 instead of reaching it.
#include <cmath>

#include "Code_Main.h"
#include "SequenceEval.h"
#include "SequencePlayer.h"
#include "SequenceStructs.h"
#include "StructSupport.h"

namespace evalnode {

using namespace seqstruct;

// Turns script reads and writes on a node struct into access to the live node's fields. Each
// property callback first resolves the struct to its node through NodeOf and does nothing when
// that fails. Writers change the field, refresh what is derived from it, and set the matching
// present bit, or none where the value has no bit. Properties tied to one track type also look the
// track up on each call, so they fall back to a default once the track is gone. The table near the
// end binds names to callbacks, and EvalNode_Struct hands out the structs.
constexpr int32_t OBJECT_KIND_EVAL_NODE = 14;

// The kind test comes first because it is what makes the static_cast valid: another kind of object
// need not be a SequenceObjectStruct at all. The dynamic_cast then gives null for an empty target
// or one of another type, so callers have a single null to test.
TrackEvalNode* NodeOf(QBObjectBase* self) {
    if (!self || self->m_kind != OBJECT_KIND_EVAL_NODE) return nullptr;
    return dynamic_cast<TrackEvalNode*>(static_cast<SequenceObjectStruct*>(self)->target);
}
const CSequenceTrack* TrackOfNode(const TrackEvalNode* node) { return TrackRegistry_Find(node->trackId); }
// A missing track gives SEQ_TRACK_NONE, which matches none of the type tests below. Such a node
// still reads and writes its position, gain or colours; only the properties tied to a track type
// stop answering.
int32_t TypeOfNode(const TrackEvalNode* node) {
    const CSequenceTrack* t = TrackOfNode(node);
    return t ? t->type : SEQ_TRACK_NONE;
}
void MarkPresent(TrackEvalNode* node, std::initializer_list<int32_t> ids) {
    // Ids are bit numbers, not masks, and must lie in 0..63: id 3 sets the value 8. The 1 is
    // widened before the shift because shifting a plain int by 32 or more is undefined. Bits are
    // only added here, so earlier marks survive.
    for (int32_t id : ids) node->present |= uint64_t(1) << id;
}
// The local transform again from the node's own values.
void RebuildMatrix(TrackEvalNode* n) {
    // Whatever local held is thrown away, including a matrix written by script through SetMatrix.
    // A later write to a position, rotation, scale or origin therefore replaces that matrix with
    // one made from the separate values.
    Matrix_Identity(n->local);
    EvalNode_BuildLocalTransform(n->local, n->posx, n->posy, n->scalex, n->scaley, n->rotation, n->xorigin, n->yorigin);
}

// The expression sees the node as n and the output as result. It may be several statements split
// by semicolons, which the effect getters rely on, but a comma outside parentheses would split the
// macro argument.
#define NODE_GETTER(fn, expr) STRUCT_GETTER(fn, TrackEvalNode, n, NodeOf, expr)
// A stored value: narrowed to single precision, then what the row does after.
#define NODE_VALUE(get, set, field, after, ...)                                      \
    NODE_GETTER(get, RValue_SetReal(result, n->field))                               \
    STRUCT_SETTER(set, TrackEvalNode, n, NodeOf, n->field = float(RValue_ToReal(value)); after; \
                  MarkPresent(n, {__VA_ARGS__}))
// posx and posy share one present bit, as do the two scales and the two origins. Writing posx
// alone thus marks the whole position present, with posy counted at whatever the node holds then.
// The rebuild has to follow the store, since it reads the fields back from the node.
NODE_VALUE(GetPosX, SetPosX, posx, RebuildMatrix(n), SEQ_PARAM_POSITION)
NODE_VALUE(GetPosY, SetPosY, posy, RebuildMatrix(n), SEQ_PARAM_POSITION)
NODE_VALUE(GetRotation, SetRotation, rotation, RebuildMatrix(n), SEQ_PARAM_ROTATION)
NODE_VALUE(GetScaleX, SetScaleX, scalex, RebuildMatrix(n), SEQ_PARAM_SCALE)
NODE_VALUE(GetScaleY, SetScaleY, scaley, RebuildMatrix(n), SEQ_PARAM_SCALE)
NODE_VALUE(GetXOrigin, SetXOrigin, xorigin, n->setDirectly |= EVALNODE_XORIGIN_SET; RebuildMatrix(n), SEQ_PARAM_ORIGIN)
NODE_VALUE(GetYOrigin, SetYOrigin, yorigin, n->setDirectly |= EVALNODE_YORIGIN_SET; RebuildMatrix(n), SEQ_PARAM_ORIGIN)
NODE_VALUE(GetGain, SetGain, gain, (void)0, SEQ_PARAM_GAIN)
NODE_VALUE(GetPitch, SetPitch, pitch, (void)0, SEQ_PARAM_PITCH)
NODE_VALUE(GetFalloff, SetFalloff, falloff, (void)0, SEQ_PARAM_FALLOFF)
NODE_VALUE(GetImageIndex, SetImageIndex, imageindex, n->setDirectly |= EVALNODE_IMAGE_INDEX, SEQ_PARAM_IMAGE_INDEX)
NODE_VALUE(GetImageSpeed, SetImageSpeed, imagespeed, n->setDirectly |= EVALNODE_IMAGE_SPEED, SEQ_PARAM_IMAGE_SPEED)

// Text layout values: a text track's node only; others read -1 and ignore writes.
#define NODE_TEXT_VALUE(get, set, field, id)                                           \
    NODE_GETTER(get, RValue_SetReal(result, TypeOfNode(n) == SEQ_TRACK_TEXT ? n->field : -1)) \
    void set(QBObjectBase* self, QBObjectBase*, RValue*, int, RValue** args) {          \
        TrackEvalNode* n = NodeOf(self);                                               \
        if (!n || ScalarIndexRefused(args[1]) || TypeOfNode(n) != SEQ_TRACK_TEXT) return; \
        n->field = float(RValue_ToReal(args[0]));                                      \
        MarkPresent(n, {id});                                                          \
    }
NODE_TEXT_VALUE(GetFrameSizeX, SetFrameSizeX, frameSizeX, SEQ_PARAM_FRAME_SIZE)
NODE_TEXT_VALUE(GetFrameSizeY, SetFrameSizeY, frameSizeY, SEQ_PARAM_FRAME_SIZE)
NODE_TEXT_VALUE(GetCharacterSpacing, SetCharacterSpacing, characterSpacing, SEQ_PARAM_CHARACTER_SPACING)
NODE_TEXT_VALUE(GetLineSpacing, SetLineSpacing, lineSpacing, SEQ_PARAM_LINE_SPACING)
NODE_TEXT_VALUE(GetParagraphSpacing, SetParagraphSpacing, paragraphSpacing, SEQ_PARAM_PARAGRAPH_SPACING)

// What the track's content is: values of one track type, a default for the others.
NODE_GETTER(GetSpriteIndex, RValue_SetReal(result, TypeOfNode(n) == SEQ_TRACK_GRAPHIC ? n->spriteIndex : -1))
NODE_GETTER(GetEmitterIndex, RValue_SetReal(result, TypeOfNode(n) == SEQ_TRACK_AUDIO ? n->emitterIndex : -1))
NODE_GETTER(GetSoundIndex, RValue_SetReal(result, TypeOfNode(n) == SEQ_TRACK_AUDIO ? n->soundIndex : -1))
NODE_GETTER(GetInstanceID, RValue_SetReal(result, TypeOfNode(n) == SEQ_TRACK_INSTANCE ? n->instanceID : -4))
NODE_GETTER(GetSequenceID, RValue_SetReal(result, TypeOfNode(n) == SEQ_TRACK_SEQUENCE ? n->sequenceID : -1))

void GetSequence(QBObjectBase* self, QBObjectBase*, RValue* result, int, RValue** args) {
    TrackEvalNode* n = NodeOf(self);
    // In a getter args[0] is the index; in a setter args[0] is the value and args[1] the index.
    // Mixing them up would test the assigned value as if it were an index.
    if (!n || ScalarIndexRefused(args[0])) return;
    // The id is looked up only for a sequence track. A node of another type and an id that finds
    // no sequence both end up as -1.
    CSequence* s = TypeOfNode(n) == SEQ_TRACK_SEQUENCE ? Sequence_Get(n->sequenceID) : nullptr;
    if (s) SequenceStruct_SetResult(result, Sequence_Struct(s));
    else RValue_SetReal(result, -1);
}
void GetTrack(QBObjectBase* self, QBObjectBase*, RValue* result, int, RValue** args) {
    TrackEvalNode* n = NodeOf(self);
    if (!n || ScalarIndexRefused(args[0])) return;
    // The lookup result is tested rather than the id, because trackId stays in the node after its
    // track has left the registry.
    if (CSequenceTrack* t = TrackRegistry_Find(n->trackId)) SequenceStruct_SetResult(result, Track_Struct(t));
    else RValue_SetReal(result, -1);
}
void GetParent(QBObjectBase* self, QBObjectBase*, RValue* result, int, RValue** args) {
    TrackEvalNode* n = NodeOf(self);
    if (!n || ScalarIndexRefused(args[0])) return;
    if (n->parent) SequenceStruct_SetResult(result, EvalNode_Struct(n->parent));
    else RValue_SetReal(result, -1);
}
void GetActiveTracks(QBObjectBase* self, QBObjectBase*, RValue* result, int, RValue** args) {
    TrackEvalNode* n = NodeOf(self);
    if (!n) return;
    // Both child lists are shown to script as one, children first. With 2 children and 3
    // subChildren, index 2 is the first of the subChildren. Only plain pointers are gathered, for
    // the length of this call; the node's own lists keep the ownership.
    std::vector<TrackEvalNode*> nodes;
    for (const auto& c : n->children) nodes.push_back(c.get());
    for (const auto& c : n->subChildren) nodes.push_back(c.get());
    ListGet(result, args[0], int32_t(nodes.size()), [&](int32_t i) { return EvalNode_Struct(nodes[size_t(i)]); });
}

// The local transform's 16 values.
void GetMatrix(QBObjectBase* self, QBObjectBase*, RValue* result, int, RValue** args) {
    TrackEvalNode* n = NodeOf(self);
    if (!n) return;
    if (HasIndex(args[0])) {
        // The index stays 64 bits wide until it has passed the range test, so 4294967296 is
        // refused instead of wrapping to 0 and reading the first element. Only the error text
        // narrows it.
        const int64_t i = IndexValue(args[0]);
        if (i < 0 || i > 15) return Error_Report("trying to access index %d from an array with 16 elements", int32_t(i));
        return RValue_SetReal(result, n->local.m[i]);
    }
    RValueArray* array = FunctionArray_Create(result, 16, nullptr);
    // The elements are copies, so changing the returned array later does not touch the node. To
    // change the node, script has to assign through the property, which lands in SetMatrix.
    for (int32_t i = 0; i < 16; ++i) RValue_SetReal(&array->items[i], n->local.m[i]);
}
void SetMatrix(QBObjectBase* self, QBObjectBase*, RValue*, int, RValue** args) {
    TrackEvalNode* n = NodeOf(self);
    if (!n) return;
    if (HasIndex(args[1])) {
        const int32_t i = RValue_ToInt32(args[1]);
        if (i < 0 || i > 15) return Error_Report("Trying to access index %d from an array with 16 elements", i);
        // Only the matrix changes: posx, rotation, scalex and the others keep their old values and
        // are not worked out from it, so reading them afterwards does not reflect this write.
        n->local.m[i] = float(RValue_ToReal(args[0]));
    } else {
        RValue* value = args[0];
        RValueArray* array = RValue_Kind(value) == KIND_ARRAY ? value->arr : nullptr;
        // The whole array is checked before any element is stored, so one of the wrong length
        // leaves the matrix as it was rather than half written.
        if (!array || !array->items || RValueArray_Length(array) != 16)
            return Error_Report("Invalid array passed to matrix property");
        for (int32_t i = 0; i < 16; ++i) n->local.m[i] = float(RValue_ToReal(&array->items[i]));
    }
    // All three bits are set even when a single element was written, since one matrix stands for
    // rotation, position and scale together. The origin bit is left alone.
    MarkPresent(n, {SEQ_PARAM_ROTATION, SEQ_PARAM_POSITION, SEQ_PARAM_SCALE});
}

// Colours as [alpha, red, green, blue] over the node's R, G, B, A.
constexpr int kComponent[4] = {3, 0, 1, 2};
void GetColour(float (&colour)[4], RValue* result, RValue* index) {
    if (HasIndex(index)) {
        const int64_t i = IndexValue(index);
        if (i < 0 || i > 3) return Error_Report("trying to access index %d from an array with 4 elements", int32_t(i));
        // kComponent turns the script's order into the stored one: index 0 (alpha) reads
        // colour[3], index 1 (red) reads colour[0].
        return RValue_SetReal(result, colour[kComponent[i]]);
    }
    RValueArray* array = FunctionArray_Create(result, 4, nullptr);
    for (int32_t i = 0; i < 4; ++i) RValue_SetReal(&array->items[i], colour[kComponent[i]]);
}
// Takes one component by index, an array of four, or a packed number, tried in that order. True
// means something was stored, and the callers mark the value present only then; a refused write
// leaves both the colour and the present bits unchanged. Components given as reals are not
// clamped, so 1.5 is kept as 1.5.
bool SetColour(float (&colour)[4], RValue* value, RValue* index, const char* invalid) {
    if (HasIndex(index)) {
        const int32_t i = RValue_ToInt32(index);
        if (i < 0 || i > 3) {
            Error_Report("Trying to access index %d from an array with 4 elements", i);
            return false;
        }
        colour[kComponent[i]] = float(RValue_ToReal(value));
        return true;
    }
    if (RValue_Kind(value) == KIND_ARRAY) {
        RValueArray* array = value->arr;
        if (!array || !array->items || RValueArray_Length(array) != 4) {
            Error_Report("%s", invalid);
            return false;
        }
        for (int32_t i = 0; i < 4; ++i) colour[kComponent[i]] = float(RValue_ToReal(&array->items[i]));
        return true;
    }
    // 0xAARRGGBB, all 32 bits (a 32-bit conversion would saturate any alpha above 0x7F).
    const uint32_t packed = uint32_t(RValue_ToInt64(value));
    static constexpr int kShift[4] = {24, 16, 8, 0};  // alpha, red, green, blue
    // 0x80FF4000 gives alpha 128/255 (about 0.502), red 1, green 64/255 (about 0.251) and blue 0,
    // which is stored as {1, 0.251, 0, 0.502}.
    for (int32_t i = 0; i < 4; ++i) colour[kComponent[i]] = float(double((packed >> kShift[i]) & 0xFF) / 255.0);
    return true;
}
void GetMultiply(QBObjectBase* self, QBObjectBase*, RValue* result, int, RValue** args) {
    if (TrackEvalNode* n = NodeOf(self)) GetColour(n->colormultiply, result, args[0]);
}
void SetMultiply(QBObjectBase* self, QBObjectBase*, RValue*, int, RValue** args) {
    TrackEvalNode* n = NodeOf(self);
    if (n && SetColour(n->colormultiply, args[0], args[1], "Invalid array passed to colorMultiply property"))
        MarkPresent(n, {SEQ_PARAM_BLEND_MULTIPLY});
}
void GetAdd(QBObjectBase* self, QBObjectBase*, RValue* result, int, RValue** args) {
    if (TrackEvalNode* n = NodeOf(self)) GetColour(n->coloradd, result, args[0]);
}
void SetAdd(QBObjectBase* self, QBObjectBase*, RValue*, int, RValue** args) {
    TrackEvalNode* n = NodeOf(self);
    if (n && SetColour(n->coloradd, args[0], args[1], "Invalid array passed to colorAdd property"))
        MarkPresent(n, {SEQ_PARAM_BLEND_ADD});
}

// Text effects: a text track's node only. Getters read the record when the node has one (else 0);
// setters make the record with its defaults on first write.
FontEffectParams* EffectsOf(TrackEvalNode* n) {
    return TypeOfNode(n) == SEQ_TRACK_TEXT ? n->textEffects.get() : nullptr;
}
// Null here means only that the track is not a text track, while null from EffectsOf can also mean
// that no record has been made yet. Getters must stay with EffectsOf, or a mere read would create
// the record.
FontEffectParams* EffectsToWrite(TrackEvalNode* n) {
    return TypeOfNode(n) == SEQ_TRACK_TEXT ? &n->TextEffects() : nullptr;
}

// Both the store and the mark sit inside the test, so a write on a node of another track type
// changes nothing and sets no present bit.
#define NODE_EFFECT_VALUE(get, set, field, id)                                                  \
    NODE_GETTER(get, const FontEffectParams* e = EffectsOf(n); RValue_SetReal(result, e ? e->field : 0)) \
    STRUCT_SETTER(set, TrackEvalNode, n, NodeOf, if (FontEffectParams* e = EffectsToWrite(n)) {          \
        e->field = float(RValue_ToReal(value));                                                 \
        MarkPresent(n, {id});                                                                   \
    })
NODE_EFFECT_VALUE(GetThickness, SetThickness, thickness, SEQ_PARAM_TEXT_THICKNESS)
NODE_EFFECT_VALUE(GetGlowStart, SetGlowStart, glowStart, SEQ_PARAM_TEXT_GLOW_START)
NODE_EFFECT_VALUE(GetGlowEnd, SetGlowEnd, glowEnd, SEQ_PARAM_TEXT_GLOW_END)
NODE_EFFECT_VALUE(GetOutlineDist, SetOutlineDist, outlineDistance, SEQ_PARAM_TEXT_OUTLINE_DIST)
NODE_EFFECT_VALUE(GetShadowSoftness, SetShadowSoftness, dropShadowSoftness, SEQ_PARAM_TEXT_SHADOW_SOFTNESS)
NODE_EFFECT_VALUE(GetShadowOffsetX, SetShadowOffsetX, dropShadowOffsetX, SEQ_PARAM_TEXT_SHADOW_OFFSET)
NODE_EFFECT_VALUE(GetShadowOffsetY, SetShadowOffsetY, dropShadowOffsetY, SEQ_PARAM_TEXT_SHADOW_OFFSET)

// The flags take no present bit: the track's own values decide them again at the next evaluation.
#define NODE_EFFECT_FLAG(get, set, field)                                                        \
    NODE_GETTER(get, const FontEffectParams* e = EffectsOf(n); RValue_SetReal(result, e && e->field ? 1 : 0)) \
    STRUCT_SETTER(set, TrackEvalNode, n, NodeOf,                                                  \
                  if (FontEffectParams* e = EffectsToWrite(n)) e->field = RValue_ToBool(value))
NODE_EFFECT_FLAG(GetEffectsEnabled, SetEffectsEnabled, effectsEnabled)
NODE_EFFECT_FLAG(GetGlowEnabled, SetGlowEnabled, glowEnable)
NODE_EFFECT_FLAG(GetOutlineEnabled, SetOutlineEnabled, outlineEnable)
NODE_EFFECT_FLAG(GetDropShadowEnabled, SetDropShadowEnabled, dropShadowEnable)

// A 0..1 component as a colour byte; values that are not finite or out of range keep their low
// 8 bits of the truncated product, and non-finite ones give 0.
uint32_t ComponentByte(double v) {
    // Truncation, not rounding: 0.5 gives 127.5 and so 127. Out of range, 1.5 gives 382, whose low
    // 8 bits are 126, and -0.1 gives -25, whose low 8 bits are 231.
    const double scaled = std::trunc(v * 255.0);
    // Converting a double that does not fit to int64_t is undefined, so huge magnitudes give 0 as
    // well. The limit lies below 2^53, where every whole number is still exact in a double.
    if (!std::isfinite(scaled) || std::fabs(scaled) > 9.0e15) return 0;
    return uint32_t(int64_t(scaled)) & 0xFFu;
}

// An effect colour is a colour word (red in the low byte, its top byte unused) and an alpha,
// read and written as [alpha, red, green, blue].
struct EffectColour {
    // Pointers to members let one getter and one setter serve all four effect colours; each colour
    // differs only in the fields named here. The bit is an id for MarkPresent, not a mask, and the
    // name appears only in the error text.
    uint32_t FontEffectParams::*word;
    float FontEffectParams::*alpha;
    int32_t bit;
    const char* name;
};
float EffectComponent(const FontEffectParams& e, const EffectColour& c, int32_t i) {
    if (i == 0) return e.*c.alpha;
    // Index 1 is red at shift 0, 2 is green at 8, 3 is blue at 16. The word 0x00204080 reads red
    // 128/255, green 64/255, blue 32/255. Callers must have checked i to be 0..3, as a larger one
    // would shift into the unused byte or past the word.
    return float((e.*c.word >> (8 * (i - 1))) & 0xFFu) / 255.0f;
}
void GetEffectColour(TrackEvalNode* n, const EffectColour& c, RValue* result, RValue* index) {
    const FontEffectParams* e = EffectsOf(n);
    if (HasIndex(index)) {
        // With no record the answer is 0 before the index is examined; the range test applies only
        // once there is something to read. A read without an index gives four zeros in that case.
        if (!e) return RValue_SetReal(result, 0);
        const int64_t i = IndexValue(index);
        if (i < 0 || i > 3) return Error_Report("trying to access index %d from an array with 4 elements", int32_t(i));
        return RValue_SetReal(result, EffectComponent(*e, c, int32_t(i)));
    }
    RValueArray* array = FunctionArray_Create(result, 4, nullptr);
    for (int32_t i = 0; i < 4; ++i) RValue_SetReal(&array->items[i], e ? EffectComponent(*e, c, i) : 0);
}
void SetEffectColour(TrackEvalNode* n, const EffectColour& c, RValue* value, RValue* index) {
    if (TypeOfNode(n) != SEQ_TRACK_TEXT) return;
    if (HasIndex(index)) {
        const int32_t i = RValue_ToInt32(index);
        if (i < 0 || i > 3) return Error_Report("Trying to access index %d from an array with 4 elements", i);
        // TextEffects() is called only after the index has passed, and further down only after the
        // array has, so a refused write does not create a record as a side effect.
        FontEffectParams& e = n->TextEffects();
        if (i == 0) {
            e.*c.alpha = float(RValue_ToReal(value));
        } else {
            const int shift = 8 * (i - 1);
            // Clears one byte and puts the new one in its place. Writing 0.5 at index 2 to the
            // word 0x00112233 clears 0x2200 and sets 0x7F00, giving 0x00117F33; red, blue and the
            // separate alpha stay.
            e.*c.word = (e.*c.word & ~(0xFFu << shift)) | (ComponentByte(RValue_ToReal(value)) << shift);
        }
        return MarkPresent(n, {c.bit});
    }
    uint32_t word;
    float alpha;
    if (RValue_Kind(value) == KIND_ARRAY) {
        RValueArray* array = value->arr;
        if (!array || !array->items || RValueArray_Length(array) != 4)
            return Error_Report("Invalid array passed to %s property", c.name);
        // Alpha is kept as the given real, while the three colour components are cut to bytes:
        // [0.3, 1, 0.5, 0] stores alpha 0.3 and the word 0x00007FFF.
        alpha = float(RValue_ToReal(&array->items[0]));
        word = 0;
        for (int32_t i = 1; i < 4; ++i) word |= ComponentByte(RValue_ToReal(&array->items[i])) << (8 * (i - 1));
    } else {
        // 0xAARRGGBB, all 32 bits (a 32-bit conversion would saturate any alpha above 0x7F).
        const uint32_t packed = uint32_t(RValue_ToInt64(value));
        alpha = float(double(packed >> 24) / 255.0);
        // Red and blue change places, because the packed number has blue in its low byte and the
        // stored word has red there. 0xFF112233 becomes the word 0x00332211 with alpha 1.
        word = ((packed >> 16) & 0xFFu) | (packed & 0xFF00u) | ((packed & 0xFFu) << 16);
    }
    FontEffectParams& e = n->TextEffects();
    e.*c.word = word;
    e.*c.alpha = alpha;
    MarkPresent(n, {c.bit});
}
// The getter and setter share one constant named after the getter, so both work on the same fields
// and bit.
#define NODE_EFFECT_COLOUR(get, set, wordField, alphaField, id, name)                            \
    constexpr EffectColour k##get{&FontEffectParams::wordField, &FontEffectParams::alphaField, id, name}; \
    void get(QBObjectBase* self, QBObjectBase*, RValue* result, int, RValue** args) {             \
        if (TrackEvalNode* n = NodeOf(self)) GetEffectColour(n, k##get, result, args[0]);          \
    }                                                                                              \
    void set(QBObjectBase* self, QBObjectBase*, RValue*, int, RValue** args) {                     \
        if (TrackEvalNode* n = NodeOf(self)) SetEffectColour(n, k##get, args[0], args[1]);         \
    }
NODE_EFFECT_COLOUR(GetCoreColour, SetCoreColour, coreColour, coreAlpha, SEQ_PARAM_TEXT_CORE_COLOUR, "coreColor")
NODE_EFFECT_COLOUR(GetGlowColour, SetGlowColour, glowColour, glowAlpha, SEQ_PARAM_TEXT_GLOW_COLOUR, "glowColor")
NODE_EFFECT_COLOUR(GetOutlineColour, SetOutlineColour, outlineColour, outlineAlpha, SEQ_PARAM_TEXT_OUTLINE_COLOUR,
                   "outlineColor")
NODE_EFFECT_COLOUR(GetShadowColour, SetShadowColour, dropShadowColour, dropShadowAlpha, SEQ_PARAM_TEXT_SHADOW_COLOUR,
                   "shadowColor")

const QBObjectBase::PropertyEntry kNodeRows[] = {
    {"posx", GetPosX, SetPosX},
    {"posy", GetPosY, SetPosY},
    {"rotation", GetRotation, SetRotation},
    {"scalex", GetScaleX, SetScaleX},
    {"scaley", GetScaleY, SetScaleY},
    {"xorigin", GetXOrigin, SetXOrigin},
    {"yorigin", GetYOrigin, SetYOrigin},
    {"gain", GetGain, SetGain},
    {"pitch", GetPitch, SetPitch},
    {"falloff", GetFalloff, SetFalloff},
    {"imageindex", GetImageIndex, SetImageIndex},
    {"imagespeed", GetImageSpeed, SetImageSpeed},
    {"matrix", GetMatrix, SetMatrix},
    {"colormultiply", GetMultiply, SetMultiply},
    {"colourmultiply", GetMultiply, SetMultiply},
    {"coloradd", GetAdd, SetAdd},
    {"colouradd", GetAdd, SetAdd},
    {"spriteIndex", GetSpriteIndex, nullptr},
    {"emitterIndex", GetEmitterIndex, nullptr},
    {"soundIndex", GetSoundIndex, nullptr},
    {"instanceID", GetInstanceID, nullptr},
    {"sequenceID", GetSequenceID, nullptr},
    {"sequence", GetSequence, nullptr},
    {"frameSizeX", GetFrameSizeX, SetFrameSizeX},
    {"frameSizeY", GetFrameSizeY, SetFrameSizeY},
    {"characterSpacing", GetCharacterSpacing, SetCharacterSpacing},
    {"lineSpacing", GetLineSpacing, SetLineSpacing},
    {"paragraphSpacing", GetParagraphSpacing, SetParagraphSpacing},
    {"thickness", GetThickness, SetThickness},
    {"coreColor", GetCoreColour, SetCoreColour},
    {"coreColour", GetCoreColour, SetCoreColour},
    {"glowStart", GetGlowStart, SetGlowStart},
    {"glowEnd", GetGlowEnd, SetGlowEnd},
    {"glowColor", GetGlowColour, SetGlowColour},
    {"glowColour", GetGlowColour, SetGlowColour},
    {"outlineDist", GetOutlineDist, SetOutlineDist},
    {"outlineColor", GetOutlineColour, SetOutlineColour},
    {"outlineColour", GetOutlineColour, SetOutlineColour},
    {"shadowSoftness", GetShadowSoftness, SetShadowSoftness},
    {"shadowOffsetX", GetShadowOffsetX, SetShadowOffsetX},
    {"shadowOffsetY", GetShadowOffsetY, SetShadowOffsetY},
    {"shadowColor", GetShadowColour, SetShadowColour},
    {"shadowColour", GetShadowColour, SetShadowColour},
    {"effectsEnabled", GetEffectsEnabled, SetEffectsEnabled},
    {"glowEnabled", GetGlowEnabled, SetGlowEnabled},
    {"outlineEnabled", GetOutlineEnabled, SetOutlineEnabled},
    {"dropShadowEnabled", GetDropShadowEnabled, SetDropShadowEnabled},
    {"track", GetTrack, nullptr},
    {"parent", GetParent, nullptr},
    {"activeTracks", GetActiveTracks, nullptr},
};

// Rows with nullptr for the setter are the properties that have no writer here. The color and
// colour spellings are separate rows over the same functions, so a change to one spelling's row
// has to be made to the other as well.
StructClass s_nodeClass = Class("SequenceEvalNode", "SequenceEvalNodePrototype", kNodeRows);

}  // namespace evalnode

SequenceObjectStruct* EvalNode_Struct(TrackEvalNode* node) {
    // The kind given here must be the one NodeOf tests for; with any other, every callback above
    // would take the struct for a foreign object and do nothing.
    return seqstruct::Make(node, evalnode::OBJECT_KIND_EVAL_NODE, evalnode::s_nodeClass);
}

void EvalNodes_ListGet(RValue* result, RValue* index, const EvalNodeList& nodes) {
    // Same indexing as activeTracks, over a list supplied by the caller. The list keeps owning its
    // nodes; the structs are given plain pointers to them.
    seqstruct::ListGet(result, index, int32_t(nodes.size()),
                       [&](int32_t i) { return EvalNode_Struct(nodes[size_t(i)].get()); });
}

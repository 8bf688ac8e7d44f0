// The draw state, colour and sprite drawing built-ins.
#include "Function_Graphics.h"

#include <cmath>

#include "Code_Args.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_Main.h"
#include "DirectX11/Graphics_DisplayM.h"
#include "Graphics_DrawState.h"
#include "Graphics_Primitive.h"
#include "Graphics_DrawView.h"
#include "Object_Class.h"
#include "Room_Class.h"
#include "Room_Layers.h"
#include "Sprite_Main.h"
#include "Support_Colour.h"

namespace {

// The kind is tested before the cast because a built-in can also run with a self that is not an
// instance. Null then means "no instance", and the sprite helpers below accept it.
CInstance* Self(QBObjectBase* self) {
    return self && self->m_kind == OBJECT_KIND_INSTANCE ? static_cast<CInstance*>(self) : nullptr;
}

void SetReal(RValue& result, double v) { RValue_SetReal(&result, v); }

// Returns the second half of an error message, to which ReferenceSprite adds the built-in's name,
// or null for any other sprite type.
const char* KindMessage(const CSprite* s) {
    if (s->m_type == SPRITE_VECTOR) return "not supported for vector sprites";
    if (s->m_type == SPRITE_SKELETON) return "not supported for skeleton based sprites";
    return nullptr;
}

// ---- Draw state and colours ----

void F_DrawSetColour(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) { Draw_SetColour(Arg_GetUInt32(args, 0)); }
// Keeps the low 24 bits, so a top byte in the stored colour does not reach the script: 0xFF0000FF
// is returned as 255.
void F_DrawGetColour(RValue& r, QBObjectBase*, QBObjectBase*, int, RValue*) { SetReal(r, Draw_GetColour() & 0xFFFFFFu); }
void F_DrawSetAlpha(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) { Draw_SetAlpha(Arg_GetFloat(args, 0)); }
void F_DrawGetAlpha(RValue& r, QBObjectBase*, QBObjectBase*, int, RValue*) { SetReal(r, Draw_GetAlpha()); }
void F_SetCirclePrecision(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    Draw_SetCirclePrecision(Arg_GetInt32(args, 0));
}
void F_GetCirclePrecision(RValue& r, QBObjectBase*, QBObjectBase*, int, RValue*) { SetReal(r, Draw_GetCirclePrecision()); }
void F_MakeColourRGB(RValue& r, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    SetReal(r, int32_t(Colour_MakeRGB(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2))));
}
// Red is the lowest byte, green the next and blue the third. For 0x336699 the three getters return
// 0x99 (153), 0x66 (102) and 0x33 (51).
void F_ColourGetRed(RValue& r, QBObjectBase*, QBObjectBase*, int, RValue* args) { SetReal(r, Arg_GetInt32(args, 0) & 0xFF); }
void F_ColourGetGreen(RValue& r, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    SetReal(r, (Arg_GetInt32(args, 0) >> 8) & 0xFF);
}
void F_ColourGetBlue(RValue& r, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    SetReal(r, (Arg_GetInt32(args, 0) >> 16) & 0xFF);
}
// Argument 2 is the share of the mix, narrowed to float; F_DrawHealthbar calls the same function
// with 0.5 for the midpoint.
void F_MergeColour(RValue& r, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    SetReal(r, Colour_Merge(Arg_GetUInt32(args, 0), Arg_GetUInt32(args, 1), float(Arg_GetReal(args, 2))));
}
// Goes through HSVColour, the type whose members the hue, saturation and value getters below read
// after converting the other way.
void F_MakeColourHSV(RValue& r, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    HSVColour hsv;
    hsv.Set(float(Arg_GetReal(args, 0)), float(Arg_GetReal(args, 1)), float(Arg_GetReal(args, 2)));
    SetReal(r, hsv.ToRGB());
}
void F_ColourGetHue(RValue& r, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    SetReal(r, Colour_RGBToHSV(Arg_GetUInt32(args, 0)).hue);
}
void F_ColourGetSaturation(RValue& r, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    SetReal(r, Colour_RGBToHSV(Arg_GetUInt32(args, 0)).saturation);
}
void F_ColourGetValue(RValue& r, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    SetReal(r, Colour_RGBToHSV(Arg_GetUInt32(args, 0)).value);
}
void F_CornerId(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) { Draw_State().cornerId = Arg_GetBool(args, 0); }
// Unlike the neighbouring setters this one also writes a result, -1 whatever was set; the setting
// itself is read with the getter below.
void F_SkeletonBlend(RValue& r, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    Draw_State().skeletonBlendModes = Arg_GetBool(args, 0);
    SetReal(r, -1);
}
void F_GetSkeletonBlend(RValue& r, QBObjectBase*, QBObjectBase*, int, RValue*) {
    SetReal(r, Draw_State().skeletonBlendModes ? 1 : 0);
}
void F_SwfAA(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) { Draw_State().swfAA = Arg_GetBool(args, 0); }
void F_SetSwfAALevel(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    const float level = Arg_GetFloat(args, 0);
    // Written as !(level > 0) so that NaN also ends at 0, since every comparison with NaN is
    // false. -0.5 gives 0, 0.25 stays and 3 gives 1.
    Draw_State().swfAALevel = !(level > 0) ? 0.0f : level > 1 ? 1.0f : level;
}
void F_GetSwfAALevel(RValue& r, QBObjectBase*, QBObjectBase*, int, RValue*) { SetReal(r, Draw_State().swfAALevel); }

// ---- Sprites ----

// subimg within 0.00001 of -1 asks for the instance's image index.
float SubimgOrImage(float subimg, const CInstance* self) {
    // The tolerance absorbs float error in a computed -1. The image index comes back with its
    // fraction, other values such as -0.9 pass through, and without an instance so does -1.
    if (std::fabs(subimg + 1.0f) < 0.00001f && self) return self->GetImageIndex();
    return subimg;
}
// The integer counterpart: the test is exact and the image index is floored, so 2.7 draws frame 2.
int32_t FrameOrImage(int32_t subimg, const CInstance* self) {
    if (subimg == -1 && self) return int32_t(std::floor(self->GetImageIndex()));
    return subimg;
}

// Integer-read sprites (draw_sprite, draw_sprite_ext).
const CSprite* IntegerSprite(const RValue* args, int32_t* index) {
    *index = Arg_GetInt32(args, 0);
    // index is written before the checks, so it holds the requested number even when null is
    // returned. A sprite that does not exist and one that exists but cannot be fetched raise
    // different messages.
    if (!Sprite_Exists(*index)) {
        Error_Report("Trying to draw non-existing sprite.");
        return nullptr;
    }
    const CSprite* s = Sprite_Get(*index);
    if (!s) Error_Report("Unable to render sprite %d\n", *index);
    return s;
}

// Reference-read sprites; kinds: refuse vector and skeleton sprites with the built-in's message.
const CSprite* ReferenceSprite(const RValue* args, const char* name, bool refuseKinds, bool unableMessage) {
    // Reads a typed sprite reference, where IntegerSprite above takes the argument as a plain
    // int32.
    const int32_t index = Arg_GetRefIndex(args, 0, REF_SPRITE, Sprite_Count(), nullptr, true, false);
    if (!Sprite_Exists(index)) {
        Error_Report("Trying to draw non-existing sprite.");
        return nullptr;
    }
    const CSprite* s = Sprite_Get(index);
    if (!s) {
        // Only the stretched and tiled built-ins ask for this message; for the others a failed
        // fetch ends the draw without one.
        if (unableMessage) Error_Report("Unable to render sprite %d\n", index);
        return nullptr;
    }
    // With refuseKinds set, vector and skeleton sprites both end here. Without it a vector sprite
    // goes through silently, while a skeleton sprite is reported and still handed back to the
    // caller.
    if (const char* why = KindMessage(s)) {
        if (refuseKinds) {
            Error_Report("%s: %s", name, why);
            return nullptr;
        }
        if (s->m_type == SPRITE_SKELETON) Error_Report("%s: %s", name, why);
    }
    return s;
}

// The short form: DrawSimple gets only the frame and position. The frame stays a float, so the
// fraction of the image index is passed on.
void F_DrawSprite(RValue&, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    int32_t index;
    if (const CSprite* s = IntegerSprite(args, &index))
        s->DrawSimple(SubimgOrImage(Arg_GetFloat(args, 1), Self(self)), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3));
}

// The instance is offered to the skeleton code only when the sprite being drawn is its own: an
// instance with sprite 12 that draws sprite 7 leaves the global null for that draw.
void DrawExtWithSkeleton(CInstance* self, const CSprite* s, int32_t index, float subimg, float x, float y, float xs,
                         float ys, float angle, uint32_t colour, float alpha) {
    // The earlier value is put back after the draw, so a draw nested inside another does not take
    // away the outer one's instance.
    CInstance* saved = g_SkeletonDrawInstance;
    g_SkeletonDrawInstance = self && self->m_spriteIndex == index ? self : nullptr;
    s->Draw(subimg, x, y, xs, ys, angle, colour, alpha);
    g_SkeletonDrawInstance = saved;
}

// Scales are arguments 4 and 5, the angle 6, the colour 7 and the alpha 8. The index is passed
// along as well, because DrawExtWithSkeleton compares it with the instance's own sprite.
void F_DrawSpriteExt(RValue&, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    int32_t index;
    const CSprite* s = IntegerSprite(args, &index);
    if (!s) return;
    DrawExtWithSkeleton(Self(self), s, index, SubimgOrImage(Arg_GetFloat(args, 1), Self(self)), Arg_GetFloat(args, 2),
                        Arg_GetFloat(args, 3), Arg_GetFloat(args, 4), Arg_GetFloat(args, 5), Arg_GetFloat(args, 6),
                        Arg_GetUInt32(args, 7), Arg_GetFloat(args, 8));
}

void F_DrawSpritePart(RValue&, QBObjectBase* self, QBObjectBase*, int argc, RValue* args) {
    // Both part built-ins are registered with this callback, with 8 and 12 arguments, and the
    // count alone tells them apart. It also picks the name shown in errors.
    const bool ext = argc >= 12;
    const CSprite* s = ReferenceSprite(args, ext ? "draw_sprite_part_ext" : "draw_sprite_part", true, false);
    if (!s) return;
    const int32_t frame = FrameOrImage(Arg_GetInt32(args, 1), Self(self));
    const float xs = ext ? Arg_GetFloat(args, 8) : 1.0f, ys = ext ? Arg_GetFloat(args, 9) : 1.0f;
    // The short form draws in plain white at scale 1 with the current draw alpha; the long form
    // brings its own alpha and leaves the draw state's out.
    const uint32_t colour = ext ? Arg_GetUInt32(args, 10) : 0xFFFFFFu;
    const float alpha = ext ? Arg_GetFloat(args, 11) : Draw_GetAlpha();
    s->DrawPart(frame, Arg_GetFloat(args, 2), Arg_GetFloat(args, 3), Arg_GetFloat(args, 4), Arg_GetFloat(args, 5),
                Arg_GetFloat(args, 6), Arg_GetFloat(args, 7), xs, ys, colour, alpha);
}

// The source rectangle is at 2 to 5, the position at 6 and 7, the scales at 8 and 9 and the angle
// at 10. Then come one colour for each corner, 11 to 14, and the alpha.
void F_DrawSpriteGeneral(RValue&, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    const CSprite* s = ReferenceSprite(args, "draw_sprite_general", true, false);
    if (!s) return;
    s->DrawGeneral(FrameOrImage(Arg_GetInt32(args, 1), Self(self)), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3),
                   Arg_GetFloat(args, 4), Arg_GetFloat(args, 5), Arg_GetFloat(args, 6), Arg_GetFloat(args, 7),
                   Arg_GetFloat(args, 8), Arg_GetFloat(args, 9), Arg_GetFloat(args, 10), Arg_GetUInt32(args, 11),
                   Arg_GetUInt32(args, 12), Arg_GetUInt32(args, 13), Arg_GetUInt32(args, 14), Arg_GetFloat(args, 15));
}

// Here the count that marks the ext form is 8 against 6. Vector sprites are accepted, unlike in
// the part and general forms, and the target size takes the place of a scale.
void F_DrawSpriteStretched(RValue&, QBObjectBase* self, QBObjectBase*, int argc, RValue* args) {
    const bool ext = argc >= 8;
    const CSprite* s = ReferenceSprite(args, ext ? "draw_sprite_stretched_ext" : "draw_sprite_stretched", false, true);
    if (!s) return;
    s->DrawStretched(FrameOrImage(Arg_GetInt32(args, 1), Self(self)), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3),
                     Arg_GetFloat(args, 4), Arg_GetFloat(args, 5), ext ? Arg_GetUInt32(args, 6) : 0xFFFFFFu,
                     ext ? Arg_GetFloat(args, 7) : Draw_GetAlpha());
}

void F_DrawSpriteTiled(RValue&, QBObjectBase* self, QBObjectBase*, int argc, RValue* args) {
    // The room gives the area to fill, so it is looked up first; without a current room the call
    // ends before the sprite argument is even read, and no error is raised.
    CRoom* room = Layer_Services().currentRoom();
    if (!room) return;
    const bool ext = argc >= 8;
    const CSprite* s = ReferenceSprite(args, ext ? "draw_sprite_tiled_ext" : "draw_sprite_tiled", false, true);
    if (!s) return;
    // The short form has 4 arguments and uses scale 1, white and the current draw alpha. The
    // room's width and height are handed on as floats to bound the tiling.
    s->DrawTiled(FrameOrImage(Arg_GetInt32(args, 1), Self(self)), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3),
                 ext ? Arg_GetFloat(args, 4) : 1.0f, ext ? Arg_GetFloat(args, 5) : 1.0f, true, true, 0, 0,
                 float(room->width), float(room->height), ext ? Arg_GetUInt32(args, 6) : 0xFFFFFFu,
                 ext ? Arg_GetFloat(args, 7) : Draw_GetAlpha());
}

void F_DrawSpritePos(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    const CSprite* s = ReferenceSprite(args, "draw_sprite_pos", true, false);
    if (!s) return;
    // The frame goes in as given: -1 is not replaced by the instance's image index, as it is in
    // the other sprite built-ins. Arguments 2 to 9 are the x and y of four corners, and 10 is the
    // alpha.
    s->DrawPos(Arg_GetInt32(args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3), Arg_GetFloat(args, 4),
               Arg_GetFloat(args, 5), Arg_GetFloat(args, 6), Arg_GetFloat(args, 7), Arg_GetFloat(args, 8),
               Arg_GetFloat(args, 9), 0xFFFFFFFFu, Arg_GetFloat(args, 10));
}

// Checks the context and the sprite before handing over. Draw_Self would return silently for a
// null instance, so the message about the calling context has to come from here.
void F_DrawSelf(RValue&, QBObjectBase* self, QBObjectBase*, int, RValue*) {
    CInstance* inst = Self(self);
    if (!inst) return Error_Report("draw_self() must be called in an instance context");
    if (!Sprite_Exists(inst->m_spriteIndex)) return Error_Report("Trying to draw non-existing sprite.");
    Draw_Self(inst);
}

// ---- Shapes and script primitives ----

#define BUILTIN(name) void name(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* a)
// F, U and B read a float, an unsigned colour and a flag, so each built-in below is little more
// than its argument layout.
float F(const RValue* a, int n) { return Arg_GetFloat(a, n); }
uint32_t U(const RValue* a, int n) { return Arg_GetUInt32(a, n); }
bool B(const RValue* a, int n) { return Arg_GetBool(a, n); }
// The forms whose outline is a number: on only when it is above 0.
bool Positive(const RValue* a, int n) { return Arg_GetReal(a, n) > 0; }

// The forms without colour arguments pass none on; the Colour forms take theirs after the
// coordinates and, where there is one, the line width.
BUILTIN(F_DrawPoint) { Draw_Point(F(a, 0), F(a, 1)); }
BUILTIN(F_DrawPointColour) { Draw_PointColour(F(a, 0), F(a, 1), U(a, 2)); }
BUILTIN(F_DrawLine) { Draw_Line(F(a, 0), F(a, 1), F(a, 2), F(a, 3)); }
BUILTIN(F_DrawLineColour) { Draw_LineColour(F(a, 0), F(a, 1), F(a, 2), F(a, 3), U(a, 4), U(a, 5)); }
BUILTIN(F_DrawLineWidth) { Draw_LineWidth(F(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4)); }
BUILTIN(F_DrawLineWidthColour) {
    Draw_LineWidthColour(F(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4), U(a, 5), U(a, 6));
}
BUILTIN(F_DrawRectangle) { Draw_Rectangle(F(a, 0), F(a, 1), F(a, 2), F(a, 3), B(a, 4)); }
BUILTIN(F_DrawRectangleColour) {
    Draw_RectangleColour(F(a, 0), F(a, 1), F(a, 2), F(a, 3), U(a, 4), U(a, 5), U(a, 6), U(a, 7), B(a, 8));
}
// The corner radii are fixed at 10 by 10; the ext form takes them from arguments 4 and 5 and the
// outline moves to 6. Since the outline is read with Positive, 0.3 asks for an outline while 0 and
// -1 give a filled shape.
BUILTIN(F_DrawRoundRect) { Draw_RoundRect(F(a, 0), F(a, 1), F(a, 2), F(a, 3), 10, 10, Positive(a, 4)); }
BUILTIN(F_DrawRoundRectExt) { Draw_RoundRect(F(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), Positive(a, 6)); }
// This form reads its outline with B and not with Positive, so the two families must not be merged
// without checking how they treat small and negative numbers.
BUILTIN(F_DrawRoundRectColour) {
    Draw_RoundRectColour(F(a, 0), F(a, 1), F(a, 2), F(a, 3), 10, 10, U(a, 4), U(a, 5), B(a, 6));
}
BUILTIN(F_DrawRoundRectColourExt) {
    Draw_RoundRectColour(F(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), U(a, 6), U(a, 7), B(a, 8));
}
BUILTIN(F_DrawCircle) { Draw_Circle(F(a, 0), F(a, 1), F(a, 2), B(a, 3)); }
// Two colours, for the centre and for the edge; the ellipse form below takes its pair the same
// way.
BUILTIN(F_DrawCircleColour) { Draw_CircleColour(F(a, 0), F(a, 1), F(a, 2), U(a, 3), U(a, 4), B(a, 5)); }
BUILTIN(F_DrawEllipse) { Draw_Ellipse(F(a, 0), F(a, 1), F(a, 2), F(a, 3), B(a, 4)); }
BUILTIN(F_DrawEllipseColour) { Draw_EllipseColour(F(a, 0), F(a, 1), F(a, 2), F(a, 3), U(a, 4), U(a, 5), B(a, 6)); }
BUILTIN(F_DrawTriangle) { Draw_Triangle(F(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), Positive(a, 6)); }
// One colour for each corner, in the order of the three points.
BUILTIN(F_DrawTriangleColour) {
    Draw_TriangleColour(F(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), U(a, 6), U(a, 7), U(a, 8), B(a, 9));
}
BUILTIN(F_DrawArrow) { Draw_Arrow(F(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4)); }
BUILTIN(F_DrawButton) { Draw_Button(F(a, 0), F(a, 1), F(a, 2), F(a, 3), B(a, 4)); }
BUILTIN(F_DrawHealthbar) {
    // The bar has three colours but scripts give only the two ends; the middle one is the even mix
    // of both. Argument 5 is the back colour, 8 the direction, and 9 and 10 switch the back and
    // the border.
    const uint32_t low = U(a, 6), high = U(a, 7);
    Draw_Healthbar(F(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4), U(a, 5), low, Colour_Merge(low, high, 0.5), high,
                   Arg_GetInt32(a, 8), B(a, 9), B(a, 10));
}
// The top byte is forced to 255, so this form clears to an opaque colour: 0x0000FF becomes
// 0xFF0000FF. The alpha form below takes the opacity as its own argument.
BUILTIN(F_DrawClear) { Draw_Clear(U(a, 0) | 0xFF000000u); }
BUILTIN(F_DrawClearAlpha) { Draw_ClearAlpha(U(a, 0), F(a, 1)); }
// -1 stands for no texture; apart from that it is the same call as the textured form.
BUILTIN(F_DrawPrimitiveBegin) { Draw_PrimitiveBegin(Arg_GetInt32(a, 0), -1); }
// The texture may arrive as a pointer or as a number and both travel as a double, which carries
// whole numbers up to 2^53 unchanged.
BUILTIN(F_DrawPrimitiveBeginTexture) { Draw_PrimitiveBegin(Arg_GetInt32(a, 0), double(Arg_GetPtrOrNumber(a, 1))); }
// The vertex built-ins carry no reference to a primitive. They add to the one that was begun, so
// scripts call begin, then the vertices, then end.
BUILTIN(F_DrawVertex) { Draw_Vertex(F(a, 0), F(a, 1)); }
BUILTIN(F_DrawVertexColour) { Draw_VertexColour(F(a, 0), F(a, 1), U(a, 2), F(a, 3)); }
BUILTIN(F_DrawVertexTexture) { Draw_VertexTexture(F(a, 0), F(a, 1), F(a, 2), F(a, 3)); }
BUILTIN(F_DrawVertexTextureColour) { Draw_VertexTextureColour(F(a, 0), F(a, 1), F(a, 2), F(a, 3), U(a, 4), F(a, 5)); }
// Written out in full because it takes no arguments; the BUILTIN macro would name a parameter that
// is not used.
void F_DrawPrimitiveEnd(RValue&, QBObjectBase*, QBObjectBase*, int, RValue*) { Draw_PrimitiveEnd(); }
#undef BUILTIN

// A row binds a script name to its callback and argument count. Callbacks shared by a plain and an
// ext name, such as F_DrawSpritePart, tell the two apart by that count, so it must agree with the
// limit they test.
struct Registration {
    const char* name;
    BuiltinCallback callback;
    int argc;
};

constexpr Registration kGraphicFunctions[] = {
    {"draw_set_color", F_DrawSetColour, 1},
    {"draw_set_colour", F_DrawSetColour, 1},
    {"draw_set_alpha", F_DrawSetAlpha, 1},
    {"draw_get_color", F_DrawGetColour, 0},
    {"draw_get_colour", F_DrawGetColour, 0},
    {"draw_get_alpha", F_DrawGetAlpha, 0},
    {"make_color_rgb", F_MakeColourRGB, 3},
    {"make_colour_rgb", F_MakeColourRGB, 3},
    {"make_color_hsv", F_MakeColourHSV, 3},
    {"make_colour_hsv", F_MakeColourHSV, 3},
    {"color_get_red", F_ColourGetRed, 1},
    {"colour_get_red", F_ColourGetRed, 1},
    {"color_get_green", F_ColourGetGreen, 1},
    {"colour_get_green", F_ColourGetGreen, 1},
    {"color_get_blue", F_ColourGetBlue, 1},
    {"colour_get_blue", F_ColourGetBlue, 1},
    {"color_get_hue", F_ColourGetHue, 1},
    {"colour_get_hue", F_ColourGetHue, 1},
    {"color_get_saturation", F_ColourGetSaturation, 1},
    {"colour_get_saturation", F_ColourGetSaturation, 1},
    {"color_get_value", F_ColourGetValue, 1},
    {"colour_get_value", F_ColourGetValue, 1},
    {"merge_color", F_MergeColour, 3},
    {"merge_colour", F_MergeColour, 3},
    {"draw_get_circle_precision", F_GetCirclePrecision, 0},
    {"draw_set_circle_precision", F_SetCirclePrecision, 1},
    {"draw_self", F_DrawSelf, 0},
    {"draw_sprite", F_DrawSprite, 4},
    {"draw_sprite_ext", F_DrawSpriteExt, 9},
    {"draw_sprite_pos", F_DrawSpritePos, 11},
    {"draw_sprite_stretched", F_DrawSpriteStretched, 6},
    {"draw_sprite_stretched_ext", F_DrawSpriteStretched, 8},
    {"draw_sprite_part", F_DrawSpritePart, 8},
    {"draw_sprite_part_ext", F_DrawSpritePart, 12},
    {"draw_sprite_general", F_DrawSpriteGeneral, 16},
    {"draw_sprite_tiled", F_DrawSpriteTiled, 4},
    {"draw_sprite_tiled_ext", F_DrawSpriteTiled, 8},
    {"shader_enable_corner_id", F_CornerId, 1},
    {"draw_enable_skeleton_blendmodes", F_SkeletonBlend, 1},
    {"draw_get_enable_skeleton_blendmodes", F_GetSkeletonBlend, 0},
    {"draw_enable_swf_aa", F_SwfAA, 1},
    {"draw_set_swf_aa_level", F_SetSwfAALevel, 1},
    {"draw_get_swf_aa_level", F_GetSwfAALevel, 0},
    {"draw_point", F_DrawPoint, 2},
    {"draw_line", F_DrawLine, 4},
    {"draw_line_width", F_DrawLineWidth, 5},
    {"draw_rectangle", F_DrawRectangle, 5},
    {"draw_roundrect", F_DrawRoundRect, 5},
    {"draw_roundrect_ext", F_DrawRoundRectExt, 7},
    {"draw_circle", F_DrawCircle, 4},
    {"draw_ellipse", F_DrawEllipse, 5},
    {"draw_triangle", F_DrawTriangle, 7},
    {"draw_arrow", F_DrawArrow, 5},
    {"draw_button", F_DrawButton, 5},
    {"draw_healthbar", F_DrawHealthbar, 11},
    {"draw_clear", F_DrawClear, 1},
    {"draw_clear_alpha", F_DrawClearAlpha, 2},
    {"draw_primitive_begin", F_DrawPrimitiveBegin, 1},
    {"draw_primitive_begin_texture", F_DrawPrimitiveBeginTexture, 2},
    {"draw_vertex", F_DrawVertex, 2},
    {"draw_vertex_texture", F_DrawVertexTexture, 4},
    {"draw_primitive_end", F_DrawPrimitiveEnd, 0},
    {"draw_point_colour", F_DrawPointColour, 3},
    {"draw_point_color", F_DrawPointColour, 3},
    {"draw_line_colour", F_DrawLineColour, 6},
    {"draw_line_color", F_DrawLineColour, 6},
    {"draw_line_width_colour", F_DrawLineWidthColour, 7},
    {"draw_line_width_color", F_DrawLineWidthColour, 7},
    {"draw_rectangle_colour", F_DrawRectangleColour, 9},
    {"draw_rectangle_color", F_DrawRectangleColour, 9},
    {"draw_roundrect_colour", F_DrawRoundRectColour, 7},
    {"draw_roundrect_color", F_DrawRoundRectColour, 7},
    {"draw_roundrect_colour_ext", F_DrawRoundRectColourExt, 9},
    {"draw_roundrect_color_ext", F_DrawRoundRectColourExt, 9},
    {"draw_circle_colour", F_DrawCircleColour, 6},
    {"draw_circle_color", F_DrawCircleColour, 6},
    {"draw_ellipse_colour", F_DrawEllipseColour, 7},
    {"draw_ellipse_color", F_DrawEllipseColour, 7},
    {"draw_triangle_colour", F_DrawTriangleColour, 10},
    {"draw_triangle_color", F_DrawTriangleColour, 10},
    {"draw_vertex_colour", F_DrawVertexColour, 4},
    {"draw_vertex_color", F_DrawVertexColour, 4},
    {"draw_vertex_texture_colour", F_DrawVertexTextureColour, 6},
    {"draw_vertex_texture_color", F_DrawVertexTextureColour, 6},
};


}  // namespace

void Draw_Sprite(CInstance* self, int32_t sprite, float subimg, float x, float y) {
    if (subimg < 0 && self) subimg = std::trunc(self->GetImageIndex());
    const CSprite* s = Sprite_Get(sprite);
    if (!s) return Error_Report("Unable to render sprite %d\n", sprite);
    s->DrawSimple(subimg, x, y);
}

// Follows the same frame rule as Draw_Sprite and shares the skeleton handling with
// draw_sprite_ext.
void Draw_SpriteExt(CInstance* self, int32_t sprite, float subimg, float x, float y, float xscale, float yscale,
                    float angle, uint32_t colour, float alpha) {
    if (subimg < 0 && self) subimg = std::trunc(self->GetImageIndex());
    const CSprite* s = Sprite_Get(sprite);
    if (!s) return Error_Report("Unable to render sprite %d\n", sprite);
    // The colour is cut to its low 24 bits, so a top byte in it has no effect; opacity comes from
    // alpha alone.
    DrawExtWithSkeleton(self, s, sprite, subimg, x, y, xscale, yscale, angle, colour & 0xFFFFFFu, alpha);
}

void Draw_SpritePart(CInstance* self, int32_t sprite, int32_t subimg, float left, float top, float width, float height,
                     float x, float y) {
    // DrawPart takes a whole frame number, so the truncated image index is cast. Without an
    // instance a negative subimg is passed on unchanged.
    if (subimg < 0 && self) subimg = int32_t(std::trunc(self->GetImageIndex()));
    const CSprite* s = Sprite_Get(sprite);
    if (!s) return Error_Report("Unable to render sprite %d\n", sprite);
    // Scale 1, white and the current draw alpha, the same defaults as the eight-argument
    // draw_sprite_part.
    s->DrawPart(subimg, left, top, width, height, x, y, 1, 1, 0xFFFFFFu, Draw_GetAlpha());
}

// Draws the instance with its own position, scale, angle, blend and alpha. A null instance is
// ignored without a message, while a missing sprite is reported.
void Draw_Self(CInstance* self) {
    if (!self) return;
    const CSprite* s = Sprite_Get(self->m_spriteIndex);
    if (!s) return Error_Report("Unable to render sprite %d\n", self->m_spriteIndex);
    // Set only once the sprite has been found, so the early returns above leave the global alone.
    // No comparison of sprite numbers is needed, since the sprite is the instance's own.
    g_SkeletonDrawInstance = self;
    s->Draw(self->GetImageIndex(), self->m_x, self->m_y, self->m_imageXScale, self->m_imageYScale, self->m_imageAngle,
            self->m_imageBlend, self->GetImageAlpha());
    g_SkeletonDrawInstance = nullptr;
}

// Also registers the texture built-ins, so whoever calls this gets both groups and need not call
// InitFunctions_Texture as well.
void InitFunctions_Graphic() {
    for (const Registration& r : kGraphicFunctions) Function_Add(r.name, r.callback, r.argc, false);
    InitFunctions_Texture();
}

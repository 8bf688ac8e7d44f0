/*
 * Lets scripts build vertex formats step by step, delete them and read their layout back. A script
 * calls begin, adds elements in order and then calls end, which hands back a reference to the
 * finished format. The description under construction is kept by the vertex format layer, not
 * here, so the adds return no value and depend on the calls made before them. That layer answers
 * failures with a message text, and the wrappers pass it to the error report.
 */
#include "Function_VertexFormat.h"

#include "Code_Args.h"
#include "Code_Array.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_JS.h"
#include "Code_Main.h"
#include "Code_Object.h"
#include "Function_Args.h"
#include "VertexFormat.h"

#include <string>

namespace {

// The text goes in as an argument of "%s", so a percent sign inside the message is printed and not
// taken as a format code.
void ReportIfFailed(bool ok, const std::string& error) {
    if (!ok) Error_Report("%s", error.c_str());
}

void F_VertexFormatBegin(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue*) {
    // Begin yields no handle, so the result is -1 whether or not it succeeds; the reference comes
    // from the matching end.
    RValue_SetReal(&result, -1);
    std::string error;
    ReportIfFailed(VertexFormat_Begin(argc, error), error);
}

void F_VertexFormatDelete(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    VertexFormat_Delete(Arg_GetUInt32(args, 0));
}

void F_VertexFormatEnd(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue*) {
    std::string error;
    VertexFormat* format = VertexFormat_End(error);
    // Leaves before the result is touched, so a failed end does not produce a reference.
    if (!format) return Error_Report("%s", error.c_str());
    RValue_Free(&result);
    // The reference combines the type tag with the format's id, which vertex_begin and the copy
    // functions later use to look the format up.
    result.i64 = Ref_Make(REF_VERTEX_FORMAT, format->id);
    result.flags = 0;
    result.kind = KIND_REF;
}

// One named add: the element's type and usage, and the name its messages carry (an alias
// reports under the name it stands for).
template <int32_t Type, int32_t Usage>
void AddNamed(const char* name) {
    std::string error;
    ReportIfFailed(VertexFormat_AddNamed(name, Type, Usage, error), error);
}
void F_AddPosition(RValue&, QBObjectBase*, QBObjectBase*, int, RValue*) {
    AddNamed<VET_FLOAT2, VU_POSITION>("vertex_format_add_position");
}
void F_AddPosition3D(RValue&, QBObjectBase*, QBObjectBase*, int, RValue*) {
    AddNamed<VET_FLOAT3, VU_POSITION>("vertex_format_add_position_3d");
}
void F_AddColour(RValue&, QBObjectBase*, QBObjectBase*, int, RValue*) {
    AddNamed<VET_COLOUR, VU_COLOR>("vertex_format_add_colour");
}
void F_AddNormal(RValue&, QBObjectBase*, QBObjectBase*, int, RValue*) {
    AddNamed<VET_FLOAT3, VU_NORMAL>("vertex_format_add_normal");
}
void F_AddTexcoord(RValue&, QBObjectBase*, QBObjectBase*, int, RValue*) {
    AddNamed<VET_FLOAT2, VU_TEXCOORD>("vertex_format_add_textcoord");
}

// The one add whose two numbers come from the script; they are passed on as given, and a refusal
// comes back as an error text.
void F_AddCustom(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    std::string error;
    ReportIfFailed(VertexFormat_AddCustom(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), error), error);
}

// A new ordinary struct in out.
QBObjectBase* NewStruct(RValue* out) {
    // A local RValue starts with no defined contents, so it is set to undefined before the object
    // is created in it. The returned pointer belongs to out and is usable while out holds the
    // object.
    RValue_InitUndefined(out);
    out->flags = 0;
    JS_NewObject(out);
    return out->obj;
}

void F_VertexFormatGetInfo(RValue& result, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    const auto id = static_cast<uint32_t>(Arg_GetRef(args, 0, REF_VERTEX_FORMAT, false));
    const VertexFormat* format = VertexFormat_Find(id);
    // An unknown format leaves the result as it arrived, without a report.
    if (!format) return;
    RValue info;
    QBObjectBase* infoObject = NewStruct(&info);
    infoObject->AddReal("stride", format->stride);
    infoObject->AddReal("num_elements", format->numElements);
    RValue elements{};
    RValue_InitUndefined(&elements);
    RValueArray* array = FunctionArray_Create(&elements, format->numElements, self);
    // Describes the elements in the order they have in the format, so the array index matches the
    // element's position.
    for (int32_t i = 0; i < format->numElements; ++i) {
        const VertexFormatElement& e = format->elements[i];
        RValue element;
        QBObjectBase* elementObject = NewStruct(&element);
        elementObject->AddReal("usage", e.usage);
        elementObject->AddReal("type", e.type);
        elementObject->AddReal("size", VertexFormat_TypeSize(e.type));
        elementObject->AddReal("offset", e.offset);
        RValue* item = RValueArray_Item(array, i);
        // The cell's old value is released before the copy, and the local struct is released after
        // it, so no value is left behind in either place.
        RValue_Free(item);
        RValue_Copy(item, &element);
        RValue_Free(&element);
    }
    // The array is attached only after it has been filled; the local handle is then released, as
    // the struct now carries it.
    infoObject->AddValue("elements", &elements);
    RValue_Free(&elements);
    RValue_Free(&result);
    RValue_Copy(&result, &info);
    RValue_Free(&info);
}

}  // namespace

// Both spellings of colour and of texcoord bind to one function each, so either name builds the
// same element.
void Function_RegisterVertexFormats() {
    Function_Add("vertex_format_begin", F_VertexFormatBegin, 0, false);
    Function_Add("vertex_format_delete", F_VertexFormatDelete, 1, false);
    Function_Add("vertex_format_end", F_VertexFormatEnd, 0, false);
    Function_Add("vertex_format_add_position", F_AddPosition, 0, false);
    Function_Add("vertex_format_add_position_3d", F_AddPosition3D, 0, false);
    Function_Add("vertex_format_add_colour", F_AddColour, 0, false);
    Function_Add("vertex_format_add_color", F_AddColour, 0, false);
    Function_Add("vertex_format_add_normal", F_AddNormal, 0, false);
    Function_Add("vertex_format_add_textcoord", F_AddTexcoord, 0, false);
    Function_Add("vertex_format_add_texcoord", F_AddTexcoord, 0, false);
    Function_Add("vertex_format_add_custom", F_AddCustom, 2, false);
    Function_Add("vertex_format_get_info", F_VertexFormatGetInfo, 1, false);
}

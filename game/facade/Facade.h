// The one layer game code is written in: events and scripts under their exported names, the
// call frame, typed built-in instance variables, user variables and globals by resolved
// slot, `with` as a scoped loop, built-ins by resolved index and direct script calls.
// See README.md beside this file. Include it last: it defines the macro L.
#pragma once

#include "Code_Function.h"
#include "Code_Object.h"
#include "Facade_Value.h"
#include "Game_Load.h"
#include "Object_Class.h"
#include "Object_Main.h"
#include "Object_With.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace txl {

// ---- Name records --------------------------------------------------------------------------

// A variable name of the game code; its id is resolved at start-up. Each one joins the table
// of variable records the runner resolves.
struct VariableName : VariableNameRecord {
    explicit VariableName(const char* text);
};
// A function the game code calls by id (a built-in, resolved at start-up).
struct FunctionName : FunctionNameRecord {
    explicit FunctionName(const char* text);
};

// ---- The registry of compiled functions -----------------------------------------------------

// Every event and script joins it under its exported name at static initialisation.
struct Registration {
    Registration(const char* name, void (*function)());
};

// The compiled functions in code-index order (sorted by name, so the order never depends on
// the order of static initialisation), the name records, and the code index of a name (-1).
const std::vector<CompiledFunctionEntry>& CompiledFunctions();
int32_t CodeIndexOf(const char* exportedName);
const std::vector<VariableNameRecord*>& VariableRecords();  // without the null end
const std::vector<FunctionNameRecord*>& FunctionRecords();

// Hands the registry and the name records to the runner (g_CompiledCode and the loader's
// compiled-code service), and wraps the script preparation step so the game refuses to run
// while a name is unresolved.
void Install();
// False, listing each unresolved name on the console, while any record has no id.
bool CheckNames();

// ---- Call frames ------------------------------------------------------------------------------

// The entry of an event or script: the runtime's frame (name, line, current self) plus the
// other instance, which built-in calls pass on. Every exit restores both.
class Frame {
public:
    Frame(const char* name, QBObjectBase* self, QBObjectBase* other);
    ~Frame();
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;
    static QBObjectBase* Other();

private:
    CompiledFunctionScope m_scope;
    QBObjectBase* m_savedOther;
};

// ---- Variables --------------------------------------------------------------------------------

// A variable cell of one object by id: reads through the prototype chain, writes its own cell.
class Member {
public:
    Member(QBObjectBase* object, int32_t id) : m_object(object), m_id(id) {}
    operator Value() const { return Get(); }
    Value Get() const;
    Member& operator=(const Value& v);
    Member& operator=(const Member& m) { return *this = m.Get(); }
    Member& operator+=(const Value& v) { return *this = Get() + v; }
    Member& operator-=(const Value& v) { return *this = Get() - v; }
    Member& operator*=(const Value& v) { return *this = Get() * v; }
    Member& operator/=(const Value& v) { return *this = Get() / v; }

private:
    QBObjectBase* m_object;
    int32_t m_id;
};

class Instance;

// One built-in instance variable: Traits::Get(instance) and Traits::Set(instance, value), the
// setter keeping the instance's dependent state (bounding box, collision index) consistent.
template <typename Traits>
class Field {
public:
    explicit Field(const Instance* owner) : m_owner(owner) {}
    Field(const Field&) = delete;
    operator Value() const { return Value(double(Traits::Get(Target()))); }
    auto get() const { return Traits::Get(Target()); }
    Field& operator=(const Value& v) {
        Traits::Set(Target(), v);
        return *this;
    }
    Field& operator=(const Field& f) { return *this = Value(f); }
    Field& operator+=(const Value& v) { return *this = Value(*this) + v; }
    Field& operator-=(const Value& v) { return *this = Value(*this) - v; }
    Field& operator*=(const Value& v) { return *this = Value(*this) * v; }
    Field& operator/=(const Value& v) { return *this = Value(*this) / v; }

private:
    CInstance* Target() const;
    const Instance* m_owner;
};

// Field traits: a float field stored through a setter, or directly.
#define TXL_FIELD_TRAITS(Name, Type, GetExpr, SetStmt)                           \
    struct Name {                                                                \
        static Type Get(CInstance* i) { return GetExpr; }                       \
        static void Set(CInstance* i, const Value& v) { SetStmt; }              \
    };
namespace field {
TXL_FIELD_TRAITS(X, float, i->m_x, i->SetPosition(float(v.Real()), i->m_y))
TXL_FIELD_TRAITS(Y, float, i->m_y, i->SetPosition(i->m_x, float(v.Real())))
TXL_FIELD_TRAITS(XStart, float, i->m_xStart, i->m_xStart = float(v.Real()))
TXL_FIELD_TRAITS(YStart, float, i->m_yStart, i->m_yStart = float(v.Real()))
TXL_FIELD_TRAITS(XPrevious, float, i->m_xPrevious, i->m_xPrevious = float(v.Real()))
TXL_FIELD_TRAITS(YPrevious, float, i->m_yPrevious, i->m_yPrevious = float(v.Real()))
TXL_FIELD_TRAITS(HSpeed, float, i->m_hspeed, i->SetHSpeed(float(v.Real())))
TXL_FIELD_TRAITS(VSpeed, float, i->m_vspeed, i->SetVSpeed(float(v.Real())))
TXL_FIELD_TRAITS(Speed, float, i->m_speed, i->SetSpeed(float(v.Real())))
TXL_FIELD_TRAITS(Direction, float, i->m_direction, i->SetDirection(float(v.Real())))
TXL_FIELD_TRAITS(Friction, float, i->m_friction, i->m_friction = float(v.Real()))
TXL_FIELD_TRAITS(Gravity, float, i->m_gravity, i->m_gravity = float(v.Real()))
TXL_FIELD_TRAITS(GravityDirection, float, i->m_gravityDirection, i->m_gravityDirection = float(v.Real()))
TXL_FIELD_TRAITS(ImageIndex, float, i->m_imageIndex, i->m_imageIndex = float(v.Real()))
TXL_FIELD_TRAITS(ImageSpeed, float, i->m_imageSpeed, i->m_imageSpeed = float(v.Real()))
TXL_FIELD_TRAITS(ImageXScale, float, i->m_imageXScale, i->SetImageXScale(float(v.Real())))
TXL_FIELD_TRAITS(ImageYScale, float, i->m_imageYScale, i->SetImageYScale(float(v.Real())))
TXL_FIELD_TRAITS(ImageAngle, float, i->m_imageAngle, i->SetImageAngle(float(v.Real())))
TXL_FIELD_TRAITS(ImageAlpha, float, i->m_imageAlpha, (i->m_imageAlpha = float(v.Real()), i->UpdateSimpleDrawFlag()))
TXL_FIELD_TRAITS(ImageBlend, int32_t, int32_t(i->m_imageBlend),
                 (i->m_imageBlend = uint32_t(v.Int()), i->UpdateSimpleDrawFlag()))
TXL_FIELD_TRAITS(SpriteIndex, int32_t, i->m_spriteIndex, i->SetSpriteIndex(v.Int()))
TXL_FIELD_TRAITS(MaskIndex, int32_t, i->m_maskIndex, i->SetMaskIndex(v.Int()))
TXL_FIELD_TRAITS(Depth, float, i->m_depth, i->m_depth = float(v.Real()))
TXL_FIELD_TRAITS(Visible, bool, (i->m_instFlags & INSTANCE_VISIBLE) != 0,
                 i->m_instFlags = v.Truthy() ? i->m_instFlags | INSTANCE_VISIBLE : i->m_instFlags & ~INSTANCE_VISIBLE)
TXL_FIELD_TRAITS(Solid, bool, (i->m_instFlags & INSTANCE_SOLID) != 0,
                 i->m_instFlags = v.Truthy() ? i->m_instFlags | INSTANCE_SOLID : i->m_instFlags & ~INSTANCE_SOLID)
TXL_FIELD_TRAITS(Persistent, bool, (i->m_instFlags & INSTANCE_PERSISTENT) != 0,
                 i->m_instFlags = v.Truthy() ? i->m_instFlags | INSTANCE_PERSISTENT
                                             : i->m_instFlags & ~INSTANCE_PERSISTENT)
// Read-only: a write is a mistake the compiler catches.
struct Id {
    static int32_t Get(CInstance* i) { return i->m_id; }
};
struct ObjectIndex {
    static int32_t Get(CInstance* i) { return i->m_objectIndex; }
};
struct BBoxLeft {
    static float Get(CInstance* i) { return i->m_bboxLeft; }
};
struct BBoxTop {
    static float Get(CInstance* i) { return i->m_bboxTop; }
};
struct BBoxRight {
    static float Get(CInstance* i) { return i->m_bboxRight; }
};
struct BBoxBottom {
    static float Get(CInstance* i) { return i->m_bboxBottom; }
};
}  // namespace field
#undef TXL_FIELD_TRAITS

// One of the twelve alarms.
class Alarm {
public:
    explicit Alarm(const Instance* owner) : m_owner(owner) {}
    Alarm(const Alarm&) = delete;
    struct Cell {
        CInstance* instance;
        int32_t n;
        operator Value() const { return Value(instance ? instance->GetAlarm(n) : -1); }
        Cell& operator=(const Value& v) {
            if (instance) instance->SetAlarm(n, v.Int());
            return *this;
        }
    };
    Cell operator[](int32_t n) const;

private:
    const Instance* m_owner;
};

// self, other and the targets of `with`: an instance (or any object, whose built-in fields
// then do nothing) seen through typed built-in variables and user variables by slot.
class Instance {
public:
    explicit Instance(QBObjectBase* object = nullptr) : m_object(object) {}
    Instance(const Instance& o) : m_object(o.m_object) {}
    Instance& operator=(const Instance& o) {
        m_object = o.m_object;
        return *this;
    }
    Instance& operator=(QBObjectBase* object) {
        m_object = object;
        return *this;
    }

    QBObjectBase* Object() const { return m_object; }
    // The instance, or null for a struct, the global object or nothing.
    CInstance* AsInstance() const {
        return m_object && m_object->m_kind == OBJECT_KIND_INSTANCE ? static_cast<CInstance*>(m_object) : nullptr;
    }
    bool Valid() const { return m_object != nullptr; }
    Member operator[](const VariableName& name) const { return Member(m_object, name.id); }
    // The instance as a value: its id, as script code sees it.
    operator Value() const;

    Field<field::X> x{this};
    Field<field::Y> y{this};
    Field<field::XStart> xstart{this};
    Field<field::YStart> ystart{this};
    Field<field::XPrevious> xprevious{this};
    Field<field::YPrevious> yprevious{this};
    Field<field::HSpeed> hspeed{this};
    Field<field::VSpeed> vspeed{this};
    Field<field::Speed> speed{this};
    Field<field::Direction> direction{this};
    Field<field::Friction> friction{this};
    Field<field::Gravity> gravity{this};
    Field<field::GravityDirection> gravity_direction{this};
    Field<field::ImageIndex> image_index{this};
    Field<field::ImageSpeed> image_speed{this};
    Field<field::ImageXScale> image_xscale{this};
    Field<field::ImageYScale> image_yscale{this};
    Field<field::ImageAngle> image_angle{this};
    Field<field::ImageAlpha> image_alpha{this};
    Field<field::ImageBlend> image_blend{this};
    Field<field::SpriteIndex> sprite_index{this};
    Field<field::MaskIndex> mask_index{this};
    Field<field::Depth> depth{this};
    Field<field::Visible> visible{this};
    Field<field::Solid> solid{this};
    Field<field::Persistent> persistent{this};
    Field<field::Id> id{this};
    Field<field::ObjectIndex> object_index{this};
    Field<field::BBoxLeft> bbox_left{this};
    Field<field::BBoxTop> bbox_top{this};
    Field<field::BBoxRight> bbox_right{this};
    Field<field::BBoxBottom> bbox_bottom{this};
    Alarm alarm{this};

private:
    QBObjectBase* m_object;
};

template <typename Traits>
CInstance* Field<Traits>::Target() const {
    return m_owner->AsInstance();
}
inline Alarm::Cell Alarm::operator[](int32_t n) const { return Cell{m_owner->AsInstance(), n}; }

// The globals: G[v::name].
struct Globals {
    Member operator[](const VariableName& name) const { return Member(g_GlobalObject, name.id); }
};
inline constexpr Globals G{};

// The first instance a target names (an instance id, an object index, self or other), as
// `target.name` reads in script code.
Instance Of(const Value& target);

// ---- with -------------------------------------------------------------------------------------

// The iteration of a with-block: each instance the target names becomes self, the enclosing
// self becomes other; the current self is restored on every exit. (The runtime's own
// with-iteration replaces the walk once it exists; the block's shape stays.)
class WithScope {
public:
    WithScope(const Value& target, const Instance& self, const Instance& other);
    ~WithScope();
    WithScope(const WithScope&) = delete;
    WithScope& operator=(const WithScope&) = delete;
    QBObjectBase* Begin();
    QBObjectBase* Next();
    QBObjectBase* Other() const { return m_other; }

private:
    QBObjectBase* Enter(QBObjectBase* object);
    Value m_target;  // a copy: the target may be a temporary of the with statement
    WithIterator m_iterator;
    QBObjectBase* m_self;
    QBObjectBase* m_other;
    QBObjectBase* m_savedSelf;
};

// ---- Calls ------------------------------------------------------------------------------------

// Calls a built-in by its resolved index with the current self and other.
Value CallBuiltin(const FunctionName& function, std::initializer_list<Value> args);
// Calls a compiled script function directly.
Value CallScript(ScriptFunction function, std::initializer_list<Value> args);
// Argument n of the running script (undefined past the end).
class ScriptArguments {
public:
    ScriptArguments(int argc, RValue** args) : m_argc(argc), m_args(args) {}
    Value operator[](int n) const { return n >= 0 && n < m_argc ? Value(*m_args[n]) : Value(); }
    int count() const { return m_argc; }

private:
    int m_argc;
    RValue** m_args;
};

}  // namespace txl

// Game code reads Value and G unqualified.
using txl::G;
using txl::Value;

// ---- Definitions --------------------------------------------------------------------------------

// v::name: a variable name record (one per name, from the generated name list).
#define TXL_DEFINE_VARIABLE(name) \
    namespace v {                 \
    inline txl::VariableName name{#name}; \
    }
// bi::name(args...): a built-in called by its resolved index.
#define TXL_DEFINE_BUILTIN(name)                                                   \
    namespace bi {                                                                 \
    inline txl::FunctionName name##_function{#name};                               \
    template <typename... A>                                                       \
    txl::Value name(const A&... args) {                                            \
        return txl::CallBuiltin(name##_function, {txl::Value(args)...});           \
    }                                                                              \
    }
// scr::name(args...): declares a script of the game for direct calls.
#define TXL_DECLARE_SCRIPT(name)                                                             \
    RValue* txl_Script_##name(QBObjectBase* self, QBObjectBase* other, RValue* result, int argc, RValue** args); \
    namespace scr {                                                                          \
    template <typename... A>                                                                 \
    txl::Value name(const A&... args) {                                                      \
        return txl::CallScript(&txl_Script_##name, {txl::Value(args)...});                   \
    }                                                                                        \
    }

// An event: TXL_EVENT(obj_player, Step_0) defines txl_Object_obj_player_Step_0 with self,
// other in scope.
#define TXL_EVENT(object, event)                                                                      \
    static void txl_body_##object##_##event(txl::Instance self, txl::Instance other);                   \
    void txl_Object_##object##_##event(QBObjectBase* self_object, QBObjectBase* other_object) {        \
        txl::Frame frame("txl_Object_" #object "_" #event, self_object, other_object);                  \
        txl_body_##object##_##event(txl::Instance(self_object), txl::Instance(other_object));           \
    }                                                                                                   \
    static const txl::Registration txl_registration_##object##_##event{                                 \
        "txl_Object_" #object "_" #event, reinterpret_cast<void (*)()>(&txl_Object_##object##_##event)}; \
    static void txl_body_##object##_##event([[maybe_unused]] txl::Instance self, [[maybe_unused]] txl::Instance other)

// A script: TXL_SCRIPT(scr_move) defines txl_Script_scr_move with self, other and argument in
// scope; its body returns a txl::Value (undefined when it returns nothing useful).
#define TXL_SCRIPT(name)                                                                                \
    static txl::Value txl_body_##name(txl::Instance self, txl::Instance other, txl::ScriptArguments argument); \
    RValue* txl_Script_##name(QBObjectBase* self_object, QBObjectBase* other_object, RValue* result, int argc, \
                              RValue** args) {                                                           \
        RValue_InitUndefined(result);                                                                    \
        txl::Frame frame("txl_Script_" #name, self_object, other_object);                                \
        txl::Value value = txl_body_##name(txl::Instance(self_object), txl::Instance(other_object),      \
                                           txl::ScriptArguments(argc, args));                            \
        RValue_Copy(result, value.Raw());                                                                \
        return result;                                                                                   \
    }                                                                                                    \
    static const txl::Registration txl_registration_##name{"txl_Script_" #name,                         \
                                                           reinterpret_cast<void (*)()>(&txl_Script_##name)}; \
    static txl::Value txl_body_##name([[maybe_unused]] txl::Instance self, [[maybe_unused]] txl::Instance other, \
                                      [[maybe_unused]] txl::ScriptArguments argument)

// with (target) { ... }: self is each instance in turn, other the enclosing self; break and
// continue work as in script code.
#define TXL_WITH(target)                                                           \
    if (txl::WithScope txl_with{(target), self, other}; true)                      \
        for (txl::Instance self{txl_with.Begin()}, other{txl_with.Other()}; self.Valid(); self = txl_with.Next())

// L(n): the line error reports show for what follows.
#define L(n) (g_CallStackTop->line = (n))

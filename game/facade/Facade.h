// The one layer game code is written in: events and scripts under their exported names, the
// call frame, built-in instance variables, user variables and globals by resolved slot, `with`
// as a scoped loop, built-ins by resolved index and direct script calls.
// Every game file includes it, so it stays small: it sees no engine header, only the runtime's
// contract as the façade states it (abi/, with what it works out in line); the rest is Facade.cpp.
// See README.md beside this file. Include it last: it defines the macro L.
#pragma once

#include "Code_ABI.h"
#include "Facade_Value.h"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>  // game code reads in braced lists: calls, tables, loops over values

namespace txl {

// ---- Name records --------------------------------------------------------------------------

// A variable name of the game code; its id (and with it its slot) is resolved at start-up.
// Each one joins the table of variable records the runner resolves.
struct VariableName : abi::NameRecord {
    explicit VariableName(const char* text);
};

// ---- Calls ------------------------------------------------------------------------------------
// One argument is passed as it is; several go in one braced list, whose elements C++ evaluates
// left to right as script code does: bi::instance_create({x, y, obj}). A call with several plain
// arguments, whose order C++ leaves open, does not compile. No call allocates; a call takes at
// most 16 arguments.

// The arguments of one call with several: a braced list, whose elements C++ evaluates left to
// right (list-initialisation), bound to the callee's argument pointers without copies.
class Arguments {
public:
    Arguments(const Value& a0, const Value& a1);
    Arguments(const Value& a0, const Value& a1, const Value& a2);
    Arguments(const Value& a0, const Value& a1, const Value& a2, const Value& a3);
    Arguments(const Value& a0, const Value& a1, const Value& a2, const Value& a3, const Value& a4);
    Arguments(const Value& a0, const Value& a1, const Value& a2, const Value& a3, const Value& a4, const Value& a5);
    Arguments(const Value& a0, const Value& a1, const Value& a2, const Value& a3, const Value& a4, const Value& a5, const Value& a6);
    Arguments(const Value& a0, const Value& a1, const Value& a2, const Value& a3, const Value& a4, const Value& a5, const Value& a6, const Value& a7);
    Arguments(const Value& a0, const Value& a1, const Value& a2, const Value& a3, const Value& a4, const Value& a5, const Value& a6, const Value& a7, const Value& a8);
    Arguments(const Value& a0, const Value& a1, const Value& a2, const Value& a3, const Value& a4, const Value& a5, const Value& a6, const Value& a7, const Value& a8, const Value& a9);
    Arguments(const Value& a0, const Value& a1, const Value& a2, const Value& a3, const Value& a4, const Value& a5, const Value& a6, const Value& a7, const Value& a8, const Value& a9, const Value& a10);
    Arguments(const Value& a0, const Value& a1, const Value& a2, const Value& a3, const Value& a4, const Value& a5, const Value& a6, const Value& a7, const Value& a8, const Value& a9, const Value& a10, const Value& a11);
    Arguments(const Value& a0, const Value& a1, const Value& a2, const Value& a3, const Value& a4, const Value& a5, const Value& a6, const Value& a7, const Value& a8, const Value& a9, const Value& a10, const Value& a11, const Value& a12);
    Arguments(const Value& a0, const Value& a1, const Value& a2, const Value& a3, const Value& a4, const Value& a5, const Value& a6, const Value& a7, const Value& a8, const Value& a9, const Value& a10, const Value& a11, const Value& a12, const Value& a13);
    Arguments(const Value& a0, const Value& a1, const Value& a2, const Value& a3, const Value& a4, const Value& a5, const Value& a6, const Value& a7, const Value& a8, const Value& a9, const Value& a10, const Value& a11, const Value& a12, const Value& a13, const Value& a14);
    Arguments(const Value& a0, const Value& a1, const Value& a2, const Value& a3, const Value& a4, const Value& a5, const Value& a6, const Value& a7, const Value& a8, const Value& a9, const Value& a10, const Value& a11, const Value& a12, const Value& a13, const Value& a14, const Value& a15);
    RValue** Data() const { return const_cast<RValue**>(m_args); }
    int Count() const { return m_count; }

private:
    RValue* m_args[16];  // only the first m_count are set
    int m_count;
};

class Member;

// A built-in the game code calls by its index, resolved at start-up; called with the current
// self and other.
struct Builtin : abi::NameRecord {
    explicit Builtin(const char* text);
    Value operator()() const;
    Value operator()(const Value& a) const;
    // A user variable as the one argument: read as its value would be, a plain cell without a
    // value made of it. Only a variable takes it: a braced list is never read as one.
    template <class M>
        requires std::same_as<M, Member>
    Value operator()(const M& a) const;
    Value operator()(const Arguments& args) const;
};

// A function of a native library the game calls, as the data file's extension packages declare
// it: resolved at start-up like a built-in, but a game whose data file does not declare it still
// starts, and a call then answers 0, as a call into a missing library does.
struct ExtensionCall : abi::NameRecord {
    explicit ExtensionCall(const char* text);
    Value operator()() const;
    Value operator()(const Value& a) const;
    Value operator()(const Arguments& args) const;
};

// A compiled script of the game, called directly with the current self and other.
struct Script {
    ScriptFunction function;
    Value operator()() const;
    Value operator()(const Value& a) const;
    Value operator()(const Arguments& args) const;
};

// ---- Call frames ------------------------------------------------------------------------------

// The entry of an event or script: the runtime's frame (name, line, current self) plus the
// other instance, which built-in and script calls pass on. Every exit restores both.
class Frame {
public:
    Frame(const char* name, QBObjectBase* self, QBObjectBase* other);
    ~Frame();
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;
    static QBObjectBase* Other();

private:
    abi::FrameCell m_scope;  // the runtime's frame of a compiled function
    QBObjectBase* m_savedOther;
    int32_t* m_savedLine;
};

// ---- Variables --------------------------------------------------------------------------------

// A user variable of one object by its slot: reads through the prototype chain, writes its own
// cell, as the runtime's variable access does.

// One element of an array variable: name[index]. A read out of range reports the runtime's
// error; a write grows the array (new elements read 0) or makes the variable an array.
class Element {
public:
    Element(QBObjectBase* object, int32_t id, int32_t index) : m_object(object), m_id(id), m_index(index) {}
    operator Value() const;
    Value Get() const;
    Element& operator=(const Value& v);
    Element& operator=(const Element& e) { return *this = e.Get(); }  // copies the element's value

private:
    QBObjectBase* m_object;
    int32_t m_id;
    int32_t m_index;
};

// A field or a user variable against a constant compares as its value against that constant
// does; an instance's number field, or a variable's own number cell, is compared without a value
// made for it. Every constant type the value's operators take has its form here too, or the two
// sets would make a call ambiguous.
#define TXL_FIELD_COMPARISONS(T)       \
    bool operator==(T b) const;        \
    bool operator!=(T b) const;        \
    bool operator<(T b) const;         \
    bool operator>(T b) const;         \
    bool operator<=(T b) const;        \
    bool operator>=(T b) const;

#define TXL_MEMBER_NUMBER_COMPARISON(T, OP, ORDER) \
    bool operator OP(T b) const { return Compare(Comparison::ORDER, b); }
#define TXL_MEMBER_NUMBER_COMPARISONS(T)           \
    TXL_MEMBER_NUMBER_COMPARISON(T, ==, Eq)         \
    TXL_MEMBER_NUMBER_COMPARISON(T, !=, Ne)         \
    TXL_MEMBER_NUMBER_COMPARISON(T, <, Lt)          \
    TXL_MEMBER_NUMBER_COMPARISON(T, >, Gt)          \
    TXL_MEMBER_NUMBER_COMPARISON(T, <=, Le)         \
    TXL_MEMBER_NUMBER_COMPARISON(T, >=, Ge)

class Member {
public:
    Member(QBObjectBase* object, int32_t id) : m_object(object), m_id(id) {}
    // A cell of the object's index without a counted reference is copied here; any other read
    // is Get().
    operator Value() const;
    Value Get() const;
    Member& operator=(const Value& v);
    Member& operator=(const Member& m);
    Member& operator=(int n);
    Member& operator=(double d);
    Member& operator=(bool b);
    Member& operator=(const char* text);
    Member& Set(double d);  // a plain cell of the object's index is written here
    Member& operator+=(const Value& v);
    Member& operator-=(const Value& v);
    Member& operator*=(const Value& v);
    Member& operator/=(const Value& v);
    Member& operator+=(double d);
    Member& operator-=(double d);
    Member& operator*=(double d);
    Member& operator/=(double d);
    // By another user variable: a number cell is read as its number, without a value made of it.
    Member& operator+=(const Member& m);
    Member& operator-=(const Member& m);
    Member& operator*=(const Member& m);
    Member& operator/=(const Member& m);
    Member& Update(Compound op, const Value& v);
    Member& Update(Compound op, double d);
    Member& Update(Compound op, const Member& m);
    // Against a number or bool constant an own number or bool cell of the index is compared
    // where it lies, as the value's comparison would compare the read's copy (below).
    TXL_MEMBER_NUMBER_COMPARISONS(int)
    TXL_MEMBER_NUMBER_COMPARISONS(double)
    TXL_MEMBER_NUMBER_COMPARISONS(bool)
    TXL_FIELD_COMPARISONS(const char*)
    // The object's own cell when it holds a plain number, read as the runtime's read would leave
    // it; null when the read needs the runtime's general path.
    const double* OwnNumber() const;
    // The same when the object's index holds the cell; null where OwnNumber would look further.
    const double* IndexedNumberRead() const;
    // The object's own cell when the read is its bit copy (set, no counted reference), read as
    // the runtime's read would leave it; null when the read needs the runtime's general path.
    const RValue* OwnPlainCell() const;
    // name[index]: the index as the runtime takes it (a number truncated, a reference by its index).
    Element operator[](const Value& index) const;
    // name[first] ... name[first + count - 1] into out, each as Value(name[i]).Real() reads it,
    // errors and all. A struct's own array is found once for all of them and its number elements
    // copied straight out: for loops over whole arrays.
    void ReadNumbers(int32_t first, int32_t count, double* out) const;
    // name[first + k] = values[k] for each k in order, each as the element write writes it. The
    // object's own array is found once for the plain writes into it: for a record's run of
    // elements written together.
    void WriteElements(int32_t first, std::initializer_list<Value> values) const;

private:
    // The own cell a read copies as its bits, when the object's index holds it; null otherwise.
    const abi::ValueWords* IndexedPlainCell() const;
    // The in-line paths' general forms: a cell outside the index window, or one that is not plain.
    const double* LaidOutNumber() const;
    const RValue* LaidOutPlainCell() const;
    Member& SetGeneral(double d);
    // The own cell of the object's index when it holds a plain number; null for the library's path.
    double* IndexedNumber() const;
    // The compound forms: a number cell updated in place here, anything else by Update.
    Member& UpdateInLine(Compound op, double d);
    Member& UpdateInLine(Compound op, const Value& v);
    Member& UpdateInLine(Compound op, const Member& m);
    template <class T>
    bool Compare(Comparison order, T b) const;
    // The comparison of the read's value with the constant.
    bool CompareRead(Comparison order, int b) const;
    bool CompareRead(Comparison order, double b) const;
    bool CompareRead(Comparison order, bool b) const;
    QBObjectBase* m_object;
    int32_t m_id;
};

// The built-in instance variables the façade names, in one list: read-write, then read-only.
namespace field {
enum Kind : int32_t {
    X, Y, XStart, YStart, XPrevious, YPrevious, HSpeed, VSpeed, Speed, Direction, Friction, Gravity,
    GravityDirection, ImageIndex, ImageSpeed, ImageXScale, ImageYScale, ImageAngle, ImageAlpha, ImageBlend,
    SpriteIndex, MaskIndex, Depth, Visible, Solid, Persistent,
    Id, ObjectIndex, BBoxLeft, BBoxTop, BBoxRight, BBoxBottom,
    Count
};

// The instance's field a kind reads where the read is the stored value alone, or none.
constexpr abi::StoredField Stored(Kind kind) {
    switch (kind) {
        case X: return abi::kInstanceX;
        case Y: return abi::kInstanceY;
        case XStart: return abi::kInstanceXStart;
        case YStart: return abi::kInstanceYStart;
        case XPrevious: return abi::kInstanceXPrevious;
        case YPrevious: return abi::kInstanceYPrevious;
        case HSpeed: return abi::kInstanceHSpeed;
        case VSpeed: return abi::kInstanceVSpeed;
        case Speed: return abi::kInstanceSpeed;
        case Direction: return abi::kInstanceDirection;
        case Friction: return abi::kInstanceFriction;
        case Gravity: return abi::kInstanceGravity;
        case GravityDirection: return abi::kInstanceGravityDirection;
        case ImageIndex: return abi::kInstanceImageIndex;
        case ImageSpeed: return abi::kInstanceImageSpeed;
        case ImageXScale: return abi::kInstanceImageXScale;
        case ImageYScale: return abi::kInstanceImageYScale;
        case ImageAngle: return abi::kInstanceImageAngle;
        case ImageAlpha: return abi::kInstanceImageAlpha;
        case Depth: return abi::kInstanceDepth;
        case SpriteIndex: return abi::kInstanceSpriteIndex;
        case MaskIndex: return abi::kInstanceMaskIndex;
        case Id: return abi::kInstanceId;
        case ObjectIndex: return abi::kInstanceObjectIndex;
        default: return {0, abi::Stored::Nothing};
    }
}
}  // namespace field

// A built-in variable of an object. On an instance it is the typed field, written through the
// instance's setter (bounding box, collision index); on a struct or the global object the
// runtime's rule holds: the built-in's id is an ordinary member key there.
Value Field_Get(QBObjectBase* object, field::Kind kind);
void Field_Set(QBObjectBase* object, field::Kind kind, const Value& v);
void Field_Update(QBObjectBase* object, field::Kind kind, Compound op, const Value& v);
void Field_UpdateNumber(QBObjectBase* object, field::Kind kind, Compound op, double d);
void Field_SetNumber(QBObjectBase* object, field::Kind kind, double d);
void Field_SetBool(QBObjectBase* object, field::Kind kind, bool b);
Value Alarm_Get(QBObjectBase* object, int32_t n);
void Alarm_Set(QBObjectBase* object, int32_t n, const Value& v);

// The members below share one pointer (see Instance): each begins with the object it names.
struct Handle {
    QBObjectBase* object;
};

// A field's reads: an instance's stored field is read in line where its kind has one (below);
// every other read, and the comparison with a text, is the library's.
#define TXL_FIELD_READS                                   \
    operator Value() const;                               \
    double Real() const;                                  \
    TXL_MEMBER_NUMBER_COMPARISONS(int)                    \
    TXL_MEMBER_NUMBER_COMPARISONS(double)                 \
    TXL_MEMBER_NUMBER_COMPARISONS(bool)                   \
    TXL_FIELD_COMPARISONS(const char*)                    \
                                                          \
private:                                                  \
    Value Read() const;                                   \
    double ReadReal() const;                              \
    template <class T>                                    \
    bool Compare(Comparison order, T b) const;            \
    bool CompareRead(Comparison order, int b) const;      \
    bool CompareRead(Comparison order, double b) const;   \
    bool CompareRead(Comparison order, bool b) const;

// The field operations are defined, for every kind, in the façade library.
template <field::Kind K>
struct ReadOnlyField {
    QBObjectBase* object;
    ReadOnlyField(const ReadOnlyField&) = delete;
    ReadOnlyField& operator=(const ReadOnlyField&) = delete;  // a write is a mistake the compiler catches
    TXL_FIELD_READS
};

template <field::Kind K>
struct Field {
    QBObjectBase* object;
    Field(const Field&) = delete;
    Field& operator=(const Value& v);
    Field& operator=(const Field& f);
    Field& operator=(int n);
    Field& operator=(double d);
    Field& operator=(bool b);
    Field& operator=(const char* text);
    Field& operator+=(const Value& v);
    Field& operator-=(const Value& v);
    Field& operator*=(const Value& v);
    Field& operator/=(const Value& v);
    Field& operator+=(double d);
    Field& operator-=(double d);
    Field& operator*=(double d);
    Field& operator/=(double d);
    Field& operator+=(const Member& m);
    Field& operator-=(const Member& m);
    Field& operator*=(const Member& m);
    Field& operator/=(const Member& m);
    Field& Update(Compound op, const Value& v);
    Field& Update(Compound op, double d);
    Field& Update(Compound op, const Member& m);
    TXL_FIELD_READS
};
#undef TXL_FIELD_READS
#undef TXL_FIELD_COMPARISONS
#undef TXL_MEMBER_NUMBER_COMPARISONS
#undef TXL_MEMBER_NUMBER_COMPARISON

// The twelve alarms: self.alarm[n].
struct AlarmField {
    QBObjectBase* object;
    AlarmField(const AlarmField&) = delete;
    AlarmField& operator=(const AlarmField&) = delete;
    struct Cell {
        QBObjectBase* object;
        int32_t n;
        operator Value() const;
        Cell& operator=(const Value& v);
        // alarm[a] = alarm[b] copies the alarm's value, never the cell's place.
        Cell& operator=(const Cell& c);
    };
    Cell operator[](int32_t n) const { return Cell{object, n}; }
};

// self, other and the targets of `with`: one pointer (an instance, a struct, the global object
// or nothing) seen through built-in variables and user variables by slot. The built-in
// variables are members of this union that all begin with that pointer, so `self.x` costs no
// storage; only the pointer is ever written (the common initial sequence of the members).
union Instance {
    TXL_INLINE explicit Instance(QBObjectBase* object = nullptr) : handle{object} {}
    TXL_INLINE Instance(const Instance& o) : handle{o.handle.object} {}
    TXL_INLINE Instance& operator=(const Instance& o) {
        handle.object = o.handle.object;
        return *this;
    }
    TXL_INLINE Instance& operator=(QBObjectBase* object) {
        handle.object = object;
        return *this;
    }

    TXL_INLINE QBObjectBase* Object() const { return handle.object; }
    // The instance, or null for a struct, the global object or nothing.
    CInstance* AsInstance() const;
    TXL_INLINE bool Valid() const { return handle.object != nullptr; }
    Member operator[](const VariableName& name) const noexcept;
    // The instance as a value: its reference as script code sees it (-1 for a struct, -4 for nothing).
    operator Value() const;

    Handle handle;
    Field<field::X> x;
    Field<field::Y> y;
    Field<field::XStart> xstart;
    Field<field::YStart> ystart;
    Field<field::XPrevious> xprevious;
    Field<field::YPrevious> yprevious;
    Field<field::HSpeed> hspeed;
    Field<field::VSpeed> vspeed;
    Field<field::Speed> speed;
    Field<field::Direction> direction;
    Field<field::Friction> friction;
    Field<field::Gravity> gravity;
    Field<field::GravityDirection> gravity_direction;
    Field<field::ImageIndex> image_index;
    Field<field::ImageSpeed> image_speed;
    Field<field::ImageXScale> image_xscale;
    Field<field::ImageYScale> image_yscale;
    Field<field::ImageAngle> image_angle;
    Field<field::ImageAlpha> image_alpha;
    Field<field::ImageBlend> image_blend;
    Field<field::SpriteIndex> sprite_index;
    Field<field::MaskIndex> mask_index;
    Field<field::Depth> depth;
    Field<field::Visible> visible;
    Field<field::Solid> solid;
    Field<field::Persistent> persistent;
    ReadOnlyField<field::Id> id;
    ReadOnlyField<field::ObjectIndex> object_index;
    ReadOnlyField<field::BBoxLeft> bbox_left;
    ReadOnlyField<field::BBoxTop> bbox_top;
    ReadOnlyField<field::BBoxRight> bbox_right;
    ReadOnlyField<field::BBoxBottom> bbox_bottom;
    AlarmField alarm;
};
static_assert(sizeof(Instance) == sizeof(void*));

// The global object: G[v::name].
struct Globals {
    Member operator[](const VariableName& name) const noexcept { return Member(::g_GlobalObject, name.id); }
};
inline constexpr Globals G{};

// ---- In line: the common case of a user variable's read, write, update and comparison ----------
// An own cell in the object's index, as the runtime's read by slot finds it; what it holds
// decides the rest here, and every other case is the library's call.

inline const abi::ValueWords* Member::IndexedPlainCell() const {
    if (!m_object) return nullptr;
    const abi::ValueWords* cell = abi::IndexedCell(m_object, m_id);
    return cell && !abi::HoldsCountOrUnset(cell->kind) ? cell : nullptr;
}

inline Member::operator Value() const {
    if (const abi::ValueWords* cell = IndexedPlainCell()) {
        abi::ClearIndexError();
        return Value(Value::Bits{cell});
    }
    return Get();
}

inline const RValue* Member::OwnPlainCell() const {
    if (!m_object) return nullptr;
    const abi::ValueWords* cell = abi::IndexedCell(m_object, m_id);
    if (!cell) return LaidOutPlainCell();
    if (abi::HoldsCountOrUnset(cell->kind)) return nullptr;
    abi::ClearIndexError();
    return reinterpret_cast<const RValue*>(cell);
}

inline const double* Member::OwnNumber() const {
    if (!m_object) return nullptr;
    const abi::ValueWords* cell = abi::IndexedCell(m_object, m_id);
    if (!cell) return LaidOutNumber();
    if (cell->kind != abi::kKindNumber) return nullptr;
    abi::ClearIndexError();
    return &cell->real;
}

// A number over a set cell without a counted reference that is no accessor: the runtime's write
// of a plain value is a plain copy over it.
inline Member& Member::Set(double d) {
    if (m_object) {
        abi::ValueWords* cell = abi::IndexedCell(m_object, m_id);
        if (cell && !abi::HoldsCountOrUnset(cell->kind) && (cell->kind & abi::kKindMask) != abi::kKindAccessor) {
            cell->real = d;
            cell->flags = 0;
            cell->kind = abi::kKindNumber;
            return *this;
        }
    }
    return SetGeneral(d);
}

template <class T>
inline bool Member::Compare(Comparison order, T b) const {
    const abi::ValueWords* cell = IndexedPlainCell();
    if (!cell || (cell->kind != abi::kKindNumber && cell->kind != abi::kKindBool)) return CompareRead(order, b);
    abi::ClearIndexError();
    return Holds(order, abi::CompareReals(cell->real, double(b)));
}

// A number cell of the index updated by a number is the runtime's read, plain arithmetic and
// write: the payload alone changes, kind and flags stay.
inline double* Member::IndexedNumber() const {
    if (!m_object) return nullptr;
    abi::ValueWords* cell = abi::IndexedCell(m_object, m_id);
    return cell && cell->kind == abi::kKindNumber ? &cell->real : nullptr;
}

inline Member& Member::UpdateInLine(Compound op, double d) {
    if (double* number = IndexedNumber()) {
        *number = ApplyNumber(op, *number, d);
        return *this;
    }
    return Update(op, d);
}

inline Member& Member::UpdateInLine(Compound op, const Value& v) {
    if (v.Words().kind == abi::kKindNumber) return UpdateInLine(op, v.Words().real);
    return Update(op, v);
}

inline const double* Member::IndexedNumberRead() const {
    const double* number = IndexedNumber();
    if (number) abi::ClearIndexError();
    return number;
}

// The operand is read first, leaving what its read leaves, as its value would be made first.
inline Member& Member::UpdateInLine(Compound op, const Member& m) {
    if (const double* d = m.IndexedNumberRead()) return UpdateInLine(op, *d);
    return Update(op, m);
}

#define TXL_MEMBER_COMPOUND(OP, NAME)                                                              \
    inline Member& Member::operator OP(double d) { return UpdateInLine(Compound::NAME, d); }        \
    inline Member& Member::operator OP(const Value& v) { return UpdateInLine(Compound::NAME, v); }  \
    inline Member& Member::operator OP(const Member& m) { return UpdateInLine(Compound::NAME, m); }
TXL_MEMBER_COMPOUND(+=, Add)
TXL_MEMBER_COMPOUND(-=, Sub)
TXL_MEMBER_COMPOUND(*=, Mul)
TXL_MEMBER_COMPOUND(/=, Div)
#undef TXL_MEMBER_COMPOUND

// A field by a variable's number cell: the cell read here, the field's update by the number (its
// setter) in the library; anything else is the update by the variable's value there.
#define TXL_FIELD_COMPOUND_BY_MEMBER(OP, NAME)                                   \
    template <field::Kind K>                                                     \
    inline Field<K>& Field<K>::operator OP(const Member& m) {                    \
        if (const double* d = m.IndexedNumberRead()) return Update(Compound::NAME, *d); \
        return Update(Compound::NAME, m);                                        \
    }
TXL_FIELD_COMPOUND_BY_MEMBER(+=, Add)
TXL_FIELD_COMPOUND_BY_MEMBER(-=, Sub)
TXL_FIELD_COMPOUND_BY_MEMBER(*=, Mul)
TXL_FIELD_COMPOUND_BY_MEMBER(/=, Div)
#undef TXL_FIELD_COMPOUND_BY_MEMBER

inline Member Instance::operator[](const VariableName& name) const noexcept { return Member(handle.object, name.id); }

// ---- In line: an instance's stored built-in field read ----------------------------------------
// The stored value, widened as the instance's getter widens it, when the object is an instance and
// the kind's read is its stored field alone; false for the library's read.
template <field::Kind K>
inline bool StoredFieldRead(const QBObjectBase* object, double& out) {
    constexpr abi::StoredField stored = field::Stored(K);
    if constexpr (stored.type == abi::Stored::Nothing) {
        return false;
    } else {
        if (!abi::IsInstance(object)) return false;
        out = abi::StoredNumber(object, stored);
        return true;
    }
}

#define TXL_FIELD_IN_LINE(F)                                                                      \
    template <field::Kind K>                                                                      \
    inline F<K>::operator Value() const {                                                         \
        double d;                                                                                 \
        if (StoredFieldRead<K>(object, d)) return Value(d);                                       \
        return Read();                                                                            \
    }                                                                                             \
    template <field::Kind K>                                                                      \
    inline double F<K>::Real() const {                                                            \
        double d;                                                                                 \
        return StoredFieldRead<K>(object, d) ? d : ReadReal();                                    \
    }                                                                                             \
    template <field::Kind K>                                                                      \
    template <class T>                                                                            \
    inline bool F<K>::Compare(Comparison order, T b) const {                                      \
        double d;                                                                                 \
        if (StoredFieldRead<K>(object, d)) return Holds(order, abi::CompareReals(d, double(b)));  \
        return CompareRead(order, b);                                                             \
    }
TXL_FIELD_IN_LINE(Field)
TXL_FIELD_IN_LINE(ReadOnlyField)
#undef TXL_FIELD_IN_LINE

// A built-in variable of the runtime that script code names bare (room_width, view_current,
// score, delta_time, ...), read and written as script code does; unlike G[...], which holds only
// the game's own globals. One of the instance block (delta_time) is the current self's: with no
// instance as self, and for a name the built-in table lacks, it reads undefined and takes no write.
Value BuiltinGlobal(const VariableName& name);
void SetBuiltinGlobal(const VariableName& name, const Value& v);

// The first instance a target names (an instance id, an object index, self or other), as
// `target.name` reads in script code.
Instance Of(const Value& target);

// ---- with -------------------------------------------------------------------------------------

// The iteration of a with-block: each instance the target names becomes self, and the enclosing
// self becomes other, for the block's own code and for every call it makes; self and other are
// restored on every exit.
class WithScope {
public:
    WithScope(const Value& target, const Instance& self);
    // with (other), with (self[v::target]) ...: the instance's value is made here, not in game code.
    WithScope(const Instance& target, const Instance& self);
    ~WithScope();
    WithScope(const WithScope&) = delete;
    WithScope& operator=(const WithScope&) = delete;
    QBObjectBase* Begin();
    QBObjectBase* Next();
    TXL_INLINE QBObjectBase* Other() const { return m_other; }

private:
    QBObjectBase* Enter(QBObjectBase* object);
    Value m_target;  // a copy: the target may be a temporary of the with statement
    abi::WithCell m_iterator;
    QBObjectBase* m_self;
    QBObjectBase* m_other;
    QBObjectBase* m_savedSelf;
    QBObjectBase* m_savedOther;
};

// Argument n of the running script (undefined past the end).
class ScriptArguments {
public:
    ScriptArguments(int argc, RValue** args) : m_argc(argc), m_args(args) {}
    Value operator[](int n) const;
    TXL_INLINE int count() const { return m_argc; }

private:
    int m_argc;
    RValue** m_args;
};

// A method value over a compiled script, bound to an object (the global object, a struct, an
// instance), as a script asset's global body stores it under the function's name.
Value Method(ScriptFunction function, const Instance& bound);

// Ends a script body: copies its value into the runtime's result.
void ReturnScriptValue(RValue* result, const Value& value);

// The entries of events and scripts run their bodies here, inside the call frame, so that game
// code holds no frame of its own to close on every exit.
using EventBody = void (*)(Instance self, Instance other);
using ScriptBody = Value (*)(Instance self, Instance other, ScriptArguments argument);
void RunEvent(const char* name, QBObjectBase* self, QBObjectBase* other, EventBody body);
RValue* RunScript(const char* name, QBObjectBase* self, QBObjectBase* other, RValue* result, int argc, RValue** args,
                  ScriptBody body);

// Each event and script joins the registry of compiled functions under its exported name at
// static initialisation (Facade_Registry.h reads it).
struct Registration {
    Registration(const char* name, void (*function)());
    // An event, whose body the runner may also run in the frame itself, passing over the entry.
    Registration(const char* name, void (*function)(), EventBody body);
};

}  // namespace txl

// Game code reads Value and G unqualified.
using txl::G;
using txl::Value;

// ---- Names --------------------------------------------------------------------------------------
// The generated name list is a header of these lines. Everywhere it is a list of declarations,
// which cost nothing to compile; the one file that defines the names (the game's Names.cpp)
// defines TXL_NAMES_DEFINE before it includes the list, and is compiled on its own.

#ifdef TXL_NAMES_DEFINE
// v::name: a variable name record.
#define TXL_DEFINE_VARIABLE(name) \
    namespace v {                 \
    txl::VariableName name{#name}; \
    }
// bi::name(...): a built-in called by its resolved index.
#define TXL_DEFINE_BUILTIN(name) \
    namespace bi {               \
    txl::Builtin name{#name};    \
    }
// ext::name(...): a native library's function, answering 0 where the game does not declare it.
#define TXL_DEFINE_EXTENSION(name)   \
    namespace ext {                  \
    txl::ExtensionCall name{#name};  \
    }
#else
#define TXL_DEFINE_VARIABLE(name)     \
    namespace v {                     \
    extern txl::VariableName name;    \
    }
#define TXL_DEFINE_BUILTIN(name) \
    namespace bi {               \
    extern txl::Builtin name;    \
    }
#define TXL_DEFINE_EXTENSION(name)     \
    namespace ext {                    \
    extern txl::ExtensionCall name;    \
    }
#endif
// scr::name(...): a script of the game, called directly (a constant: nothing to define).
#define TXL_DECLARE_SCRIPT(name)                                                                                 \
    RValue* txl_Script_##name(QBObjectBase* self, QBObjectBase* other, RValue* result, int argc, RValue** args); \
    namespace scr {                                                                                              \
    inline constexpr txl::Script name{&txl_Script_##name};                                                       \
    }

// ---- Definitions --------------------------------------------------------------------------------

// One event of one object: its body with self and other in scope, the function that opens the
// call frame under the exported name and runs the body, and its registration under that name.
// Both event forms below are this; linkage is empty (the function is exported) or static.
#define TXL_EVENT_FUNCTION_(id, linkage, name)                                                          \
    static void txl_body_##id(txl::Instance self, txl::Instance other);                                 \
    linkage void txl_Object_##id(QBObjectBase* self_object, QBObjectBase* other_object) {               \
        txl::RunEvent(name, self_object, other_object, &txl_body_##id);                                 \
    }                                                                                                   \
    static const txl::Registration txl_registration_##id{                                               \
        name, reinterpret_cast<void (*)()>(&txl_Object_##id), &txl_body_##id};                         \
    static void txl_body_##id([[maybe_unused]] txl::Instance self, [[maybe_unused]] txl::Instance other)

// An event: TXL_EVENT(obj_player, Step_0) defines txl_Object_obj_player_Step_0 with self,
// other in scope.
#define TXL_EVENT(object, event) TXL_EVENT_FUNCTION_(object##_##event, , "txl_Object_" #object "_" #event)

// A collision event, named by the other object: TXL_COLLISION(obj_enemy, obj_player) defines
// txl_Object_obj_enemy_Collision_<index of obj_player>, the index from the generated obj::.
namespace txl {
template <std::size_t N>
struct CollisionEventName {
    char text[N + 10] = {};
    constexpr CollisionEventName(const char (&prefix)[N], int32_t index) {
        std::size_t n = 0;
        for (; n + 1 < N; ++n) text[n] = prefix[n];
        char digits[10] = {};
        int count = 0;
        uint32_t rest = static_cast<uint32_t>(index);
        do {
            digits[count++] = static_cast<char>('0' + rest % 10);
            rest /= 10;
        } while (rest != 0);
        while (count > 0) text[n++] = digits[--count];
    }
};
}  // namespace txl
#define TXL_COLLISION(object, with)                                                                      \
    static constexpr txl::CollisionEventName txl_name_##object##_with_##with{"txl_Object_" #object "_Collision_", \
                                                                             obj::with};                 \
    TXL_EVENT_FUNCTION_(object##_with_##with, static, txl_name_##object##_with_##with.text)

// A script: TXL_SCRIPT(scr_move) defines txl_Script_scr_move with self, other and argument in
// scope; its body returns a txl::Value (undefined when it returns nothing useful).
#define TXL_SCRIPT(name)                                                                                \
    static txl::Value txl_body_##name(txl::Instance self, txl::Instance other, txl::ScriptArguments argument); \
    RValue* txl_Script_##name(QBObjectBase* self_object, QBObjectBase* other_object, RValue* result, int argc, \
                              RValue** args) {                                                           \
        return txl::RunScript("txl_Script_" #name, self_object, other_object, result, argc, args,       \
                              &txl_body_##name);                                                         \
    }                                                                                                    \
    static const txl::Registration txl_registration_##name{"txl_Script_" #name,                         \
                                                           reinterpret_cast<void (*)()>(&txl_Script_##name)}; \
    static txl::Value txl_body_##name([[maybe_unused]] txl::Instance self, [[maybe_unused]] txl::Instance other, \
                                      [[maybe_unused]] txl::ScriptArguments argument)

// with (target) { ... }: self is each instance in turn, other the enclosing self (for calls
// too); break and continue work as in script code. The scope opens in a switch, not an if, so
// that in `if (c) TXL_WITH(x) ...; else ...` the else is the caller's.
#define TXL_WITH(target)                                                   \
    switch (txl::WithScope txl_with{(target), self}; 0)                    \
    case 0:                                                                \
        for (txl::Instance self{txl_with.Begin()}, other{txl_with.Other()}; self.Valid(); self = txl_with.Next())

// L(n): the line error reports show for what follows.
#define L(n) (*txl::abi::g_Line = (n))

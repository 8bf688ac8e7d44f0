#include "Facade.h"
#include "Facade_Struct.h"

#include "Code_Array.h"
#include "Code_BuiltinCall.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_Method.h"
#include "Code_Object.h"
#include "Code_Operators.h"
#include "Code_Record.h"
#include "Code_Variable.h"
#include "Console.h"
#include "Variable_BuiltIn.h"
#include "Facade_Cells.h"
#include "Facade_Registry.h"
#include "Game_Load.h"
#include "Object_Class.h"
#include "Object_Main.h"
#include "Object_With.h"
#include "Variable_BuiltIn.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace txl {

namespace {

struct RegistryState {
    std::vector<CompiledFunctionEntry> functions;
    bool sorted = true;
    std::vector<VariableNameRecord*> variables;
    std::vector<FunctionNameRecord*> functionNames;  // the built-ins
    std::vector<FunctionNameRecord*> extensionNames;  // resolved when declared, never required
    // Null-terminated copies handed to the runner.
    std::vector<VariableNameRecord*> variableTable;
    std::vector<FunctionNameRecord*> functionTable;
    bool (*scriptPrepare)() = nullptr;
    CompiledCodeLinks links{};
};
RegistryState& State() {
    static RegistryState state;
    return state;
}

void SortFunctions() {
    RegistryState& s = State();
    if (s.sorted) return;
    std::sort(s.functions.begin(), s.functions.end(),
              [](const CompiledFunctionEntry& a, const CompiledFunctionEntry& b) { return std::strcmp(a.name, b.name) < 0; });
    s.sorted = true;
}

QBObjectBase* s_currentOther = nullptr;

bool FacadeScriptPrepare();

// The loader asks for the compiled code once the shell has installed its services: the
// start-up check goes in front of the script preparation then.
CompiledCodeLinks* FacadeLinks() {
    GameLoaderServices& services = Game_Services();
    if (services.scriptPrepare != FacadeScriptPrepare) {
        State().scriptPrepare = services.scriptPrepare;
        services.scriptPrepare = FacadeScriptPrepare;
    }
    CompiledCodeLinks_Fill(&State().links);
    return &State().links;
}

// Names first: a game with an unresolved name does not start.
bool FacadeScriptPrepare() {
    if (!CheckNames()) return false;
    return State().scriptPrepare ? State().scriptPrepare() : true;
}

}  // namespace

VariableName::VariableName(const char* text) : abi::NameRecord{text, -1} {
    State().variables.push_back(abi::As<VariableNameRecord>(this));
}
Builtin::Builtin(const char* text) : abi::NameRecord{text, -1} {
    State().functionNames.push_back(abi::As<FunctionNameRecord>(this));
}
ExtensionCall::ExtensionCall(const char* text) : abi::NameRecord{text, -1} {
    State().extensionNames.push_back(abi::As<FunctionNameRecord>(this));
}

namespace {
// What the event's exported function does, called by the runner without the call through it.
void RunEventBody(const CompiledFunctionEntry& entry, QBObjectBase* self, QBObjectBase* other) {
    RunEvent(entry.name, self, other, reinterpret_cast<EventBody>(entry.body));
}
}  // namespace

Registration::Registration(const char* name, void (*function)()) : Registration(name, function, nullptr) {}

Registration::Registration(const char* name, void (*function)(), EventBody body) {
    State().functions.push_back(CompiledFunctionEntry{name, function, nullptr, reinterpret_cast<void (*)()>(body),
                                                      body ? &RunEventBody : nullptr});
    State().sorted = false;
}

const std::vector<CompiledFunctionEntry>& CompiledFunctions() {
    SortFunctions();
    return State().functions;
}

int32_t CodeIndexOf(const char* exportedName) {
    const std::vector<CompiledFunctionEntry>& functions = CompiledFunctions();
    for (size_t i = 0; i < functions.size(); ++i)
        if (std::strcmp(functions[i].name, exportedName) == 0) return int32_t(i);
    return -1;
}

const std::vector<VariableNameRecord*>& VariableRecords() { return State().variables; }
const std::vector<FunctionNameRecord*>& FunctionRecords() { return State().functionNames; }

void Install() {
    RegistryState& s = State();
    SortFunctions();
    s.variableTable = s.variables;
    s.variableTable.push_back(nullptr);
    s.functionTable = s.functionNames;
    s.functionTable.insert(s.functionTable.end(), s.extensionNames.begin(), s.extensionNames.end());
    s.functionTable.push_back(nullptr);
    for (FunctionNameRecord* r : s.extensionNames) r->id = -1;
    for (VariableNameRecord* r : s.variables) r->id = -1;
    for (FunctionNameRecord* r : s.functionNames) r->id = -1;
    g_CompiledCode = CompiledCode{s.functions.data(), int32_t(s.functions.size()), s.functionTable.data(),
                                  s.variableTable.data(), int32_t(s.variables.size())};
    Game_Services().compiledCode = FacadeLinks;
}

bool CheckNames() {
    bool resolved = true;
    for (const VariableNameRecord* r : State().variables)
        if (r->id < 0) {
            g_ErrorConsole->Output("Unresolved variable name %s\n", r->name);
            resolved = false;
        }
    for (const FunctionNameRecord* r : State().functionNames)
        if (r->id < 0) {
            g_ErrorConsole->Output("Unresolved function name %s\n", r->name);
            resolved = false;
        } else if (r->id >= SCRIPT_ID_BASE && r->id < EXTENSION_ID_BASE) {
            // A built-in call would index the built-in table with the script's id.
            g_ErrorConsole->Output("Function name %s is a script, not a built-in: call it through scr::\n", r->name);
            resolved = false;
        }
    return resolved;
}

// ---- Frames -----------------------------------------------------------------------------------

namespace {
int32_t s_lineOutsideFrames = 0;  // what L(n) writes while no compiled function runs
}  // namespace
int32_t* abi::g_Line = &s_lineOutsideFrames;

Frame::Frame(const char* name, QBObjectBase* self, QBObjectBase* other)
    : m_savedOther(s_currentOther), m_savedLine(abi::g_Line) {
    CompiledFunctionScope* scope = new (m_scope.bytes) CompiledFunctionScope(name, self);
    s_currentOther = other;
    abi::g_Line = &scope->Frame().line;
}
Frame::~Frame() {
    s_currentOther = m_savedOther;
    abi::g_Line = m_savedLine;
    abi::As<CompiledFunctionScope>(m_scope)->~CompiledFunctionScope();
}
QBObjectBase* Frame::Other() { return s_currentOther; }

// ---- Variables --------------------------------------------------------------------------------

namespace {
// The runtime's read on one object: an unset result is undefined to game code.
Value ReadOnObject(QBObjectBase* object, int32_t id, int32_t arrayIndex) {
    Value v;  // undefined: holds no reference the read would have to release
    if (!object || id < 0) return v;
    g_IndexError.set = false;
    const bool ok = arrayIndex == ARRAY_INDEX_NONE ? Variable_GetBySlot(object, id, v.Raw())
                                                   : Variable_GetOnObject(object, id, arrayIndex, v.Raw(), false, false);
    if (!ok && g_IndexError.set) {
        // An element past the end is the runtime's error, as compiled code reports it.
        g_IndexError.set = false;
        const int32_t objectIndex =
            object->m_kind == OBJECT_KIND_INSTANCE ? static_cast<CInstance*>(object)->m_objectIndex : -1;
        Error_Report("Variable Index [%d] out of range [%d] - %d.%d(%d,%d)", g_IndexError.index, g_IndexError.length,
                     objectIndex, id, id, arrayIndex);
    }
    if (!ok || RValue_Kind(v.Raw()) == KIND_UNSET) {
        RValue_Free(v.Raw());
        RValue_InitUndefined(v.Raw());
    }
    return v;
}
}  // namespace

namespace {
// A bit copy of a cell without a counted reference, made in the caller's result.
Value CopyOf(const RValue* cell) {
    Value v;
    *v.Raw() = *cell;
    return v;
}

// An own cell without a counted reference is what the runtime's read copies bit for bit; it is
// copied without the read's frame (an unset cell still reads undefined there).
[[gnu::always_inline]] inline const RValue* PlainReadCell(QBObjectBase* object, int32_t id) {
    if (!object) return nullptr;
    const RValue* cell = object->OwnCell(id);  // the absent cell is unset
    if (RValue_HoldsRefOrUnset(cell)) return nullptr;
    g_IndexError.set = false;  // as every read leaves it
    return cell;
}

// The read's result: a copy of a cell it reached directly (a bit copy without a counted reference).
Value ReadOf(const RValue* cell) {
    Value v;
    g_IndexError.set = false;  // as every read leaves it
    if (RValue_HoldsRef(cell))
        RValue_Assign(v.Raw(), cell);
    else
        *v.Raw() = *cell;
    return v;
}

// A cell holding a counted reference that the runtime's read copies as it stands (no property),
// with the count and the barrier the copy takes, the array claimed as the read claims it.
bool ReadsAsItStands(RValue* cell) {
    if (RValue_IsPropertyObject(cell)) return false;
    if (g_ArrayCopyOnWrite && RValue_Kind(cell) == KIND_ARRAY && cell->arr && !cell->arr->owner)
        cell->arr->owner = g_CurrentSelf;
    return true;
}

// A struct's member that it lacks and a prototype holds (a class's method or static): the cell of
// the first struct up the chain that has one, as the runtime's read finds it, when that read would
// copy it out as it stands (set and no property). Null for anything else, which takes the
// runtime's read.
RValue* InheritedCell(QBObjectBase* object, int32_t id) {
    for (QBObjectBase* holder = object->m_prototype; holder; holder = holder->m_prototype) {
        if (holder->m_kind == OBJECT_KIND_INSTANCE) return nullptr;  // its own cells are not all indexed
        RValue* cell = holder->OwnCell(id);
        if (cell == QBObjectBase::AbsentCell()) continue;
        if (RValue_Kind(cell) == KIND_UNSET || !ReadsAsItStands(cell)) return nullptr;
        return cell;
    }
    return nullptr;
}

// The object's own cell is found once (index, layout or member table) and decides the read: a
// cell without a counted reference is copied bit for bit (an unset one still reads undefined
// through the runtime), one with a reference is the value's copy, and a struct's absent member
// is its prototypes'. Anything else is the runtime's read.
[[gnu::always_inline]] inline Value ReadMember(QBObjectBase* object, int32_t id) {
    if (object) {
        RValue* cell = object->OwnCell(id);  // the absent cell is unset
        if (!RValue_HoldsRefOrUnset(cell)) {
            g_IndexError.set = false;  // as every read leaves it
            return CopyOf(cell);
        }
        if (id >= 0) {
            if (RValue_HoldsRef(cell)) {
                if (ReadsAsItStands(cell)) return ReadOf(cell);
            } else if (cell == QBObjectBase::AbsentCell() && object->m_kind != OBJECT_KIND_INSTANCE) {
                if (RValue* inherited = InheritedCell(object, id)) return ReadOf(inherited);
            }
        }
    }
    return ReadOnObject(object, id, ARRAY_INDEX_NONE);
}

// Element index of the array an own cell holds, when the runtime's element read would copy it out
// as it stands: inside the array, set, and no property. The array is claimed as that read claims it.
const RValue* OwnArrayElementIn(const RValue* cell, int32_t index) {
    RValueArray* array = RValue_Kind(cell) == KIND_ARRAY ? cell->arr : nullptr;
    if (!array || index < 0 || index >= array->length) return nullptr;
    const RValue* element = &array->items[index];
    if (RValue_Kind(element) == KIND_UNSET || RValue_IsPropertyObject(element)) return nullptr;
    if (!array->owner) array->owner = g_CurrentSelf;
    g_ArrayWriteHolder = nullptr;
    return element;
}
// The same of the object's own array variable id.
const RValue* OwnArrayElement(QBObjectBase* object, int32_t id, int32_t index) {
    if (!object || id < 0) return nullptr;
    return OwnArrayElementIn(object->OwnCell(id), index);
}
}  // namespace

Value Member::Get() const { return ReadMember(m_object, m_id); }

const RValue* Member::LaidOutPlainCell() const { return PlainReadCell(m_object, m_id); }

namespace {
// The object's own cell of a user variable when it holds a plain number, to read or to update
// in place; the runtime's read, plain arithmetic and write would leave the same kind and flags.
[[gnu::always_inline]] inline double* NumberCell(QBObjectBase* object, int32_t id) {
    if (!object) return nullptr;
    RValue* cell = object->OwnCell(id);  // the absent cell is no number
    return cell->kind == KIND_NUMBER ? &cell->real : nullptr;
}
}  // namespace

const double* Member::LaidOutNumber() const {
    const double* number = NumberCell(m_object, m_id);
    if (number) g_IndexError.set = false;  // as the read leaves it
    return number;
}

namespace {
// The object's own cell of a user variable, by its fixed slot, when it holds no counted
// reference and is no accessor: the runtime's whole-value write of a value without a reference
// is then a plain copy over it (kind, flags, payload), with no barrier and no setter.
RValue* PlainCell(QBObjectBase* object, int32_t id) {
    if (!object) return nullptr;
    RValue* cell = object->OwnCell(id);
    // Never the absent cell, which is unset; an own unset cell takes the runtime's write too.
    if (RValue_HoldsRefOrUnset(cell) || RValue_Kind(cell) == KIND_ACCESSOR) return nullptr;
    return cell;
}
}  // namespace

Member& Member::operator=(const Value& v) {
    if (RValue* cell = PlainCell(m_object, m_id); cell && !RValue_HoldsRef(v.Raw())) {
        *cell = *v.Raw();
        return *this;
    }
    if (m_object) Variable_SetOnObject(m_object, m_id, ARRAY_INDEX_NONE, v.Raw());
    return *this;
}

namespace {
// The runtime's operator on the variable's value, for everything but two numbers.
Value Apply(Value value, Compound op, const Value& v) {
    switch (op) {
        case Compound::Add: value += v; break;
        case Compound::Sub: value -= v; break;
        case Compound::Mul: value *= v; break;
        case Compound::Div: value /= v; break;
    }
    return value;
}

// The general forms, apart from the number paths, which then need no frame of their own: the
// runtime's read, operator and write of the variable, and an update by a variable's value.
[[gnu::noinline]] Member& UpdateThroughValues(Member& m, Compound op, const Value& v) { return m = Apply(m.Get(), op, v); }
[[gnu::noinline]] Member& UpdateThroughValues(Member& m, Compound op, double d) {
    return m = Apply(m.Get(), op, Value(d));
}
template <class F>
[[gnu::noinline]] F& UpdateByValueOf(F& target, Compound op, const Member& m) {
    return target.Update(op, m.Get());
}
}  // namespace

// The compound forms' path past their in-line case (Facade.h): a number cell the index does not
// hold (a struct's laid-out member) is still updated in place.
Member& Member::Update(Compound op, double d) {
    if (double* cell = NumberCell(m_object, m_id)) {
        *cell = ApplyNumber(op, *cell, d);
        return *this;
    }
    return UpdateThroughValues(*this, op, d);
}
// The operand is read before the update, as its value would be made before the call.
Member& Member::Update(Compound op, const Member& m) {
    if (const double* d = m.OwnNumber()) return Update(op, *d);
    return UpdateByValueOf(*this, op, m);
}
// A number into a plain cell is the whole-value write's plain copy, made without the value.
Member& Member::SetGeneral(double d) {
    if (RValue* cell = PlainCell(m_object, m_id)) {
        RValue_InitReal(cell, d);
        cell->flags = 0;
        return *this;
    }
    return *this = Value(d);
}
Member& Member::operator=(bool b) { return *this = Value(b); }
Member& Member::operator=(const Member& m) { return *this = m.Get(); }
// Against a number or bool constant, any cell but an own number or bool cell of the index
// (compared in line) compares the read's value. A text constant always does.
bool Member::CompareRead(Comparison order, int b) const { return CompareConstant(order, ReadMember(m_object, m_id), b); }
bool Member::CompareRead(Comparison order, double b) const { return CompareConstant(order, ReadMember(m_object, m_id), b); }
bool Member::CompareRead(Comparison order, bool b) const { return CompareConstant(order, ReadMember(m_object, m_id), b); }
bool Member::operator==(const char* b) const { return ReadMember(m_object, m_id) == b; }
bool Member::operator!=(const char* b) const { return ReadMember(m_object, m_id) != b; }
bool Member::operator<(const char* b) const { return ReadMember(m_object, m_id) < b; }
bool Member::operator>(const char* b) const { return ReadMember(m_object, m_id) > b; }
bool Member::operator<=(const char* b) const { return ReadMember(m_object, m_id) <= b; }
bool Member::operator>=(const char* b) const { return ReadMember(m_object, m_id) >= b; }
Member& Member::operator=(int n) { return Set(double(n)); }
Member& Member::operator=(double d) { return Set(d); }
Member& Member::operator=(const char* text) { return *this = Value(text); }

Member& Member::Update(Compound op, const Value& v) {
    if (v.Raw()->kind == KIND_NUMBER) return Update(op, v.Raw()->real);
    return UpdateThroughValues(*this, op, v);
}

Element Member::operator[](const Value& index) const { return Element(m_object, m_id, RValue_ToInt32(index.Raw())); }

Value Element::Get() const {
    if (const RValue* element = OwnArrayElement(m_object, m_id, m_index)) return ReadOf(element);
    return ReadOnObject(m_object, m_id, m_index);
}

namespace {
// Elements of the array variable id whose own cell (as OwnCell finds it) is given: a struct's own
// array is read straight out, anything else through the element read.
void ReadElementNumbers(QBObjectBase* object, int32_t id, RValue* own, int32_t first, int32_t count, double* out) {
    RValue* cell = object && object->m_kind == OBJECT_KIND_STRUCT && count > 0 && id >= 0 ? own : nullptr;
    RValueArray* array = cell && RValue_Kind(cell) == KIND_ARRAY ? cell->arr : nullptr;
    if (array && !array->owner) array->owner = g_CurrentSelf;  // as the element read leaves it
    for (int32_t i = 0; i < count; ++i) {
        const int32_t index = first + i;
        const RValue* element = array && index >= 0 && index < array->length ? &array->items[index] : nullptr;
        if (element && RValue_Kind(element) == KIND_NUMBER) {
            out[i] = element->real;
            g_ArrayWriteHolder = nullptr;
            g_IndexError.set = false;
        } else {
            // Anything else, and an array the read may have replaced, takes the general read.
            out[i] = ReadOnObject(object, id, index).Real();
            array = nullptr;
        }
    }
}
}  // namespace

void Member::ReadNumbers(int32_t first, int32_t count, double* out) const {
    ReadElementNumbers(m_object, m_id, m_object && m_id >= 0 ? m_object->OwnCell(m_id) : nullptr, first, count, out);
}

void Member::WriteElements(int32_t first, std::initializer_list<Value> values) const {
    if (!m_object) return;
    RValue* cell = m_id >= 0 ? m_object->OwnCell(m_id) : nullptr;
    int32_t index = first;
    for (const Value& v : values) {
        if (!(cell && RValue_Kind(cell) == KIND_ARRAY && RValue_SetIndexedPlain(cell, v.Raw(), index))) {
            Variable_SetOnObject(m_object, m_id, index, v.Raw());
            cell = m_id >= 0 ? m_object->OwnCell(m_id) : nullptr;  // the general write may have made the cell
        }
        ++index;
    }
}

Value MemberCells::ElementAt(int k, const Value& index) const {
    const int32_t id = m_group->m_names[k]->id, at = RValue_ToInt32(index.Raw());
    if (m_object && id >= 0)
        if (const RValue* element = OwnArrayElementIn(reinterpret_cast<const RValue*>(m_cells[k]), at)) return ReadOf(element);
    return ReadOnObject(m_object, id, at);
}

// An object element is read as the element read reads it, but for the copy it would make: a
// value of it would take the barrier of a reference held by the running code, which a bare
// object (kept by the array meanwhile) does not need.
Instance MemberCells::ObjectAt(int k, const Value& index) const {
    const int32_t id = m_group->m_names[k]->id;
    if (m_object && id >= 0) {
        const RValue* element = OwnArrayElementIn(reinterpret_cast<const RValue*>(m_cells[k]), RValue_ToInt32(index.Raw()));
        if (element && RValue_Kind(element) == KIND_OBJECT) {
            g_IndexError.set = false;  // as every read leaves it
            return Instance(element->obj);
        }
    }
    return AsInstance(ElementAt(k, index));
}

void MemberCells::ReadNumbers(int k, int32_t first, int32_t count, double* out) const {
    ReadElementNumbers(m_object, m_group->m_names[k]->id, reinterpret_cast<RValue*>(m_cells[k]), first, count, out);
}
Element::operator Value() const { return Get(); }
// A plain value into a plain element of the object's own array, in place: the write the
// runtime's element store makes of it, without its look-ups and owner scope.
Element& Element::operator=(const Value& v) {
    if (!m_object) return *this;
    if (m_id >= 0) {
        RValue* cell = m_object->OwnCell(m_id);  // the absent cell is no array
        if (RValue_Kind(cell) == KIND_ARRAY && RValue_SetIndexedPlain(cell, v.Raw(), m_index)) return *this;
    }
    Variable_SetOnObject(m_object, m_id, m_index, v.Raw());
    return *this;
}


namespace {

CInstance* InstanceOf(QBObjectBase* object) {
    return object && object->m_kind == OBJECT_KIND_INSTANCE ? static_cast<CInstance*>(object) : nullptr;
}


// One built-in variable: its script name (its id in the runtime's table, for structs) and its
// typed field of an instance, written through the instance's setter.
struct FieldEntry {
    const char* name;
    double (*get)(const CInstance* i);
    void (*set)(CInstance* i, const Value& v);
    void (*setNumber)(CInstance* i, double d) = nullptr;  // a float field: set from the value's number
    // Neither: read-only.
    constexpr bool Writable() const { return set || setNumber; }
    void Set(CInstance* i, const Value& v) const { setNumber ? setNumber(i, v.Real()) : set(i, v); }
    void Set(CInstance* i, double d) const { setNumber ? setNumber(i, d) : set(i, Value(d)); }
};

// A box marked out of date (its sprite or mask changed) is recomputed before it is read, as the
// runtime's own read of these variables does.
const CInstance* FreshBox(const CInstance* i) {
    if ((i->m_instFlags & INSTANCE_BBOX_DIRTY) && Instance_Services().computeBBox)
        Instance_Services().computeBBox(const_cast<CInstance*>(i));
    return i;
}
// A field whose write reaches past the field (the instance's layer, the collision index) is
// written through the runtime's own setter.
template <const char* Name>
void SetThroughRuntime(CInstance* i, const Value& v) {
    static const BuiltinVariable* entry = nullptr;  // the runtime's table is filled at the first boot
    if (!entry) entry = Variable_BuiltIn_Entry(Variable_BuiltIn_Find(Name));
    if (entry && entry->setter) entry->setter(i, ARRAY_INDEX_NONE, v.Raw());
}
constexpr char kDepth[] = "depth", kVisible[] = "visible", kSolid[] = "solid", kPersistent[] = "persistent";

constexpr FieldEntry kFields[field::Count] = {
    {"x", [](const CInstance* i) { return double(i->m_x); }, nullptr, [](CInstance* i, double d) { i->SetPosition(float(d), i->m_y); }},
    {"y", [](const CInstance* i) { return double(i->m_y); }, nullptr, [](CInstance* i, double d) { i->SetPosition(i->m_x, float(d)); }},
    {"xstart", [](const CInstance* i) { return double(i->m_xStart); }, nullptr, [](CInstance* i, double d) { i->m_xStart = float(d); }},
    {"ystart", [](const CInstance* i) { return double(i->m_yStart); }, nullptr, [](CInstance* i, double d) { i->m_yStart = float(d); }},
    {"xprevious", [](const CInstance* i) { return double(i->m_xPrevious); },
     nullptr, [](CInstance* i, double d) { i->m_xPrevious = float(d); }},
    {"yprevious", [](const CInstance* i) { return double(i->m_yPrevious); },
     nullptr, [](CInstance* i, double d) { i->m_yPrevious = float(d); }},
    {"hspeed", [](const CInstance* i) { return double(i->m_hspeed); }, nullptr, [](CInstance* i, double d) { i->SetHSpeed(float(d)); }},
    {"vspeed", [](const CInstance* i) { return double(i->m_vspeed); }, nullptr, [](CInstance* i, double d) { i->SetVSpeed(float(d)); }},
    {"speed", [](const CInstance* i) { return double(i->m_speed); }, nullptr, [](CInstance* i, double d) { i->SetSpeed(float(d)); }},
    {"direction", [](const CInstance* i) { return double(i->m_direction); },
     nullptr, [](CInstance* i, double d) { i->SetDirection(float(d)); }},
    {"friction", [](const CInstance* i) { return double(i->m_friction); }, nullptr, [](CInstance* i, double d) { i->m_friction = float(d); }},
    {"gravity", [](const CInstance* i) { return double(i->m_gravity); }, nullptr, [](CInstance* i, double d) { i->m_gravity = float(d); }},
    {"gravity_direction", [](const CInstance* i) { return double(i->m_gravityDirection); },
     nullptr, [](CInstance* i, double d) { i->m_gravityDirection = float(d); }},
    {"image_index", [](const CInstance* i) { return double(i->m_imageIndex); },
     nullptr, [](CInstance* i, double d) { i->m_imageIndex = float(d); }},
    {"image_speed", [](const CInstance* i) { return double(i->m_imageSpeed); },
     nullptr, [](CInstance* i, double d) { i->m_imageSpeed = float(d); }},
    {"image_xscale", [](const CInstance* i) { return double(i->m_imageXScale); },
     nullptr, [](CInstance* i, double d) { i->SetImageXScale(float(d)); }},
    {"image_yscale", [](const CInstance* i) { return double(i->m_imageYScale); },
     nullptr, [](CInstance* i, double d) { i->SetImageYScale(float(d)); }},
    {"image_angle", [](const CInstance* i) { return double(i->m_imageAngle); },
     nullptr, [](CInstance* i, double d) { i->SetImageAngle(float(d)); }},
    {"image_alpha", [](const CInstance* i) { return double(i->m_imageAlpha); },
     nullptr, [](CInstance* i, double d) {
         i->m_imageAlpha = float(d);
         i->UpdateSimpleDrawFlag();
     }},
    {"image_blend", [](const CInstance* i) { return double(int32_t(i->m_imageBlend)); },
     [](CInstance* i, const Value& v) {
         i->m_imageBlend = uint32_t(v.Int());
         i->UpdateSimpleDrawFlag();
     }},
    {"sprite_index", [](const CInstance* i) { return double(i->m_spriteIndex); },
     [](CInstance* i, const Value& v) { i->SetSpriteIndex(v.Int()); }},
    {"mask_index", [](const CInstance* i) { return double(i->m_maskIndex); },
     [](CInstance* i, const Value& v) { i->SetMaskIndex(v.Int()); }},
    {kDepth, [](const CInstance* i) { return double(i->m_depth); }, SetThroughRuntime<kDepth>},
    {kVisible, [](const CInstance* i) { return (i->m_instFlags & INSTANCE_VISIBLE) ? 1.0 : 0.0; },
     SetThroughRuntime<kVisible>},
    {kSolid, [](const CInstance* i) { return (i->m_instFlags & INSTANCE_SOLID) ? 1.0 : 0.0; }, SetThroughRuntime<kSolid>},
    {kPersistent, [](const CInstance* i) { return (i->m_instFlags & INSTANCE_PERSISTENT) ? 1.0 : 0.0; },
     SetThroughRuntime<kPersistent>},
    {"id", [](const CInstance* i) { return double(i->m_id); }, nullptr},
    {"object_index", [](const CInstance* i) { return double(i->m_objectIndex); }, nullptr},
    {"bbox_left", [](const CInstance* i) { return double(FreshBox(i)->m_bboxLeft); }, nullptr},
    {"bbox_top", [](const CInstance* i) { return double(FreshBox(i)->m_bboxTop); }, nullptr},
    {"bbox_right", [](const CInstance* i) { return double(FreshBox(i)->m_bboxRight); }, nullptr},
    {"bbox_bottom", [](const CInstance* i) { return double(FreshBox(i)->m_bboxBottom); }, nullptr},
};

// The id of a built-in variable in the runtime's table (filled once per process), -1 without one.
int32_t BuiltinId(const char* name) {
    return Variable_BuiltIn_Find(name);
}

}  // namespace

// On a struct, the global object or nothing, a built-in's id is a member key like any other.
Value Field_Get(QBObjectBase* object, field::Kind kind) {
    if (CInstance* i = InstanceOf(object)) return Value(kFields[kind].get(i));
    return ReadOnObject(object, BuiltinId(kFields[kind].name), ARRAY_INDEX_NONE);
}

void Field_Set(QBObjectBase* object, field::Kind kind, const Value& v) {
    if (CInstance* i = InstanceOf(object)) {
        if (kFields[kind].Writable()) kFields[kind].Set(i, v);
        return;
    }
    const int32_t id = BuiltinId(kFields[kind].name);
    if (object && id >= 0) Variable_SetOnObject(object, id, ARRAY_INDEX_NONE, v.Raw());
}

namespace {
void UpdateInstanceField(CInstance* i, field::Kind kind, Compound op, double d) {
    if (kFields[kind].Writable()) kFields[kind].Set(i, ApplyNumber(op, kFields[kind].get(i), d));
}
}  // namespace

void Field_Update(QBObjectBase* object, field::Kind kind, Compound op, const Value& v) {
    CInstance* i = InstanceOf(object);
    if (i && v.Raw()->kind == KIND_NUMBER) return UpdateInstanceField(i, kind, op, v.Raw()->real);
    Field_Set(object, kind, Apply(Field_Get(object, kind), op, v));
}

void Field_UpdateNumber(QBObjectBase* object, field::Kind kind, Compound op, double d) {
    if (CInstance* i = InstanceOf(object)) return UpdateInstanceField(i, kind, op, d);
    Field_Update(object, kind, op, Value(d));
}
void Field_SetNumber(QBObjectBase* object, field::Kind kind, double d) {
    if (CInstance* i = InstanceOf(object)) {
        if (kFields[kind].Writable()) kFields[kind].Set(i, d);
        return;
    }
    Field_Set(object, kind, Value(d));
}
void Field_SetBool(QBObjectBase* object, field::Kind kind, bool b) { Field_Set(object, kind, Value(b)); }

Value Alarm_Get(QBObjectBase* object, int32_t n) {
    if (CInstance* i = InstanceOf(object)) return Value(i->GetAlarm(n));
    return ReadOnObject(object, BuiltinId("alarm"), n);
}

void Alarm_Set(QBObjectBase* object, int32_t n, const Value& v) {
    if (CInstance* i = InstanceOf(object)) {
        i->SetAlarm(n, v.Int());
        return;
    }
    const int32_t id = BuiltinId("alarm");
    if (object && id >= 0) Variable_SetOnObject(object, id, n, v.Raw());
}

// ---- The field forms, one instantiation per kind ---------------------------------------------

namespace {
// The kind is a constant here: an instance's number goes to its setter by a direct call.
template <field::Kind K>
[[gnu::always_inline]] inline void SetInstanceField(CInstance* i, double d) {
    constexpr auto setNumber = kFields[K].setNumber;
    constexpr auto set = kFields[K].set;
    if constexpr (setNumber != nullptr)
        setNumber(i, d);
    else if constexpr (set != nullptr)
        set(i, Value(d));
}
template <field::Kind K>
[[gnu::always_inline]] inline double GetInstanceField(const CInstance* i) {
    constexpr auto get = kFields[K].get;
    return get(i);
}
}  // namespace

// The reads game code does not do in line: a kind without a plain stored field, and any object
// that is no instance. An instance's field is a plain number: against a number or bool constant
// the runtime compares the two reals; anything else compares the field's value as the value's
// own operators do.
#define TXL_FIELD_COMPARE_READ(F, T)                                                         \
    template <field::Kind K>                                                                 \
    bool F<K>::CompareRead(Comparison order, T b) const {                                    \
        if (const CInstance* i = InstanceOf(object))                                         \
            return Holds(order, abi::CompareReals(GetInstanceField<K>(i), double(b)));       \
        return CompareConstant(order, Value(*this), b);                                      \
    }
#define TXL_FIELD_VALUE_COMPARISON(F, OP)                                                    \
    template <field::Kind K>                                                                 \
    bool F<K>::operator OP(const char* b) const {                                            \
        return Value(*this) OP b;                                                            \
    }
#define TXL_FIELD_LIBRARY_READS(F)                                                           \
    template <field::Kind K>                                                                 \
    Value F<K>::Read() const {                                                               \
        if (const CInstance* i = InstanceOf(object)) return Value(GetInstanceField<K>(i));   \
        return Field_Get(object, K);                                                         \
    }                                                                                        \
    template <field::Kind K>                                                                 \
    double F<K>::ReadReal() const {                                                          \
        if (const CInstance* i = InstanceOf(object)) return GetInstanceField<K>(i);          \
        return Field_Get(object, K).Real();                                                  \
    }                                                                                        \
    TXL_FIELD_COMPARE_READ(F, int)                                                           \
    TXL_FIELD_COMPARE_READ(F, double)                                                        \
    TXL_FIELD_COMPARE_READ(F, bool)                                                          \
    TXL_FIELD_VALUE_COMPARISON(F, ==)                                                        \
    TXL_FIELD_VALUE_COMPARISON(F, !=)                                                        \
    TXL_FIELD_VALUE_COMPARISON(F, <)                                                         \
    TXL_FIELD_VALUE_COMPARISON(F, >)                                                         \
    TXL_FIELD_VALUE_COMPARISON(F, <=)                                                        \
    TXL_FIELD_VALUE_COMPARISON(F, >=)
TXL_FIELD_LIBRARY_READS(Field)
TXL_FIELD_LIBRARY_READS(ReadOnlyField)
#undef TXL_FIELD_LIBRARY_READS
#undef TXL_FIELD_VALUE_COMPARISON
#undef TXL_FIELD_COMPARE_READ

template <field::Kind K>
Field<K>& Field<K>::operator=(const Value& v) {
    Field_Set(object, K, v);
    return *this;
}
template <field::Kind K>
Field<K>& Field<K>::operator=(const Field& f) {
    return *this = Value(f);
}
template <field::Kind K>
Field<K>& Field<K>::operator=(int n) {
    return *this = double(n);
}
template <field::Kind K>
Field<K>& Field<K>::operator=(double d) {
    if (CInstance* i = InstanceOf(object)) {
        SetInstanceField<K>(i, d);
    } else {
        Field_SetNumber(object, K, d);
    }
    return *this;
}
template <field::Kind K>
Field<K>& Field<K>::operator=(bool b) {
    Field_SetBool(object, K, b);
    return *this;
}
template <field::Kind K>
Field<K>& Field<K>::operator=(const char* text) {
    return *this = Value(text);
}
template <field::Kind K>
Field<K>& Field<K>::Update(Compound op, const Value& v) {
    if (v.Raw()->kind == KIND_NUMBER) return Update(op, v.Raw()->real);
    Field_Update(object, K, op, v);
    return *this;
}
template <field::Kind K>
Field<K>& Field<K>::Update(Compound op, double d) {
    if (CInstance* i = InstanceOf(object))
        SetInstanceField<K>(i, ApplyNumber(op, GetInstanceField<K>(i), d));
    else
        Field_UpdateNumber(object, K, op, d);
    return *this;
}
template <field::Kind K>
Field<K>& Field<K>::Update(Compound op, const Member& m) {
    if (const double* d = m.OwnNumber()) return Update(op, *d);
    return UpdateByValueOf(*this, op, m);
}


template <field::Kind K>
Field<K>& Field<K>::operator+=(const Value& v) { return Update(Compound::Add, v); }
template <field::Kind K>
Field<K>& Field<K>::operator-=(const Value& v) { return Update(Compound::Sub, v); }
template <field::Kind K>
Field<K>& Field<K>::operator*=(const Value& v) { return Update(Compound::Mul, v); }
template <field::Kind K>
Field<K>& Field<K>::operator/=(const Value& v) { return Update(Compound::Div, v); }
template <field::Kind K>
Field<K>& Field<K>::operator+=(double d) { return Update(Compound::Add, d); }
template <field::Kind K>
Field<K>& Field<K>::operator-=(double d) { return Update(Compound::Sub, d); }
template <field::Kind K>
Field<K>& Field<K>::operator*=(double d) { return Update(Compound::Mul, d); }
template <field::Kind K>
Field<K>& Field<K>::operator/=(double d) { return Update(Compound::Div, d); }

template struct Field<field::X>;
template struct Field<field::Y>;
template struct Field<field::XStart>;
template struct Field<field::YStart>;
template struct Field<field::XPrevious>;
template struct Field<field::YPrevious>;
template struct Field<field::HSpeed>;
template struct Field<field::VSpeed>;
template struct Field<field::Speed>;
template struct Field<field::Direction>;
template struct Field<field::Friction>;
template struct Field<field::Gravity>;
template struct Field<field::GravityDirection>;
template struct Field<field::ImageIndex>;
template struct Field<field::ImageSpeed>;
template struct Field<field::ImageXScale>;
template struct Field<field::ImageYScale>;
template struct Field<field::ImageAngle>;
template struct Field<field::ImageAlpha>;
template struct Field<field::ImageBlend>;
template struct Field<field::SpriteIndex>;
template struct Field<field::MaskIndex>;
template struct Field<field::Depth>;
template struct Field<field::Visible>;
template struct Field<field::Solid>;
template struct Field<field::Persistent>;
template struct ReadOnlyField<field::Id>;
template struct ReadOnlyField<field::ObjectIndex>;
template struct ReadOnlyField<field::BBoxLeft>;
template struct ReadOnlyField<field::BBoxTop>;
template struct ReadOnlyField<field::BBoxRight>;
template struct ReadOnlyField<field::BBoxBottom>;

AlarmField::Cell::operator Value() const { return Alarm_Get(object, n); }
AlarmField::Cell& AlarmField::Cell::operator=(const Value& v) {
    Alarm_Set(object, n, v);
    return *this;
}
AlarmField::Cell& AlarmField::Cell::operator=(const Cell& c) { return *this = Value(c); }


CInstance* Instance::AsInstance() const { return InstanceOf(handle.object); }

Instance::operator Value() const {
    if (const CInstance* i = InstanceOf(handle.object)) {
        Value v;
        v.Raw()->i64 = Ref_Make(REF_INSTANCE, i->m_id);
        v.Raw()->kind = KIND_REF;
        return v;
    }
    return handle.object ? Value(-1) : Value(-4);
}

namespace {
// The target id of a value as script code sees it: references count by their index.
int32_t TargetOf(const Value& target) {
    if (RValue_Kind(target.Raw()) == KIND_REF) return Ref_Index(target.Raw()->i64);
    return target.Int();
}
}  // namespace

namespace {
// The instance a built-in of the instance block reads and writes: the current self when it is
// one (delta_time, event_data and the like sit in that block); none for the global block.
bool BuiltinOwner(const VariableName& name, CInstance** owner) {
    *owner = nullptr;
    if (name.id < 0 || name.id >= Variable_BuiltIn_Count()) return false;
    if (name.id >= Variable_BuiltIn_FirstGlobal()) return true;
    *owner = InstanceOf(g_CurrentSelf);
    return *owner != nullptr;
}
}  // namespace

Value BuiltinGlobal(const VariableName& name) {
    Value v;
    CInstance* owner;
    if (BuiltinOwner(name, &owner) && !Variable_BuiltIn_GetByIndex(owner, name.id, ARRAY_INDEX_NONE, v.Raw())) v = Value();
    if (RValue_Kind(v.Raw()) == KIND_UNSET) v = Value();
    return v;
}

void SetBuiltinGlobal(const VariableName& name, const Value& v) {
    CInstance* owner;
    if (BuiltinOwner(name, &owner)) Variable_BuiltIn_SetByIndex(owner, name.id, ARRAY_INDEX_NONE, v.Raw());
}

Instance Of(const Value& target) {
    if (RValue_Kind(target.Raw()) == KIND_OBJECT) return Instance(target.Raw()->obj);
    InstanceIterator it;
    it.Init(TargetOf(target), g_CurrentSelf, Frame::Other(), false);
    for (QBObjectBase* at; (at = it.Current()); it.Next())
        if (at->m_kind != OBJECT_KIND_INSTANCE || static_cast<CInstance*>(at)->IsActive()) return Instance(at);
    return Instance();
}

// ---- with -------------------------------------------------------------------------------------

WithScope::WithScope(const Value& target, const Instance& self)
    : m_target(target),
      m_self(self.Object()),
      m_other(nullptr),
      m_savedSelf(g_CurrentSelf),
      m_savedOther(s_currentOther) {
    new (m_iterator.bytes) WithIterator{};
}

WithScope::WithScope(const Instance& target, const Instance& self) : WithScope(Value(target), self) {}

WithScope::~WithScope() {
    With_End(abi::As<WithIterator>(m_iterator), &m_self, &m_other);
    g_CurrentSelf = m_savedSelf;
    s_currentOther = m_savedOther;
}

QBObjectBase* WithScope::Enter(QBObjectBase* object) {
    g_CurrentSelf = object ? object : m_savedSelf;
    s_currentOther = object ? m_other : m_savedOther;
    return object;
}

// The runtime's iteration makes the enclosing self the other of the block.
QBObjectBase* WithScope::Begin() {
    return Enter(With_Begin(abi::As<WithIterator>(m_iterator), &m_self, &m_other, m_target.Raw()) > 0 ? m_self : nullptr);
}

QBObjectBase* WithScope::Next() { return Enter(With_Next(abi::As<WithIterator>(m_iterator), &m_self) ? m_self : nullptr); }

// ---- Calls ------------------------------------------------------------------------------------

namespace {

// The callee only reads its arguments (built-ins get bit copies, scripts copy what they read),
// so the caller's values are passed as they are.
RValue* Pass(const Value& v) { return const_cast<RValue*>(v.Raw()); }

constexpr int kMostArguments = 16;  // the longest braced list (Arguments)

[[gnu::always_inline]] inline Value CallBuiltinWith(const abi::NameRecord& builtin, RValue** args, int count) {
    Value result;
    if (builtin.id < 0) {
        Error_Report("Function %s was not resolved at start-up", builtin.name);
        return result;
    }
    // A table built-in is called here; a library function takes the runtime's call by index.
    if (builtin.id >= EXTENSION_ID_BASE || count > kMostArguments) {
        Function_CallByIndex(g_CurrentSelf, Frame::Other(), *result.Raw(), count, builtin.id, args);
        return result;
    }
    if (count <= kBuiltinRowArguments) {
        Builtin_CallOnArgumentsCleared(g_CurrentSelf, Frame::Other(), *result.Raw(), count, builtin.id, args);
        return result;
    }
    // Any braced list's row fits a fixed frame too (draw_sprite_ext and the other long drawing
    // calls come this way).
    RValue values[kMostArguments];
    for (int i = 0; i < count; ++i) Builtin_CopyArgumentBits(&values[i], args[i]);
    Builtin_CallOnRowCleared(g_CurrentSelf, Frame::Other(), *result.Raw(), count, builtin.id, values);
    return result;
}

Value CallScriptWith(ScriptFunction function, RValue** args, int count) {
    Value result;
    function(g_CurrentSelf, Frame::Other(), result.Raw(), count, args);
    return result;
}

}  // namespace

Arguments::Arguments(const Value& a0, const Value& a1) : m_count(2) { m_args[0] = Pass(a0); m_args[1] = Pass(a1); }
Arguments::Arguments(const Value& a0, const Value& a1, const Value& a2) : m_count(3) { m_args[0] = Pass(a0); m_args[1] = Pass(a1); m_args[2] = Pass(a2); }
Arguments::Arguments(const Value& a0, const Value& a1, const Value& a2, const Value& a3) : m_count(4) { m_args[0] = Pass(a0); m_args[1] = Pass(a1); m_args[2] = Pass(a2); m_args[3] = Pass(a3); }
Arguments::Arguments(const Value& a0, const Value& a1, const Value& a2, const Value& a3, const Value& a4) : m_count(5) { m_args[0] = Pass(a0); m_args[1] = Pass(a1); m_args[2] = Pass(a2); m_args[3] = Pass(a3); m_args[4] = Pass(a4); }
Arguments::Arguments(const Value& a0, const Value& a1, const Value& a2, const Value& a3, const Value& a4, const Value& a5) : m_count(6) { m_args[0] = Pass(a0); m_args[1] = Pass(a1); m_args[2] = Pass(a2); m_args[3] = Pass(a3); m_args[4] = Pass(a4); m_args[5] = Pass(a5); }
Arguments::Arguments(const Value& a0, const Value& a1, const Value& a2, const Value& a3, const Value& a4, const Value& a5, const Value& a6) : m_count(7) { m_args[0] = Pass(a0); m_args[1] = Pass(a1); m_args[2] = Pass(a2); m_args[3] = Pass(a3); m_args[4] = Pass(a4); m_args[5] = Pass(a5); m_args[6] = Pass(a6); }
Arguments::Arguments(const Value& a0, const Value& a1, const Value& a2, const Value& a3, const Value& a4, const Value& a5, const Value& a6, const Value& a7) : m_count(8) { m_args[0] = Pass(a0); m_args[1] = Pass(a1); m_args[2] = Pass(a2); m_args[3] = Pass(a3); m_args[4] = Pass(a4); m_args[5] = Pass(a5); m_args[6] = Pass(a6); m_args[7] = Pass(a7); }
Arguments::Arguments(const Value& a0, const Value& a1, const Value& a2, const Value& a3, const Value& a4, const Value& a5, const Value& a6, const Value& a7, const Value& a8) : m_count(9) { m_args[0] = Pass(a0); m_args[1] = Pass(a1); m_args[2] = Pass(a2); m_args[3] = Pass(a3); m_args[4] = Pass(a4); m_args[5] = Pass(a5); m_args[6] = Pass(a6); m_args[7] = Pass(a7); m_args[8] = Pass(a8); }
Arguments::Arguments(const Value& a0, const Value& a1, const Value& a2, const Value& a3, const Value& a4, const Value& a5, const Value& a6, const Value& a7, const Value& a8, const Value& a9) : m_count(10) { m_args[0] = Pass(a0); m_args[1] = Pass(a1); m_args[2] = Pass(a2); m_args[3] = Pass(a3); m_args[4] = Pass(a4); m_args[5] = Pass(a5); m_args[6] = Pass(a6); m_args[7] = Pass(a7); m_args[8] = Pass(a8); m_args[9] = Pass(a9); }
Arguments::Arguments(const Value& a0, const Value& a1, const Value& a2, const Value& a3, const Value& a4, const Value& a5, const Value& a6, const Value& a7, const Value& a8, const Value& a9, const Value& a10) : m_count(11) { m_args[0] = Pass(a0); m_args[1] = Pass(a1); m_args[2] = Pass(a2); m_args[3] = Pass(a3); m_args[4] = Pass(a4); m_args[5] = Pass(a5); m_args[6] = Pass(a6); m_args[7] = Pass(a7); m_args[8] = Pass(a8); m_args[9] = Pass(a9); m_args[10] = Pass(a10); }
Arguments::Arguments(const Value& a0, const Value& a1, const Value& a2, const Value& a3, const Value& a4, const Value& a5, const Value& a6, const Value& a7, const Value& a8, const Value& a9, const Value& a10, const Value& a11) : m_count(12) { m_args[0] = Pass(a0); m_args[1] = Pass(a1); m_args[2] = Pass(a2); m_args[3] = Pass(a3); m_args[4] = Pass(a4); m_args[5] = Pass(a5); m_args[6] = Pass(a6); m_args[7] = Pass(a7); m_args[8] = Pass(a8); m_args[9] = Pass(a9); m_args[10] = Pass(a10); m_args[11] = Pass(a11); }
Arguments::Arguments(const Value& a0, const Value& a1, const Value& a2, const Value& a3, const Value& a4, const Value& a5, const Value& a6, const Value& a7, const Value& a8, const Value& a9, const Value& a10, const Value& a11, const Value& a12) : m_count(13) { m_args[0] = Pass(a0); m_args[1] = Pass(a1); m_args[2] = Pass(a2); m_args[3] = Pass(a3); m_args[4] = Pass(a4); m_args[5] = Pass(a5); m_args[6] = Pass(a6); m_args[7] = Pass(a7); m_args[8] = Pass(a8); m_args[9] = Pass(a9); m_args[10] = Pass(a10); m_args[11] = Pass(a11); m_args[12] = Pass(a12); }
Arguments::Arguments(const Value& a0, const Value& a1, const Value& a2, const Value& a3, const Value& a4, const Value& a5, const Value& a6, const Value& a7, const Value& a8, const Value& a9, const Value& a10, const Value& a11, const Value& a12, const Value& a13) : m_count(14) { m_args[0] = Pass(a0); m_args[1] = Pass(a1); m_args[2] = Pass(a2); m_args[3] = Pass(a3); m_args[4] = Pass(a4); m_args[5] = Pass(a5); m_args[6] = Pass(a6); m_args[7] = Pass(a7); m_args[8] = Pass(a8); m_args[9] = Pass(a9); m_args[10] = Pass(a10); m_args[11] = Pass(a11); m_args[12] = Pass(a12); m_args[13] = Pass(a13); }
Arguments::Arguments(const Value& a0, const Value& a1, const Value& a2, const Value& a3, const Value& a4, const Value& a5, const Value& a6, const Value& a7, const Value& a8, const Value& a9, const Value& a10, const Value& a11, const Value& a12, const Value& a13, const Value& a14) : m_count(15) { m_args[0] = Pass(a0); m_args[1] = Pass(a1); m_args[2] = Pass(a2); m_args[3] = Pass(a3); m_args[4] = Pass(a4); m_args[5] = Pass(a5); m_args[6] = Pass(a6); m_args[7] = Pass(a7); m_args[8] = Pass(a8); m_args[9] = Pass(a9); m_args[10] = Pass(a10); m_args[11] = Pass(a11); m_args[12] = Pass(a12); m_args[13] = Pass(a13); m_args[14] = Pass(a14); }
Arguments::Arguments(const Value& a0, const Value& a1, const Value& a2, const Value& a3, const Value& a4, const Value& a5, const Value& a6, const Value& a7, const Value& a8, const Value& a9, const Value& a10, const Value& a11, const Value& a12, const Value& a13, const Value& a14, const Value& a15) : m_count(16) { m_args[0] = Pass(a0); m_args[1] = Pass(a1); m_args[2] = Pass(a2); m_args[3] = Pass(a3); m_args[4] = Pass(a4); m_args[5] = Pass(a5); m_args[6] = Pass(a6); m_args[7] = Pass(a7); m_args[8] = Pass(a8); m_args[9] = Pass(a9); m_args[10] = Pass(a10); m_args[11] = Pass(a11); m_args[12] = Pass(a12); m_args[13] = Pass(a13); m_args[14] = Pass(a14); m_args[15] = Pass(a15); }

Value ScriptArguments::operator[](int n) const { return n >= 0 && n < m_argc ? Value(*m_args[n]) : Value(); }

Value Builtin::operator()() const { return CallBuiltinWith(*this, nullptr, 0); }
Value Builtin::operator()(const Value& a) const {
    RValue* p = Pass(a);
    return CallBuiltinWith(*this, &p, 1);
}
// The variable is read before the call, as its value would be made: a plain cell is passed as
// its bits, a bit copy being all a built-in's argument is.
template <class M>
    requires std::same_as<M, Member>
Value Builtin::operator()(const M& a) const {
    if (const RValue* cell = a.OwnPlainCell()) {
        RValue bits = *cell;
        RValue* p = &bits;
        return CallBuiltinWith(*this, &p, 1);
    }
    return (*this)(a.Get());
}
template Value Builtin::operator()(const Member& a) const;
Value Builtin::operator()(const Arguments& args) const { return CallBuiltinWith(*this, args.Data(), args.Count()); }

// An undeclared library function answers 0, as the runner's call into a missing library does.
Value ExtensionCall::operator()() const { return id < 0 ? Value(0.0) : CallBuiltinWith(*this, nullptr, 0); }
Value ExtensionCall::operator()(const Value& a) const {
    if (id < 0) return Value(0.0);
    RValue* p = Pass(a);
    return CallBuiltinWith(*this, &p, 1);
}
Value ExtensionCall::operator()(const Arguments& args) const {
    return id < 0 ? Value(0.0) : CallBuiltinWith(*this, args.Data(), args.Count());
}

Value Script::operator()() const { return CallScriptWith(function, nullptr, 0); }
Value Script::operator()(const Value& a) const {
    RValue* p = Pass(a);
    return CallScriptWith(function, &p, 1);
}
Value Script::operator()(const Arguments& args) const { return CallScriptWith(function, args.Data(), args.Count()); }

void ReturnScriptValue(RValue* result, const Value& value) { RValue_Copy(result, value.Raw()); }

Value Method(ScriptFunction function, const Instance& bound) {
    Value v;
    Method_Create(v.Raw(), function, bound.Object());
    return v;
}

void RunEvent(const char* name, QBObjectBase* self, QBObjectBase* other, EventBody body) {
    Frame frame(name, self, other);
    body(Instance(self), Instance(other));
}

RValue* RunScript(const char* name, QBObjectBase* self, QBObjectBase* other, RValue* result, int argc, RValue** args,
                  ScriptBody body) {
    RValue_InitUndefined(result);
    Frame frame(name, self, other);
    ReturnScriptValue(result, body(Instance(self), Instance(other), ScriptArguments(argc, args)));
    return result;
}

}  // namespace txl

#include "Facade.h"

#include "Code_Variable.h"

#include "Code_Record.h"
#include "Console.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace txl {

namespace {

struct RegistryState {
    std::vector<CompiledFunctionEntry> functions;
    bool sorted = true;
    std::vector<VariableNameRecord*> variables;
    std::vector<FunctionNameRecord*> functionNames;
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

VariableName::VariableName(const char* text) : VariableNameRecord{text, -1} { State().variables.push_back(this); }
FunctionName::FunctionName(const char* text) : FunctionNameRecord{text, -1} { State().functionNames.push_back(this); }

Registration::Registration(const char* name, void (*function)()) {
    State().functions.push_back(CompiledFunctionEntry{name, function, nullptr});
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
    s.functionTable.push_back(nullptr);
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
        }
    return resolved;
}

// ---- Frames -----------------------------------------------------------------------------------

Frame::Frame(const char* name, QBObjectBase* self, QBObjectBase* other)
    : m_scope(name, self), m_savedOther(s_currentOther) {
    s_currentOther = other;
}
Frame::~Frame() { s_currentOther = m_savedOther; }
QBObjectBase* Frame::Other() { return s_currentOther; }

// ---- Variables --------------------------------------------------------------------------------

// Through the runtime's variable access: built-ins of instances by their getters and setters,
// everything else by member cell.
Value Member::Get() const {
    Value v;
    if (!m_object) return v;
    RValue read;
    RValue_InitUndefined(&read);
    if (Variable_GetOnObject(m_object, m_id, ARRAY_INDEX_NONE, &read, false, false) && RValue_Kind(&read) != KIND_UNSET)
        RValue_Assign(v.Raw(), &read);
    RValue_Free(&read);
    return v;
}

Member& Member::operator=(const Value& v) {
    if (m_object) Variable_SetOnObject(m_object, m_id, ARRAY_INDEX_NONE, v.Raw());
    return *this;
}

Instance::operator Value() const {
    if (const CInstance* i = AsInstance()) {
        Value v;
        v.Raw()->i64 = Ref_Make(REF_INSTANCE, i->m_id);
        v.Raw()->kind = KIND_REF;
        return v;
    }
    return m_object ? Value(-1) : Value(-4);
}

namespace {
// The target id of a value as script code sees it: references count by their index.
int32_t TargetOf(const Value& target) {
    if (RValue_Kind(target.Raw()) == KIND_REF) return Ref_Index(target.Raw()->i64);
    return target.Int();
}
}  // namespace

Instance Of(const Value& target) {
    if (RValue_Kind(target.Raw()) == KIND_OBJECT) return Instance(target.Raw()->obj);
    InstanceIterator it;
    it.Init(TargetOf(target), g_CurrentSelf, Frame::Other(), false);
    for (QBObjectBase* at; (at = it.Current()); it.Next())
        if (at->m_kind != OBJECT_KIND_INSTANCE || static_cast<CInstance*>(at)->IsActive()) return Instance(at);
    return Instance();
}

// ---- with -------------------------------------------------------------------------------------

WithScope::WithScope(const Value& target, const Instance& self, const Instance& other)
    : m_target(target), m_self(self.Object()), m_other(other.Object()), m_savedSelf(g_CurrentSelf) {}

WithScope::~WithScope() {
    With_End(&m_iterator, &m_self, &m_other);
    g_CurrentSelf = m_savedSelf;
}

QBObjectBase* WithScope::Enter(QBObjectBase* object) {
    g_CurrentSelf = object ? object : m_savedSelf;
    return object;
}

QBObjectBase* WithScope::Begin() {
    return Enter(With_Begin(&m_iterator, &m_self, &m_other, m_target.Raw()) > 0 ? m_self : nullptr);
}

QBObjectBase* WithScope::Next() { return Enter(With_Next(&m_iterator, &m_self) ? m_self : nullptr); }

// ---- Calls ------------------------------------------------------------------------------------

Value CallBuiltin(const FunctionName& function, std::initializer_list<Value> args) {
    std::vector<RValue*> pointers;
    pointers.reserve(args.size());
    for (const Value& a : args) pointers.push_back(const_cast<RValue*>(a.Raw()));
    Value result;
    Function_CallByIndex(g_CurrentSelf, Frame::Other(), *result.Raw(), int(pointers.size()), function.id,
                         pointers.data());
    return result;
}

Value CallScript(ScriptFunction function, std::initializer_list<Value> args) {
    std::vector<RValue*> pointers;
    pointers.reserve(args.size());
    for (const Value& a : args) pointers.push_back(const_cast<RValue*>(a.Raw()));
    Value result;
    function(g_CurrentSelf, Frame::Other(), result.Raw(), int(pointers.size()), pointers.data());
    return result;
}

}  // namespace txl

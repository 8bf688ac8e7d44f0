// The byte-code interpreter without the shell: observed runtime hooks, variable services over
// plain structs, the internal built-ins plus a few probes, and helpers that run assembled code.
#pragma once

#include "ByteCodeAssembler.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_GC.h"
#include "Code_Object.h"
#include "Code_Record.h"
#include "Code_String.h"
#include "Code_Variable.h"
#include "ObservedRuntime.h"
#include "ReplacedNeed.h"
#include "TestValues.h"
#include "VM_Exec.h"
#include "VM_Stack.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace vmtest {

using namespace bytecode;

// What the probe built-ins saw.
struct Probes {
    std::vector<QBObjectBase*> selves;
    std::vector<std::string> prints;
    // One instance for the process, because built-ins are plain functions with no access to the
    // fixture; SetUp replaces it so that nothing seen by an earlier test remains.
    static Probes& Get() {
        static Probes p;
        return p;
    }
};

inline void RecordSelf(RValue&, QBObjectBase* self, QBObjectBase*, int, RValue*) { Probes::Get().selves.push_back(self); }
inline void Twice(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    // A call without arguments gives 0, so args is not touched when argc is 0.
    RValue_SetReal(&result, argc > 0 ? 2 * RValue_ToReal(&args[0]) : 0);
}
inline void RaiseError(RValue&, QBObjectBase*, QBObjectBase*, int, RValue*) { Error_Report("probe failed"); }

// Names of struct members get ids from 200000 on, in order of first use.
inline std::vector<std::string>& MemberNames() {
    // The list is not cleared between tests, so a name keeps its id for as long as the process
    // runs.
    static std::vector<std::string> names;
    return names;
}
inline int32_t MemberId(const char* name) {
    // A lookup never fails: an unknown name is added. The first name gets 200000, the second
    // 200001, and asking for the first again gives 200000.
    auto& names = MemberNames();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return 200000 + static_cast<int32_t>(i);
    names.emplace_back(name);
    return 200000 + static_cast<int32_t>(names.size() - 1);
}
inline const char* VariableName(int32_t id) {
    // With two names known, 200001 gives the second name, while 200002 falls through to the text
    // "v200002".
    if (id >= 200000 && id - 200000 < static_cast<int32_t>(MemberNames().size()))
        return MemberNames()[static_cast<size_t>(id - 200000)].c_str();
    // Shared by all calls, so the text for one unnamed id lasts only until the next such call. A
    // result that points into the name list holds until a new name is added.
    static char text[32];
    std::snprintf(text, sizeof text, "v%d", id);
    return text;
}

// Variables of plain structs by id: the object's own member.
inline bool GetMember(QBObjectBase* object, int32_t id, int32_t index, RValue* out, bool, bool) {
    if (!object) return false;
    RValue* cell = object->FindMember(id);
    // A missing member is not a failure: the answer is true and out is left untouched. False is
    // kept for a missing object or a failed indexed read.
    if (!cell) return true;  // stays unset
    if (index == ARRAY_INDEX_NONE) {
        RValue_Copy(out, cell);
        return true;
    }
    // With an index, the member is treated as an array and one element is read from it.
    return RValue_GetIndexed(out, cell, object, index, false, false);
}
inline bool SetMember(QBObjectBase* object, int32_t id, int32_t index, const RValue* value) {
    if (!object) return false;
    // The member is created on first assignment, so a program can write to a struct that doesn't
    // have it yet. The index is passed on as it is, ARRAY_INDEX_NONE included.
    RValue_SetIndexed(object->GetOrAddMember(id), value, object, index);
    return true;
}

class VM : public testing::Test {
public:
    static int32_t Builtin(const char* name) {
        // Stays -1 when the search sets no id, so a test can tell that a name isn't registered.
        int id = -1;
        Function_Find(name, &id);
        return id;
    }

protected:
    static constexpr int32_t kScriptBase = SCRIPT_ID_BASE;

    void SetUp() override {
        // These flags are global, and one left set by an earlier test would change how the next
        // error is handled.
        g_ErrorsTrapped = g_ErrorPending = false;
        ObservedRuntime::Install();
        ByteCode_State() = ByteCodeState{};
        // The variables the programs reach, as the game data would give them.
        m_lookup.Replace(MemberId);
        // Both ways of finding a variable by name use the same ids, so code that takes one route
        // reaches the member made through the other.
        m_findSlotByName.Replace(MemberId);
        m_builtInFind.Replace([](const char* name) {
            // Only these two names count as built in; -1 sends every other name to the ordinary
            // lookup.
            return std::string(name) == "argument" ? int32_t(10) : std::string(name) == "argument0" ? int32_t(11) : int32_t(-1);
        });
        m_getName.Replace(VariableName);
        m_firstGlobalIndex.Replace([] { return int32_t(0); });
        m_getOnObject.Replace(GetMember);
        m_setOnObject.Replace(SetMember);
        m_globalSet.Replace([](int32_t, int32_t, const RValue*) { return false; });
        // The table is emptied before it is filled, so the probes are not added a second time for
        // each test. They come after the internals, whose registration therefore doesn't depend on
        // them.
        Function_FreeTable();
        Function_RegisterInternals();
        Function_Add("record_self", RecordSelf, 0, false);
        Function_Add("twice", Twice, 1, false);
        Function_Add("raise_error", RaiseError, 0, false);
        Probes::Get() = Probes{};
        self_ = QBObjectBase_Alloc(0, KIND_UNSET, OBJECT_KIND_STRUCT, false);
        // Nothing else refers to this struct, so without a root a collection during a test could
        // free it. TearDown removes the root again.
        GCRoots_Add(self_);
        VM_SetScriptResolver(&VM::Resolve);
        Scripts().clear();
    }
    void TearDown() override {
        Scripts().clear();
        VM_SetScriptResolver(nullptr);
        GCRoots_Remove(self_);
        // The exception value is global and may still hold what a program threw. It is released
        // and then set to undefined, so the next test starts without it and it isn't released
        // twice.
        RValue_Free(&g_ExceptionValue);
        RValue_InitUndefined(&g_ExceptionValue);
        g_ExceptionPending = g_ExceptionUnwinding = false;
        g_ErrorsTrapped = g_ErrorPending = false;
        Function_FreeTable();
    }

    // Byte-code scripts that calls by id reach (script index = position).
    struct Script {
        // The code is built over a pointer to these bytes. Members are destroyed in reverse order,
        // so bytes, declared first, outlives code.
        std::vector<uint8_t> bytes;
        std::unique_ptr<CCode> code;
    };
    static std::vector<std::unique_ptr<Script>>& Scripts() {
        // Holding pointers keeps each Script at its address while the vector grows, so a CCode
        // pointer handed out by Resolve stays valid until the list is cleared.
        static std::vector<std::unique_ptr<Script>> scripts;
        return scripts;
    }
    static CCode* Resolve(int32_t index) {
        // The index is the position without SCRIPT_ID_BASE. One outside the list gives null.
        return index >= 0 && index < static_cast<int32_t>(Scripts().size()) ? Scripts()[static_cast<size_t>(index)]->code.get()
                                                                             : nullptr;
    }
    // Adds a script; its call id.
    static int32_t AddScript(const Assembler& a, int32_t arguments = 0, int32_t flags = 0) {
        auto script = std::make_unique<Script>();
        script->bytes = a.Bytes();
        script->code = std::make_unique<CCode>(-1, 0);
        script->code->m_name = "script";
        script->code->m_arguments = arguments;
        script->code->m_flags = flags;
        // The argument count is given both to the code object and to its buffer, and the two have
        // to agree.
        script->code->m_code = new VMBuffer(script->bytes.data(), static_cast<int32_t>(script->bytes.size()), 0, arguments, false);
        Scripts().push_back(std::move(script));
        // The first script added gets SCRIPT_ID_BASE, the third SCRIPT_ID_BASE + 2. Ids start over
        // in each test because SetUp clears the list.
        return kScriptBase + static_cast<int32_t>(Scripts().size() - 1);
    }

    // Runs trusted code; the error message it raised, or "".
    std::string Run(const Assembler& a, Val& result, QBObjectBase* self = nullptr) {
        // Kept in a local variable because the buffer is given a pointer to the bytes, which have
        // to last through the run.
        std::vector<uint8_t> bytes = a.Bytes();
        VMBuffer buffer(bytes.data(), static_cast<int32_t>(bytes.size()), 0, 0, false);
        try {
            // The same object serves as both self and other; without one from the caller it is the
            // fixture's rooted struct.
            VM_ExecBuffer(&buffer, "test", self ? self : self_, self ? self : self_, &result.v, false);
        } catch (const QBTXLException& e) {
            return e.what();
        }
        return "";
    }
    double RunNumber(const Assembler& a) {
        Val result;
        std::string error = Run(a, result);
        // An error fails the test but doesn't stop it, so the number returned after one means
        // nothing.
        EXPECT_EQ(error, "");
        return RValue_ToReal(&result.v);
    }

    QBObjectBase* self_ = nullptr;

private:
    // As members, the replacements last through TearDown and end with the fixture object, one per
    // test. SetUp supplies the functions.
    NeedFault<Variable_Services, &VariableServices::lookup> m_lookup;
    NeedFault<Variable_Services, &VariableServices::findSlotByName> m_findSlotByName;
    NeedFault<Variable_Services, &VariableServices::builtInFind> m_builtInFind;
    NeedFault<Variable_Services, &VariableServices::getName> m_getName;
    NeedFault<Variable_Services, &VariableServices::firstGlobalIndex> m_firstGlobalIndex;
    NeedFault<Variable_Services, &VariableServices::getOnObject> m_getOnObject;
    NeedFault<Variable_Services, &VariableServices::setOnObject> m_setOnObject;
    NeedFault<Variable_Services, &VariableServices::globalSet> m_globalSet;
};

}  // namespace vmtest

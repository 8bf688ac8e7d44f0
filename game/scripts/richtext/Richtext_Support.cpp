#include "Names.h"
#include "Richtext_Support.h"

#include "Code_Method.h"
#include "Code_Object.h"
#include "Code_Record.h"
#include "Script_Main.h"

namespace rt {

Instance Obj(const Value& v) { return Instance(RValue_AsObject(v.Raw())); }

Value DeltaTimeThrough(const Value& target) {
    Value delta = txl::BuiltinGlobal(v::delta_time);
    if (!delta.IsUndefined()) return delta;
    Instance self;  // the with-block's own self
    TXL_WITH(target) {
        delta = txl::BuiltinGlobal(v::delta_time);
        break;
    }
    return delta.IsUndefined() ? Value(0) : delta;
}

Value ValueOf(Instance object) {
    Value v;
    if (!object.Valid()) return v;
    RValue held;
    RValue_InitObject(&held, object.Object());
    held.flags = 0;
    RValue_CopyInto(v.Raw(), &held);
    return v;
}

Instance Statics(ScriptFunction function) {
    CScript* script = Script_FindByFunction(reinterpret_cast<void (*)()>(function));
    if (!script) return Instance();
    // Made as a method value over the function makes it, so static_get finds the same struct.
    if (!script->m_static) {
        script->m_static = StaticStruct_New();
        if (script->m_name) script->m_static->m_className = script->m_name;
    }
    return Instance(script->m_static);
}

Value NewStruct() {
    Value v;
    Struct_NewValue(v.Raw());
    return v;
}

namespace {
Value Construct(ScriptFunction constructor, int argc, RValue** args) {
    Value made = NewStruct();
    RValue ignored;
    RValue_InitUndefined(&ignored);
    constructor(made.Raw()->obj, txl::Frame::Other(), &ignored, argc, args);
    RValue_Free(&ignored);
    return made;
}
}  // namespace

Value New(ScriptFunction constructor) { return Construct(constructor, 0, nullptr); }
Value New(ScriptFunction constructor, const txl::Arguments& args) {
    return Construct(constructor, args.Count(), args.Data());
}
Value New(ScriptFunction constructor, const Value& a) {
    RValue* args[] = {const_cast<RValue*>(a.Raw())};
    return Construct(constructor, 1, args);
}

bool ConstructorBegin(Instance self, ScriptFunction constructor, const char* firstStatic) {
    Instance statics = Statics(constructor);
    if (!statics.Valid()) return false;
    if (self.Valid()) self.Object()->SetPrototype(statics.Object());
    return firstStatic && !bi::variable_struct_exists({ValueOf(statics), firstStatic}).Truthy();
}

Value MethodUnbound(ScriptFunction function) {
    Value v;
    Method_Create(v.Raw(), function, nullptr);
    return v;
}

namespace {
Value CallWith(const Value& method, Instance self, int argc, RValue** args) {
    Value result;
    Method_Call(self.Object(), txl::Frame::Other(), result.Raw(), argc, method.Raw(), args);
    return result;
}
}  // namespace

Value Call(const Value& method, Instance self) { return CallWith(method, self, 0, nullptr); }
Value Call(const Value& method, Instance self, const txl::Arguments& args) {
    return CallWith(method, self, args.Count(), args.Data());
}

Value Call(const Value& method, Instance self, const Value& a) {
    RValue* args[] = {const_cast<RValue*>(a.Raw())};
    return CallWith(method, self, 1, args);
}

Value CallMember(Instance target, const txl::VariableName& name) {
    const Value method = target[name];
    return CallWith(method, target, 0, nullptr);
}

void StaticSet(Instance statics, const char* name, const Value& value) {
    if (statics.Valid()) bi::variable_struct_set({ValueOf(statics), name, value});
}

}  // namespace rt

/*
 * Joins the rich-text code to the txl runtime, so that its other sources can build structs, call
 * methods and reach a function's statics through short calls. Arguments are handed on as a count
 * and an array of raw pointers, with shortcuts for none and for one. Statics belong to a function
 * and are shared by whatever asks for them through it, which ConstructorBegin uses to link a new
 * struct to its constructor's statics.
 */
#include "Names.h"
#include "Richtext_Support.h"

#include "Facade_Struct.h"

namespace rt {

Instance Obj(const Value& v) { return txl::AsInstance(v); }

// The global is read directly first, then from inside the target. One pass is enough, hence the
// break; a target that yields nothing gives 0.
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

Value ValueOf(Instance object) { return txl::ValueOf(object); }

// Made as a method value over the function makes it, so static_get finds the same struct.
Instance Statics(ScriptFunction function) { return txl::StaticsOf(function); }

Value NewStruct() { return txl::NewStruct(); }

Value New(ScriptFunction constructor) { return txl::Construct(constructor, 0, nullptr); }
Value New(ScriptFunction constructor, const txl::Arguments& args) {
    return txl::Construct(constructor, args.Count(), args.Data());
}
Value New(ScriptFunction constructor, const Value& a) {
    // The runtime takes non-const pointers, so the const is cast away; the array lives only for
    // this call.
    RValue* args[] = {const_cast<RValue*>(a.Raw())};
    return txl::Construct(constructor, 1, args);
}

// The prototype is set on every construction. True means the statics do not yet hold firstStatic
// and remain to be filled; a null name gives false.
bool ConstructorBegin(Instance self, ScriptFunction constructor, const char* firstStatic) {
    Instance statics = Statics(constructor);
    if (!statics.Valid()) return false;
    txl::SetPrototype(self, statics);
    return firstStatic && !bi::variable_struct_exists({txl::ValueOf(statics), firstStatic}).Truthy();
}

Value MethodUnbound(ScriptFunction function) { return txl::MethodUnbound(function); }

Value Call(const Value& method, Instance self) { return txl::CallMethod(method, self, 0, nullptr); }
Value Call(const Value& method, Instance self, const txl::Arguments& args) {
    return txl::CallMethod(method, self, args.Count(), args.Data());
}

Value Call(const Value& method, Instance self, const Value& a) {
    RValue* args[] = {const_cast<RValue*>(a.Raw())};
    return txl::CallMethod(method, self, 1, args);
}

Value CallMember(Instance target, const txl::VariableName& name) {
    const Value method = target[name];
    return txl::CallMethod(method, target, 0, nullptr);
}

void StaticSet(Instance statics, const char* name, const Value& value) {
    if (statics.Valid()) bi::variable_struct_set({txl::ValueOf(statics), name, value});
}

}  // namespace rt

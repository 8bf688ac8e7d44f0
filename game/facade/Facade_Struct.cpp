#include "Facade_Struct.h"

#include "Code_Error.h"
#include "Code_Method.h"
#include "Code_Object.h"
#include "Code_Record.h"
#include "Code_String.h"
#include "Script_Main.h"

namespace txl {

Instance AsInstance(const Value& v) { return Instance(RValue_AsObject(v.Raw())); }

Value ValueOf(Instance object) {
    Value v;
    if (!object.Valid()) return v;
    RValue held;
    RValue_InitObject(&held, object.Object());
    held.flags = 0;
    RValue_CopyInto(v.Raw(), &held);
    return v;
}

Instance StaticsOf(ScriptFunction function) {
    CScript* script = Script_FindByFunction(reinterpret_cast<void (*)()>(function));
    if (!script) return Instance();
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

Value Construct(ScriptFunction constructor, int argc, RValue** args) {
    Value made = NewStruct();
    RValue ignored;
    RValue_InitUndefined(&ignored);
    constructor(made.Raw()->obj, Frame::Other(), &ignored, argc, args);
    RValue_Free(&ignored);
    return made;
}

void SetPrototype(Instance object, Instance prototype) {
    if (object.Valid()) object.Object()->SetPrototype(prototype.Object());
}

Value MethodUnbound(ScriptFunction function) {
    Value v;
    Method_Create(v.Raw(), function, nullptr);
    return v;
}

Value CallMethod(const Value& method, Instance self, int argc, RValue** args) {
    Value result;
    Method_Call(self.Object(), Frame::Other(), result.Raw(), argc, method.Raw(), args);
    return result;
}

const char* Text(const Value& v) { return RValue_GetString(v.Raw()); }

Value Div(const Value& a, const Value& b) {
    const int64_t divisor = b.Int64();
    if (divisor == 0) {
        Error_Report("Divide by zero");
        return Value();
    }
    const int64_t dividend = a.Int64();
    if (divisor == -1) return Value(-double(dividend));  // the one quotient that overflows a whole number
    return Value(double(dividend / divisor));
}

}  // namespace txl

// What the rich-text library's script code needs beyond the façade: function statics kept in
// each function's static struct (so `static_get` sees them and they end with the game), new
// structs and constructors over a class's static struct, method values and calls, and member
// access on structs by name record or by text.
#pragma once

#include "Facade.h"

namespace rt {

using txl::Instance;

// The object a value refers to as an Instance (nothing when it is no struct or instance).
Instance Obj(const Value& v);
// A struct (or instance) as a value that refers to it.
Value ValueOf(Instance object);

// The static struct of a compiled script function: where its statics live. Nothing when the
// function is not one of the game's scripts.
Instance Statics(ScriptFunction function);

// A new empty struct.
Value NewStruct();
// The frame's delta_time. It lives in the instance block, which a struct as self cannot read, so
// it is read through the first instance of target (every instance reads the same frame time);
// 0 when there is none.
Value DeltaTimeThrough(const Value& target);
// new constructor(args...): a fresh struct on which the constructor runs as self.
Value New(ScriptFunction constructor);
Value New(ScriptFunction constructor, const txl::Arguments& args);
Value New(ScriptFunction constructor, const Value& a);
// The start of a constructor body: self takes the class's static struct as its prototype.
// True on the class's first construction, when the caller binds its statics and methods.
bool ConstructorBegin(Instance self, ScriptFunction constructor, const char* firstStatic);

// A method value over a compiled function without a bound self (a class's method), or bound.
Value MethodUnbound(ScriptFunction function);
// receiver.name() with self = the receiver; the member is read through the prototype chain,
// and one that is no method is the runtime's error for calling it.
Value CallMember(Instance receiver, const txl::VariableName& name);
// A method value (bound or not) called with self (a bound method runs with its own).
Value Call(const Value& method, Instance self);
Value Call(const Value& method, Instance self, const txl::Arguments& args);
Value Call(const Value& method, Instance self, const Value& a);

// Assigns a member on a static struct by text.
void StaticSet(Instance statics, const char* name, const Value& value);

}  // namespace rt

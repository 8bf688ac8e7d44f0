// Structs, constructors and method values for game code that builds script objects: what script
// code does with `new`, `static`, method variables and `div`, without engine headers.
#pragma once

#include "Facade.h"

namespace txl {

// The struct or instance a value refers to (nothing for any other value).
Instance AsInstance(const Value& v);
// A value referring to the object (undefined for nothing).
Value ValueOf(Instance object);
// The static struct of a script function, made on first use as a method value over the
// function makes it; nothing when the function is no script of the game.
Instance StaticsOf(ScriptFunction function);
// A new empty struct.
Value NewStruct();
// A new struct with the constructor run on it (the enclosing other stays other).
Value Construct(ScriptFunction constructor, int argc, RValue** args);
// The object's prototype: where its reads fall back to (a constructor's statics).
void SetPrototype(Instance object, Instance prototype);
// A method value bound to nothing.
Value MethodUnbound(ScriptFunction function);
// Calls a method value with self as self and the current other as other.
Value CallMethod(const Value& method, Instance self, int argc, RValue** args);
// The bytes of a string value (null for any other kind).
const char* Text(const Value& v);
// Script code's `div`: both sides as whole numbers, the quotient truncated toward zero;
// a zero divisor is the runtime's "Divide by zero" error.
Value Div(const Value& a, const Value& b);

}  // namespace txl

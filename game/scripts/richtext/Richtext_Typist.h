// What the typist's files share.
#pragma once

#include "Richtext_Support.h"

namespace rt {

// The typist's methods made in its other files, bound into the class statics after the control
// methods, in the class's order.
void BindTypistRevealMethods(Instance statics);
// A new reveal window at the head: the index moves on by 2 (modulo 6), its head is the given
// head and its tail the smoothness behind it.
void TypistOpenWindow(Instance typist, const Value& head);
// A page's length in reveal positions: lines for a typist per line, else characters.
Value TypistPageLength(Instance typist, Instance page);
// A function value that can be called: a method value, or the index of an existing script.
bool TypistCallable(const Value& function);
// A callable function value run with self, the current self (a method bound elsewhere runs with
// its own): a method value directly, a script index through script_execute.
void TypistCall(const Value& function, Instance self, const Value& a, const Value& b);
void TypistCall(const Value& function, Instance self, const Value& a, const Value& b, const Value& c);

}  // namespace rt

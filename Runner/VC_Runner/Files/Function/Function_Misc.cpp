#include "Function_Misc.h"

#include "Code_Main.h"
#include "Object_Event.h"

#include <initializer_list>

// Each form goes through the built-in itself, so compiled calls and script calls share one
// path (the checks on self and the current event included).
namespace {
void CallWithNumbers(void (*builtin)(RValue&, QBObjectBase*, QBObjectBase*, int, RValue*), QBObjectBase* self,
                     QBObjectBase* other, std::initializer_list<int32_t> numbers) {
    RValue args[3];
    int argc = 0;
    for (int32_t n : numbers) RValue_InitReal(&args[argc++], n);
    RValue result;
    RValue_InitUndefined(&result);
    builtin(result, self, other, argc, args);
    RValue_Free(&result);
}
}  // namespace

void TXL_event_inherited(QBObjectBase* self, QBObjectBase* other) { CallWithNumbers(F_EventInherited, self, other, {}); }

void TXL_event_perform_object(QBObjectBase* self, QBObjectBase* other, int32_t objectIndex, int32_t type,
                              int32_t number) {
    CallWithNumbers(F_EventPerformObject, self, other, {objectIndex, type, number});
}

void TXL_event_perform(QBObjectBase* self, QBObjectBase* other, int32_t type, int32_t number) {
    CallWithNumbers(F_EventPerform, self, other, {type, number});
}

void TXL_event_user(QBObjectBase* self, QBObjectBase* other, int32_t n) {
    CallWithNumbers(F_EventUser, self, other, {n});
}

// The members of the script's bus and effect structs read and written as compiled game code
// reads and writes them, through the runtime's member access.
#pragma once

#include <cstdint>
#include <string>

#include "Code_Variable.h"
#include "TestValues.h"

namespace soundtest {

inline int32_t MemberId(const char* name) { return Code_Variable_FindSlotByName(nullptr, name); }

inline Val Get(QBObjectBase* object, const char* member, int32_t index = ARRAY_INDEX_NONE) {
    Val out;
    Variable_GetOnObject(object, MemberId(member), index, &out.v, false, false);
    return out;
}
// The message the write reports, "" when it reports nothing.
inline std::string Set(QBObjectBase* object, const char* member, Val value, int32_t index = ARRAY_INDEX_NONE) {
    return ReportOf([&] { Variable_SetOnObject(object, MemberId(member), index, &value.v); });
}
inline QBObjectBase* ObjectOf(const Val& v) { return RValue_AsObject(&v.v); }
inline double Param(QBObjectBase* object, const char* member) {
    const Val v = Get(object, member);
    return RValue_AsReal(&v.v);
}

}  // namespace soundtest

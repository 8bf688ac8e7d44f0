// Helpers the rich-text tests share: a value's text and the message of the script error a call raises.
#pragma once

#include "Code_Error.h"
#include "Code_String.h"
#include "Facade.h"

#include <string>

namespace richtext_test {

inline std::string Text(const Value& v) {
    const char* text = RValue_GetString(v.Raw());
    return text ? text : "";
}

// "" when the call raises nothing.
template <typename Call>
std::string ErrorOf(Call call) {
    try {
        call();
    } catch (const QBTXLException& e) {
        return e.what();
    }
    return "";
}

}  // namespace richtext_test

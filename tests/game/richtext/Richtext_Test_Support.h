// Helpers the rich-text tests share: a value's text and the message of the script error a call raises.
#pragma once

#include "Code_Error.h"
#include "Code_String.h"
#include "Facade.h"
#include "Names.h"
#include "Richtext_Support.h"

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

// The text of the library's error report: the message without its prefix line and the closing
// line of one space.
inline std::string LibraryMessage(const std::string& error) {
    const std::string prefix = "Zuduraze:\n";
    const size_t at = error.find(prefix);
    if (at == std::string::npos) return error;
    const std::string text = error.substr(at + prefix.size());
    const size_t end = text.rfind("\n ");
    return end == std::string::npos ? text : text.substr(0, end);
}

// A method of a struct (an element, a typist) called with the struct as self.
inline Value CallMethod(const Value& owner, const char* method, const txl::Arguments& args) {
    return rt::Call(bi::variable_struct_get({owner, method}), rt::Obj(owner), args);
}
inline Value CallMethod(const Value& owner, const char* method, const Value& a) {
    return rt::Call(bi::variable_struct_get({owner, method}), rt::Obj(owner), a);
}
inline Value CallMethod(const Value& owner, const char* method) {
    return rt::Call(bi::variable_struct_get({owner, method}), rt::Obj(owner));
}

}  // namespace richtext_test

// Built-ins replaced for a test, shared by the rich text tests that watch what reaches the device.
#pragma once

#include "Facade.h"

#include "Code_Function.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace richtext_test {

// Built-ins replaced for a test: every call is logged by name with its arguments, then answered
// by the test's answer for that name or passed on to the runner's own body.
class Calls {
public:
    using Answer = std::function<Value(const std::vector<Value>&)>;
    // Sees a call before the runner's own body (or the answer) runs.
    using Observer = std::function<void(const std::vector<Value>&)>;
    struct Entry {
        std::string name;
        std::vector<Value> args;
    };
    // Its own type, so that a list of two watched names never reads as watched and observed.
    struct Before {
        std::map<std::string, Observer> observers;
    };
    explicit Calls(std::map<std::string, Answer> watched, Before before = {})
        : m_answers(std::move(watched)), m_before(std::move(before.observers)) {
        for (const auto& [name, observer] : m_before) m_answers.try_emplace(name);
        s_current = this;
        for (const auto& [name, answer] : m_answers) {
            int id = -1;
            Function_Find(name.c_str(), &id);
            const char* found = nullptr;
            int argc = 0;
            BuiltinCallback saved = nullptr;
            Function_GetInfo(id, &found, &saved, &argc);
            m_saved[name] = saved;
            Function_Replace(name.c_str(), &Calls::Hook);
        }
    }
    ~Calls() {
        for (const auto& [name, saved] : m_saved) Function_Replace(name.c_str(), saved);
        s_current = nullptr;
    }
    Calls(const Calls&) = delete;
    Calls& operator=(const Calls&) = delete;

    std::vector<Entry> log;
    std::vector<std::vector<Value>> Of(const std::string& name) const {
        std::vector<std::vector<Value>> found;
        for (const Entry& e : log)
            if (e.name == name) found.push_back(e.args);
        return found;
    }

private:
    static void Hook(RValue& result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args) {
        Calls* calls = s_current;
        const std::string name = g_CurrentBuiltin ? g_CurrentBuiltin->name : "";
        std::vector<Value> values;
        for (int i = 0; i < argc; ++i) values.emplace_back(args[i]);
        calls->log.push_back({name, values});
        if (const auto it = calls->m_before.find(name); it != calls->m_before.end()) it->second(values);
        if (const Answer& answer = calls->m_answers[name]) {
            Value answered = answer(values);
            RValue_Assign(&result, answered.Raw());
        } else if (BuiltinCallback saved = calls->m_saved[name]) {
            saved(result, self, other, argc, args);
        }
    }
    std::map<std::string, Answer> m_answers;
    std::map<std::string, Observer> m_before;
    std::map<std::string, BuiltinCallback> m_saved;
    static inline Calls* s_current = nullptr;
};

}  // namespace richtext_test

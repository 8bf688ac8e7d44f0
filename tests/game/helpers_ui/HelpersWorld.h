// What the interface helpers' tests share: the game's own world with an instance to call the
// scripts from, and built-ins replaced to watch their calls (texts and errors as the older
// interface's tests read them).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Compat.h"
#include "Code_Function.h"
#include "ControllerWorld.h"
#include "Names.h"
#include "Facade.h"

namespace helpers_test {

using compat_test::ErrorOf;
using compat_test::Text;

// The game booted, with one instance of `object` to be the scripts' caller.
struct Helpers {
    ControllerWorld world{false};
    CInstance* self = nullptr;
    explicit Helpers(const char* object = "obj_controller") {
        if (world->Boot()) self = world->Create(0, 0, object);
    }
    // The body's value, run with the caller as self.
    template <class F>
    Value Call(F body) {
        txl::Instance self{nullptr};
        Value result;
        TXL_WITH(Id(this->self)) result = body();
        return result;
    }
};

// A built-in replaced for the length of a test, to watch its calls (each call's arguments as
// values) and answer them; the runner's own body comes back at the end.
class Watch {
public:
    using Answer = std::function<Value(const std::vector<Value>&)>;
    Watch(const char* name, Answer answer = nullptr) : m_name(name) {
        int id = -1;
        Function_Find(name, &id);
        const char* found = nullptr;
        int argc = 0;
        Function_GetInfo(id, &found, &m_saved, &argc);
        s_active.push_back(this);
        m_answer = std::move(answer);
        Function_Replace(name, &Watch::Call);
    }
    ~Watch() {
        Function_Replace(m_name, m_saved);
        s_active.pop_back();
    }
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;
    std::vector<std::vector<Value>> calls;

private:
    static void Call(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
        const char* name = g_CurrentBuiltin ? g_CurrentBuiltin->name : "";
        for (Watch* w : s_active) {
            if (std::string(w->m_name) != name) continue;
            std::vector<Value> values;
            for (int i = 0; i < argc; ++i) values.emplace_back(args[i]);
            w->calls.push_back(values);
            Value answer = w->m_answer ? w->m_answer(values) : Value();
            RValue_Assign(&result, answer.Raw());
            return;
        }
    }
    const char* m_name;
    BuiltinCallback m_saved = nullptr;
    Answer m_answer;
    static inline std::vector<Watch*> s_active;
};

}  // namespace helpers_test

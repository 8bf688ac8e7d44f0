// The typist tests' world: the game booted with a manual clock, frames of exactly 16666 µs
// stepped by hand (the library frame counter, delta_time and current_time together), three
// instances of a scope object, and one log that the recording functions write to.
#pragma once

#include "GameWorld.h"
#include "InstanceId.h"
#include "Names.h"
#include "Richtext_Support.h"
#include "Richtext_Test_Support.h"
#include "Facade.h"

#include "HostSystem_Headless.h"
#include "Run_Frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace typist_test {

using rt::Instance;
using richtext_test::ErrorOf;
using richtext_test::Text;

// What the recording functions saw, one line each.
inline std::vector<std::string> g_log;

inline std::string Num(const Value& v) {
    const double d = v.Real();
    char text[32];
    std::snprintf(text, sizeof text, "%g", d);
    return text;
}

// A method of a struct called with the struct as self.
template <typename... A>
Value M(const Value& target, const char* name, const A&... args) {
    const Value method = bi::variable_struct_get({target, name});
    if constexpr (sizeof...(A) == 0) return rt::Call(method, rt::Obj(target));
    else if constexpr (sizeof...(A) == 1) return rt::Call(method, rt::Obj(target), Value(args...));
    else return rt::Call(method, rt::Obj(target), txl::Arguments(Value(args)...));
}

inline Value F(const Value& target, const txl::VariableName& name) { return rt::Obj(target)[name]; }

inline std::vector<double> Windows(const Value& typist) {
    std::vector<double> w;
    for (int i = 0; i < 6; ++i) w.push_back(bi::array_get({F(typist, v::__window_array), i}).Real());
    return w;
}

class TypistTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.Boot()) << world.Log();
        host = dynamic_cast<HostSystem_Headless*>(Host());
        ASSERT_NE(host, nullptr);
        host->UseManualClock(host->MonotonicMicroseconds());
        scr::__zuduraze_initialize();
        for (int i = 0; i < 3; ++i) scopes.push_back(world.Create(0, 0, "obj_typist_scope"));
        g_log.clear();
    }

    // The next library frame, 16666 µs after the last.
    void Frame() {
        Instance state = rt::Obj(scr::__zuduraze_get_state());
        state[v::__frames] = Value(state[v::__frames]) + 1;
        host->AdvanceClock(16666);
        g_RunTiming.frameDelta = 16666;
    }
    // One draw's update, as the element makes it: the typist as self, the drawing instance as scope.
    void Tick(const Value& typist, const Value& element) {
        M(typist, "__tick", element, Scope());
    }
    void FrameAndTick(const Value& typist, const Value& element, int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            Frame();
            Tick(typist, element);
        }
    }
    // The page's length in typist positions, as the layout counts them (the page's end included).
    static double Max(const Value& element, bool lines = false) {
        const Value pages = M(M(element, "__get_model", true), "__get_page_array");
        return F(bi::array_get({pages, 0}), lines ? v::__line_count : v::__character_count).Real();
    }
    Value Scope() const { return Id(scopes[0]); }
    double Position(const Value& typist) { return M(typist, "get_position").Real(); }
    bool LogHas(const std::string& line) const { return world.Log().find(line) != std::string::npos; }

    GameWorld world;
    HostSystem_Headless* host = nullptr;
    std::vector<CInstance*> scopes;
};

}  // namespace typist_test

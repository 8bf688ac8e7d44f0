// The fixture of the tests that draw text elements on the game's own data: the probe object's
// Draw event draws an element as game code does, frames last exactly 1/60 s, and what the element
// sends to each uniform of the two text shaders is read back from the recorded calls.
#pragma once

#include "GameWorld.h"
#include "Names.h"
#include "ReplacedNeed.h"
#include "Test_Object_Names.h"
#include "Richtext_Calls.h"
#include "Richtext_Element.h"
#include "Richtext_Support.h"
#include "Richtext_Test_Support.h"
#include "Facade.h"

#include "DirectX11/Graphics_DisplayM.h"
#include "Object_Main.h"
#include "Variable_Instance.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace richtext_draw_test {

using rt::Instance;
using richtext_test::Calls;
using richtext_test::Text;

constexpr const char* kFont = "zuduraze_fallback_font";
constexpr int kMsdfShader = 4, kStandardShader = 5;

// The uniforms of both text shaders, in the order the element looks them up; the MSDF shader
// has the last five too.
inline const std::vector<std::string> kUniforms = {
    "u_fTime",          "u_vColourBlend",          "u_fBlinkState",           "u_vGradient",
    "u_vSkew",          "u_vFlash",                "u_vRegionActive",         "u_vRegionColour",
    "u_aDataFields",    "u_aBezier",               "u_iTypewriterUseLines",   "u_iTypewriterMethod",
    "u_iTypewriterCharMax", "u_fTypewriterWindowArray", "u_fTypewriterSmoothness", "u_vTypewriterStartPos",
    "u_vTypewriterStartScale", "u_fTypewriterStartRotation", "u_fTypewriterAlphaDuration",
    "u_vShadowOffsetAndSoftness", "u_vShadowColour", "u_vBorderColour", "u_fBorderThickness", "u_vOutputSize"};

// One 60 Hz frame, so the clock moves one unit per library frame at speed 1.
inline int64_t FixedDelta() { return 16666; }

class RichtextDraw : public ::testing::Test {
protected:
    explicit RichtextDraw(HostBackend backend = HostBackend::Recording) { g_GraphicsBackend = backend; }
    ~RichtextDraw() override {
        g_GraphicsBackend = HostBackend::Auto;
    }
    void SetUp() override {
        ASSERT_TRUE(world.Boot()) << world.Log();
        m_deltaTime.Replace(&FixedDelta);
        probe = world.Create(100, 50, "obj_richtext_probe");
        ASSERT_NE(probe, nullptr);
    }

    static Value Get(const Value& text, const Value& id = Value()) {
        return Call(scr::zuduraze({text, id}), "starting_format", {kFont, Value()});
    }
    static Value Call(const Value& e, const char* m, const txl::Arguments& args) { return richtext_test::CallMethod(e, m, args); }
    static Value Call(const Value& e, const char* m, const Value& a) { return richtext_test::CallMethod(e, m, a); }
    static Value Call(const Value& e, const char* m) { return richtext_test::CallMethod(e, m); }
    static Value Field(const Value& element, const txl::VariableName& name) { return rt::Obj(element)[name]; }
    static Instance State() { return rt::Obj(scr::__zuduraze_get_state()); }
    static void NextFrame() { State()[v::__frames] += 1; }

    // The probe draws this text (its element made and set up by the test first) in its Draw event.
    Value Draw(const Value& text, const Value& typist = Value()) {
        txl::Instance p{probe};
        p[v::rtp_text] = text;
        p[v::rtp_typist] = typist;
        world.RunEvent(probe, EVENT_DRAW, 0);
        return p[v::rtp_result];
    }

    GameWorld world;
    CInstance* probe = nullptr;

private:
    NeedFault<InstanceVariable_Services, &InstanceVariableServices::deltaTime> m_deltaTime;
};

// What the element sent to one uniform of one shader, in order.
class Uploads {
public:
    Uploads() {
        for (int shader : {kMsdfShader, kStandardShader})
            for (const std::string& name : kUniforms) m_handles[shader][name] = bi::shader_get_uniform({shader, name.c_str()}).Real();
    }
    double Handle(int shader, const std::string& name) const { return m_handles.at(shader).at(name); }
    std::vector<std::vector<double>> To(const Calls& calls, int shader, const std::string& name) const {
        std::vector<std::vector<double>> out;
        int current = -1;
        for (const Calls::Entry& e : calls.log) {
            if (e.name == "shader_set") current = e.args[0].Int();
            if (e.name == "shader_reset") current = -1;
            if (e.name.rfind("shader_set_uniform", 0) != 0 || current != shader || e.args[0].Real() != Handle(shader, name)) continue;
            std::vector<double> values;
            for (size_t i = 1; i < e.args.size(); ++i) {
                if (bi::is_array(e.args[i]).Truthy())
                    for (int k = 0; k < bi::array_length(e.args[i]).Int(); ++k) values.push_back(bi::array_get({e.args[i], k}).Real());
                else
                    values.push_back(e.args[i].Real());
            }
            out.push_back(values);
        }
        return out;
    }

private:
    std::map<int, std::map<std::string, double>> m_handles;
};

inline Calls WatchUniforms() {
    return Calls({{"shader_get_uniform", nullptr}, {"shader_set", nullptr}, {"shader_reset", nullptr},
                  {"shader_set_uniform_f", nullptr}, {"shader_set_uniform_i", nullptr}, {"shader_set_uniform_f_array", nullptr}});
}

}  // namespace richtext_draw_test

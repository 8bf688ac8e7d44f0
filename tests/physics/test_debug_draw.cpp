// Debug pictures of bodies and the world, recorded instead of drawn.
#include <string>
#include <vector>

#include "PhysicsJoint.h"
#include "PhysicsTestSupport.h"
#include "Physics_DebugDraw.h"

namespace {

class RecordingCanvas : public PhysicsDebugCanvas {
public:
    struct Call {
        std::string what;
        std::vector<float> at;
        uint32_t colour;
    };
    uint32_t Colour() override { return colour; }
    void SetColour(uint32_t c) override { colour = c; }
    void Line(float x1, float y1, float x2, float y2) override { calls.push_back({"line", {x1, y1, x2, y2}, colour}); }
    void Ellipse(float x1, float y1, float x2, float y2, bool outline) override {
        calls.push_back({outline ? "ellipse" : "disc", {x1, y1, x2, y2}, colour});
    }
    void Triangle(float x1, float y1, float x2, float y2, float x3, float y3) override {
        calls.push_back({"triangle", {x1, y1, x2, y2, x3, y3}, colour});
    }
    uint32_t colour = 0x123456;
    std::vector<Call> calls;
};

class PhysicsDebugDraw : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        PhysicsDebug_SetCanvas(&canvas);
    }
    void TearDown() override {
        PhysicsDebug_SetCanvas(nullptr);
        PhysicsTest::TearDown();
    }
    CPhysicsObject* Ball(float x, float y, float radiusMetres) {
        CPhysicsFixture* f = PhysicsFixture_Find(PhysicsFixture_Create());
        f->SetCircle(radiusMetres);
        f->SetDensity(1);
        CInstance* i = Make(x, y, 0);
        Bind(f, i);
        return Physics_ObjectOf(i);
    }
    static void ExpectAt(const RecordingCanvas::Call& call, const std::string& what, std::vector<float> at) {
        EXPECT_EQ(call.what, what);
        ASSERT_EQ(call.at.size(), at.size()) << what;
        for (size_t i = 0; i < at.size(); ++i) EXPECT_NEAR(call.at[i], at[i], 1e-3) << what << " " << i;
    }
    RecordingCanvas canvas;
};

TEST_F(PhysicsDebugDraw, AnInstancesBodyAndJointsInRoomPixels) {
    CPhysicsObject* ball = Ball(100, 50, 1);  // (10, 5) metres at scale 0.1
    PhysicsDebug_DrawObject(ball);
    ASSERT_EQ(canvas.calls.size(), 1u);
    ExpectAt(canvas.calls[0], "ellipse", {90, 40, 110, 60});
    EXPECT_EQ(canvas.calls[0].colour, 0x123456u) << "the current colour";

    CPhysicsObject* box = Physics_ObjectOf(Make(200, 50, 0));
    ASSERT_EQ(box, nullptr);
    CInstance* boxInstance = instances.back();
    Bind(Box(5, 5, 1), boxInstance);
    box = Physics_ObjectOf(boxInstance);
    ASSERT_GE(PhysicsJoint_Revolute(ball, box, b2Vec2(150, 50), {}, {}, false), 0);
    ASSERT_GE(PhysicsJoint_Distance(ball, box, b2Vec2(100, 50), b2Vec2(200, 50), false), 0);
    canvas.calls.clear();
    PhysicsDebug_DrawObject(box);
    // Four sides of the box, then the joints from the most recent.
    ASSERT_EQ(canvas.calls.size(), 7u);
    ExpectAt(canvas.calls[0], "line", {195, 45, 205, 45});
    ExpectAt(canvas.calls[4], "line", {100, 50, 200, 50});
    ExpectAt(canvas.calls[5], "line", {148, 48, 152, 52});
    ExpectAt(canvas.calls[6], "line", {148, 52, 152, 48});
}

TEST_F(PhysicsDebugDraw, TheWorldDrawsWhatTheFlagsAskAndKeepsTheColour) {
    const struct {
        uint32_t script, library;
    } flags[] = {{1, b2Draw::e_shapeBit},         {2, b2Draw::e_jointBit}, {4, b2Draw::e_centerOfMassBit},
                 {8, b2Draw::e_aabbBit},          {64, b2Draw::e_pairBit}, {16 | 32, 0},
                 {0xFFFFFFFFu, 0x1F}};
    for (const auto& f : flags) EXPECT_EQ(PhysicsDebug_LibraryFlags(f.script), f.library) << f.script;

    Ball(100, 50, 1);
    PhysicsDebug_DrawWorld(world.get(), 16 | 32);
    EXPECT_TRUE(canvas.calls.empty());
    PhysicsDebug_DrawWorld(world.get(), 1);
    ASSERT_FALSE(canvas.calls.empty());
    bool circle = false;
    for (const auto& call : canvas.calls) {
        circle |= call.what == "disc" && std::abs(call.at[0] - 90) < 1e-3f && std::abs(call.at[3] - 60) < 1e-3f;
        EXPECT_NE(call.colour, 0x123456u) << "in the library's colour";
    }
    EXPECT_TRUE(circle);
    EXPECT_EQ(canvas.colour, 0x123456u);
    canvas.calls.clear();
    PhysicsDebug_DrawWorld(world.get(), 0);
    EXPECT_TRUE(canvas.calls.empty()) << "flags go back to 0";
}

}  // namespace

// Layer elements of a booted runner's room: backgrounds, sprites and tiles made by the built-ins,
// animated by the real sprites of its data file.
#include <cmath>

#include "LayerCalls.h"
#include "Object_Class.h"
#include "ReplacedNeed.h"
#include "Room_Class.h"
#include "Room_Elements.h"
#include "Room_Functions.h"
#include "Room_Layers.h"
#include "Run_Room.h"
#include "SpriteChunk.h"
#include "Sprite_Main.h"
#include "TestWorld.h"

namespace {

// Sprite 0 has four frames, sprite 1 two frames with its own timing, sprite 2 runs per game frame;
// none past them. Sprite 1's frame sequence: four keyframes at 0, 10, 20, 30 of length 10, showing
// frames 0 to 3, looping over 40.
void WriteSprites(datafile::DataFileWriter& w) {
    // The box edges are inclusive, so an 8 by 8 sprite ends at 7. Frames are left at their
    // defaults because only their number matters here. Type 0 means frames per second and type 1
    // frames per game frame.
    const auto framed = [](const char* name, int32_t frames, float speed, int32_t type) {
        datafile::SpriteEntry s;
        s.name = name;
        s.width = s.height = 8;
        s.bbox_right = s.bbox_bottom = 7;
        s.playback_speed = speed;
        s.speed_type = type;
        s.frames.resize(size_t(frames));
        return s;
    };
    datafile::SpriteEntry keyed = framed("spr_keyed", 2, 30, 0);
    datafile::SequenceEntry timing;
    timing.loopmode = 1;
    timing.length = 40;
    timing.speed = 30;
    datafile::SequenceTrackEntry frames;
    frames.type = "GMSpriteFramesTrack";
    for (int32_t i = 0; i < 4; ++i)
        frames.keyframes.push_back(
            {float(i) * 10, 10, 0, 0, {datafile::SequenceChannelEntry{0, {datafile::SequenceValue::I(i)}}}});
    timing.tracks = {frames};
    // This gives the sprite its own timing, so its elements move a play head instead of adding to
    // the frame index.
    keyed.frame_sequence = timing;
    // The position in this list is the sprite index the tests pass to the built-ins.
    datafile::write_sprites(w, {framed("spr_four", 4, 30, 0), keyed, framed("spr_per_frame", 2, 1, 1)}, true);
}

// The sprite's own frame timing, the message ranges it is asked for recorded on the way.
struct ObservedTiming : ISpriteFrameTiming {
    // Every call is forwarded through this pointer, so it has to be set before the object is
    // handed out; SetUp does that.
    const ISpriteFrameTiming* real = nullptr;
    int32_t KeyframeCount() const override { return real->KeyframeCount(); }
    bool HasFramesTrack() const override { return real->HasFramesTrack(); }
    float KeyPosition(int32_t key) const override { return real->KeyPosition(key); }
    float KeyLength(int32_t key) const override { return real->KeyLength(key); }
    float WrapHead(float head, float* direction) const override { return real->WrapHead(head, direction); }
    float FrameAt(float head) const override { return real->FrameAt(head); }
    void CollectMessages(int32_t element, float from, float to, double divisor, double speed,
                         float direction) const override {
        passed.push_back({from, to});
        real->CollectMessages(element, from, to, divisor, speed, direction);
    }
    // Mutable because the interface declares CollectMessages const, yet the call has to be
    // recorded.
    mutable std::vector<std::pair<float, float>> passed;
    const ISpriteFrameTiming* (*wired)(int32_t) = nullptr;  // the world's look-up, for the other sprites
};
// Global because the lookup put in place by SetUp is a lambda without captures, which can reach
// only static state.
ObservedTiming s_timing;

// One world for the suite: each case has a layer "Ground" of its own, gone with its elements
// after it.
class LayerElements : public ::testing::Test, protected LayerCalls {
protected:
    static void SetUpTestSuite() {
        s_world.Boot({WorldObject{"obj_a"}}, [](TestWorld& w) { w.AddChunks(WriteSprites); });
    }
    static void TearDownTestSuite() { s_world.Shutdown(); }
    // The wired lookup must be read before it is replaced. Read afterwards, it would be the
    // replacement itself, which would then call itself without end for any sprite other than 1.
    // Resetting s_timing also drops ranges recorded by an earlier case.
    void SetUp() override {
        ASSERT_TRUE(s_world.Booted()) << s_world->Log();
        room = Run_GetCurrentRoom();
        ASSERT_NE(room, nullptr);
        layer = Layer_Create(room, 0, "Ground");
        s_timing = ObservedTiming{};
        s_timing.wired = Element_SpriteServices().frameTiming;
        s_timing.real = s_timing.wired(1);
        ASSERT_NE(s_timing.real, nullptr);
        m_frameTiming.Replace(
            [](int32_t sprite) { return sprite == 1 ? &s_timing : s_timing.wired(sprite); });
    }
    // This runs even when an assertion in SetUp failed, so either pointer may still be null.
    void TearDown() override {
        if (room && layer) Layer_Destroy(room, layer->id);
    }
    template <typename T>
    T* Element(int32_t id) {
        // The cast is unchecked: the caller must name the type the element really has. An unknown
        // id gives null.
        return static_cast<T*>(LayerElement_FindById(room, id, nullptr));
    }
    static inline SuiteWorld s_world;
    CRoom* room = nullptr;
    CLayer* layer = nullptr;
    NeedObserver<Element_SpriteServices, &ElementSpriteServices::frameTiming> m_frameTiming;
};

TEST_F(LayerElements, BackgroundsSetGetAndFindByTheirLayersName) {
    // The layer is called "Ground"; finding it as "ground" shows that layer names match without
    // regard to case.
    int32_t id = int32_t(Number("layer_background_create", {Str("ground"), Num(0)}));
    ASSERT_GE(id, 0);
    // Made at run time: no name, so the layer's lookup passes it by.
    EXPECT_EQ(Number("layer_background_get_id", {Str("Ground")}), -1);
    auto* named = static_cast<CLayerBackgroundElement*>(LayerElement_New(LAYER_ELEMENT_BACKGROUND));
    named->data = new BackgroundElementData();
    named->name = layer->name;
    int32_t fromData = Layer_AddElement(room, layer, named, false);
    // A layer can be given by its id as well as by its name.
    EXPECT_EQ(Number("layer_background_get_id", {Num(layer->id)}), fromData);

    Call("layer_background_blend", {Num(id), Num(-1)});
    // The colour is kept as an unsigned 32-bit value, so -1 reads back as 4294967295.
    EXPECT_EQ(Number("layer_background_get_blend", {Num(id)}), 4294967295.0);
    struct Case {
        int32_t sprite;
        double set, stored;
    };
    // Sprite 0 has four frames: 5.5 loses 4 and is stored as 1.5, -1 gains 4 and becomes 3, and 2
    // is already in range. Sprite 7 doesn't exist, so there is nothing to wrap by and 5.5 stays.
    const Case frames[] = {{0, 5.5, 1.5}, {0, -1, 3}, {0, 2, 2}, {7, 5.5, 5.5}};
    for (const Case& c : frames) {
        // The sprite is set first because the index is wrapped by the frame count of the sprite in
        // place at that moment.
        Call("layer_background_sprite", {Num(id), Num(c.sprite)});
        Call("layer_background_index", {Num(id), Num(c.set)});
        EXPECT_EQ(Number("layer_background_get_index", {Num(id)}), c.stored) << c.sprite << " " << c.set;
    }
    Call("layer_background_htiled", {Num(id), Num(1)});
    EXPECT_EQ(Number("layer_background_get_htiled", {Num(id)}), 1);
    // Getters answer an unknown id with a default instead of failing.
    EXPECT_EQ(Number("layer_background_get_xscale", {Num(12345)}), 1);
    EXPECT_EQ(Number("layer_background_get_visible", {Num(12345)}), 1);
    EXPECT_EQ(Number("layer_background_exists", {Str("Ground"), Num(id)}), 1);
    EXPECT_EQ(ReportOf([&] { Call("layer_background_create", {Str("nowhere"), Num(0)}); }),
              "layer_background_create() - could not find specified layer in current room");
    EXPECT_EQ(ReportOf([&] { Call("layer_background_alpha", {Num(id)}); }),
              "layer_background_alpha() - wrong number of arguments");
}

TEST_F(LayerElements, BackgroundFramesStepOnceByTheFrameCount) {
    int32_t id = int32_t(Number("layer_background_create", {Str("ground"), Num(0)}));
    auto* bg = Element<CLayerBackgroundElement>(id);
    bg->data->speedType = 1;
    // Nine frames a step is more than twice the count of four: 0 + 9 - 4 is 5, 5 + 9 - 4 is 10,
    // and 10 + 9 - 4 is 15. The index therefore runs past the frame count.
    bg->data->imageSpeed = 9;
    std::vector<float> seen;
    for (int step = 0; step < 3; ++step) {
        CRoom_UpdateLayerElements(room, 60);
        seen.push_back(bg->data->imageIndex);
    }
    EXPECT_EQ(seen, (std::vector<float>{5, 10, 15}));  // one subtraction per step, not a remainder
    bg->data->speedType = 0;
    bg->data->imageSpeed = 1;
    bg->data->imageIndex = 0;
    // At one frame per second and a game speed of 60, each step adds a sixtieth. Sixty rounded
    // additions needn't give exactly 1, hence the tolerance.
    for (int step = 0; step < 60; ++step) CRoom_UpdateLayerElements(room, 60);
    EXPECT_NEAR(bg->data->imageIndex, 1.0f, 1e-4f);
}

// What an element's frame wraps by comes from the sprite table: a skeleton sprite without
// skeleton data counts one frame (not the table's placeholder count), a missing sprite none.
TEST_F(LayerElements, FrameCountsOfTheSpriteTableWrapBackgroundFrames) {
    auto* bitmap = new CSprite();
    bitmap->m_frameCount = 3;
    auto* bones = new CSprite();
    bones->m_type = SPRITE_SKELETON;
    bones->m_frameCount = kSpriteSkeletonFrames;
    const int32_t b = Sprite_Add(bitmap, "spr_three"), k = Sprite_Add(bones, "spr_bones");
    struct Case {
        int32_t sprite, frames;
        float after;  // image index 2.5 after one step of 1 frame
    };
    // Each row goes from 2.5 to 3.5 and then loses its frame count once: 3 leaves 0.5 and 1 leaves
    // 2.5. The third index lies past the end of the table, so its count is 0 and 3.5 stays.
    for (Case c : {Case{b, 3, 0.5f}, Case{k, 1, 2.5f}, Case{Sprite_Count() + 5, 0, 3.5f}}) {
        EXPECT_EQ(Sprite_GetFrameCount(c.sprite), c.frames) << c.sprite;
        int32_t id = int32_t(Number("layer_background_create", {Str("ground"), Num(c.sprite)}));
        auto* bg = Element<CLayerBackgroundElement>(id);
        ASSERT_NE(bg, nullptr);
        bg->data->speedType = 1;
        bg->data->imageSpeed = 1;
        bg->data->imageIndex = 2.5f;
        CRoom_UpdateLayerElements(room, 60);
        EXPECT_FLOAT_EQ(bg->data->imageIndex, c.after) << c.sprite;
        Call("layer_background_destroy", {Num(id)});
    }
    // The world is shared by the whole suite, so sprites added here must not stay for the cases
    // that follow.
    Sprite_Delete(b);
    Sprite_Delete(k);
}

// A layer of instances alone still moves by its speed; an element that joins it steps from then
// on, unless a deactivated instance ahead of it ends the layer's walk.
TEST_F(LayerElements, ALayerOfInstancesMovesAndWhatJoinsItStepsUntilADeactivatedInstanceLeads) {
    // These live on the stack, so they have to be taken off the layer before the test ends.
    // Otherwise TearDown would destroy a layer whose elements still point at them.
    CInstance a(0.0f, 0.0f, 100001, -1, false), b(0.0f, 0.0f, 100002, -1, false);
    Room_AddInstanceToLayer(room, &a, layer);
    Room_AddInstanceToLayer(room, &b, layer);
    layer->hspeed = 2;
    CRoom_UpdateLayerElements(room, 60);
    EXPECT_EQ(layer->x, 2);

    const int32_t id = int32_t(Number("layer_background_create", {Str("ground"), Num(0)}));
    auto* bg = Element<CLayerBackgroundElement>(id);
    ASSERT_NE(bg, nullptr);
    bg->data->speedType = 1;
    bg->data->imageSpeed = 1;
    struct Case {
        uint32_t leadingFlags;
        float index;  // after the step, from 0
    };
    for (const Case c : {Case{0, 1}, Case{INSTANCE_DEACTIVATED, 0}}) {
        bg->data->imageIndex = 0;
        // b was added last and so stands at the front, ahead of the background. Setting its flag
        // ends the walk before the background is reached.
        b.m_instFlags = (b.m_instFlags & ~uint32_t(INSTANCE_DEACTIVATED)) | c.leadingFlags;
        CRoom_UpdateLayerElements(room, 60);
        EXPECT_EQ(bg->data->imageIndex, c.index) << c.leadingFlags;
    }
    // Three updates at speed 2 make 6, so the layer itself also moved in the step where its
    // elements were cut short.
    EXPECT_EQ(layer->x, 6);
    Room_RemoveInstanceFromLayer(room, &a);
    Room_RemoveInstanceFromLayer(room, &b);
}

TEST_F(LayerElements, SpriteElementsAnimateByTheirSprites) {
    int32_t id = int32_t(Number("layer_sprite_create", {Str("ground"), Num(10), Num(20), Num(0)}));
    auto* e = Element<CLayerSpriteElement>(id);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(Number("layer_sprite_get_x", {Num(id)}), 10);
    Call("layer_sprite_index", {Num(id), Num(6.5)});
    EXPECT_EQ(Number("layer_sprite_get_index", {Num(id)}), 6.5);  // plain sprites store it unwrapped
    SpriteElement_Advance(e, 60);
    EXPECT_FLOAT_EQ(e->imageIndex, 3.0f);  // 6.5 + 0.5, less 4 once
    // Backwards from 0: frame count minus the increment.
    e->imageIndex = 0;
    // The element's speed multiplies the sprite's own: -1 times 30 frames per second at 60 gives
    // -0.5 a step.
    Call("layer_sprite_speed", {Num(id), Num(-1)});
    SpriteElement_Advance(e, 60);
    EXPECT_FLOAT_EQ(e->imageIndex, 3.5f);
    // Per game frame sprites ignore the clock; missing sprites do not move.
    Call("layer_sprite_change", {Num(id), Num(2)});
    Call("layer_sprite_speed", {Num(id), Num(1)});
    e->imageIndex = 0;
    SpriteElement_Advance(e, 60);
    EXPECT_FLOAT_EQ(e->imageIndex, 1.0f);
    // There is no sprite 9, so the index stays where the last step left it.
    Call("layer_sprite_change", {Num(id), Num(9)});
    SpriteElement_Advance(e, 60);
    EXPECT_FLOAT_EQ(e->imageIndex, 1.0f);
    // Defaults for ids that are not sprite elements.
    EXPECT_EQ(Number("layer_sprite_get_xscale", {Num(9999)}), 1);
    EXPECT_EQ(Number("layer_sprite_get_sprite", {Num(9999)}), -1);
    // Setting a value on an unknown id does nothing visible and returns 0.
    EXPECT_EQ(Number("layer_sprite_index", {Num(9999), Num(1)}), 0);
    EXPECT_EQ(ReportOf([&] { Call("layer_sprite_create", {Str("nowhere"), Num(0), Num(0), Num(0)}); }),
              "layer_sprite_create() - could not find specified layer in current room\n");
}

TEST_F(LayerElements, SpriteElementsWithFrameTimingMoveTheirPlayHead) {
    int32_t id = int32_t(Number("layer_sprite_create", {Str("ground"), Num(0), Num(0), Num(1)}));
    auto* e = Element<CLayerSpriteElement>(id);
    // Unlike on a plain sprite, the index is wrapped when set, 5.25 to 1.25, and the play head is
    // moved to match.
    Call("layer_sprite_index", {Num(id), Num(5.25)});
    EXPECT_FLOAT_EQ(e->imageIndex, 1.25f);
    EXPECT_FLOAT_EQ(e->headPosition, 12.5f);  // key 1 at 10 plus a quarter of its 10
    SpriteElement_Advance(e, 60);             // 30 frames per second at 60: half a frame
    EXPECT_FLOAT_EQ(e->headPosition, 13.0f);
    // The index is now read from the head: 13 lies in the keyframe from 10 to 20, which shows
    // frame 1, so the fraction set before is gone.
    EXPECT_EQ(e->imageIndex, 1.0f);
    ASSERT_EQ(s_timing.passed.size(), 1u);
    // The range runs from the old head to the new one. It is the only entry, so setting the index
    // earlier asked for no messages.
    EXPECT_EQ(s_timing.passed[0], (std::pair<float, float>{12.5f, 13.0f}));
}

TEST_F(LayerElements, SpriteIdsByNameAskTheFirstMatchOnly) {
    // Each new element goes in front of the older ones: the tile comes first.
    auto* sprite = LayerElement_New(LAYER_ELEMENT_SPRITE);
    sprite->name = "TREE";
    int32_t spriteId = Layer_AddElement(room, layer, sprite, false);
    auto* tile = LayerElement_New(LAYER_ELEMENT_TILE);
    tile->name = "Tree";
    Layer_AddElement(room, layer, tile, false);
    auto* other = LayerElement_New(LAYER_ELEMENT_SPRITE);
    other->name = "bush";
    int32_t bush = Layer_AddElement(room, layer, other, false);
    // The list now runs bush, tile, sprite. The names match without regard to case, so the tile is
    // the first "tree"; being no sprite, it ends the search with -1 although a matching sprite
    // follows.
    EXPECT_EQ(Number("layer_sprite_get_id", {Str("Ground"), Str("tree")}), -1);
    EXPECT_EQ(Number("layer_sprite_get_id", {Str("Ground"), Str("BUSH")}), bush);
    EXPECT_EQ(Number("layer_sprite_exists", {Str("Ground"), Num(spriteId)}), 1);
    // The call removes a tile by id just as well, which leaves the sprite as the first match.
    Call("layer_sprite_destroy", {Num(tile->id)});
    EXPECT_EQ(Number("layer_sprite_get_id", {Str("Ground"), Str("tree")}), spriteId);
}

TEST_F(LayerElements, TileElements) {
    // After the layer come the position 1, 2, the sprite 0 and the region 3, 4, 5, 6, which is
    // read back below.
    int32_t id = int32_t(
        Number("layer_tile_create", {Str("ground"), Num(1), Num(2), Num(0), Num(3), Num(4), Num(5), Num(6)}));
    int32_t sprite = int32_t(Number("layer_sprite_create", {Str("ground"), Num(0), Num(0), Num(0)}));
    EXPECT_EQ(Number("layer_tile_get_visible", {Num(id)}), 1);
    Val region = Call("layer_tile_get_region", {Num(id)});
    ASSERT_EQ(RValue_Kind(&region.v), uint32_t(KIND_ARRAY));
    std::vector<double> values;
    for (int32_t i = 0; i < 4; ++i) values.push_back(RValue_ToReal(RValueArray_Item(region.v.arr, i)));
    EXPECT_EQ(values, (std::vector<double>{3, 4, 5, 6}));
    // Callers have to check the kind of the result: an unknown id gives the plain number -1
    // instead of an array.
    Val missing = Call("layer_tile_get_region", {Num(9999)});
    EXPECT_EQ(RValue_Kind(&missing.v), uint32_t(KIND_NUMBER));
    EXPECT_EQ(missing.v.real, -1);
    struct Visible {
        double value;
        double shown;
    };
    // 0.5 counts as shown, so the value isn't cut to a whole number first, and NAN counts as shown
    // too.
    for (Visible v : {Visible{0.5, 1}, Visible{0, 0}, Visible{NAN, 1}}) {
        Call("layer_tile_visible", {Num(id), Num(v.value)});
        EXPECT_EQ(Number("layer_tile_get_visible", {Num(id)}), v.shown) << v.value;
    }
    // With one argument the built-in asks only whether an element has this id, so a sprite passes.
    // Given a layer as well, it also wants the element to be a tile.
    EXPECT_EQ(Number("layer_tile_exists", {Num(sprite)}), 1);
    EXPECT_EQ(Number("layer_tile_exists", {Str("Ground"), Num(sprite)}), 0);
    EXPECT_EQ(Number("layer_tile_exists", {Str("Ground"), Num(id)}), 1);
    EXPECT_EQ(Number("layer_tile_get_xscale", {Num(9999)}), 1);
    EXPECT_EQ(Number("layer_tile_get_sprite", {Num(9999)}), -1);
    EXPECT_EQ(ReportOf([&] { Call("layer_tile_exists", {Num(1), Num(2), Num(3)}); }),
              "layer_tile_exists() - takes one or two parameters");
    // The texts are compared exactly, and this one puts the function name in quotes while the
    // region call below doesn't.
    EXPECT_EQ(ReportOf([&] { Call("layer_tile_x", {Num(id)}); }), "\"layer_tile_x\"() - wrong number of arguments");
    EXPECT_EQ(ReportOf([&] { Call("layer_tile_region", {Num(id)}); }), "layer_tile_region() - wrong number of arguments");
    EXPECT_EQ(Warning("layer_tile_create", {Str("nowhere"), Num(1), Num(2), Num(0), Num(3), Num(4), Num(5), Num(6)}),
              "layer_tile_create() - could not find specified layer in current room\n");
}

// Held outside the test because the liveRoom replacement is a lambda without captures and can't
// see the test's local room.
CRoom* s_kept = nullptr;

TEST_F(LayerElements, ElementsMadeForAnotherRoomWaitForItsStart) {
    int32_t sprite = int32_t(Number("layer_sprite_create", {Str("ground"), Num(0), Num(0), Num(0)}));
    EXPECT_TRUE(Element<CLayerSpriteElement>(sprite)->runtimeCreated);
    // A kept room chosen as the target takes the element without its run-time part.
    CRoom other;
    other.persistent = true;
    // It has the same name as the current room's layer, so only the target room decides where the
    // tile goes.
    CLayer* otherLayer = Layer_Create(&other, 0, "Ground");
    s_kept = &other;
    const NeedFault<Layer_Services, &LayerServices::liveRoom> liveRoomFault{[](int32_t index) { return index == 3 ? s_kept : nullptr; }};
    // The index matches the one the replaced lookup answers to; the built-ins now resolve layer
    // names in that room.
    g_LayerTargetRoom = 3;
    int32_t there = int32_t(Number("layer_tile_create", {Str("ground"), Num(0), Num(0), Num(0), Num(0), Num(0), Num(1), Num(1)}));
    CLayerElement* e = LayerElement_FindById(&other, there, nullptr);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->layer, otherLayer);
    EXPECT_FALSE(e->runtimeCreated);
    // The current room must not have received the tile as well.
    EXPECT_EQ(LayerElement_FindById(room, there, nullptr), nullptr);
    // The target is global, so it goes back to -1, the setting for the current room, before later
    // cases create elements.
    g_LayerTargetRoom = -1;
    // The other room is a local that TearDown doesn't know about, so its layers are freed here.
    Room_FreeLayers(&other, false);
}

}  // namespace

// Sequences placed on a room's layer and played by the booted runner: the heads move with the
// frames and the messages they pass reach the objects' Broadcast Message events.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

#include "BuiltinCalls.h"
#include "CaptureConsole.h"
#include "Code_GC.h"
#include "Code_Method.h"
#include "Code_Variable.h"
#include "Object_Class.h"
#include "Object_Main.h"
#include "Room_Elements.h"
#include "Room_Layers.h"
#include "Run_Room.h"
#include "GameChunks.h"
#include "ImageWriter.h"
#include "SequenceChunk.h"
#include "SequenceDraw.h"
#include "SpriteChunk.h"
#include "SpriteSequence.h"
#include "Sprite_Main.h"
#include "SoundChunk.h"
#include "Audio_Interface.h"
#include "Sound_System.h"
#include "SequencePlayer.h"
#include "SequenceStructs.h"
#include "SequenceWorldGame.h"
#include "TestWorld.h"

namespace {

using V = datafile::SequenceValue;

// Builds one message keyframe with a single channel 0. The value list starts with the number of
// texts and the texts follow in order, so Messages(2.5f, {"hello", "again"}) stores 2, "hello",
// "again". The count has to match what follows it. The keyframe's length is 0, so it marks a point
// in time that the head passes rather than a span it stays in.
datafile::SequenceKeyframeEntry Messages(float time, std::vector<std::string> texts) {
    datafile::SequenceChannelEntry c{0, {V::I(int32_t(texts.size()))}};
    for (auto& t : texts) c.values.push_back(V::S(t));
    return datafile::SequenceKeyframeEntry{time, 0, 0, 0, {c}};
}

// Writes a single sequence, which therefore gets index 0, the asset that TalkRoom places. The
// message times lie between whole frames: a head moving 0, 1, 2, 3 passes 2.5 on its third step
// and 6.5 on its seventh, so a test can tell from the step count which texts have been heard.
void WriteSequences(datafile::DataFileWriter& w) {
    datafile::SequenceEntry s;
    s.name = "seq_talk";
    s.length = 10;
    s.speed = 1;
    s.speed_type = 1;  // one sequence frame per game frame
    s.messages = {Messages(2.5f, {"hello", "again"}), Messages(6.5f, {"bye"})};
    datafile::write_sequences(w, {s});
}

// Builds the room that nearly every test boots. Layer 1 refers to the listener by its instance id,
// so the two 100001 values must agree. Layer 2 holds one sequence element with asset 0, which is
// whichever sequence the test's chunk writer puts first. Other tests change the result by
// position, through layers[1] and sequences[0] or by cutting the list to one layer, so the order
// of the layers matters to them.
datafile::RoomEntry TalkRoom() {
    datafile::RoomEntry room;
    room.name = "rm_seq";
    room.format_version = 2;
    datafile::PlacedInstance listener;
    listener.id = 100001;
    room.instances = {listener};
    datafile::LayerEntry instances;
    instances.name = "Instances";
    instances.id = 1;
    instances.instance_ids = {100001};
    datafile::LayerEntry assets;
    assets.name = "Assets";
    assets.id = 2;
    assets.type = datafile::LAYER_ASSETS;
    assets.sequences = {datafile::LayerAssetEntry{}};
    assets.sequences[0].name = "el_talk";
    assets.sequences[0].asset = 0;
    room.layers = {instances, assets};
    return room;
}

// Follows the room's own element from boot to the end of its sequence. The heard list is shared by
// the whole program and has to be emptied before the boot, or messages from an earlier test would
// be counted here.
TEST(SequenceWorld, LayerSequencesPlayAndBroadcastTheirMessages) {
    HeardMessages().clear();
    TestWorld world({WorldObject{"obj_listener"}});
    world.UseRoom(TalkRoom());
    world.AddChunks(WriteSequences);
    ASSERT_TRUE(world.Boot()) << world.Log();

    CRoom* current = Run_GetCurrentRoom();
    ASSERT_NE(current, nullptr);
    ASSERT_EQ(current->sequenceElementIds.size(), 1u);
    const int32_t elementId = int32_t(current->sequenceElementIds[0]);
    // Four steps bring the head from 0 to 4. That is past the keyframe at 2.5 and short of the one
    // at 6.5, so both texts of the first keyframe are expected, in the order they were written,
    // and "bye" is not.
    world.Step(4);
    auto* element = static_cast<CLayerSequenceElement*>(LayerElement_FindById(current, elementId, nullptr));
    ASSERT_NE(element, nullptr);
    const CSequenceInstance* inst = SequenceInstance_Get(element->sequenceInstanceId);
    ASSERT_NE(inst, nullptr);
    EXPECT_FLOAT_EQ(inst->head, 4);
    const std::string id = std::to_string(elementId);
    EXPECT_EQ(HeardMessages(), (std::vector<std::string>{"sequence event/" + id + "/hello",
                                                         "sequence event/" + id + "/again"}));
    // Ten more steps would take the head to 14, but the sequence is 10 long and does not loop: the
    // head has to stop at 10 with the instance marked finished. "bye" is passed once on the way,
    // which makes three messages in all.
    world.Step(10);
    EXPECT_TRUE(inst->finished);
    EXPECT_FLOAT_EQ(inst->head, 10);
    EXPECT_EQ(HeardMessages().size(), 3u);
    EXPECT_EQ(HeardMessages().back(), "sequence event/" + id + "/bye");
    // The event data map exists while a message is being delivered; between frames there is none
    // and the call gives -1.
    EXPECT_EQ(Sequence_EventDataMap(), -1);
}

// Calls a built-in by name and converts its result to a number, for the many checks that compare
// numeric results. Results that are structs, texts or arrays go through Call directly.
double CallNum(const char* name, std::vector<Val> args) { return Number(Call(name, std::move(args))); }

TEST(SequenceWorld, LayerSequenceBuiltIns) {
    TestWorld world({WorldObject{"obj_listener"}});
    world.UseRoom(TalkRoom());
    world.AddChunks(WriteSequences);
    ASSERT_TRUE(world.Boot()) << world.Log();
    // Index 0 is the instance playing the room's own element, made when the room started. Nothing
    // has index 3 yet.
    EXPECT_FALSE(Number(Call("sequence_instance_exists", {Num(3)})));
    EXPECT_TRUE(Number(Call("sequence_instance_exists", {Num(0)})));

    // The result is the id of the new element, not of the sequence instance behind it; the
    // layer_sequence calls below take this id. The position is kept as a float, which is why 10.7
    // is compared after narrowing to 10.7f while the whole numbers compare exactly.
    const double e = CallNum("layer_sequence_create", {Str("Assets"), Num(10.7), Num(20), Str("seq_talk")});
    ASSERT_GE(e, 0);
    EXPECT_EQ(CallNum("layer_sequence_exists", {Str("Assets"), Num(e)}), 1);
    // The element exists, but on the other layer: the check is made per layer, not over the whole
    // room.
    EXPECT_EQ(CallNum("layer_sequence_exists", {Str("Instances"), Num(e)}), 0);
    EXPECT_FLOAT_EQ(float(CallNum("layer_sequence_get_x", {Num(e)})), 10.7f);
    EXPECT_EQ(CallNum("layer_sequence_get_length", {Num(e)}), 10);
    EXPECT_EQ(CallNum("layer_sequence_get_headpos", {Num(e)}), 0);

    // The head is clamped to the sequence; the same place twice changes nothing.
    auto* element = static_cast<CLayerSequenceElement*>(LayerElement_FindById(Run_GetCurrentRoom(), int32_t(e), nullptr));
    ASSERT_NE(element, nullptr);
    // The new element's head is at 0 and the length is 10, so -5 gives 0, 1000 gives 10, and 4 is
    // taken as it is. The last row also leaves the head at 4, which the checks on the change mask
    // and on pausing below start from.
    for (auto [set, want] : {std::pair{-5.0, 0.0}, {1000.0, 10.0}, {4.0, 4.0}}) {
        Call("layer_sequence_headpos", {Num(e), Num(set)});
        EXPECT_EQ(CallNum("layer_sequence_get_headpos", {Num(e)}), want);
    }
    // The setters above have left their marks, so the mask is cleared first; any bit seen
    // afterwards could come only from setting the head to the 4 it already has.
    element->changeMask = 0;
    Call("layer_sequence_headpos", {Num(e), Num(4)});
    EXPECT_EQ(element->changeMask, 0u);

    // Direction: only the sign counts; 0 keeps it.
    for (auto [set, want] : {std::pair{0.0, 1.0}, {-0.2, -1.0}, {0.0, -1.0}, {0.5, 1.0}}) {
        // The rows build on each other. The direction starts at 1: 0 keeps 1, -0.2 makes it -1, 0
        // now keeps -1, and 0.5 turns it back to 1. Moving a row would change what the 0 rows
        // should give, and the last one must leave the head going forwards for the play check
        // below.
        Call("layer_sequence_headdir", {Num(e), Num(set)});
        EXPECT_EQ(CallNum("layer_sequence_get_headdir", {Num(e)}), want);
    }
    EXPECT_EQ(CallNum("layer_sequence_get_headdir", {Num(123456)}), 1);  // no such element

    Call("layer_sequence_pause", {Num(e)});
    // Three frames pass while the element is paused, and the head has to stay at 4.
    world.Step(3);
    EXPECT_EQ(CallNum("layer_sequence_is_paused", {Num(e)}), 1);
    EXPECT_EQ(CallNum("layer_sequence_get_headpos", {Num(e)}), 4);
    Call("layer_sequence_play", {Num(e)});
    // From 4 the head needs six steps to reach 10. Eight steps leave room to show that it stops
    // there and is reported as finished.
    world.Step(8);
    EXPECT_EQ(CallNum("layer_sequence_is_finished", {Num(e)}), 1);
    // The direction has to be set before playing again, because playing a finished sequence
    // rewinds it to the end that the direction starts from: backwards from a length of 10 that is
    // 9. Playing also clears the finished state.
    Call("layer_sequence_headdir", {Num(e), Num(-1)});
    Call("layer_sequence_play", {Num(e)});
    EXPECT_EQ(CallNum("layer_sequence_is_finished", {Num(e)}), 0);
    EXPECT_EQ(CallNum("layer_sequence_get_headpos", {Num(e)}), 9);  // length - 1 going back

    // Placement setters warn about other elements and mark what changed.
    ConsoleCapture console;
    // An id that belongs to no sequence element gives -1 and one console line naming the built-in,
    // and the game goes on.
    EXPECT_EQ(CallNum("layer_sequence_x", {Num(99999), Num(1)}), -1);
    EXPECT_EQ(console.Text(), "layer_sequence_x() - invalid sequence element specified\n");
    // Clearing the mask isolates the next two setters. They change different things, so the mask
    // must hold both bits together: a later setter adds its bit and keeps the earlier one.
    element->changeMask = 0;
    Call("layer_sequence_angle", {Num(e), Num(90)});
    Call("layer_sequence_yscale", {Num(e), Num(2)});
    EXPECT_EQ(element->changeMask, SEQUENCE_CHANGED_ANGLE | SEQUENCE_CHANGED_SCALE);
    EXPECT_EQ(CallNum("layer_sequence_get_yscale", {Num(e)}), 2);

    // Creation reports an unknown sequence and an unknown layer with different texts. The
    // comparison is exact, down to the line break that ends the first text and is absent from the
    // second.
    EXPECT_EQ(ReportOfCall("layer_sequence_create", {Str("Assets"), Num(0), Num(0), Str("seq_none")}),
              "layer_sequence_create() - couldn't find specified sequence\n");
    EXPECT_EQ(ReportOfCall("layer_sequence_create", {Str("nowhere"), Num(0), Num(0), Num(0)}),
              "layer_sequence_create() - could not find specified layer in current room");

    // The count is taken just before the element is destroyed and checked right after, with no
    // frame between: the element's sequence instance has to go at once and not at the next step.
    const int32_t instances = SequenceInstance_Count();
    Call("layer_sequence_destroy", {Num(e)});
    EXPECT_EQ(SequenceInstance_Count(), instances - 1);
    EXPECT_EQ(CallNum("layer_sequence_exists", {Str("Assets"), Num(e)}), 0);
    // A head position read from an element that is gone gives -1, whereas the direction read from
    // an unknown element above gives 1. Each getter has its own fallback value.
    EXPECT_EQ(CallNum("layer_sequence_get_headpos", {Num(e)}), -1);
}

// An instance track showing obj_a for frames 0 to 30 and obj_b after, moved by a position
// track, on an element placed at (100, 50).
void WriteActors(datafile::DataFileWriter& w) {
    // Makes a keyframe at time 0, one frame long, with a pair of values: channel 0 carries the
    // first and channel 1 the second. With real(5, 6) the nodes read posx 5 and posy 6. The tests
    // still expect these values at frames 10 and 40, so the value holds on after the keyframe has
    // ended.
    auto real = [](float a, float b) {
        return datafile::SequenceKeyframeEntry{
            0, 1, 0, 0, {{0, {V::F(a), V::I(0), V::I(-1)}}, {1, {V::F(b), V::I(0), V::I(-1)}}}};
    };
    datafile::SequenceTrackEntry position;
    position.type = "GMRealTrack";
    position.name = "position";
    position.sub_type = 14;
    position.keyframes = {real(5, 6)};
    datafile::SequenceTrackEntry actors;
    actors.type = "GMInstanceTrack";
    actors.name = "actors";
    // The values are object indices. Index 1 is obj_a and 2 is obj_b as long as a test lists the
    // listener first and these two after it in its TestWorld. The first keyframe covers 0 up to 30
    // and the second starts at 30, so the head is inside one of them throughout the 60 frames.
    actors.keyframes = {{0, 30, 0, 0, {{0, {V::I(1)}}}}, {30, 30, 0, 0, {{0, {V::I(2)}}}}};
    // The position track is a child of the instance track, so its values move the instances of
    // that track and not the whole sequence.
    actors.tracks = {position};
    datafile::SequenceEntry s;
    s.name = "seq_actors";
    s.length = 60;
    s.speed = 1;
    s.speed_type = 1;
    s.tracks = {actors};
    datafile::write_sequences(w, {s});
}

// Checks the struct that script code gets for a sequence instance against the built-ins that reach
// the same instance through its element. The two must agree in both directions, because either can
// change the head, the direction or the pause state.
TEST(SequenceWorld, TheInstanceStructReadsAndWritesItsInstance) {
    TestWorld world({WorldObject{"obj_listener"}});
    world.UseRoom(TalkRoom());
    world.AddChunks(WriteSequences);
    ASSERT_TRUE(world.Boot()) << world.Log();
    const int32_t e = int32_t(Run_GetCurrentRoom()->sequenceElementIds[0]);
    world.Step(3);
    const Val handle = Call("layer_sequence_get_instance", {Num(e)});
    QBObjectBase* object = RValue_AsObject(&handle.v);
    ASSERT_NE(object, nullptr);
    GCRoots_Add(object);  // script code would hold it in a variable across the frames
    // Member access goes through variable slots, so a name is first turned into its slot id.
    // ARRAY_INDEX_NONE below means the member as a whole and not one entry of it.
    auto id = [](const char* name) { return Code_Variable_FindSlotByName(nullptr, name); };
    auto read = [&](const char* name) {
        Val out;
        Variable_GetOnObject(object, id(name), ARRAY_INDEX_NONE, &out.v, false, false);
        return out;
    };
    auto get = [&](const char* name) { return Number(read(name)); };
    auto set = [&](const char* name, double value) {
        Val v = Num(value);
        Variable_SetOnObject(object, id(name), ARRAY_INDEX_NONE, &v.v);
    };
    EXPECT_EQ(get("headPosition"), CallNum("layer_sequence_get_headpos", {Num(e)}));
    EXPECT_EQ(get("elementID"), e);
    const Val sequence = read("sequence");
    // The struct's "sequence" member leads back to the very sequence object with index 0, not to a
    // copy of it.
    EXPECT_EQ(Sequence_FromValue(&sequence.v), Sequence_Get(0));
    EXPECT_EQ(get("paused"), 0);
    // Writes keep to what the instance takes: the head within the sequence, the direction a sign.
    struct Case {
        const char* member;
        double value, want;
    };
    // Each row is written and read back with no frame between, so the limits apply on the write
    // itself. 1e9 is cut to the length 10 and -1 for volume to 0, while speedScale takes -2
    // unchanged. The row that sets the direction to 0 relies on the row before it having made it
    // -1.
    const Case cases[] = {
        {"headPosition", -3, 0}, {"headPosition", 1e9, 10}, {"headPosition", 4.5, 4.5}, {"headDirection", -0.1, -1},
        {"headDirection", 0, -1}, {"speedScale", -2, -2},   {"volume", -1, 0},          {"volume", 0.25, 0.25},
    };
    for (const Case& c : cases) {
        set(c.member, c.value);
        EXPECT_EQ(get(c.member), c.want) << c.member << " = " << c.value;
    }
    // The last head and direction rows are still in force and are visible through the element's
    // built-ins, so the struct wrote to the instance and not to members of its own.
    EXPECT_EQ(CallNum("layer_sequence_get_headpos", {Num(e)}), 4.5);
    EXPECT_EQ(CallNum("layer_sequence_get_headdir", {Num(e)}), -1);
    Call("layer_sequence_pause", {Num(e)});
    EXPECT_EQ(get("paused"), 1);
    EXPECT_EQ(CallNum("layer_sequence_get_instance", {Num(123456)}), -1);
    // Once its element is gone the struct reads nothing and writes go nowhere.
    Call("layer_sequence_destroy", {Num(e)});
    world.Step(1);
    // A second element is made so that there is a live instance the old struct could hit by
    // mistake. Writing 7 through the old struct must not move the new element's head, even if the
    // new instance took over the freed index.
    const double e2 = CallNum("layer_sequence_create", {Str("Assets"), Num(0), Num(0), Str("seq_talk")});
    world.Step(1);
    set("headPosition", 7);
    EXPECT_NE(CallNum("layer_sequence_get_headpos", {Num(e2)}), 7);
    const Val gone = read("elementID");
    // Reading from the stale struct gives a value that is not a number, so the test looks at its
    // kind. An id here would mean that the struct still reaches an instance.
    EXPECT_NE(RValue_Kind(&gone.v), KIND_NUMBER);
    GCRoots_Remove(object);
}

// Follows the instances made for an instance track through their life: both are made, one is shown
// at a time, the sequence draws them, a pause releases them, and they are destroyed together with
// the element.
TEST(SequenceWorld, InstanceTracksDriveTheirInstances) {
    TestWorld world({WorldObject{"obj_listener"}, WorldObject{"obj_a"}, WorldObject{"obj_b"}});
    datafile::RoomEntry room = TalkRoom();
    room.layers[1].sequences[0].x = 100;
    room.layers[1].sequences[0].y = 50;
    world.UseRoom(room);
    world.AddChunks(WriteActors);
    ASSERT_TRUE(world.Boot()) << world.Log();
    ASSERT_EQ(Object_FindByName("obj_a"), 1);
    CRoom* current = Run_GetCurrentRoom();
    const int32_t elementId = int32_t(current->sequenceElementIds[0]);
    world.Step(10);
    auto* element = static_cast<CLayerSequenceElement*>(LayerElement_FindById(current, elementId, nullptr));
    ASSERT_NE(element, nullptr);
    CSequenceInstance* inst = SequenceInstance_Get(element->sequenceInstanceId);
    ASSERT_NE(inst, nullptr);
    // After ten frames the map already holds an instance for each of the two objects, although the
    // keyframe of obj_b starts at 30. The other instance is there but hidden until the head
    // reaches its keyframe.
    ASSERT_EQ(inst->instanceMap.size(), 2u);
    CInstance *a = nullptr, *b = nullptr;
    // The order of the map is not relied on: each instance is sorted into a or b by its object
    // index. The created flag tells the instances the sequence made itself from ones handed to it,
    // and it decides which are destroyed with the element.
    for (const auto& [path, entry] : inst->instanceMap) {
        CInstance* made = Instance_Find(entry.instanceId);
        ASSERT_NE(made, nullptr);
        EXPECT_TRUE(entry.created);
        (made->m_objectIndex == 1 ? a : b) = made;
    }
    ASSERT_TRUE(a && b && b->m_objectIndex == 2);
    auto visible = [](const CInstance* i) { return (i->m_instFlags & INSTANCE_VISIBLE) != 0; };
    EXPECT_TRUE(visible(a));
    EXPECT_FALSE(visible(b));
    // The element's place and the position track add up: 100 + 5 = 105 across and 50 + 6 = 56
    // down.
    EXPECT_FLOAT_EQ(a->m_x, 105);
    EXPECT_FLOAT_EQ(a->m_y, 56);
    EXPECT_TRUE(a->m_instFlags & INSTANCE_IN_SEQUENCE);
    // Thirty more frames put the head at 40, inside the second keyframe, so the two instances swap
    // visibility. The track's evaluated node names the one being shown.
    world.Step(30);
    EXPECT_FALSE(visible(a));
    EXPECT_TRUE(visible(b));
    EXPECT_FLOAT_EQ(b->m_x, 105);
    ASSERT_FALSE(inst->nodes.empty());
    EXPECT_EQ(inst->nodes[0]->instanceID, b->m_id);
    // The sequence draws the instance its track shows, once a frame; the layers pass leaves
    // driven instances to it.
    DrawnActors().clear();
    // Two frames must give exactly two entries. A third or fourth would mean that the layer had
    // drawn the instance as well, and an "a" would mean that the hidden one was drawn.
    world.Step(2);
    EXPECT_EQ(DrawnActors(), (std::vector<std::string>{"b", "b"}));

    // Paused, they leave the sequence and stay where they are.
    Call("layer_sequence_pause", {Num(elementId)});
    // The flag is cleared by the pause call itself: no frame has run between the call and this
    // check.
    EXPECT_FALSE(b->m_instFlags & INSTANCE_IN_SEQUENCE);
    Call("layer_sequence_x", {Num(elementId), Num(200)});
    world.Step(1);
    // The element has moved to 200 and the track still adds 5. A paused sequence therefore has to
    // be evaluated when its element is marked as changed, or b would be left at 105.
    EXPECT_FLOAT_EQ(b->m_x, 205);  // an element change still evaluates once
    EXPECT_FALSE(visible(a));

    // The sequence's own instances go with it.
    Call("layer_sequence_destroy", {Num(elementId)});
    world.Step(1);
    EXPECT_EQ(CallNum("instance_number", {Num(1)}), 0);
    EXPECT_EQ(CallNum("instance_number", {Num(2)}), 0);
    // The listener was placed by the room and not made by the sequence, so it has to survive.
    EXPECT_EQ(CallNum("instance_number", {Num(0)}), 1);
}

// Restarts the room while instances made by a sequence are alive. One instance per object and one
// sequence instance afterwards show that the old ones were removed and new ones made. Two of
// either would mean leftovers from before the restart, and none would mean that the sequence was
// not started again.
TEST(SequenceWorld, ARoomRestartWithDrivenInstancesStartsThemAgain) {
    TestWorld world({WorldObject{"obj_listener"}, WorldObject{"obj_a"}, WorldObject{"obj_b"}});
    world.UseRoom(TalkRoom());
    world.AddChunks(WriteActors);
    ASSERT_TRUE(world.Boot()) << world.Log();
    world.Step(3);
    EXPECT_EQ(CallNum("instance_number", {Num(1)}), 1);
    Call("room_restart", {});
    world.Step(3);
    EXPECT_EQ(CallNum("instance_number", {Num(1)}), 1);
    EXPECT_EQ(CallNum("instance_number", {Num(2)}), 1);
    EXPECT_EQ(SequenceInstance_Count(), 1);
}

// A looping sound keyed from frame 10 to 30.
void WriteSoundTrack(datafile::DataFileWriter& w) {
    datafile::SequenceTrackEntry audio;
    audio.type = "GMAudioTrack";
    audio.name = "music";
    // The keyframe starts at 10 and is 20 long, and its first value is the index of the sound, 0
    // for the only one written below.
    audio.keyframes = {{10, 20, 0, 0, {{0, {V::I(0), V::I(-1), V::I(0)}}}}};
    datafile::SequenceEntry s;
    s.name = "seq_music";
    s.length = 60;
    s.speed = 1;
    s.speed_type = 1;
    s.tracks = {audio};
    datafile::write_sequences(w, {s});
    datafile::write_sounds(w, {datafile::SoundEntry{"tune.wav"}});
    datafile::WavLayout layout;
    // The sound data is all zeros, so the test plays silence. What is checked is whether a voice
    // is running, not what it sounds like.
    datafile::write_audio_data(w, {datafile::make_wav(layout, std::vector<uint8_t>(96000, 0))});
}

TEST(SequenceWorld, AudioKeyframesPlayWhileTheHeadIsInThem) {
    TestWorld world({WorldObject{"obj_listener"}});
    world.UseRoom(TalkRoom());
    world.AddChunks(WriteSoundTrack);
    ASSERT_TRUE(world.Boot()) << world.Log();
    CRoom* current = Run_GetCurrentRoom();
    const int32_t elementId = int32_t(current->sequenceElementIds[0]);
    world.Step(5);
    auto* element = static_cast<CLayerSequenceElement*>(LayerElement_FindById(current, elementId, nullptr));
    CSequenceInstance* inst = SequenceInstance_Get(element->sequenceInstanceId);
    ASSERT_NE(inst, nullptr);
    ASSERT_EQ(inst->audioMap.size(), 1u);
    // At frame 5 the track already has its emitter although the keyframe starts at 10. The node
    // shows -1 for both sound and emitter until the head is inside the keyframe, so the two must
    // not be taken for the same state.
    const int32_t emitter = inst->audioMap.begin()->second.emitter;
    EXPECT_TRUE(Audio_EmitterExists(emitter));
    ASSERT_FALSE(inst->nodes.empty());
    EXPECT_EQ(inst->nodes[0]->soundIndex, -1);
    EXPECT_EQ(inst->nodes[0]->emitterIndex, -1);

    // The head is now at 15, inside 10 to 30: the node names a playing sound, and that sound uses
    // the emitter made earlier.
    world.Step(10);
    const int32_t sound = inst->nodes[0]->soundIndex;
    ASSERT_GE(sound, 0);
    EXPECT_EQ(inst->nodes[0]->emitterIndex, emitter);
    EXPECT_TRUE(Audio_IsPlaying(sound));
    // One more frame inside the same keyframe must keep the same voice. A different index would
    // mean that the sound is started again on each evaluation.
    world.Step(1);
    EXPECT_EQ(inst->nodes[0]->soundIndex, sound);  // still the same sound

    // The head goes from 16 to 36, past the keyframe's end at 30. The sound loops and would not
    // end by itself, so leaving the keyframe has to stop it.
    world.Step(20);
    EXPECT_EQ(inst->nodes[0]->soundIndex, -1);
    EXPECT_FALSE(Audio_IsPlaying(sound));

    Call("layer_sequence_destroy", {Num(elementId)});
    // The emitter belongs to the sequence instance and is freed in the destroy call, without
    // waiting for a frame.
    EXPECT_FALSE(Audio_EmitterExists(emitter));
}

}  // namespace

namespace {

// Gives the struct inside a value, without keeping it alive. If frames or a collection run while
// the pointer is in use, something the collector can see has to hold the struct; ScriptHolds below
// does that.
QBObjectBase* ObjectOf(const Val& v) { return RValue_AsObject(&v.v); }

// Reads and writes of struct members as compiled code makes them.
struct Members {
    // A plain pointer that does not protect the struct from the collector. It may be null when it
    // comes from Element or ObjectOf, so tests check it before use where that can happen.
    QBObjectBase* object;
    static int32_t Id(const char* name) { return Code_Variable_FindSlotByName(nullptr, name); }
    Val Read(const char* name) const {
        Val out;
        Variable_GetOnObject(object, Id(name), ARRAY_INDEX_NONE, &out.v, false, false);
        return out;
    }
    // Reads one entry by passing the index along with the access, as an indexed read in script
    // code does. This is a different path from reading the whole list and picking an entry: for
    // "channels" the two even use different orders, as a test below shows.
    Val ReadAt(const char* name, int32_t index) const {
        Val out;
        Variable_GetOnObject(object, Id(name), index, &out.v, false, false);
        return out;
    }
    double Get(const char* name) const { return Number(Read(name)); }
    void Set(const char* name, Val v) const { SetAt(name, ARRAY_INDEX_NONE, std::move(v)); }
    // Single entries and whole members are both written here, since Set passes ARRAY_INDEX_NONE.
    // The value is taken by copy, so a temporary built in the call lives until the write is done.
    void SetAt(const char* name, int32_t index, Val v) const { Variable_SetOnObject(object, Id(name), index, &v.v); }
    // One element of a list property, as a struct.
    QBObjectBase* Element(const char* name, int32_t index) const {
        // Reads the whole list and picks the entry out of it. A member that is no array, or an
        // index at or past the end, gives null; the index must not be negative. The array is let
        // go on return, so the struct has to be held by something else.
        const Val v = Read(name);
        if (RValue_Kind(&v.v) != KIND_ARRAY || !v.v.arr || index >= v.v.arr->length) return nullptr;
        return RValue_AsObject(&v.v.arr->items[index]);
    }
    // The objects of a list property.
    std::vector<QBObjectBase*> Elements(const char* name) const {
        // A member that is not an array gives an empty list, so a member that reads -1 looks the
        // same as an empty one here. Use Get to tell the two apart.
        std::vector<QBObjectBase*> out;
        const Val v = Read(name);
        if (RValue_Kind(&v.v) == KIND_ARRAY && v.v.arr)
            for (int32_t i = 0; i < v.v.arr->length; ++i) out.push_back(RValue_AsObject(&v.v.arr->items[i]));
        return out;
    }
};

// Texts of an array value.
std::vector<std::string> Texts(const Val& v) {
    // Gives an empty list for anything that is not an array, so a failed read shows up as a
    // mismatch in the comparison and not as a crash.
    std::vector<std::string> out;
    if (RValue_Kind(&v.v) == KIND_ARRAY && v.v.arr)
        for (int32_t i = 0; i < v.v.arr->length; ++i) out.push_back(TextOf(&v.v.arr->items[i]));
    return out;
}
// Makes a script array with exactly as many entries as values given and copies each one in, so
// texts, numbers and structs can be mixed. The refusal tests use this to pass lists with one wrong
// entry.
Val ValuesOf(std::vector<Val> values) {
    Val v;
    RValueArray* array = FunctionArray_Create(&v.v, int32_t(values.size()), nullptr);
    for (size_t i = 0; i < values.size(); ++i) RValue_Copy(&array->items[i], &values[i].v);
    return v;
}
Val ObjectVal(QBObjectBase* object) {
    Val v;
    RValue_InitObject(&v.v, object);
    return v;
}

// Keeps structs reachable for the collector, as the variables of script code would: members of
// a struct that is a collector root for as long as the test holds it.
class ScriptHolds {
public:
    // The holder struct has to exist before it is made a root. The destructor takes the same
    // object off the list of roots, after which the held structs are no longer protected.
    ScriptHolds() {
        Struct_NewValue(&m_holder.v);
        GCRoots_Add(Object());
    }
    ~ScriptHolds() { GCRoots_Remove(Object()); }
    // A copy would share the one holder, and its destructor would remove the root while the first
    // object still relies on it.
    ScriptHolds(const ScriptHolds&) = delete;
    ScriptHolds& operator=(const ScriptHolds&) = delete;
    // Adds the struct to the holder under a fresh name, held0, held1 and so on, so that a later
    // call does not replace an earlier member. It returns its argument so that it can be used
    // inside an expression.
    QBObjectBase* Hold(QBObjectBase* object) {
        const Val v = ObjectVal(object);
        Object()->AddValue(("held" + std::to_string(m_count++)).c_str(), &v.v);
        return object;
    }

private:
    QBObjectBase* Object() { return RValue_AsObject(&m_holder.v); }
    Val m_holder;
    int m_count = 0;
};

// Wraps structs into the kind of array that list members are assigned from. An empty list gives an
// array of length 0, which is how tests clear a list.
Val ArrayOf(std::vector<QBObjectBase*> objects) {
    Val v;
    RValueArray* array = FunctionArray_Create(&v.v, int32_t(objects.size()), nullptr);
    for (size_t i = 0; i < objects.size(); ++i) RValue_InitObject(&array->items[i], objects[i]);
    return v;
}

}  // namespace

TEST(SequenceWorld, SequencesAndTracksAsStructs) {
    TestWorld world({WorldObject{"obj_listener"}});
    world.UseRoom(TalkRoom());
    world.AddChunks(WriteSequences);
    ASSERT_TRUE(world.Boot()) << world.Log();

    // One struct per sequence, found by name, index or struct; the element's sequence is it too.
    const Val talk = Call("sequence_get", {Str("seq_talk")});
    QBObjectBase* talkObject = RValue_AsObject(&talk.v);
    ASSERT_NE(talkObject, nullptr);
    // The comparisons are between pointers: each way of asking for the sequence must give the one
    // struct, so that changes made through any of them are seen by the others.
    EXPECT_EQ(ObjectOf(Call("sequence_get", {Num(0)})), talkObject);
    const int32_t e = int32_t(Run_GetCurrentRoom()->sequenceElementIds[0]);
    EXPECT_EQ(ObjectOf(Call("layer_sequence_get_sequence", {Num(e)})), talkObject);
    EXPECT_EQ(Members{talkObject}.Get("length"), 10);
    EXPECT_EQ(Text(Members{talkObject}.Read("name")), "seq_talk");
    // Names are matched with their case, so the capital letters make this an unknown sequence.
    EXPECT_EQ(ReportOfCall("sequence_get", {Str("SEQ_TALK")}), "sequence_get() - specified sequence not valid");
    EXPECT_EQ(ReportOfCall("sequence_destroy", {Str("seq_talk")}),
              "sequence_destroy() - can't delete a sequence created in the IDE");
    EXPECT_EQ(CallNum("sequence_exists", {Num(0)}), 1);

    // A sequence made by script code, changed through the older calls and its members.
    const Val made = Call("sequence_create");
    QBObjectBase* seqObject = RValue_AsObject(&made.v);
    ASSERT_NE(seqObject, nullptr);
    const Members seq{seqObject};
    EXPECT_EQ(CallNum("sequence_exists", {made}), 1);
    // The older calls adjust what they are given just as the members do: a length of 10.7 is cut
    // to 10 and a speed of -5 becomes 0. The new name can be used to find the sequence straight
    // away.
    Call("sequence_length", {made, Num(10.7)});
    Call("sequence_fps", {made, Num(-5)});
    Call("sequence_name", {made, Str("seq_made")});
    EXPECT_EQ(seq.Get("length"), 10);
    EXPECT_EQ(seq.Get("playbackSpeed"), 0);
    EXPECT_EQ(Text(Call("sequence_get_name", {Str("seq_made")})), "seq_made");
    struct Case {
        const char* member;
        double value, want;
        const char* console;
    };
    // The rows show two ways of handling bad values. Length and volume are pulled up to 0 without
    // a word, while an enumeration value outside its range is refused with a console line and the
    // old value stays. That is why loopmode still reads 2 after 3 was written: the row before had
    // set it.
    const Case cases[] = {
        {"length", -5, 0, ""},
        {"volume", -1, 0, ""},
        {"loopmode", 2, 2, ""},
        {"loopmode", 3, 2, "Trying to set loopmode property of sequence to out-of-bounds value 3.000000\n"},
        {"playbackSpeedType", -1, 0,
         "Trying to set playbackSpeedType property of sequence to out-of-bounds value -1.000000\n"},
    };
    for (const Case& c : cases) {
        // A new capture for each row keeps the line of one row from being counted in the next, so
        // rows with an empty text really check for silence.
        ConsoleCapture console;
        seq.Set(c.member, Num(c.value));
        EXPECT_EQ(seq.Get(c.member), c.want) << c.member << " = " << c.value;
        EXPECT_EQ(console.Text(), c.console);
    }

    // Tracks: made detached, placed by assigning the list, renamed into a parameter.
    EXPECT_EQ(ReportOfCall("sequence_track_new", {Num(15)}), "Unsupported track type");
    // The number is the track type: 1 gives a graphic track and 3 a real one. Neither belongs to a
    // sequence yet.
    const Val graphic = Call("sequence_track_new", {Num(1)});
    const Val real = Call("sequence_track_new", {Num(3)});
    QBObjectBase* graphicObject = RValue_AsObject(&graphic.v);
    QBObjectBase* realObject = RValue_AsObject(&real.v);
    ASSERT_TRUE(graphicObject && realObject);
    ScriptHolds holds;
    holds.Hold(graphicObject);
    holds.Hold(realObject);
    EXPECT_EQ(ReportOf([&] { seq.Set("tracks", ArrayOf({graphicObject, seqObject})); }),
              "Entry 1 in array passed to tracks property is not a track");
    // The first entry of the refused list was a valid track, yet the sequence still has none: the
    // whole list is checked before any of it is placed.
    EXPECT_EQ(Numbers(Call("sequence_get_tracks", {made})).size(), 0u);
    seq.Set("tracks", ArrayOf({realObject, graphicObject}));
    // This pointer reaches the sequence behind the struct and is valid until sequence_destroy
    // below. Nothing may read through it after that.
    const CSequence* s = Sequence_FromValue(&made.v);
    ASSERT_EQ(s->tracks.size(), 2u);
    EXPECT_EQ(s->tracks[0]->type, SEQ_TRACK_REAL);
    EXPECT_EQ(Numbers(seq.Read("tracks")).size(), 2u);  // a new array of the structs
    const Members realTrack{realObject};
    realTrack.Set("name", Str("IMAGE_Index"));
    // The subType follows from the name, matched without regard to case: "IMAGE_Index" gives 18.
    // The name itself keeps its spelling, as sequence_track_get_name shows further down.
    EXPECT_EQ(realTrack.Get("subType"), 18);
    {
        ConsoleCapture console;
        realTrack.Set("interpolation", Num(2));
        EXPECT_EQ(console.Text(), "Trying to set interpolation property of track to out-of-bounds value 2.000000\n");
    }
    const Members graphicTrack{graphicObject};
    graphicTrack.Set("tracks", ArrayOf({graphicObject}));  // a track cannot hold itself
    EXPECT_EQ(s->tracks[1]->tracks.size(), 0u);
    graphicTrack.Set("visible", Num(0));
    // The struct speaks of visible and the track stores the opposite, so writing 0 must set the
    // invisible flag.
    EXPECT_TRUE(s->tracks[1]->invisible);
    EXPECT_EQ(Numbers(graphicTrack.Read("keyframes")).size(), 0u);
    EXPECT_EQ(Text(Call("sequence_track_get_name", {Num(s->tracks[0]->id)})), "IMAGE_Index");

    // Taking a track out hands it back to its struct; destroying the sequence leaves its
    // structs reading nothing.
    seq.Set("tracks", ArrayOf({graphicObject}));
    // The new list leaves out the real track. It is not destroyed but owned by its struct again,
    // which is why its subType can still be read.
    EXPECT_EQ(s->tracks.size(), 1u);
    EXPECT_EQ(realTrack.Get("subType"), 18);
    Call("sequence_destroy", {made});
    EXPECT_EQ(CallNum("sequence_exists", {made}), 0);
    // The two tracks part ways here. The graphic track was in the sequence when it was destroyed,
    // so its struct has nothing to read. The real track had been taken out before, so it keeps its
    // type.
    const Val gone = graphicTrack.Read("type");
    EXPECT_NE(RValue_Kind(&gone.v), KIND_NUMBER);
    EXPECT_EQ(realTrack.Get("type"), SEQ_TRACK_REAL);
}

// The talk game booted: one listener and the element playing seq_talk.
class TalkWorld : public testing::Test {
protected:
    // The list of messages is emptied before the boot, so each test that uses this fixture sees
    // only its own. A failed boot is a fatal failure in SetUp, and gtest then skips the test body,
    // so the bodies can rely on a running room.
    void SetUp() override {
        HeardMessages().clear();
        world.UseRoom(TalkRoom());
        world.AddChunks(WriteSequences);
        ASSERT_TRUE(world.Boot()) << world.Log();
    }
    TestWorld world{{WorldObject{"obj_listener"}}};
};

TEST_F(TalkWorld, MessageKeyframesAreRewrittenThroughTheirStructs) {
    const Members talk{ObjectOf(Call("sequence_get", {Str("seq_talk")}))};
    std::vector<QBObjectBase*> keyframes = talk.Elements("messageEventKeyframes");
    ASSERT_EQ(keyframes.size(), 2u);
    ScriptHolds holds;
    // The keyframes are held because they are taken out of the sequence and frames are run later
    // in this test, and their structs must survive that.
    for (QBObjectBase* k : keyframes) holds.Hold(k);
    const Members first{keyframes[0]}, second{keyframes[1]};

    // The texts of a message key; a list with a non-text refused whole.
    const Members bye{second.Element("channels", 0)};
    ASSERT_NE(bye.object, nullptr);
    EXPECT_EQ(Texts(bye.Read("events")), std::vector<std::string>{"bye"});
    EXPECT_EQ(ReportOf([&] { bye.Set("events", ValuesOf({Str("a"), Num(5)})); }),
              "Entry 1 in array passed to events property is not a string");
    // After the refused list there is still one text, so entry 1 does not exist. This shows that
    // "a" was not stored before the bad entry was found.
    EXPECT_EQ(ReportOf([&] { bye.ReadAt("events", 1); }), "Trying to access entry 1 in an array with 1 elements");
    bye.Set("events", ValuesOf({Str("farewell")}));
    EXPECT_EQ(Texts(bye.Read("events")), std::vector<std::string>{"farewell"});

    // A keyframe moved past another takes its place in time order.
    first.Set("frame", Num(8));
    // The first keyframe was moved from 2.5 to 8, behind the other one at 6.5, so the list now
    // starts with the second. Writing a frame therefore has to sort the list again, and indices
    // into it may change.
    EXPECT_EQ(talk.Element("messageEventKeyframes", 0), second.object);

    // The list refuses what is no message keyframe and any one element; a keyframe taken out
    // stays with its struct.
    {
        // Arrays are the collector's: these go before the frames below run.
        const Val moment = Call("sequence_keyframe_new", {Num(16)});
        struct Refusal {
            int32_t index;
            Val value;
            const char* report;
        };
        // Three kinds of refusal: a moment keyframe among message keyframes, a number in place of
        // a struct, and a write to a single entry. The last one is refused although the value
        // itself would be acceptable as a list.
        const Refusal refusals[] = {
            {ARRAY_INDEX_NONE, ArrayOf({second.object, ObjectOf(moment)}),
             "Invalid value found in keyframe array passed to keyframes property"},
            {ARRAY_INDEX_NONE, ValuesOf({Num(1)}), "Invalid value found in keyframe array passed to keyframes property"},
            {0, ArrayOf({second.object}), "Can't currently set an individual element of the keyframes property"},
        };
        for (const Refusal& r : refusals) {
            EXPECT_EQ(ReportOf([&] { talk.SetAt("messageEventKeyframes", r.index, r.value); }), r.report);
            // Checked after each refusal, so a list that was partly replaced before the error was
            // found would show here.
            EXPECT_EQ(talk.Elements("messageEventKeyframes").size(), 2u);
        }
    }
    talk.Set("messageEventKeyframes", ArrayOf({second.object}));
    EXPECT_EQ(talk.Elements("messageEventKeyframes"), std::vector<QBObjectBase*>{second.object});
    EXPECT_EQ(first.Get("frame"), 8);
    EXPECT_EQ(Texts(Members{first.Element("channels", 0)}.Read("events")), (std::vector<std::string>{"hello", "again"}));

    // The sequence plays what it holds now.
    world.Step(12);
    const int32_t e = int32_t(Run_GetCurrentRoom()->sequenceElementIds[0]);
    // Of the three original texts none is heard: the first keyframe was taken out and the text of
    // the second was replaced before any frame ran. The comparison with the whole list proves that
    // as well.
    EXPECT_EQ(HeardMessages(), std::vector<std::string>{"sequence event/" + std::to_string(e) + "/farewell"});
}

TEST_F(TalkWorld, TrackKeyframesAndKeysAreRewrittenThroughTheirStructs) {
    std::vector<Val> held;
    ScriptHolds holds;
    // Calls a constructor built-in with a type number, keeps the result both as a value in held
    // and as a collector-visible member of holds, and wraps the struct. The order of the calls
    // matters: the track is made first, so held[0] is the track when the test needs its value
    // below.
    auto make = [&](const char* fn, int type) {
        held.push_back(Call(fn, {Num(type)}));
        return Members{holds.Hold(ObjectOf(held.back()))};
    };
    EXPECT_EQ(ReportOfCall("sequence_keyframe_new", {Num(12)}), "Unsupported keyframe type");
    EXPECT_EQ(ReportOfCall("sequence_keyframedata_new", {Num(8)}), "Unsupported keyframe type");
    EXPECT_EQ(ReportOfCall("sequence_keyframe_new", {}), "sequencekeyframe_new() - requires a type parameter");
    const Members track = make("sequence_track_new", 4), keyframe = make("sequence_keyframe_new", 4);
    const Members colour = make("sequence_keyframedata_new", 4), real = make("sequence_keyframedata_new", 3);

    // Colours as [alpha, red, green, blue]; a number is the packed colour, all 32 bits of it.
    colour.Set("colour", Num(double(0xFF0000FFu)));
    // For a colour key red is in the lowest byte and alpha in the highest, so 0xFF0000FF reads as
    // alpha 1, red 1, green 0, blue 0. The colour members of evaluation nodes take numbers in a
    // different byte order.
    EXPECT_EQ(Numbers(colour.Read("color")), (std::vector<double>{1, 1, 0, 0}));
    EXPECT_EQ(ReportOf([&] { colour.ReadAt("colour", 4); }), "trying to access index 4 from an array with 4 elements");
    EXPECT_EQ(ReportOf([&] { colour.Set("colour", ValuesOf({Num(1), Num(0), Num(0)})); }),
              "Invalid array passed to color property");
    colour.Set("colour", ValuesOf({Num(0.5), Num(1), Num(0), Num(2.0 / 255)}));
    const auto* colourKey = dynamic_cast<const CColorTrackKey*>(static_cast<SequenceObjectStruct*>(colour.object)->target);
    ASSERT_NE(colourKey, nullptr);
    // Each part is scaled by 255 and cut, not rounded: alpha 0.5 gives 127.5 and so 7F. Blue 2/255
    // gives 02, green 00 and red FF, which from the highest byte down makes 7F0200FF.
    EXPECT_EQ(colourKey->colour, 0x7F0200FFu);
    EXPECT_EQ(ReportOf([&] { real.Set("curve", Num(999)); }), "Invalid curve passed to curve property of keyframe channel");

    // A free keyframe takes any track key; placed in a track it takes that track's kind only.
    real.Set("channel", Num(1));
    keyframe.Set("channels", ArrayOf({real.object}));
    keyframe.Set("frame", Num(3));
    // The free keyframe accepted the real key, but the track is a colour track. The mismatch is
    // found when the keyframe is placed, and the error speaks of the keyframe array and not of the
    // key.
    EXPECT_EQ(ReportOf([&] { track.Set("keyframes", ArrayOf({keyframe.object})); }),
              "Invalid value found in keyframe array passed to keyframes property");
    keyframe.Set("channels", ArrayOf({colour.object}));
    track.Set("keyframes", ArrayOf({keyframe.object}));
    EXPECT_EQ(track.Elements("keyframes"), std::vector<QBObjectBase*>{keyframe.object});
    // Now that the keyframe sits in a colour track, its channels are checked against that track's
    // kind. The first entry is right and the second is not, so the list is refused and nothing
    // moves.
    EXPECT_EQ(ReportOf([&] { keyframe.Set("channels", ArrayOf({colour.object, real.object})); }),
              "Entry 1 in array passed to channels property is not an keyframe channel");
    EXPECT_EQ(real.Get("channel"), 1);  // the refused key is still its own

    // Changes to a placed keyframe or key move the store's version, so cached samples are rebuilt.
    const CSequenceTrack* t = Track_FromValue(&held[0].v);
    // The version is kept per store and not per key. A write made through the key's struct or the
    // keyframe's struct has to find its way up to the store of the track that holds it.
    const TrackKeyStore* store = Track_GetKeyframeStore(t);
    for (auto change : std::vector<std::function<void()>>{
             [&] { colour.Set("colour", Num(0)); }, [&] { keyframe.Set("length", Num(2)); },
             [&] { keyframe.Set("stretch", Num(1)); }, [&] { keyframe.Set("disabled", Num(1)); }}) {
        // The version is read anew before each change, so each of the four has to move it by
        // itself. A write that left it alone would let samples computed from the old values stay
        // in use.
        const uint32_t before = store->store.Version();
        change();
        EXPECT_NE(store->store.Version(), before);
    }

    // Channels list in channel order; one element is taken in the keyframe's own order.
    const Members k2 = make("sequence_keyframe_new", 4);
    std::vector<QBObjectBase*> keys;
    // The keys are given in the order 5, 0, 2. Reading the whole list gives them sorted as 0, 2,
    // 5, while reading index 0 alone gives channel 5, the first one stored. An index found in the
    // list must therefore not be used for a single read.
    for (int channel : {5, 0, 2}) {
        const Members key = make("sequence_keyframedata_new", 4);
        key.Set("channel", Num(channel));
        keys.push_back(key.object);
    }
    k2.Set("channels", ArrayOf(keys));
    std::vector<double> channels;
    for (QBObjectBase* k : k2.Elements("channels")) channels.push_back(Members{k}.Get("channel"));
    EXPECT_EQ(channels, (std::vector<double>{0, 2, 5}));
    EXPECT_EQ(Members{ObjectOf(k2.ReadAt("channels", 0))}.Get("channel"), 5);

    // A key moved to another keyframe leaves the first.
    k2.Set("channels", ArrayOf({keys[0], colour.object}));
    // The colour key was in the first keyframe and has just been given to k2. A key has one owner,
    // so placing it elsewhere empties its old place without an explicit removal.
    EXPECT_EQ(keyframe.Elements("channels").size(), 0u);
    EXPECT_EQ(k2.Elements("channels").size(), 2u);

    // Tracks without keyframes have no list to set; a clip mask's mask and subject are sub-tracks
    // of those kinds only.
    const Members group = make("sequence_track_new", 11);
    // A group track has no keyframe store. Reading gives -1 in place of an empty list, and even an
    // empty list is refused on writing.
    EXPECT_EQ(group.Get("keyframes"), -1);
    EXPECT_EQ(ReportOf([&] { group.Set("keyframes", ArrayOf({})); }), "Track data is corrupted");
    const Members clip = make("sequence_track_new", 8), mask = make("sequence_track_new", 9);
    const Members mask2 = make("sequence_track_new", 9), subject = make("sequence_track_new", 10);
    EXPECT_EQ(ReportOf([&] { clip.Set("mask", ObjectVal(subject.object)); }),
              "Attempting to set mask track to an invalid value");
    EXPECT_EQ(ReportOf([&] { clip.Set("subject", Num(3)); }), "Attempting to set subject track to an invalid value");
    clip.Set("subject", ObjectVal(subject.object));
    clip.Set("mask", ObjectVal(mask.object));
    // The subject was set before the mask, yet the mask comes first among the sub-tracks. Each has
    // its own place, and replacing the mask below keeps the subject where it is.
    EXPECT_EQ(clip.Elements("tracks"), (std::vector<QBObjectBase*>{mask.object, subject.object}));
    clip.Set("mask", ObjectVal(mask2.object));
    EXPECT_EQ(ObjectOf(clip.Read("mask")), mask2.object);
    EXPECT_EQ(clip.Elements("tracks"), (std::vector<QBObjectBase*>{mask2.object, subject.object}));
    EXPECT_EQ(mask.Get("type"), 9);  // the replaced one stays with its struct

}

TEST_F(TalkWorld, AScriptMadeSequencePlaysOnALayer) {
    const Val made = Call("sequence_create");
    const Members seq{ObjectOf(made)};
    ScriptHolds holds;
    holds.Hold(seq.object);
    // The sequence is 6 frames long at one frame per game frame, so eight steps play it to its end
    // with some to spare.
    seq.Set("length", Num(6));
    seq.Set("playbackSpeedType", Num(1));
    seq.Set("playbackSpeed", Num(1));
    const Members keyframe{ObjectOf(Call("sequence_keyframe_new", {Num(15)}))};
    const Members message{ObjectOf(Call("sequence_keyframedata_new", {Num(15)}))};
    message.Set("events", ValuesOf({Str("made"), Str("here")}));
    keyframe.Set("channels", ArrayOf({message.object}));
    keyframe.Set("frame", Num(2));
    seq.Set("messageEventKeyframes", ArrayOf({keyframe.object}));

    // The struct itself is passed in place of a name or an index, so the call has to accept a
    // sequence made at run time. It returns the new element's id.
    const double e = CallNum("layer_sequence_create", {Str("Assets"), Num(0), Num(0), made});
    ASSERT_GE(e, 0);
    world.Step(8);
    const std::string prefix = "sequence event/" + std::to_string(int32_t(e)) + "/";
    std::vector<std::string> heard;
    // The room's own element plays seq_talk in the same frames and its messages land in the same
    // list. Filtering by this element's id, and cutting the prefix off, leaves the texts to
    // compare.
    for (const std::string& m : HeardMessages())
        if (m.starts_with(prefix)) heard.push_back(m.substr(prefix.size()));
    EXPECT_EQ(heard, (std::vector<std::string>{"made", "here"}));
    EXPECT_EQ(CallNum("layer_sequence_is_finished", {Num(e)}), 1);
}

TEST_F(TalkWorld, ATrackHeldByScriptOutlivesItsCollectedParent) {
    const Val child = Call("sequence_track_new", {Num(1)});
    const Members childTrack{ObjectOf(child)};
    ScriptHolds holds;
    holds.Hold(childTrack.object);
    // The parent is made inside a lambda so that its value is gone when the lambda returns. Only
    // the id comes out, which is a plain number and keeps nothing alive, so the registry can be
    // asked about the parent later.
    const int32_t parentId = [&] {
        const Val parent = Call("sequence_track_new", {Num(11)});
        Members{ObjectOf(parent)}.Set("tracks", ArrayOf({childTrack.object}));
        return Track_FromValue(&parent.v)->id;
    }();
    // Until a collection runs the parent still exists and owns the child, so the checks after it
    // do show the effect of the collector.
    ASSERT_EQ(TrackRegistry_Find(parentId)->tracks.size(), 1u);
    // Nothing holds the parent now: the collector frees it, and the child goes back to its struct.
    GC_CollectNow();
    GC_CollectNow();
    EXPECT_EQ(TrackRegistry_Find(parentId), nullptr);
    EXPECT_EQ(childTrack.Get("type"), SEQ_TRACK_GRAPHIC);
    // The link to the parent has to be cleared as well, or the child would point at a track that
    // has been freed.
    EXPECT_EQ(Track_FromValue(&child.v)->parent, nullptr);
}

TEST(SequenceWorld, ASequenceInstanceCanDriveAnExistingInstance) {
    TestWorld world({WorldObject{"obj_listener"}, WorldObject{"obj_a"}, WorldObject{"obj_b"}});
    world.UseRoom(TalkRoom());
    world.AddChunks(WriteActors);
    ASSERT_TRUE(world.Boot()) << world.Log();
    world.Step(3);
    const int32_t e = int32_t(Run_GetCurrentRoom()->sequenceElementIds[0]);
    const Val instance = Call("layer_sequence_get_instance", {Num(e)});
    const Val created = Call("instance_create_depth", {Num(300), Num(300), Num(0), Num(1)});
    const int32_t mine = RValue_ToInt32(&created.v);
    // One instance was made by the sequence for its track and one by the call above, both of
    // object 1.
    EXPECT_EQ(CallNum("instance_number", {Num(1)}), 2);

    EXPECT_EQ(ReportOfCall("sequence_instance_override_object", {instance, Num(1)}),
              "sequence_instance_override_object() - wrong number of arguments");
    // A sequence struct is not an instance of a sequence, and the call has to notice the
    // difference in kind.
    EXPECT_EQ(ReportOfCall("sequence_instance_override_object", {Call("sequence_get", {Num(0)}), Num(1), Num(mine)}),
              "sequence_instance_override_object() - specified sequence instance is not valid");
    Call("sequence_instance_override_object", {instance, Num(1), Num(mine)});
    // The instance the sequence made for obj_a is gone; the script's is driven in its place.
    EXPECT_EQ(CallNum("instance_number", {Num(1)}), 1);
    world.Step(10);
    CInstance* driven = Instance_Find(int32_t(mine));
    ASSERT_NE(driven, nullptr);
    // The instance was created at 300 and is now at 5. The element is at its default place here,
    // so the position track's value is the whole result, which shows that the sequence moves the
    // instance it was given.
    EXPECT_FLOAT_EQ(driven->m_x, 5);
    EXPECT_TRUE(driven->m_instFlags & INSTANCE_IN_SEQUENCE);
    // It is not the sequence's own: destroying the element leaves it.
    Call("layer_sequence_destroy", {Num(e)});
    world.Step(1);
    EXPECT_NE(Instance_Find(int32_t(mine)), nullptr);
}

TEST_F(TalkWorld, AnimationCurvesAsStructs) {
    std::vector<Val> held;
    ScriptHolds holds;
    auto keep = [&](Val v) {
        held.push_back(std::move(v));
        return Members{holds.Hold(ObjectOf(held.back()))};
    };
    const Members curve = keep(Call("animcurve_create"));
    const Members channel = keep(Call("animcurve_channel_new"));
    const Members start = keep(Call("animcurve_point_new")), end = keep(Call("animcurve_point_new"));
    // These are copies and not references, since held grows as keep is called again and its
    // storage may move. The curve and the channel were made first and second, so they are entries
    // 0 and 1.
    const Val curveVal = held[0], channelVal = held[1];
    EXPECT_EQ(CallNum("animcurve_exists", {curveVal}), 1);
    end.Set("posx", Num(1));
    end.Set("value", Num(10));
    // The points are (0, 0), the default for a new point, and (1, 10). Evaluated at 0.25 the line
    // between them gives 2.5, which also shows that the refused lists below changed nothing.
    channel.Set("points", ArrayOf({start.object, end.object}));
    channel.Set("name", Str("x"));
    EXPECT_EQ(ReportOf([&] { channel.Set("points", ArrayOf({start.object, curve.object})); }),
              "Entry 1 in array passed to points property is not a point");
    EXPECT_EQ(ReportOf([&] { curve.Set("channels", ArrayOf({start.object})); }),
              "Entry 0 in array passed to channels property is not an animation curve channel");
    curve.Set("channels", ArrayOf({channel.object}));
    EXPECT_EQ(CallNum("animcurve_channel_evaluate", {channelVal, Num(0.25)}), 2.5);

    // A point read from the channel is the channel's: changing it changes what the channel gives.
    Members{ObjectOf(channel.ReadAt("points", 1))}.Set("value", Num(20));
    // The change went through the point read back from the channel, so the line now runs to 20 and
    // 0.25 of it is 5. Keeping the struct that was passed in is not enough for editing a channel:
    // that one is no longer connected to it.
    EXPECT_EQ(CallNum("animcurve_channel_evaluate", {channelVal, Num(0.25)}), 5);
    EXPECT_EQ(end.Get("value"), 10);  // the free point given was copied

    // Channels by index or name.
    EXPECT_EQ(ObjectOf(Call("animcurve_get_channel", {curveVal, Num(0)})), channel.object);
    EXPECT_EQ(ObjectOf(Call("animcurve_get_channel", {curveVal, Str("x")})), channel.object);
    EXPECT_EQ(CallNum("animcurve_get_channel", {curveVal, Str("y")}), -1);
    EXPECT_EQ(CallNum("animcurve_get_channel_index", {curveVal, Str("x")}), 0);
    struct Refusal {
        const char* fn;
        std::vector<Val> args;
        const char* report;
    };
    // Each row checks the exact text for one wrong call: an index out of range, a struct of
    // another kind, or missing arguments. The text for evaluating a channel names the function
    // differently from the built-in called, and the comparison holds it to that.
    const Refusal refusals[] = {
        {"animcurve_get_channel", {curveVal, Num(5)}, "animcurve_get_channel() - specified channel index out of range"},
        {"animcurve_get_channel", {Call("sequence_get", {Num(0)}), Num(0)},
         "animcurve_get_channel() - invalid object specified as curve object (either null or wrong type)"},
        {"animcurve_get_channel", {curveVal}, "animcurve_get_channel() - wrong number of arguments"},
        {"animcurve_channel_evaluate", {curveVal, Num(0)},
         "animcurvechannel_evaluate() - first parameter is not valid animation curve channel"},
        {"animcurve_get", {}, "animcurve_get() - requires a curve ID"},
        {"animcurve_destroy", {Call("sequence_get", {Num(0)})}, "animcurve_destroy() - specified curve not valid"},
    };
    for (const Refusal& r : refusals) EXPECT_EQ(ReportOfCall(r.fn, r.args), r.report) << r.fn;

    // A real key follows the curve until given a value of its own.
    const Members real = keep(Call("sequence_keyframedata_new", {Num(3)}));
    real.Set("curve", curveVal);
    EXPECT_EQ(ObjectOf(real.Read("curve")), curve.object);
    real.Set("value", Num(4));
    // Writing a value cuts the link to the curve, and reading the curve then gives -1.
    EXPECT_EQ(real.Get("curve"), -1);

    // Destroyed, the curve's slot is free again; the channel script code holds stays usable.
    const int32_t slot = AnimCurve_FromValue(&curveVal.v)->id;
    Call("animcurve_destroy", {curveVal});
    EXPECT_EQ(CallNum("animcurve_exists", {curveVal}), 0);
    EXPECT_EQ(CallNum("animcurve_exists", {Num(slot)}), 0);
    // The channel was held on its own account, so it keeps its points after the curve is gone:
    // halfway to 20 is 10.
    EXPECT_EQ(CallNum("animcurve_channel_evaluate", {channelVal, Num(0.5)}), 10);
    const Val again = Call("animcurve_create");
    EXPECT_EQ(AnimCurve_FromValue(&again.v)->id, slot);
}

TEST(SequenceWorld, EvaluationNodesAsStructs) {
    TestWorld world({WorldObject{"obj_listener"}, WorldObject{"obj_a"}, WorldObject{"obj_b"}});
    world.UseRoom(TalkRoom());
    world.AddChunks(WriteActors);
    ASSERT_TRUE(world.Boot()) << world.Log();
    world.Step(10);
    const int32_t e = int32_t(Run_GetCurrentRoom()->sequenceElementIds[0]);
    const Members instance{ObjectOf(Call("layer_sequence_get_instance", {Num(e)}))};
    ScriptHolds holds;
    holds.Hold(instance.object);
    const std::vector<QBObjectBase*> roots = instance.Elements("activeTracks");
    // The sequence has one top-level track, the instance track, and so one root node. The position
    // track below it gives its values to that node and does not get a node of its own, which is
    // why the node's own activeTracks is empty further down.
    ASSERT_EQ(roots.size(), 1u);
    const Members node{roots[0]};
    holds.Hold(node.object);
    EXPECT_EQ(node.Get("posx"), 5);
    EXPECT_EQ(node.Get("posy"), 6);
    // Entry 12 of the 16 is the sideways translation of the matrix, so it has to equal posx. After
    // the write below it must follow to 50.
    EXPECT_EQ(Numbers(node.Read("matrix"))[12], 5);
    const Val actor = Call("instance_find", {Num(1), Num(0)});
    EXPECT_EQ(node.Get("instanceID"), RValue_ToInt32(&actor.v));
    EXPECT_EQ(node.Get("spriteIndex"), -1);
    EXPECT_EQ(node.Get("parent"), -1);
    EXPECT_EQ(node.Elements("activeTracks").size(), 0u);
    EXPECT_EQ(Numbers(node.Read("colourmultiply")), (std::vector<double>{1, 1, 1, 1}));

    // Writes rebuild the transform and count as the node's values.
    TrackEvalNode* n = dynamic_cast<TrackEvalNode*>(static_cast<SequenceObjectStruct*>(node.object)->target);
    ASSERT_NE(n, nullptr);
    // The frames before have set bits in the mask, so it is cleared to see only what the writes
    // below add. Each bit tells that the node carries a value for that parameter.
    n->present = 0;
    node.Set("posx", Num(50));
    EXPECT_EQ(Numbers(node.Read("matrix"))[12], 50);
    node.Set("colormultiply", Num(double(0x80FF0000u)));
    // Here the number is read as alpha, red, green, blue from the highest byte down, so 0x80FF0000
    // is a half transparent red. The values are held as floats, hence the narrowing of 128/255
    // before the comparison.
    EXPECT_EQ(Numbers(node.Read("colormultiply")), (std::vector<double>{float(128 / 255.0), 1, 0, 0}));
    // Index 2 is green in [alpha, red, green, blue]. Writing a single entry has to set the present
    // bit just as writing the whole colour does.
    node.SetAt("coloradd", 2, Num(0.5));
    EXPECT_EQ(Number(node.ReadAt("colouradd", 2)), 0.5);
    EXPECT_EQ(n->present, (uint64_t(1) << SEQ_PARAM_POSITION) | (uint64_t(1) << SEQ_PARAM_BLEND_MULTIPLY) |
                              (uint64_t(1) << SEQ_PARAM_BLEND_ADD));
    struct Refusal {
        std::function<void()> write;
        const char* report;
    };
    const Refusal refusals[] = {
        {[&] { node.Set("colormultiply", ValuesOf({Num(1), Num(1), Num(1)})); },
         "Invalid array passed to colorMultiply property"},
        {[&] { node.SetAt("coloradd", 4, Num(1)); }, "Trying to access index 4 from an array with 4 elements"},
        {[&] { node.ReadAt("matrix", 16); }, "trying to access index 16 from an array with 16 elements"},
        {[&] { node.Set("matrix", ValuesOf({Num(1)})); }, "Invalid array passed to matrix property"},
        {[&] { node.ReadAt("posx", 0); }, "trying to index a property which is not an array"},
    };
    for (const Refusal& r : refusals) EXPECT_EQ(ReportOf(r.write), r.report);
    // Text values belong to text tracks only.
    node.Set("frameSizeX", Num(10));
    EXPECT_EQ(node.Get("frameSizeX"), -1);

    // A node kept after its track was taken from the sequence names no track.
    const Members sequence{ObjectOf(instance.Read("sequence"))};
    // The sequence loses its track while the test still holds the node. The node must look its
    // track up anew and find none, giving -1, and not follow an old pointer.
    sequence.Set("tracks", ArrayOf({}));
    EXPECT_EQ(node.Get("track"), -1);
}

TEST(SequenceWorld, TextEffectValuesOfNodes) {
    TestWorld world({WorldObject{"obj_listener"}});
    world.UseRoom(TalkRoom());
    ASSERT_TRUE(world.Boot()) << world.Log();
    // The tracks belong to no sequence and the nodes refer to them by id alone, so the kind of
    // track is found through the id. The holder is declared after the nodes and so goes first,
    // while the nodes that the structs refer to still exist.
    CSequenceTrack textTrack(SEQ_TRACK_TEXT), graphicTrack(SEQ_TRACK_GRAPHIC);
    TrackEvalNode textNode, graphicNode;
    textNode.trackId = textTrack.id;
    graphicNode.trackId = graphicTrack.id;
    ScriptHolds holds;
    const Members text{holds.Hold(EvalNode_Struct(&textNode))};
    const Members graphic{holds.Hold(EvalNode_Struct(&graphicNode))};

    // No record yet: everything reads 0 and the record is made by the first write, with its defaults.
    EXPECT_EQ(text.Get("glowEnd"), 0);
    // Even alpha reads 0 as long as there is no record. Once the first write has made one, the
    // same member reads alpha 1, so reading before and after an unrelated write can give different
    // results.
    EXPECT_EQ(Numbers(text.Read("shadowColour")), (std::vector<double>{0, 0, 0, 0}));
    EXPECT_EQ(Number(text.ReadAt("coreColor", 7)), 0);  // any index, without a message
    text.Set("thickness", Num(0.25));
    ASSERT_NE(textNode.textEffects, nullptr);
    EXPECT_EQ(text.Get("thickness"), 0.25);
    // Only thickness was written. glowEnd 32, outlineDist 1 and an opaque black shadow are the
    // defaults of the new record.
    EXPECT_EQ(text.Get("glowEnd"), 32);
    EXPECT_EQ(text.Get("outlineDist"), 1);
    EXPECT_EQ(Numbers(text.Read("shadowColor")), (std::vector<double>{1, 0, 0, 0}));

    // Each effect value under its name, and the present bit its write sets (flags set none).
    struct Row {
        const char* name;
        int32_t bit;
    };
    const Row rows[] = {
        {"glowStart", SEQ_PARAM_TEXT_GLOW_START},        {"glowEnd", SEQ_PARAM_TEXT_GLOW_END},
        {"outlineDist", SEQ_PARAM_TEXT_OUTLINE_DIST},    {"shadowSoftness", SEQ_PARAM_TEXT_SHADOW_SOFTNESS},
        {"shadowOffsetX", SEQ_PARAM_TEXT_SHADOW_OFFSET}, {"shadowOffsetY", SEQ_PARAM_TEXT_SHADOW_OFFSET},
        {"effectsEnabled", -1},                          {"glowEnabled", -1},
        {"outlineEnabled", -1},                          {"dropShadowEnabled", -1},
    };
    // The value grows by one per row, so two members that shared storage would show up. The sixth
    // row, shadowOffsetY, gets 2 + 5 = 7, which is checked again after the loop. The flags turn
    // any of these numbers into 1.
    double value = 2;
    for (const Row& r : rows) {
        textNode.present = 0;
        text.Set(r.name, Num(value));
        EXPECT_EQ(text.Get(r.name), r.bit < 0 ? 1 : value) << r.name;
        EXPECT_EQ(textNode.present, r.bit < 0 ? 0 : uint64_t(1) << r.bit) << r.name;
        value += 1;
    }
    EXPECT_TRUE(textNode.textEffects->glowEnable && textNode.textEffects->dropShadowEnable);
    EXPECT_EQ(textNode.textEffects->dropShadowOffsetY, 7);

    // Colours: [alpha, red, green, blue]; a number is 0xAARRGGBB, the word keeps red in its low byte.
    textNode.present = 0;
    text.Set("coreColour", Num(double(0x80FF4000u)));
    // The alpha of 0x80 is kept apart from the word. Red FF goes to the lowest byte, green 40 to
    // the next and blue 00 to the third, which makes 0x0040FF.
    EXPECT_EQ(textNode.textEffects->coreColour, 0x0040FFu);
    EXPECT_EQ(Numbers(text.Read("coreColor")), (std::vector<double>{float(128 / 255.0), 1, float(64 / 255.0f), 0}));
    text.Set("glowColor", ValuesOf({Num(0.5), Num(0), Num(1), Num(0.5)}));
    // Red 0, green FF and blue 0.5, cut from 127.5 to 7F, give 0x7FFF00 with red lowest. Alpha
    // stays exactly 0.5 since it does not go through a byte.
    EXPECT_EQ(textNode.textEffects->glowColour, 0x7FFF00u);
    EXPECT_EQ(textNode.textEffects->glowAlpha, 0.5f);
    // Index 3 is blue, the third byte of the word, which goes from FF to 7F. Index 0 is alpha: it
    // changes the separate value, so the top byte of the word stays FF even though alpha now reads
    // 0.25.
    text.SetAt("outlineColour", 3, Num(0.5));
    text.SetAt("outlineColour", 0, Num(0.25));
    EXPECT_EQ(textNode.textEffects->outlineColour, 0xFF7FFFFFu);  // blue's byte only; alpha apart
    EXPECT_EQ(Number(text.ReadAt("outlineColor", 0)), 0.25);
    text.SetAt("shadowColor", 1, Num(1));
    EXPECT_EQ(textNode.textEffects->dropShadowColour, 0xFF0000FFu);  // only red's byte changes
    text.SetAt("shadowColor", 2, Num(std::nan("")));
    EXPECT_EQ(textNode.textEffects->dropShadowColour, 0xFF0000FFu);  // not a number: green stays 0
    // The mask was cleared before the four colours were written, so exactly these four bits are
    // expected. Writing a single part of a colour sets the bit of the whole colour.
    EXPECT_EQ(textNode.present, (uint64_t(1) << SEQ_PARAM_TEXT_CORE_COLOUR) |
                                    (uint64_t(1) << SEQ_PARAM_TEXT_GLOW_COLOUR) |
                                    (uint64_t(1) << SEQ_PARAM_TEXT_OUTLINE_COLOUR) |
                                    (uint64_t(1) << SEQ_PARAM_TEXT_SHADOW_COLOUR));
    struct Refusal {
        std::function<void()> write;
        const char* report;
    };
    // Now that the record exists, the index of a colour is checked and -1 is refused, whereas
    // before the first write any index read 0. Indexing a plain number or a flag is refused for
    // reading and writing alike.
    const Refusal refusals[] = {
        {[&] { text.Set("glowColour", ValuesOf({Num(1)})); }, "Invalid array passed to glowColor property"},
        {[&] { text.SetAt("coreColor", 4, Num(1)); }, "Trying to access index 4 from an array with 4 elements"},
        {[&] { text.ReadAt("coreColor", -1); }, "trying to access index -1 from an array with 4 elements"},
        {[&] { text.SetAt("thickness", 0, Num(1)); }, "trying to index a property which is not an array"},
        {[&] { text.ReadAt("glowEnabled", 0); }, "trying to index a property which is not an array"},
    };
    for (const Refusal& r : refusals) EXPECT_EQ(ReportOf(r.write), r.report);
    EXPECT_EQ(textNode.textEffects->glowAlpha, 0.5f);  // the refused array changed nothing

    // Another track's node has no text effects: defaults read, writes are ignored.
    graphic.Set("thickness", Num(3));
    graphic.Set("glowEnabled", Num(1));
    graphic.Set("coreColor", Num(double(0xFFFFFFFFu)));
    graphic.SetAt("coreColor", 1, Num(1));
    // The struct has the same members for every kind of node, but a graphic track's node must not
    // get a record or a present bit from them.
    EXPECT_EQ(graphicNode.textEffects, nullptr);
    EXPECT_EQ(graphicNode.present, 0u);
    EXPECT_EQ(graphic.Get("thickness"), 0);
    EXPECT_EQ(graphic.Get("glowEnabled"), 0);
}

namespace {

// What the sequence's event methods saw: the event and the element of the instance they ran on.
std::vector<std::string>& SequenceCalls() {
    static std::vector<std::string> calls;
    return calls;
}
// One function per event name. A script function is a plain function pointer and cannot capture
// anything, so the name is a template argument and each use, such as Record<kStep>, is a function
// of its own. It notes the name and the element id of the instance it runs on, for example "step/"
// followed by the id.
template <const char* Name>
RValue* Record(QBObjectBase* self, QBObjectBase*, RValue* result, int, RValue**) {
    const Members instance{self};
    std::string entry = std::string(Name) + "/" + std::to_string(int32_t(instance.Get("elementID")));
    // A message handler reads the message's map through its self.
    if (std::strcmp(Name, "message") == 0) {
        // The map exists while the handler runs, so its id must be 0 or more; at other times there
        // is none.
        EXPECT_GE(instance.Get("event_data"), 0);
    }
    EXPECT_EQ(instance.Get("async_load"), -1);  // no asynchronous event is being delivered
    SequenceCalls().push_back(entry);
    return result;
}
// The names are arrays with static storage because a string literal cannot be used directly as a
// template argument.
constexpr char kCreate[] = "create", kDestroy[] = "destroy", kCleanUp[] = "clean_up", kStep[] = "step",
               kStepBegin[] = "step_begin", kStepEnd[] = "step_end", kMessage[] = "message", kMoment[] = "moment";

// Wraps the function as a method value and stores it as a member of the struct. The sequence's
// events are found by member name, so the name decides when the method is called.
void AddMethod(QBObjectBase* object, const char* name, ScriptFunction fn) {
    Val method;
    Method_Create(&method.v, fn, nullptr);
    object->AddValue(name, &method.v);
}

}  // namespace

TEST_F(TalkWorld, SequenceEventMethodsAndMomentsRunWithTheInstanceAsSelf) {
    SequenceCalls().clear();
    QBObjectBase* talk = ObjectOf(Call("sequence_get", {Str("seq_talk")}));
    AddMethod(talk, "event_create", Record<kCreate>);
    AddMethod(talk, "event_destroy", Record<kDestroy>);
    AddMethod(talk, "event_clean_up", Record<kCleanUp>);
    AddMethod(talk, "event_step", Record<kStep>);
    AddMethod(talk, "event_step_begin", Record<kStepBegin>);
    AddMethod(talk, "event_step_end", Record<kStepEnd>);
    AddMethod(talk, "event_broadcast_message", Record<kMessage>);
    Val number = Num(3);
    talk->AddValue("event_async_system", &number.v);  // not a method: never called
    // A moment at frame 1 whose key calls its "event" method.
    const Members keyframe{ObjectOf(Call("sequence_keyframe_new", {Num(16)}))};
    const Members moment{ObjectOf(Call("sequence_keyframedata_new", {Num(16)}))};
    AddMethod(moment.object, "event", Record<kMoment>);
    keyframe.Set("channels", ArrayOf({moment.object}));
    keyframe.Set("frame", Num(1));
    // The moment is added before the element is created and before any frame runs, so the new
    // instance passes it from the start.
    Members{talk}.Set("momentKeyframes", ArrayOf({keyframe.object}));

    // Only the new element's instance is followed: the room's own plays the same sequence.
    const double e = CallNum("layer_sequence_create", {Str("Assets"), Num(0), Num(0), Str("seq_talk")});
    // Entries look like "step/" and an id. The part after the slash selects the element and the
    // part before it is the event, so the order of events for one element stays as it was
    // recorded.
    auto callsOfElement = [&] {
        std::vector<std::string> mine;
        for (const std::string& c : SequenceCalls()) {
            const size_t at = c.find('/');
            if (std::stoi(c.substr(at + 1)) == int32_t(e)) mine.push_back(c.substr(0, at));
        }
        return mine;
    };
    world.Step(3);
    // The instance is made by the sequence update of its first frame, after Begin Step. Every
    // instance hears each message, also those another instance's head passed (two elements, two
    // texts each).
    EXPECT_EQ(callsOfElement(), (std::vector<std::string>{"create", "step", "step_end",                        // frame 1
                                              "step_begin", "moment", "step", "step_end",              // frame 2
                                              "step_begin", "message", "message", "message", "message", "step",
                                              "step_end"}));                                           // frame 3
    // Paused, it gets no step events; destroyed, it gets its last two.
    SequenceCalls().clear();
    // The pause comes before the step and the destroy call after it, so the step events of that
    // frame would show in the list if a paused instance still got them.
    Call("layer_sequence_pause", {Num(e)});
    world.Step(1);
    Call("layer_sequence_destroy", {Num(e)});
    EXPECT_EQ(callsOfElement(), (std::vector<std::string>{"destroy", "clean_up"}));
}

TEST_F(TalkWorld, WhatASequenceHoldsStaysWhileItIsWalked) {
    const Val made = Call("sequence_create");
    const Members seq{ObjectOf(made)};
    const Val track = Call("sequence_track_new", {Num(1)});
    ScriptHolds holds;
    holds.Hold(seq.object);
    holds.Hold(ObjectOf(track));
    {
        // As when an instance made by the walk runs script code in its Create event.
        SequenceStackScope walking(Sequence_FromValue(&made.v));
        // Both calls are refused with the same line, which is why the text is expected twice. Once
        // the scope has ended the same assignment works, so the lock belongs to the scope and
        // leaves nothing behind on the sequence.
        ConsoleCapture console;
        Call("sequence_destroy", {made});
        seq.Set("tracks", ArrayOf({ObjectOf(track)}));
        const std::string line = "Sequence data cannot be changed while a sequence is being updated\n";
        EXPECT_EQ(console.Text(), line + line);
    }
    EXPECT_EQ(CallNum("sequence_exists", {made}), 1);
    EXPECT_EQ(seq.Elements("tracks").size(), 0u);
    seq.Set("tracks", ArrayOf({ObjectOf(track)}));
    EXPECT_EQ(seq.Elements("tracks").size(), 1u);
}

namespace {

// A four-frame sprite whose frame sequence shows its frames backwards, one a game frame, and
// says "ping" at frame 2; a sequence shows it through a graphic track.
void WriteFramedSprite(datafile::DataFileWriter& w) {
    // The page is 16 by 16 and holds the four 8 by 8 frames in two rows of two.
    datafile::Texture page;
    page.width = page.height = 16;
    page.image = datafile::encode_png(std::vector<uint32_t>(256, 0xFF0000FFu), 16, 16);
    datafile::write_textures(w, {page});
    datafile::SpriteEntry gem;
    gem.name = "spr_gem";
    gem.width = gem.height = 8;
    gem.bbox_right = gem.bbox_bottom = 7;
    gem.playback_speed = 1;
    gem.speed_type = 1;
    for (uint16_t i = 0; i < 4; ++i) {
        datafile::SpriteFrameEntry f;
        // The position comes from the frame number: i % 2 is the column and i / 2 the row, so
        // frame 3 is at (8, 8).
        f.x = uint16_t(i % 2 * 8), f.y = uint16_t(i / 2 * 8);
        f.width = f.height = f.crop_width = f.crop_height = f.frame_width = f.frame_height = 8;
        gem.frames.push_back(f);
    }
    gem.masks.push_back(datafile::sprite_mask(std::vector<std::string>(8, "########"), 8));
    datafile::SequenceEntry timing;
    timing.loopmode = 1;
    timing.length = 4;
    timing.speed = 1;
    timing.speed_type = 1;
    // This origin differs from the sprite's own unset one, so a test can tell that the frame
    // sequence's origin was taken over.
    timing.xorigin = 4;
    timing.yorigin = 3;
    datafile::SequenceTrackEntry frames;
    frames.type = "GMSpriteFramesTrack";
    for (int32_t i = 0; i < 4; ++i)
        frames.keyframes.push_back({float(i), 1, 0, 0, {datafile::SequenceChannelEntry{0, {V::I(3 - i)}}}});
    timing.tracks = {frames};
    timing.messages = {Messages(2, {"ping"})};
    // The frame sequence travels inside the sprite's data, whereas seq_show below is an ordinary
    // sequence and becomes index 0. The two are 4 and 8 frames long and both loop.
    gem.frame_sequence = timing;
    datafile::write_sprites(w, {gem}, true);

    datafile::SequenceEntry show;
    show.name = "seq_show";
    show.loopmode = 1;
    show.length = 8;
    show.speed = 1;
    show.speed_type = 1;
    datafile::SequenceTrackEntry graphic;
    graphic.type = "GMGraphicTrack";
    graphic.name = "gem";
    graphic.keyframes = {{0, 8, 0, 0, {datafile::SequenceChannelEntry{0, {V::I(0)}}}}};
    show.tracks = {graphic};
    datafile::write_sequences(w, {show});
}

datafile::RoomEntry GemRoom() {
    // Adds a sprite element beside the sequence element on the same layer. The one sprite is thus
    // shown in two ways, by the element and by the graphic track, and each has its own head and
    // its own messages.
    datafile::RoomEntry room = TalkRoom();
    datafile::LayerEntry& assets = room.layers[1];
    assets.sequences[0].name = "el_show";
    assets.sprites = {datafile::LayerAssetEntry{}};
    assets.sprites[0].name = "el_gem";
    assets.sprites[0].asset = 0;
    return room;
}

}  // namespace

TEST(SequenceWorld, SpriteFrameSequencesPickFramesAndBroadcastSpriteEvents) {
    HeardMessages().clear();
    TestWorld world({WorldObject{"obj_listener"}});
    world.UseRoom(GemRoom());
    world.AddChunks(WriteFramedSprite);
    ASSERT_TRUE(world.Boot()) << world.Log();
    const CSprite* sprite = Sprite_Get(0);
    ASSERT_NE(Sprite_FrameSequence(sprite), nullptr);
    EXPECT_EQ(sprite->m_originX, 4);  // the frame sequence's origin
    EXPECT_EQ(sprite->m_originY, 3);

    CRoom* room = Run_GetCurrentRoom();
    CLayer* layer = Layer_FindByName(room, "Assets");
    ASSERT_NE(layer, nullptr);
    // The element's id is given when the room is made, so it is looked up by the element's name.
    // The same id appears in the messages it sends.
    const int32_t gemId = int32_t(CallNum("layer_sprite_get_id", {Num(layer->id), Str("el_gem")}));
    auto* gem = static_cast<CLayerSpriteElement*>(LayerElement_FindById(room, gemId, nullptr));
    ASSERT_NE(gem, nullptr);
    const int32_t showId = int32_t(room->sequenceElementIds[0]);
    const auto* show = static_cast<CLayerSequenceElement*>(LayerElement_FindById(room, showId, nullptr));
    world.Step(3);
    // The element's head went 0 → 3, backwards through the frames.
    EXPECT_FLOAT_EQ(gem->headPosition, 3);
    // With the head at 3 the keyframe there shows 3 - 3 = 0, so the head and the image index run
    // in opposite directions.
    EXPECT_FLOAT_EQ(gem->imageIndex, 0);
    // The graphic track's sprite passed frame 2 as well: its id is the sequence instance's index.
    const std::string instance = std::to_string(show->sequenceInstanceId);
    const std::vector<std::string> once{"sprite event/" + std::to_string(gemId) + "/ping",
                                        "sprite event/" + instance + "/ping"};
    EXPECT_EQ(HeardMessages(), once);
    // Broadcast once each: the list is emptied after the broadcast.
    world.Step(1);
    // The looping head has moved on past 2 and does not meet the message again in this step, so
    // the list must be unchanged.
    EXPECT_EQ(HeardMessages(), once);
    // The drawn frame follows the frame sequence too: one frame a sequence frame, backwards.
    TrackEvalNode node;
    // The node is built by hand and needs only its track set for this call. At frame 1 the frame
    // sequence shows 3 - 1 = 2.
    node.track = Sequence_Get(0)->tracks[0].get();
    EXPECT_EQ(GraphicTrack_ImageIndex(Sequence_Get(0), node.track, node, sprite, 1, 60), 2);
}

TEST(SequenceWorld, InstanceSpritesAnimateThroughTheirFrameSequence) {
    HeardMessages().clear();
    WorldObject listener{"obj_listener"};
    listener.sprite = 0;
    TestWorld world({listener});
    datafile::RoomEntry room = TalkRoom();
    room.layers.resize(1);  // the instance only: no sequence, no sprite element
    world.UseRoom(room);
    world.AddChunks(WriteFramedSprite);
    ASSERT_TRUE(world.Boot()) << world.Log();
    CInstance* instance = Instance_Find(100001);
    ASSERT_NE(instance, nullptr);
    ASSERT_EQ(instance->m_spriteIndex, 0);
    CLayer* layer = Layer_FindByName(Run_GetCurrentRoom(), "Instances");
    ASSERT_TRUE(layer && layer->elementsFirst);
    // An instance has an element on its layer, and the sprite event carries that element's id and
    // not the instance id 100001.
    const std::string element = std::to_string(layer->elementsFirst->id);

    // The head moves a frame a step and image_index is the frame of the keyframe there: backwards.
    struct After {
        int32_t steps;
        float head, frame;
        std::vector<std::string> heard;
    };
    const std::vector<std::string> ping{"sprite event/" + element + "/ping"};
    std::vector<std::string> ended = ping;
    ended.push_back("animation end");
    // The heard lists grow from row to row since nothing is cleared between them. The head goes 0,
    // 1, then 3, then wraps from 4 to 0, then 1, and the frames are 3 minus the head.
    const After afters[] = {
        {1, 1, 2, {}},
        {2, 3, 0, ping},    // the message at 2, with the instance's own layer element id
        {1, 0, 3, ended},   // the loop wrapped: Animation End once
        {1, 1, 2, ended},
    };
    for (const After& a : afters) {
        world.Step(a.steps);
        EXPECT_FLOAT_EQ(instance->m_animationPosition, a.head);
        EXPECT_FLOAT_EQ(instance->m_imageIndex, a.frame);
        EXPECT_EQ(HeardMessages(), a.heard);
    }

    // image_index set by the game moves the head to that frame's keyframe; a negative speed plays
    // the head backwards, and wrapping below 0 ends the animation as well.
    HeardMessages().clear();
    instance->m_imageIndex = 1.5f;
    world.Step(1);
    // The head ends up inside the keyframe that starts at 2, which shows 3 - 2 = 1, and the
    // message at 2 is heard once.
    EXPECT_FLOAT_EQ(instance->m_animationPosition, 2.5f);
    EXPECT_FLOAT_EQ(instance->m_imageIndex, 1);
    EXPECT_EQ(HeardMessages(), ping);
    instance->m_imageSpeed = -1;
    world.Step(3);
    // Going back, the head runs from 2.5 to 1.5, 0.5 and then -0.5, which wraps to 3.5 in a length
    // of 4. It passes the message at 2 on the first of these steps, so "ping" comes a second time,
    // and the wrap adds the animation end.
    EXPECT_FLOAT_EQ(instance->m_animationPosition, 3.5f);
    EXPECT_FLOAT_EQ(instance->m_imageIndex, 0);
    EXPECT_EQ(HeardMessages(), (std::vector<std::string>{ping[0], ping[0], "animation end"}));
}

namespace {

// A sequence whose data names scripts for its step event and for a moment, and names for its
// create event and another moment that no script has.
void WriteBoundSequence(datafile::DataFileWriter& w) {
    datafile::SequenceEntry s;
    s.name = "seq_bound";
    s.length = 10;
    s.speed = 1;
    s.speed_type = 1;
    // Each entry pairs an event number with a script name. As the test reads them back, 3 is the
    // step event and 0 the create event.
    s.events = {{3, std::string("scr_seq_step")}, {0, std::string("scr_nowhere")}};
    s.moments = {{1, 0, 0, 0, {datafile::SequenceChannelEntry{0, {V::I(1), V::S("scr_seq_moment")}}}},
                 {2, 0, 0, 0, {datafile::SequenceChannelEntry{0, {V::I(1), V::S("scr_nowhere")}}}}};
    datafile::write_sequences(w, {s});
}

}  // namespace

TEST(SequenceWorld, EventAndMomentFunctionsAreBoundByNameWhenTheGameStarts) {
    HeardMessages().clear();
    TestWorld world({WorldObject{"obj_listener"}});
    world.UseRoom(TalkRoom());
    // The scripts are looked up while the game starts, so the names must be in the data before the
    // boot.
    world.AddChunks(WriteBoundSequence);
    ASSERT_TRUE(world.Boot()) << world.Log();
    const Members bound{ObjectOf(Call("sequence_get", {Str("seq_bound")}))};
    const Val step = bound.Read("event_step");
    // A name that is found becomes a method member of the sequence's struct, in the same place
    // where script code would put its own.
    EXPECT_TRUE(RValue_Kind(&step.v) == KIND_OBJECT && QBObjectBase_IsMethod(step.v.obj));
    const Val create = bound.Read("event_create");
    EXPECT_NE(RValue_Kind(&create.v), KIND_OBJECT);  // no script of that name
    const CSequence* s = Sequence_Get(0);
    ASSERT_EQ(s->moments.store.Count(), 2);
    const CMomentEventKey* found = s->moments.store.At(0).channels[0].second;
    const CMomentEventKey* missing = s->moments.store.At(1).channels[0].second;
    EXPECT_GE(found->function, 0);
    // A moment whose script is unknown keeps -1 and must call nothing. The head passes it at frame
    // 2 during the steps below, and the list of calls shows no trace of it.
    EXPECT_EQ(missing->function, -1);
    EXPECT_FALSE(found->functionName || missing->functionName);  // the names are let go either way

    world.Step(3);
    // Each frame's step method, and the moment at frame 1 once (in the second frame, before its
    // step method).
    EXPECT_EQ(HeardMessages(), (std::vector<std::string>{"scr_seq_step", "scr_seq_moment", "scr_seq_step",
                                                         "scr_seq_step"}));
}

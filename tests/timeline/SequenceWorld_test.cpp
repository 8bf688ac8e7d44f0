// Sequences placed on a room's layer and played by the booted runner: the heads move with the
// frames and the messages they pass reach the objects' Broadcast Message events.
#include <gtest/gtest.h>

#include <memory>

#include "Room_Elements.h"
#include "Room_Layers.h"
#include "Run_Room.h"
#include "SequenceChunk.h"
#include "SequencePlayer.h"
#include "SequenceWorldGame.h"
#include "TestWorld.h"

namespace {

using V = datafile::SequenceValue;

datafile::SequenceKeyframeEntry Messages(float time, std::vector<std::string> texts) {
    datafile::SequenceChannelEntry c{0, {V::I(int32_t(texts.size()))}};
    for (auto& t : texts) c.values.push_back(V::S(t));
    return datafile::SequenceKeyframeEntry{time, 0, 0, 0, {c}};
}

void WriteSequences(datafile::DataFileWriter& w) {
    datafile::SequenceEntry s;
    s.name = "seq_talk";
    s.length = 10;
    s.speed = 1;
    s.speed_type = 1;  // one sequence frame per game frame
    s.messages = {Messages(2.5f, {"hello", "again"}), Messages(6.5f, {"bye"})};
    datafile::write_sequences(w, {s});
}

TEST(SequenceWorld, LayerSequencesPlayAndBroadcastTheirMessages) {
    HeardMessages().clear();
    TestWorld world({WorldObject{"obj_listener"}});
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
    world.UseRoom(room);
    world.AddChunks(WriteSequences);
    ASSERT_TRUE(world.Boot()) << world.Log();

    CRoom* current = Run_GetCurrentRoom();
    ASSERT_NE(current, nullptr);
    ASSERT_EQ(current->sequenceElementIds.size(), 1u);
    const int32_t elementId = int32_t(current->sequenceElementIds[0]);
    world.Step(4);
    auto* element = static_cast<CLayerSequenceElement*>(LayerElement_FindById(current, elementId, nullptr));
    ASSERT_NE(element, nullptr);
    const CSequenceInstance* inst = SequenceInstance_Get(element->sequenceInstanceId);
    ASSERT_NE(inst, nullptr);
    EXPECT_FLOAT_EQ(inst->head, 4);
    const std::string id = std::to_string(elementId);
    EXPECT_EQ(HeardMessages(), (std::vector<std::string>{"sequence event/" + id + "/hello",
                                                         "sequence event/" + id + "/again"}));
    world.Step(10);
    EXPECT_TRUE(inst->finished);
    EXPECT_FLOAT_EQ(inst->head, 10);
    EXPECT_EQ(HeardMessages().size(), 3u);
    EXPECT_EQ(HeardMessages().back(), "sequence event/" + id + "/bye");
    EXPECT_EQ(Sequence_EventDataMap(), -1);
}

}  // namespace

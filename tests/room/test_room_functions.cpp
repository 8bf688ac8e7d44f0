// The room built-ins work on the room table, never on a live room.
#include "LayerFunctionFixture.h"
#include "Object_Class.h"
#include "ReplacedNeed.h"

namespace {

// Calls the room functions by name through the layer fixture and checks what they leave in a
// three-slot room table, rebuilt before each test. Slot 1 is marked as not existing, so index 1
// serves as the in-range but empty case throughout. The service that announces a duplicated room
// is replaced by one that stores the index here, where a test reads it after the call. Results
// that come back as structs are picked apart with Member and NumberOf.
int32_t s_duplicated = -1;

class RoomBuiltins : public LayerFunctions {
protected:
    void SetUp() override {
        LayerFunctions::SetUp();
        InitFunctions_Room(true);
        Room_Table().assign(3, RoomData{});
        for (int32_t i = 0; i < 3; ++i) Room_Table()[size_t(i)].name = "rm" + std::to_string(i);
        Room_Table()[1].exists = false;
        s_duplicated = -1;
        m_duplicated.Replace([](int32_t index) { s_duplicated = index; });
    }
    void TearDown() override {
        Room_ResetTable();
        LayerFunctions::TearDown();
    }
    // A value that is not a struct gives null, just like a missing field, so a null check on a
    // member also catches a call that returned undefined.
    static RValue* Member(const Val& v, const char* name) {
        return RValue_Kind(&v.v) == KIND_OBJECT ? QBObjectBase_FindMemberByName(v.v.obj, name) : nullptr;
    }
    // A missing member reads as -999, so an absent field fails a check for 0 instead of matching
    // it.
    static double NumberOf(const Val& v, const char* name) {
        RValue* m = Member(v, name);
        return m ? RValue_ToReal(m) : -999;
    }
    NeedObserver<Room_TableServices, &RoomTableServices::duplicated> m_duplicated;
};

TEST_F(RoomBuiltins, AddedRoomsAreNamedByTheirIndexAndStayOutOfTheOrder) {
    // Slots 0 to 39 are taken, so the new room gets index 40, the old size, and its name is built
    // from that index.
    Room_Table().resize(40);
    EXPECT_EQ(Number("room_add"), 40);
    EXPECT_EQ(Text(Call("room_get_name", {Num(40)})), "__newroom40");
    EXPECT_EQ(Room_Table()[40].speed, 30);
    // Slot 39 was the last one before the add and still has no successor, so stepping through the
    // order does not reach room 40.
    EXPECT_EQ(Room_Next(39), -1);
    EXPECT_EQ(Text(Call("room_get_name", {Num(99)})), "<undefined>");
    // Index 1 is inside the table; the answer is 0 because of its exists flag, not its range.
    EXPECT_EQ(Number("room_exists", {Num(1)}), 0);
}

TEST_F(RoomBuiltins, DuplicatesCopyDataAndPatternLayersAndFreeTheirCameras) {
    EXPECT_EQ(Number("room_duplicate", {Num(1)}), -1);  // an empty slot
    // The refused call must not grow the table, or the copy below would not get index 3.
    EXPECT_EQ(Room_Count(), 3);
    Room_Table()[0].width = 777;
    Room_Table()[0].views[2].camera = 5;
    Layer_Create(Room_Pattern(0), 40, "Sky");
    int32_t copy = int32_t(Number("room_duplicate", {Num(0)}));
    EXPECT_EQ(copy, 3);
    EXPECT_EQ(s_duplicated, 3);
    EXPECT_EQ(Room_Get(3)->width, 777);
    EXPECT_EQ(Room_Get(3)->name, "__newroom3");
    const CRoom* pattern = Room_FindPattern(3);
    ASSERT_NE(pattern, nullptr);
    // The layer was created as "Sky" and is found as "sky": the lookup ignores case.
    ASSERT_NE(Layer_FindByName(const_cast<CRoom*>(pattern), "sky"), nullptr);
    EXPECT_NE(pattern->layersFirst, Room_FindPattern(0)->layersFirst);  // copies, not shared

    // The maximum in the message is the number of slots, three from SetUp plus the copy, not the
    // highest index, which is 3.
    EXPECT_EQ(ReportOf([&] { Call("room_duplicate", {Num(9)}); }),
              "room_duplicate argument 1 invalid reference to (room) - requested 9 max is 4");
    EXPECT_EQ(ReportOf([&] { Call("room_assign", {Num(1), Num(0)}); }), "Error assigning a room.");
}

TEST_F(RoomBuiltins, AddedPlacedInstancesTakeTheNextIdAndNoCreationCode) {
    Room_Table()[0].instances.push_back(RoomInstanceData{});
    // Entry 0 is a real code index, so the -1 expected below shows that an added instance has no
    // code rather than the first entry.
    Room_Table()[0].instances[0].creationCode = 0;  // the first placed instance's code entry
    g_InstanceLastId = 100010;
    Val handle = Call("room_instance_add", {Num(0), Num(12.8), Num(-3.5), Num(4)});
    ASSERT_EQ(RValue_Kind(&handle.v), KIND_REF);
    EXPECT_EQ(Ref_Type(handle.v.i64), uint32_t(REF_INSTANCE));
    EXPECT_EQ(Ref_Index(handle.v.i64), 100011);
    EXPECT_EQ(g_InstanceLastId, 100011);
    const RoomInstanceData& added = Room_Get(0)->instances.back();
    // Positions are cut towards zero: 12.8 becomes 12 and -3.5 becomes -3, where rounding down
    // would give -4.
    EXPECT_EQ(added.x, 12);
    EXPECT_EQ(added.y, -3);
    EXPECT_EQ(added.objectIndex, 4);
    EXPECT_EQ(added.creationCode, -1);
    EXPECT_EQ(added.preCreationCode, -1);
    // Adding to an empty slot raises no error; the returned handle carries index -1.
    Val missing = Call("room_instance_add", {Num(1), Num(0), Num(0), Num(0)});
    EXPECT_EQ(Ref_Index(missing.v.i64), -1);

    // This empties the vector that `added` refers into, so `added` must not be read after it.
    Call("room_instance_clear", {Num(0)});
    EXPECT_TRUE(Room_Get(0)->instances.empty());
}

TEST_F(RoomBuiltins, SettersChangeTheTableAndViewsOutsideTheRangeReadAsNothing) {
    Call("room_set_width", {Num(2), Num(320)});
    Call("room_set_background_colour", {Num(2), Num(255), Num(0)});
    Call("room_set_viewport", {Num(2), Num(1), Num(1), Num(4), Num(5), Num(6), Num(7)});
    Call("room_set_camera", {Num(2), Num(1), Num(9)});
    EXPECT_EQ(Room_Get(2)->width, 320);
    EXPECT_EQ(Room_Get(2)->backgroundColour, 255u);
    EXPECT_FALSE(Room_Get(2)->showBackgroundColour);
    Val port = Call("room_get_viewport", {Num(2), Num(1)});
    ASSERT_EQ(RValue_Kind(&port.v), KIND_ARRAY);
    // Item 4 is the last of five: the visible flag 1 comes first, then 4, 5, 6 and 7.
    EXPECT_EQ(RValue_ToReal(RValueArray_Item(port.v.arr, 4)), 7);
    EXPECT_EQ(Number("room_get_camera", {Num(2), Num(1)}), 9);
    // A room has eight views, 0 to 7, so these are the first index past the end and the one before
    // the start.
    for (double view : {8.0, -1.0}) {
        Val zeros = Call("room_get_viewport", {Num(2), Num(view)});
        ASSERT_EQ(RValueArray_Length(zeros.v.arr), 5);
        for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(RValue_ToReal(RValueArray_Item(zeros.v.arr, i)), 0);
        EXPECT_EQ(Number("room_get_camera", {Num(2), Num(view)}), -1);
    }
}

TEST_F(RoomBuiltins, InfoDescribesTheRoomItsLayersElementsAndInstances) {
    RoomData& data = Room_Table()[0];
    data.width = 300;
    data.instances.push_back(RoomInstanceData{});
    CRoom* pattern = Room_Pattern(0);
    CLayer* l = Layer_Create(pattern, 5, "Front");
    RValue a, b;
    RValue_InitReal(&a, 3);
    RValue_InitReal(&b, 4);
    l->SetBeginScript(&a);
    l->SetEndScript(&b);
    auto* seq = static_cast<CLayerSequenceElement*>(LayerElement_NewSequence());
    // The fractions are there to be lost: the info reports whole numbers, so 10.9 reads as 10 and
    // an alpha of 0.5 as 0.
    seq->x = 10.9f;
    seq->alpha = 0.5f;
    Layer_AddElement(pattern, l, seq, false);

    // The three zeros switch off views, layers and instances, while plain fields such as width
    // stay. Left out, as in the next call, they count as on.
    Val only = Call("room_get_info", {Num(0), Num(0), Num(0), Num(0)});
    EXPECT_EQ(NumberOf(only, "width"), 300);
    EXPECT_EQ(Member(only, "views"), nullptr);
    EXPECT_EQ(Member(only, "layers"), nullptr);
    EXPECT_EQ(Member(only, "instances"), nullptr);

    Val info = Call("room_get_info", {Num(0)});
    RValue* views = Member(info, "views");
    ASSERT_NE(views, nullptr);
    EXPECT_EQ(RValueArray_Length(views->arr), 8);
    RValue* layers = Member(info, "layers");
    ASSERT_NE(layers, nullptr);
    ASSERT_EQ(RValueArray_Length(layers->arr), 1);
    // Member takes a Val, so the array item is copied into one before its fields are read.
    Val layerInfo;
    RValue_Copy(&layerInfo.v, RValueArray_Item(layers->arr, 0));
    EXPECT_EQ(NumberOf(layerInfo, "beginScript"), 3);
    EXPECT_EQ(NumberOf(layerInfo, "endScript"), 4);
    EXPECT_EQ(NumberOf(layerInfo, "depth"), 5);
    RValue* elements = Member(layerInfo, "elements");
    ASSERT_NE(elements, nullptr);
    Val seqInfo;
    RValue_Copy(&seqInfo.v, RValueArray_Item(elements->arr, 0));
    EXPECT_EQ(NumberOf(seqInfo, "type"), LAYER_ELEMENT_SEQUENCE);
    EXPECT_EQ(NumberOf(seqInfo, "x"), 10);
    EXPECT_EQ(NumberOf(seqInfo, "image_alpha"), 0);
    RValue* instances = Member(info, "instances");
    ASSERT_NE(instances, nullptr);
    EXPECT_EQ(RValueArray_Length(instances->arr), 1);

    Val none = Call("room_get_info", {Num(1)});
    EXPECT_EQ(RValue_Kind(&none.v), KIND_UNDEFINED);
}

}  // namespace

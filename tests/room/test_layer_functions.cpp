// The built-ins on whole layers, elements of any kind, instances on layers and layer effects, and
// the collector proxy that keeps a layer's scripts and effect alive.
#include <cstring>
#include <fstream>
#include <sstream>

#include "Code_Method.h"
#include "Effect_Instance.h"
#include "Effect_Types.h"
#include "LayerFunctionFixture.h"
#include "Object_Class.h"
#include "InstanceStandIns.h"
#include "ReplacedNeed.h"

namespace {

// Leaves the result as it came in. The lifetime cases need a method value whose identity can be
// followed, so the body has nothing to do.
RValue* NoScript(QBObjectBase*, QBObjectBase*, RValue* result, int, RValue**) { return result; }

// Instance ids in the order the destroyInstance replacement received them. They live at namespace
// scope because the replacement is a lambda without captures, so SetUp has to clear what the
// previous case left.
std::vector<int32_t> s_destroyed;
CRoom* s_room = nullptr;
CLayer* s_refill = nullptr;  // destroying the first instance puts a new one on this layer

class LayerBuiltins : public LayerFunctions {
protected:
    // The base fixture goes first because the registrations and the statics build on its room. The
    // recorders are emptied here as well as filled by the hooks, so a case sees just the calls it
    // causes itself.
    void SetUp() override {
        LayerFunctions::SetUp();
        for (const room_fn::Entry& e : Layer_WholeLayerFunctions()) Function_Add(e.name, e.fn, e.argc, true);
        InitFunctions_LayerEffects();
        s_destroyed.clear();
        s_room = &room;
        s_refill = nullptr;
        // Records the id and then really deletes the instance, so a walk over a layer sees its
        // list change underneath it. The size test lets the refill happen once: after the first id
        // is recorded the size is 1, after the second it is 2 and no further instance is made.
        m_destroyInstance.Replace([](int32_t id) {
            s_destroyed.push_back(id);
            if (CInstance* gone = Instance_Find(id)) Instance_Delete(gone);
            if (s_refill && s_destroyed.size() == 1)
                Room_AddInstanceToLayer(s_room, Instance_Create(0, 0, -1, 100900), s_refill);
        });
        // The two pending hooks record ids and do nothing else. A flag or depth that a case finds
        // changed was therefore set by the called built-in and not by a later room update.
        m_addPendingActivation.Replace([](CInstance* i) { pendingActivation.push_back(i->m_id); });
        m_addPendingLayerChange.Replace([](CInstance* i) { pendingDepth.push_back(i->m_id); });
        pendingActivation.clear();
        pendingDepth.clear();
    }
    // Layers are freed while their instances still exist, and the instances are deleted after
    // that. The service tables, the effect types and the forced depth are shared by the whole
    // process, so they are put back before the base fixture finishes.
    void TearDown() override {
        Room_FreeLayers(&room, false);
        for (int32_t id : made)
            if (CInstance* i = Instance_Find(id)) Instance_Delete(i);
        // The refill instance is made inside the destroy hook and is not listed in made, so it
        // needs its own lookup. The lookup finds nothing when the case has already destroyed it.
        if (CInstance* i = Instance_Find(100900)) Instance_Delete(i);
        StandIn_InstanceServices();
        Layer_EffectServices() = LayerEffectServices{};
        EffectsManager_ForgetTypes();
        g_LayerForceDrawDepth = false;
        g_LayerForcedDrawDepth = 0;
        LayerFunctions::TearDown();
    }
    // Makes an instance without an object and links it to the layer. An active instance goes to
    // the front, so calls for 100003, 100002 and 100001 give a list that starts with 100001. The
    // id is noted for TearDown.
    CInstance* OnLayer(CLayer* on, int32_t id) {
        CInstance* i = Instance_Create(0, 0, -1, id);
        made.push_back(id);
        Room_AddInstanceToLayer(&room, i, on);
        return i;
    }
    // A value that is not an array gives an empty vector, so a built-in that returned a bare -1
    // would not pass for one that returned an array holding -1. Taking the value by copy or move
    // keeps the array held while its items are read.
    std::vector<double> Numbers(Val v) {
        std::vector<double> out;
        if (RValue_Kind(&v.v) != KIND_ARRAY) return out;
        for (int32_t i = 0; i < RValueArray_Length(v.v.arr); ++i) out.push_back(RValue_ToReal(RValueArray_Item(v.v.arr, i)));
        return out;
    }
    // An effect value as the effect area makes one for an effect type: its instance over the
    // host object the type's constructor builds.
    static Val NewEffect() { return Obj(new EffectInstance(NewStruct(), EffectsManager_GetType("_effect_layer"))); }
    std::vector<int32_t> ElementIds(const CLayer* l) {
        std::vector<int32_t> ids;
        for (CLayerElement* e = l->elementsFirst; e; e = e->next) ids.push_back(e->id);
        return ids;
    }
    // Returns the id of the new element, not the element, because the cases compare and look up
    // elements by id.
    int32_t AddSprite(CLayer* on) {
        return Layer_AddElement(&room, on, LayerElement_New(LAYER_ELEMENT_SPRITE), false);
    }

    // Static so that the capture-free hooks in SetUp can reach them. They outlive a single case
    // for the same reason and are cleared in SetUp.
    static inline std::vector<int32_t> pendingActivation, pendingDepth;
    // Ids and not pointers: a case may already have destroyed some of these instances, and
    // TearDown can then find out by lookup instead of touching a deleted one.
    std::vector<int32_t> made;
    NeedObserver<Layer_Services, &LayerServices::destroyInstance> m_destroyInstance;
    NeedObserver<Instance_Services, &InstanceServices::addPendingActivation> m_addPendingActivation;
    NeedObserver<Instance_Services, &InstanceServices::addPendingLayerChange> m_addPendingLayerChange;
};

TEST_F(LayerBuiltins, TheWholeFamilyIsRegisteredInItsOrderWithItsArgumentCounts) {
    // Drops what SetUp registered, so the ids checked below come from Layer_RegisterBuiltins
    // alone. The last check depends on it too, since the fixture's table does hold layer_set_fx.
    Function_FreeTable();
    Layer_RegisterBuiltins();
    std::span<const char* const> names = Layer_BuiltinNames();
    ASSERT_EQ(names.size(), 184u);
    // Starts below the first possible id, so an id of 0 still passes the strict comparison.
    // Strictly rising ids prove both the order and that no two names share an entry.
    int previous = -1;
    for (const char* name : names) {
        int id = -1;
        ASSERT_TRUE(Function_Find(name, &id)) << name;
        EXPECT_GT(id, previous) << name;
        previous = id;
    }
    // The counts of a sample across the families, and the two names of one implementation.
    const std::pair<const char*, int> counts[] = {
        {"layer_get_id_at_depth", 1}, {"layer_create", 2},        {"layer_get_all", 0},
        {"layer_tile_create", 8},     {"layer_tilemap_create", 6}, {"layer_element_move", 2},
        {"instance_activate_layer", 1}, {"layer_instance_get_instance", 1},
    };
    for (auto [name, want] : counts) {
        int id;
        Function_Find(name, &id);
        const char* n;
        BuiltinCallback cb;
        int argc;
        Function_GetInfo(id, &n, &cb, &argc);
        EXPECT_EQ(argc, want) << name;
    }
    // Two names, one callback: comparing the function pointers shows that neither name has an
    // implementation of its own.
    int a, b;
    Function_Find("layer_background_sprite", &a);
    Function_Find("layer_background_change", &b);
    const char* n;
    BuiltinCallback fa, fb;
    int argc;
    Function_GetInfo(a, &n, &fa, &argc);
    Function_GetInfo(b, &n, &fb, &argc);
    EXPECT_EQ(fa, fb);
    // The effect built-ins belong to the resource family.
    EXPECT_FALSE(Function_Find("layer_set_fx", &a));
}

// Both channels are compared for each row, so a row that expects an error also proves that nothing
// was printed, and a row that expects a warning proves that no error was raised. A row with two
// empty strings demands silence, as for layer_x on the unknown layer 999.
TEST_F(LayerBuiltins, EachRowReportsAnErrorOrAWarningOrNothing) {
    struct Case {
        const char* name;
        std::vector<Val> args;
        const char* error;    // "" for none
        const char* warning;  // "" for none
    };
    // Errors carry no line end, warnings do. A string argument is looked up as a layer name and a
    // number as an id; neither "nowhere" nor 999 is found here. The layer_set_fx row with both
    // arguments bad shows that the effect is checked before the layer, because it reports the
    // effect. A missing layer is an error for layer_add_instance but just a warning for
    // layer_has_instance.
    const Case cases[] = {
        {"layer_create", {}, "layer_create() - must have at least 1 argument", ""},
        {"layer_destroy", {}, "layer_destroy() - wrong number of arguments", ""},
        {"layer_destroy", {Str("nowhere")}, "", "layer_destroy() - layer not found in current room\n"},
        {"layer_destroy_instances", {}, "layer_destroy_instances() - takes one argument", ""},
        {"layer_destroy_instances", {Num(999)}, "", "layer_destroy_instances() - can't find specified layer\n"},
        {"layer_exists", {}, "layer_exists() - wrong number of arguments", ""},
        {"layer_get_id", {}, "layer_get_id() - wrong number of arguments", ""},
        {"layer_get_id_at_depth", {}, "layer_get_id_at_depth() - takes a single argument", ""},
        {"layer_get_all", {Num(1)}, "layer_get_all() - doesn't take any arguments", ""},
        {"layer_get_name", {}, "layer_get_name() - takes a layer name or ID", ""},
        {"layer_get_depth", {}, "layer_get_depth() - wrong number of arguments", ""},
        {"layer_get_depth", {Num(999)}, "", "layer_get_depth() - layer not found in current room\n"},
        {"layer_depth", {Num(1)}, "layer_depth() - wrong number of parameters", ""},
        {"layer_depth", {Num(999), Num(1)}, "", "layer_depth() - can't find specified layer\n"},
        {"layer_set_visible", {Num(1)}, "layer_set_visible() - wrong number of arguments", ""},
        {"layer_set_visible", {Num(999), Num(1)}, "",
         "layer_set_visible() - could not find specified layer in current room\n"},
        {"layer_get_visible", {Num(999)}, "",
         "layer_get_visible() - could not find specified layer in current room\n"},
        {"layer_x", {Num(999)}, "layer_x() - wrong number of arguments", ""},
        {"layer_x", {Num(999), Num(3)}, "", ""},
        {"layer_get_vspeed", {}, "layer_get_vspeed() - wrong number of arguments", ""},
        {"layer_script_begin", {Num(1)}, "layer_script_begin() - wrong number of arguments", ""},
        {"layer_script_end", {Str("Ground"), Str("scr")}, "layer_script_end :: invalid script reference", ""},
        {"layer_script_begin", {Num(999), Num(3)}, "", ""},
        {"layer_get_script_end", {}, "layer_get_script_end() - wrong number of arguments", ""},
        {"layer_shader", {Num(1)}, "layer_shader() - wrong number of arguments", ""},
        {"layer_force_draw_depth", {Num(1)}, "layer_force_draw_depth() - takes two parameters", ""},
        {"layer_set_target_room", {}, "", ""},
        {"layer_get_all_elements", {}, "layer_get_all_elements() - takes one argument", ""},
        {"layer_get_all_elements", {Num(999)}, "", "layer_get_all_elements() - can't find specified layer\n"},
        {"layer_get_element_type", {}, "layer_get_element_type() - takes a single parameter", ""},
        {"layer_get_element_type", {Num(999)}, "", "layer_get_element_type() - can't find specified element\n"},
        {"layer_get_element_layer", {Num(999)}, "", "layer_get_element_layer() - can't find specified element\n"},
        {"layer_element_move", {Num(1)}, "layer_element_move() - takes two parameters", ""},
        {"layer_element_move", {Num(999), Num(1)}, "", "layer_element_move() - can't find specified element\n"},
        {"layer_add_instance", {Num(1)}, "layer_add_instance() - wrong number of arguments", ""},
        {"layer_add_instance", {Num(999), Num(100001)}, "layer_add_instance() - could not find specified layer in current room", ""},
        {"layer_add_instance", {Str("Ground"), Num(100777)}, "layer_add_instance() - could not find specified instance", ""},
        {"layer_has_instance", {Num(1)}, "layer_has_instance() - wrong number of arguments", ""},
        {"layer_has_instance", {Num(999), Num(3)}, "",
         "layer_has_instance() - could not find specified layer in current room\n"},
        {"layer_has_instance", {Str("Ground"), Num(100777)}, "", "layer_has_instance() - could not find specified instance\n"},
        {"layer_instance_get_instance", {}, "layer_instance_get_instance() - wrong number of arguments", ""},
        {"instance_deactivate_layer", {}, "instance_deactivate_layer() - wrong number of arguments", ""},
        {"instance_activate_layer", {Num(1), Num(2)}, "instance_activate_layer() - wrong number of arguments", ""},
        {"instance_activate_layer", {Num(999)}, "", ""},
        {"layer_set_fx", {Num(1)}, "layer_set_fx() - wrong number of arguments", ""},
        {"layer_set_fx", {Str("nowhere"), Num(3)}, "layer_set_fx() - second parameter should be an FX object", ""},
        {"layer_get_fx", {}, "layer_get_fx() - wrong number of arguments", ""},
        {"layer_clear_fx", {}, "layer_clear_fx() - wrong number of arguments", ""},
        {"layer_enable_fx", {Num(1)}, "layer_enable_fx() - wrong number of arguments", ""},
        {"layer_fx_is_enabled", {}, "layer_fx_is_enabled() - wrong number of arguments", ""},
    };
    for (const Case& c : cases) {
        std::vector<Val> args = c.args;
        // Made anew for each row, so the text of one call cannot count towards the next.
        ConsoleCapture capture;
        EXPECT_EQ(ReportOf([&] { Call(c.name, args); }), c.error) << c.name;
        EXPECT_EQ(capture.Text(), c.warning) << c.name;
    }
    // Without a room the element calls say so.
    g_RunRoom.current = nullptr;
    // The element call tells a missing room from a missing element, while layer_destroy gives the
    // same text for a missing room as for an unknown layer.
    EXPECT_EQ(Warning("layer_get_element_type", {Num(1)}), "layer_get_element_type() - room is invalid\n");
    EXPECT_EQ(Warning("layer_destroy", {Num(1)}), "layer_destroy() - layer not found in current room\n");
}

TEST_F(LayerBuiltins, DefaultsOfMissingLayers) {
    // A failed lookup still gives scripts a usable value, and it differs by function: -1 for
    // depth, shader, effect and script, 0 for position, speed and visibility, but 1 for
    // layer_fx_is_enabled.
    const std::pair<const char*, double> defaults[] = {
        {"layer_get_depth", -1}, {"layer_get_visible", 0}, {"layer_get_x", 0},      {"layer_get_hspeed", 0},
        {"layer_get_shader", -1}, {"layer_exists", 0},     {"layer_get_fx", -1},    {"layer_fx_is_enabled", 1},
        {"layer_get_script_begin", -1},
    };
    for (auto [name, want] : defaults) EXPECT_EQ(Number(name, {Str("nowhere")}), want) << name;
    EXPECT_EQ(Number("layer_instance_get_instance", {Num(999)}), -4);
    EXPECT_EQ(Number("layer_get_element_layer", {Num(999)}), -1);
    // Called with an argument on purpose: the setter writes no result, so the value Call hands
    // back is still undefined and not 0.
    Val unwritten = Call("layer_set_target_room", {Num(3)});
    EXPECT_EQ(RValue_Kind(&unwritten.v), KIND_UNDEFINED);
}

// A layer made without a name gets one from its id in lower-case hex: id 26 would become
// _layer_1a. The case builds that text itself, then looks the layer up with every letter raised,
// as in _LAYER_1A.
TEST_F(LayerBuiltins, CreatedLayersAreNamedByTheirIdInHexAndFoundInAnyCase) {
    CLayer* other = Layer_Create(&room, 100, "Other");
    int32_t a = int32_t(Number("layer_create", {Num(100)}));
    int32_t b = int32_t(Number("layer_create", {Num(100)}));
    ASSERT_NE(a, b);
    CLayer* la = Layer_FindById(&room, a);
    ASSERT_NE(la, nullptr);
    char want[32];
    std::snprintf(want, sizeof want, "_layer_%x", unsigned(b));
    EXPECT_STREQ(Layer_FindById(&room, b)->name, want);
    // All three layers have depth 100. Other was made first, so the chain must read Other, a, b; a
    // new layer goes behind its equals, not in front of them.
    EXPECT_EQ(other->next, la);  // after every layer of the same depth
    EXPECT_EQ(la->next->id, b);
    std::string upper = want;
    for (char& c : upper) c = char(std::toupper(c));
    EXPECT_EQ(Number("layer_get_id", {Str(upper.c_str())}), b);
    EXPECT_EQ(Text(Call("layer_get_name", {Num(a)})).substr(0, 7), "_layer_");

    // A number as name is its text; layer_exists reads the number as an id.
    int32_t five = int32_t(Number("layer_create", {Num(0), Num(5)}));
    // The second argument 5 became the name "5", and layer_get_id turns its number into text as
    // well, so it finds the layer by that name and returns the real id.
    EXPECT_EQ(Number("layer_get_id", {Num(5)}), five);
    // Ids run on from case to case, so a layer with id 5 may or may not exist here. The expected
    // value is worked out from the room instead of being fixed.
    EXPECT_EQ(Number("layer_exists", {Num(5)}), Layer_FindById(&room, 5) ? 1 : 0);
    EXPECT_EQ(Number("layer_exists", {Num(five)}), 1);
}

TEST_F(LayerBuiltins, ListsByDepthAndAllLeaveOutDynamicLayers) {
    // Depth 7 holds nothing but a dynamic layer at this point, so the list counts as empty
    // although the room has a layer there.
    Layer_CreateDynamic(&room, 7);
    Val none = Call("layer_get_id_at_depth", {Num(7)});
    // "Nothing found" is an array with the single item -1. Scripts can index the result without
    // checking its kind first.
    EXPECT_EQ(Numbers(std::move(none)), std::vector<double>{-1});
    CLayer* x = Layer_Create(&room, 7, "X");
    CLayer* y = Layer_Create(&room, 7, "Y");
    EXPECT_EQ(Numbers(Call("layer_get_id_at_depth", {Num(7)})), (std::vector<double>{double(x->id), double(y->id)}));
    // The fixture's layer lies at depth 0 and comes before the two at depth 7, which keep their
    // creation order. The dynamic layer is skipped here as well.
    EXPECT_EQ(Numbers(Call("layer_get_all")), (std::vector<double>{double(layer->id), double(x->id), double(y->id)}));
    g_RunRoom.current = nullptr;
    EXPECT_EQ(Numbers(Call("layer_get_id_at_depth", {Num(7)})), std::vector<double>{-1});
}

TEST_F(LayerBuiltins, ForcedDrawDepthIsClamped) {
    // The limits are 16000 on both sides, and a fraction is cut off, not rounded: 123.9 is stored
    // as 123.
    const std::pair<double, double> cases[] = {{20000, 16000}, {-20000, -16000}, {123.9, 123}};
    for (auto [given, stored] : cases) {
        Call("layer_force_draw_depth", {Num(1), Num(given)});
        EXPECT_EQ(Number("layer_get_forced_depth"), stored) << given;
        EXPECT_EQ(Number("layer_is_draw_depth_forced"), 1);
    }
    // Switching the force off is done through the first argument; the depth is passed because the
    // function insists on two.
    Call("layer_force_draw_depth", {Num(0), Num(0)});
    EXPECT_EQ(Number("layer_is_draw_depth_forced"), 0);
    // The number is kept as given, and resetting brings back -1, the value that stands for no
    // target.
    Call("layer_set_target_room", {Num(77)});
    EXPECT_EQ(Number("layer_get_target_room"), 77);
    Call("layer_reset_target_room");
    EXPECT_EQ(Number("layer_get_target_room"), -1);
}

TEST_F(LayerBuiltins, DestroyInstancesRestartsWhenTheLastGoesAndKeepsTheLayer) {
    CLayer* dyn = Layer_CreateDynamic(&room, 3);
    OnLayer(dyn, 100001);
    // Sits between the two instances so that the walk has to step over an element it must not
    // destroy.
    int32_t sprite = AddSprite(dyn);
    CInstance* inactive = Instance_Create(0, 0, -1, 100002);
    made.push_back(100002);
    // Set before the instance joins the layer, because the flag decides the place: an inactive
    // instance is linked at the end, behind the sprite.
    inactive->m_instFlags |= INSTANCE_IN_INACTIVE_LIST;
    Room_AddInstanceToLayer(&room, inactive, dyn);  // [100001, sprite, 100002]
    // The walk destroys 100001, passes the sprite and destroys 100002. By then 100900 stands at
    // the front, where a single pass from front to back would miss it.
    s_refill = dyn;  // the first destroy event puts 100900 at the front, behind the walk
    Call("layer_destroy_instances", {Num(dyn->id)});
    // Reached only because the walk starts again once the last element went.
    EXPECT_EQ(s_destroyed, (std::vector<int32_t>{100001, 100002, 100900}));
    // The sprite survives and the layer with it, even though the layer is dynamic and has lost its
    // instances.
    ASSERT_EQ(Layer_FindById(&room, dyn->id), dyn);
    EXPECT_EQ(ElementIds(dyn), std::vector<int32_t>{sprite});
}

// Deactivation walks from the front and activation from the back, and both stop at an instance
// already in the wanted state instead of skipping it. Inactive instances gather at the end of a
// layer, which is what lets such a walk end early.
TEST_F(LayerBuiltins, ActivationWalksStopAtTheFirstInstanceAlreadyChanged) {
    CInstance* c = OnLayer(layer, 100003);
    CInstance* b = OnLayer(layer, 100002);
    CInstance* a = OnLayer(layer, 100001);  // list: a, b, c
    b->m_instFlags |= INSTANCE_DEACTIVATED;  // deactivated in this phase, not yet relinked
    // The name is given in lower case although the layer is called Ground, so this also checks the
    // lookup ignoring case.
    Call("instance_deactivate_layer", {Str("ground")});
    // Only a changes: b is already flagged and ends the walk, so c behind it stays active and the
    // pending list holds a alone.
    EXPECT_TRUE(a->m_instFlags & INSTANCE_DEACTIVATED);
    EXPECT_FALSE(c->m_instFlags & INSTANCE_DEACTIVATED);
    EXPECT_EQ(pendingActivation, std::vector<int32_t>{100001});

    // From the end: c is active, so nothing changes.
    pendingActivation.clear();
    Call("instance_activate_layer", {Num(layer->id)});
    EXPECT_TRUE(pendingActivation.empty());
    // With c flagged too, the walk from the back meets no active instance. All three are
    // activated, in the reverse of list order.
    c->m_instFlags |= INSTANCE_DEACTIVATED;
    Call("instance_activate_layer", {Num(layer->id)});
    EXPECT_EQ(pendingActivation, (std::vector<int32_t>{100003, 100002, 100001}));
    EXPECT_FALSE(a->m_instFlags & INSTANCE_DEACTIVATED);
}

TEST_F(LayerBuiltins, DepthMovesTheLayerAndItsInstances) {
    CInstance* a = OnLayer(layer, 100001);
    // The layer already has depth 0. Setting the same depth must not queue its instances for a
    // depth change.
    Call("layer_depth", {Num(layer->id), Num(0)});
    EXPECT_TRUE(pendingDepth.empty());
    Call("layer_depth", {Str("Ground"), Num(-50)});
    EXPECT_EQ(layer->depth, -50);
    // The layer keeps an integer depth and the instance a float one; the instance has to follow at
    // once, while its move within the room is merely queued.
    EXPECT_EQ(a->m_depth, -50.0f);
    EXPECT_EQ(pendingDepth, std::vector<int32_t>{100001});
    EXPECT_EQ(Number("layer_get_depth", {Num(layer->id)}), -50);
}

TEST_F(LayerBuiltins, ElementsListMoveAndInstanceTies) {
    CLayer* other = Layer_Create(&room, 10, "Other");
    CInstance* gone = OnLayer(layer, 100001);
    CInstance* kept = OnLayer(layer, 100002);
    int32_t sprite = AddSprite(layer);
    // The flag alone is set; the element remains linked. The list therefore has three elements but
    // reports two, kept's and the sprite's, with kept's first because it was added at the front
    // last.
    gone->m_instFlags |= INSTANCE_DESTROY_PENDING;
    std::vector<double> listed = Numbers(Call("layer_get_all_elements", {Num(layer->id)}));
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(Number("layer_get_element_type", {Num(sprite)}), LAYER_ELEMENT_SPRITE);
    EXPECT_EQ(Number("layer_instance_get_instance", {Num(sprite)}), -4);

    // A deactivated instance's element goes to the end of its new layer and keeps its depth.
    AddSprite(other);
    // Depth 4 matches neither the old layer's 0 nor the new layer's 10, so finding 4 after the
    // move proves that the instance did not take a depth from either layer. The sprite added above
    // makes the end of the list differ from its front.
    kept->m_depth = 4;
    kept->m_instFlags |= INSTANCE_DEACTIVATED;
    int32_t element = int32_t(listed[0]);
    // The result is a reference and not a plain number; the instance id is the index part of its
    // 64-bit value.
    Val ref = Call("layer_instance_get_instance", {Num(element)});
    EXPECT_EQ(RValue_Kind(&ref.v), KIND_REF);
    EXPECT_EQ(Ref_Index(ref.v.i64), 100002);
    Call("layer_element_move", {Num(element), Num(other->id)});
    EXPECT_EQ(other->elementsLast->id, element);
    EXPECT_EQ(kept->m_layer, other->id);
    EXPECT_EQ(kept->m_depth, 4.0f);
    EXPECT_EQ(Number("layer_get_element_layer", {Num(element)}), other->id);
    EXPECT_EQ(Warning("layer_element_move", {Num(element), Num(layer->id + 999)}),
              "layer_element_move() - can't find target layer\n");

    // Checked after the failed move as well as the successful one, so it also shows that a missing
    // target layer leaves the element where it was.
    EXPECT_EQ(Number("layer_has_instance", {Num(other->id), Num(100002)}), 1);
    EXPECT_EQ(Number("layer_has_instance", {Num(layer->id), Num(100002)}), 0);
}

TEST_F(LayerBuiltins, AddInstanceToAnotherRoomLeavesAnElementForItsStart) {
    CRoom pattern;
    CLayer* far = Layer_Create(&pattern, 0, "Far");
    CLayer* dyn = Layer_CreateDynamic(&pattern, 5);
    // Linked by hand, because no live instance 100050 exists to hand over. The element just
    // carries the id, as it does in a room that is not running, and it needs an id of its own
    // before it is linked.
    auto* held = static_cast<CLayerInstanceElement*>(LayerElement_New(LAYER_ELEMENT_INSTANCE));
    held->instanceId = 100050;
    held->id = Layer_TakeElementId();
    Layer_LinkElement(&pattern, dyn, held, false);
    // Copied before the call: moving the element away empties the dynamic layer, which is then
    // freed, so dyn must not be read afterwards.
    int32_t dynId = dyn->id;
    // A kept live room of the runner's that is not the current one.
    pattern.persistent = true;
    // Slot 3 must exist before the target room can point at it. The room also has to be
    // persistent, since otherwise the target would resolve to the room table's record.
    g_RunRoom.rooms.SetLength(4);
    g_RunRoom.rooms[3] = &pattern;
    g_LayerTargetRoom = 3;
    Call("layer_add_instance", {Num(far->id), Num(100050)});
    EXPECT_EQ(Layer_FindById(&pattern, dynId), nullptr);  // emptied dynamic layer gone
    ASSERT_NE(far->elementsFirst, nullptr);
    EXPECT_EQ(static_cast<CLayerInstanceElement*>(far->elementsFirst)->instanceId, 100050);
    // The instance pointer stays null; the id is all that is recorded until the room starts.
    EXPECT_EQ(static_cast<CLayerInstanceElement*>(far->elementsFirst)->instance, nullptr);
    g_LayerTargetRoom = -1;
    // The room is local to this case, so its layers are released here, after the target has been
    // reset.
    Room_FreeLayers(&pattern, false);
}

// Follows a script and an effect through weak references, which see an object go without keeping
// it alive. The values that made them end with the inner block, so from then on the layer's proxy
// is what holds them.
TEST_F(LayerBuiltins, ScriptsAndEffectStayAliveThroughTheProxyUntilTheLayerGoes) {
    CWeakRef* script;
    CWeakRef* effect;
    {
        Val method;
        Method_Create(&method.v, NoScript, nullptr);
        script = Watch(method.v.obj);
        Val fx = NewEffect();
        effect = Watch(fx.v.obj);
        // The proxy is made on demand: a layer without scripts or effect has none, and the first
        // value stored brings it into being.
        EXPECT_EQ(layer->proxy, nullptr);
        Call("layer_script_begin", {Num(layer->id), method});
        Call("layer_set_fx", {Str("Ground"), fx});
    }
    ASSERT_NE(layer->proxy, nullptr);
    EXPECT_EQ(layer->proxy->m_kind, 7);
    EXPECT_TRUE(layer->HasBeginScript());
    EXPECT_FALSE(layer->HasEndScript());
    // The room keeps the ids of layers that have an effect, so setting and clearing an effect must
    // also update this list.
    EXPECT_EQ(room.effectLayerIds, std::vector<int32_t>{layer->id});
    GC_CollectNow();
    GC_CollectNow();
    EXPECT_FALSE(Freed(script));
    EXPECT_FALSE(Freed(effect));
    Val got = Call("layer_get_script_begin", {Num(layer->id)});
    EXPECT_EQ(got.v.obj, script->m_target);
    got = Call("layer_get_fx", {Num(layer->id)});
    EXPECT_EQ(got.v.obj, effect->m_target);
    // The variable still holds the effect from the call above. Without overwriting it, the effect
    // would survive the collection below whatever layer_clear_fx did.
    got = Num(0);

    // Clearing lets the effect go; destroying the layer lets the script go.
    Call("layer_clear_fx", {Num(layer->id)});
    EXPECT_EQ(Number("layer_get_fx", {Num(layer->id)}), -1);
    EXPECT_TRUE(room.effectLayerIds.empty());
    GC_CollectNow();
    GC_CollectNow();
    // The effect goes while the script stays: clearing one value releases just that value, and the
    // proxy lives on for the other.
    EXPECT_TRUE(Freed(effect));
    EXPECT_FALSE(Freed(script));
    // The fixture's layer pointer is dead after this call, so the rest of the case works with the
    // weak reference alone.
    Call("layer_destroy", {Num(layer->id)});
    GC_CollectNow();
    GC_CollectNow();
    EXPECT_TRUE(Freed(script));
}

TEST_F(LayerBuiltins, ARoomStartCopyKeepsTheScriptThroughItsOwnProxy) {
    CWeakRef* script;
    {
        Val method;
        Method_Create(&method.v, NoScript, nullptr);
        script = Watch(method.v.obj);
        // Stored directly on the layer, without the built-in, so the case depends on the copying
        // of layers and not on argument handling.
        layer->SetEndScript(&method.v);
        Val fx = NewEffect();
        Layer_SetFX(layer, &fx.v);
    }
    CRoom live;
    Room_CopyLayersFrom(&live, &room);
    CLayer* copy = Layer_FindById(&live, layer->id);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->proxy, nullptr);
    // The copy has the same layer id but a proxy of its own. With a shared one, destroying the
    // pattern's layer below could take the script away from the running room.
    EXPECT_NE(copy->proxy, layer->proxy);
    EXPECT_EQ(live.effectLayerIds, std::vector<int32_t>{layer->id});
    Layer_Destroy(&room, layer->id);  // the pattern's layer goes
    GC_CollectNow();
    GC_CollectNow();
    // The pattern's layer is gone at this point, so the copy's proxy is the last holder. Freeing
    // the live room's layers removes that holder too, and the script can then be collected.
    EXPECT_FALSE(Freed(script));
    EXPECT_TRUE(copy->HasEndScript());
    Room_FreeLayers(&live, false);
    GC_CollectNow();
    GC_CollectNow();
    EXPECT_TRUE(Freed(script));
}

// The effect area tells effects from other objects: a plain struct or a method is no effect.
TEST_F(LayerBuiltins, OnlyAnEffectValueBecomesALayersEffect) {
    Val method;
    Method_Create(&method.v, NoScript, nullptr);
    // Both are objects, and one is even callable, so being an object is not enough. A refused
    // value must leave the layer without an effect and the room's effect list empty.
    const Val others[] = {Obj(NewStruct()), method};
    for (const Val& other : others) {
        EXPECT_EQ(ReportOfCall("layer_set_fx", {Num(layer->id), other}),
                  "layer_set_fx() - second parameter should be an FX object");
        EXPECT_EQ(Number("layer_get_fx", {Num(layer->id)}), -1);
    }
    EXPECT_TRUE(room.effectLayerIds.empty());
    Call("layer_set_fx", {Num(layer->id), NewEffect()});
    EXPECT_EQ(room.effectLayerIds, std::vector<int32_t>{layer->id});
}

// Two states are involved: the switch, which scripts read back at once, and effectActive, which
// follows when the room next updates its effects.
TEST_F(LayerBuiltins, EffectSwitchTakesEffectAtTheNextEffectPhase) {
    Call("layer_set_fx", {Num(layer->id), NewEffect()});
    Call("layer_enable_fx", {Num(layer->id), Num(0)});
    EXPECT_EQ(Number("layer_fx_is_enabled", {Num(layer->id)}), 0);
    EXPECT_TRUE(layer->effectActive);  // still drawn this frame
    Room_UpdateLayerEffects(&room);
    EXPECT_FALSE(layer->effectActive);
    // A number stored as effect is no effect object.
    RValue three;
    RValue_InitReal(&three, 3);
    // Goes past the argument check of layer_set_fx, so a plain number does reach the layer.
    // Reading it back must still give -1 and not the 3.
    Layer_SetFX(layer, &three);
    EXPECT_EQ(Number("layer_get_fx", {Num(layer->id)}), -1);
}

}  // namespace

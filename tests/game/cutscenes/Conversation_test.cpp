// The helper every actor opens a conversation with: the box of the kind asked for, at the corner
// the position rule gives for the view read, with the five variables written over the box's
// defaults and the unwritten ones left as the box set them.
#include "NpcWorld.h"
#include "scripts/dialogue/Conversation_Open.h"

namespace {

using namespace npc_test;

// Adds nothing to NpcWorld; the derived name gives these tests a suite of their own.
class ConversationOpen : public NpcWorld {};

// Each case opens one box and reads it back without stepping the world in between, so the checks
// see what the box's creation and the helper left, before any typing or closing.
TEST_F(ConversationOpen, PlacesTheBoxAndWritesWhatItIsGiven) {
    enum ViewRead { ViewCurrent, Globals };
    struct Case {
        const char* name;
        const char* box;
        ViewRead view;
        bool writeAll;
        // The corner is the view's origin plus 44 across and 176 down: the camera at (8, 12) gives
        // (52, 188), the globals at (100, 60) give (144, 236).
        double x, y;
    } const cases[] = {
        {"frozen box, view of view_current", "obj_dialog_text", ViewCurrent, true, 52, 188},
        {"frozen box, the controller's globals", "obj_dialog_text", Globals, true, 144, 236},
        {"scene box, the controller's globals", "obj_dialog_scene", Globals, true, 144, 236},
        {"scene box, nothing written", "obj_dialog_scene", ViewCurrent, false, 52, 188},
    };
    const Value camera = bi::view_get_camera(0);
    // The camera and the globals stand at different places, so a box placed by the wrong one of
    // the two misses its expected corner.
    bi::camera_set_view_pos({camera, 8, 12});
    G[v::gx] = 100;
    G[v::gy] = 60;
    const double timeline = bi::asset_get_index("tml_hotel_process").Real();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        txl::Instance self{nullptr};
        const conversation::View view = c.view == Globals ? conversation::GlobalView() : conversation::CurrentView();
        // Made anew for each case: with writeAll false no field is assigned, and the box must keep
        // its own values.
        conversation::Conversation given;
        if (c.writeAll) {
            // Differs from the 0 an unwritten box shows below, so the check can tell a written
            // layout from the default.
            given.layout = 1;
            given.layout_pre = 0;
            given.entries = bi::array_create({1, "Only this."});
            given.change = bi::array_create(0);
            given.ending = timeline;
        }
        const Value box = conversation::Open(self, world.ObjectIndex(c.box), conversation::BoxX(view),
                                             conversation::BoxY(view), given);
        ASSERT_EQ(txl::Of(box).object_index.Real(), world.ObjectIndex(c.box));
        CInstance* b = txl::Of(box).AsInstance();
        EXPECT_EQ(txl::Of(box).x.Real(), c.x);
        EXPECT_EQ(txl::Of(box).y.Real(), c.y);
        const Value entries = txl::Of(box)[v::textbox_conversation];
        // Gathered into a list so that one comparison covers the number of pages, their order and
        // their text.
        std::vector<std::string> texts;
        for (int i = 0; i < bi::array_length(entries).Int(); ++i) texts.push_back(Text(bi::array_get({entries, i})));
        if (c.writeAll) {
            EXPECT_EQ(texts, std::vector<std::string>{"Only this."});
            EXPECT_EQ(Num(b, v::textbox_layout), 1);
            EXPECT_EQ(Num(b, v::textbox_layout_pre), 0);
            EXPECT_EQ(Num(b, v::ending), timeline);
        } else {
            // The box's own two pages survive when no entries are given.
            EXPECT_EQ(texts, (std::vector<std::string>{kNoMessage, "Done!!"}));
            EXPECT_EQ(Num(b, v::textbox_layout), 0);
            EXPECT_EQ(Num(b, v::textbox_layout_pre), 0);
            EXPECT_EQ(Num(b, v::ending), -4);
        }
        // Holds in both branches: the written array is empty, and so is the one the box starts
        // with.
        EXPECT_EQ(bi::array_length(txl::Of(box)[v::change]).Real(), 0);
        Clear();
    }
    // Back to the origin, where the message box's expected corner below has its view.
    bi::camera_set_view_pos({camera, 0, 0});
}

// The older box takes a message and a portrait the same way, 176 pixels up when asked.
TEST_F(ConversationOpen, OpensTheOneMessageBox) {
    txl::Instance self{nullptr};
    const conversation::View view = conversation::CurrentView();
    const Value box = conversation::OpenMessage(self, conversation::BoxX(view), conversation::BoxY(view, 176),
                                                "A message.", bi::asset_get_index("spr_mugshot_voroza"));
    ASSERT_EQ(txl::Of(box).object_index.Real(), obj::obj_dialog);
    EXPECT_EQ(txl::Of(box).x.Real(), 44);
    // The 176 counts up from the bottom of the 240-pixel view: 240 - 176 = 64.
    EXPECT_EQ(txl::Of(box).y.Real(), 64);
    EXPECT_EQ(Text(txl::Of(box)[v::varmsg]), "A message.");
    EXPECT_EQ(Num(txl::Of(box).AsInstance(), v::mugshot), bi::asset_get_index("spr_mugshot_voroza").Real());
    Clear();
}

}  // namespace

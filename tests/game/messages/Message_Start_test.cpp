// The one-time message: shown a second after its room starts once the start card has gone,
// recorded under the starter's id, and not shown again while the record says it was. An alarm
// set in an earlier alarm counts its first step in the same step, so the 2 + 60 steps end on the
// 61st, and a card gone at step n is missed at the next even look and the message follows 59
// steps after it.
#include "MessageBoxWorld.h"

using namespace messages_test;

namespace {
class MessageStart : public MessageBoxWorld {};
}  // namespace

TEST_F(MessageStart, ShowsItsMessageOncePerSave) {
    struct Case {
        const char* name;
        int cardGoneAt;  // 0: no card
        bool stored;
        double storedValue;
        bool setText;
        // expected
        int endsAt;
        bool shows;
    };
    const Case cases[] = {
        {"a first visit", 0, false, 0, true, 61, true},
        {"a first visit, no text set", 0, false, 0, false, 61, true},
        {"the card goes at 9", 9, false, 0, true, 69, true},
        {"the card goes at 10", 10, false, 0, true, 71, true},
        {"shown before", 0, true, 0, true, 61, false},
        {"a stored 1 counts as not shown", 0, true, 1, true, 61, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CInstance* card = c.cardGoneAt ? world.Create(0, 0, "obj_tavrostart") : nullptr;
        CInstance* starter = world.Create(0, 0, "obj_message_start");
        const Value id = Id(starter);
        if (c.setText) At(starter)[v::varmsg] = "Welcome![/page]Mind the gap.";
        if (c.stored) bi::ds_map_set({G[v::worldmap], id, c.storedValue});
        int step = 0;
        while (Exists(id) && step < 200) {
            world.Step(1);
            ++step;
            if (card && step == c.cardGoneAt) {
                for (int a = 0; a < 12; ++a) At(card).alarm[a] = -1;
                bi::instance_destroy(Id(card));
                card = nullptr;
            }
        }
        EXPECT_EQ(step, c.endsAt);
        ASSERT_EQ(Count(obj::obj_message_text), c.shows ? 1 : 0);
        if (c.shows) {
            CInstance* box = bi::instance_find({obj::obj_message_text, 0}).Real() >= 0
                                 ? First(obj::obj_message_text).AsInstance()
                                 : nullptr;
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(Text(At(box)[v::varmsg]), c.setText ? "Welcome![/page]Mind the gap." : "Nothing ;)");
            bi::instance_destroy(Id(box));
            bi::instance_activate_all();
        }
        EXPECT_TRUE(bi::ds_map_exists({G[v::worldmap], id}).Truthy());
        EXPECT_EQ(bi::ds_map_find_value({G[v::worldmap], id}).Real(), c.shows ? 0 : c.storedValue);
        bi::ds_map_delete({G[v::worldmap], id});
    }
}

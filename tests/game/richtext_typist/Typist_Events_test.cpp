// The typist's events: the built-in pause, delay, sync and speed events, the sound tags, the
// game's own events run in the execution scope, and the event registry with the retired calls.
#include "Typist_Fixture.h"
#include "Richtext_Calls.h"

#include <functional>
#include <set>

using typist_test::g_log;
using typist_test::Num;

namespace {
// Undefined means the recording event pauses nobody. It is a global because the event function has
// no access to the test's locals.
Value g_pauseTypist;  // a typist the recording event pauses, when set
}  // namespace

// A game event: the instance it runs for, the data and the position.
TXL_SCRIPT(test_typist_event) {
    // The log line is built as id, data items, position, element mark: `[portrait,x]` after one
    // character gives "<id> x @1 element". The tests compare these strings whole, so a change of
    // format here must be made in their expectations too.
    Value id = self.id;
    std::string line = Num(id);
    const Value data = argument[1];
    for (int i = 0; i < bi::array_length(data).Int(); ++i) line += " " + richtext_test::Text(bi::array_get({data, i}));
    line += " @" + Num(argument[2]);
    // Only a struct as first argument earns the mark, so an expectation ending in " element" also
    // proves that the element was handed over.
    if (bi::is_struct(argument[0]).Truthy()) line += " element";
    g_log.push_back(line);
    // Pausing comes after the push, so the call that pauses is itself on record.
    if (!g_pauseTypist.IsUndefined()) typist_test::M(g_pauseTypist, "pause");
    return Value();
}
TXL_SCRIPT(test_typist_other_event) { return Value(); }

namespace typist_test {
namespace {

using richtext_test::Calls;

// Same order as the tags in the scope test's text and as its `events` table; the index is shared
// with that table to name the event that failed.
const char* const kGameEvents[] = {"portrait", "name", "layout", "music", "scene", "sfx", "panic"};

Value Recorder() { return txl::Method(&txl_Script_test_typist_event, Instance()); }

class TypistEvents : public TypistTest {
protected:
    // The global outlives a test, so it is cleared here even when a failed ASSERT leaves the body
    // early. Otherwise the next test's events would pause a stale typist.
    void TearDown() override { g_pauseTypist = Value(); }
    // At speed 1 each frame reveals one character, so the tests can read a frame count as a
    // position.
    Value Typing(double speed) {
        Value t = scr::zuduraze_typist();
        M(t, "in", speed, 0);
        return t;
    }
    Value Now() { return txl::BuiltinGlobal(v::current_time); }
};

TEST_F(TypistEvents, APauseStopsTheRevealUnlessItStandsAtThePageEnd) {
    // The pages end one position after their last character.
    const struct {
        // In the last case no character follows the pause, yet it holds: another event behind it
        // is enough for it not to count as standing at the page end.
        const char* text;
        bool pauses;
        double position;
    } cases[] = {{"a[pause]b", true, 1}, {"a[pause]", false, 2}, {"ab[pause]", false, 3}, {"a[pause][speed,2]", true, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Value element = scr::zuduraze(c.text);
        const Value t = Typing(1);
        // Four frames would carry each text to its end, 3 at the furthest, so a typist still at 1
        // was held and did not merely run out of time.
        FrameAndTick(t, element, 4);
        EXPECT_EQ(M(t, "get_paused").Truthy(), c.pauses);
        EXPECT_EQ(Position(t), c.position);
    }
    EXPECT_TRUE(LogHas("Zuduraze: Warning! Ignoring [pause] command before the end of a page"));
}

TEST_F(TypistEvents, SkipPassesPausesAndSkipToPauseStopsAtThem) {
    const Value element = scr::zuduraze("a[pause]bc[pause]d");
    const Value passing = Typing(1), stopping = Typing(1);
    M(passing, "skip");
    M(stopping, "skip_to_pause");
    FrameAndTick(passing, element);
    FrameAndTick(stopping, element);
    EXPECT_EQ(Position(passing), Max(element));
    EXPECT_FALSE(M(passing, "get_paused").Truthy());
    EXPECT_EQ(Position(stopping), 1);
    EXPECT_TRUE(M(stopping, "get_paused").Truthy());
    // Unpaused, the typist goes on at its speed: the skip went with the pause.
    M(stopping, "unpause");
    // The second pause stands at 3. A skip still in force would run on to it in this frame, while
    // plain typing gets from 1 to 2.
    FrameAndTick(stopping, element);
    EXPECT_EQ(Position(stopping), 2);
}

TEST_F(TypistEvents, DelaysLastTheirArgumentOr450MillisecondsUnlessIgnored) {
    const struct {
        const char* text;
        bool ignore;
        double wait;  // 0: not held
    } cases[] = {{"a[delay]bcd", false, 450}, {"a[delay,1000]bcd", false, 1000}, {"a[delay,1000]bcd", true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Value element = scr::zuduraze(c.text);
        const Value t = Typing(1);
        M(t, "ignore_delay", c.ignore);
        FrameAndTick(t, element, 2);
        EXPECT_EQ(F(t, v::__delay_paused).Truthy(), c.wait > 0);
        if (c.wait > 0) {
            // An exact match needs the clock to read the same here as in the tick that started the
            // delay.
            EXPECT_EQ((F(t, v::__delay_end) - Now()).Real(), c.wait);
        }
        FrameAndTick(t, element);
        // Three frames in all: the ignored delay leaves one character a frame, so 3, while a held
        // typist stays at 1.
        EXPECT_EQ(Position(t), c.wait > 0 ? 1 : 3);
    }
}

TEST_F(TypistEvents, SpeedEventsScaleTheStepUntilTheClosingTag) {
    const Value element = scr::zuduraze("a[speed,2]bcdefg[/speed]hijkl[speed]m");
    const Value t = Typing(1);
    std::vector<double> positions;
    for (int i = 0; i < 6; ++i) {
        FrameAndTick(t, element);
        positions.push_back(Position(t));
    }
    // The step that crosses a tag keeps its old size. The second frame goes from 1 to 2 over the
    // opening tag at 1, then steps are 2 long; the fifth goes from 6 to 8 over the closing tag at
    // 7, and the next is 1 again.
    EXPECT_EQ(positions, (std::vector<double>{1, 2, 4, 6, 8, 9}));
    // Skipping brings the bare [speed] at 12 into play without seven more frames.
    M(t, "skip");
    FrameAndTick(t, element);
    EXPECT_EQ(F(t, v::__inline_speed), 1);  // [speed] without a value changes nothing
}

TEST_F(TypistEvents, ASyncWaitsForTheSoundOnlyOnceSynchronised) {
    // The stub below captures this by reference, so assigning it moves the sound on for the next
    // frame.
    double track = 0;
    Calls calls({{"audio_is_playing", [](const std::vector<Value>&) { return Value(true); }},
                 {"audio_is_paused", [](const std::vector<Value>&) { return Value(false); }},
                 {"audio_sound_get_track_position", [&](const std::vector<Value>&) { return Value(track); }}});
    const Value element = scr::zuduraze("a[sync,3.5]bcd");
    const Value free = Typing(1);
    FrameAndTick(free, element, 3);
    EXPECT_EQ(Position(free), 3);  // not synchronised: ignored

    const Value t = Typing(1);
    M(t, "pause");
    // Synchronising also lifts the pause set just before. The stubs ignore their arguments, so any
    // handle counts as a playing sound.
    M(t, "sync_to_sound", 400001);
    EXPECT_FALSE(M(t, "get_paused").Truthy());
    FrameAndTick(t, element, 3);
    EXPECT_EQ(Position(t), 1);
    // Just short of the tag's 3.5, so the typist must still wait; 3.6 below is past it and
    // releases one character.
    track = 3.4;
    FrameAndTick(t, element);
    EXPECT_EQ(Position(t), 1);
    track = 3.6;
    FrameAndTick(t, element);
    EXPECT_EQ(Position(t), 2);
    EXPECT_EQ(F(t, v::__window_index), 2);

    // Without a position there is nothing to wait for.
    const Value bare = Typing(1);
    M(bare, "sync_to_sound", 400002);
    FrameAndTick(bare, scr::zuduraze("a[sync]bcd"), 3);
    EXPECT_EQ(Position(bare), 3);
    EXPECT_TRUE(LogHas("Zuduraze: Warning! Ignoring [sync] command without a track position"));
}

TEST_F(TypistEvents, SoundTagsPlayOnceAndSetTheTypingSound) {
    Calls calls({{"audio_play_sound", nullptr}});
    const Value element = scr::zuduraze("[typistSound,snd_demo_stomp,30,0.9,1.1]a[snd_demo_jump]bcd");
    const Value t = Typing(1);
    // More frames than the four characters need, giving the tag a chance to play twice if it were
    // not spent.
    FrameAndTick(t, element, 6);
    const Value jump = bi::asset_get_index("snd_demo_jump");
    int tagged = 0;
    for (const auto& args : calls.Of("audio_play_sound")) {
        // The typing sound goes through the same call, so only plays of the tag's own sound are
        // counted.
        if (!(args[0] == jump)) continue;
        ++tagged;
        EXPECT_EQ(args[1], 1);
        EXPECT_FALSE(args[2].Truthy());
    }
    EXPECT_EQ(tagged, 1);
    ASSERT_TRUE(bi::is_array(F(t, v::__sound_array)).Truthy());
    EXPECT_TRUE(bi::array_get({F(t, v::__sound_array), 0}) == bi::asset_get_index("snd_demo_stomp"));
    EXPECT_EQ(F(t, v::__sound_overlap), 30);
    EXPECT_DOUBLE_EQ(F(t, v::__sound_pitch_max).Real(), 1.1);
}

TEST_F(TypistEvents, TheGamesEventsRunInTheScopeForEachOfItsInstances) {
    for (const char* name : kGameEvents) scr::zuduraze_typists_add_event({name, Recorder()});
    const Value element = scr::zuduraze("[portrait,happy]a[name,Bo]b[layout,1][music,m][scene,s][sfx,x]c[panic]");
    const Value t = Typing(1);
    M(t, "execution_scope", obj::obj_typist_scope);
    M(t, "skip");
    FrameAndTick(t, element);
    // Data and position expected for each event. The tag without arguments has empty data, and the
    // four tags between b and c share position 2.
    const std::vector<std::pair<std::string, std::string>> events = {
        {"happy", "0"}, {"Bo", "1"}, {"1", "2"}, {"m", "2"}, {"s", "2"}, {"x", "2"}, {"", "3"}};
    // Three instances per event. This must be an ASSERT, since the slices of three taken below
    // would run past the end of a shorter log.
    ASSERT_EQ(g_log.size(), 3 * events.size());
    for (size_t e = 0; e < events.size(); ++e) {
        // Each event in turn, once with each instance as self (in the with-block's order).
        std::multiset<std::string> seen(g_log.begin() + 3 * e, g_log.begin() + 3 * e + 3), expected;
        const std::string data = events[e].first.empty() ? "" : " " + events[e].first;
        for (CInstance* scope : scopes)
            expected.insert(Num(Id(scope)) + data + " @" + events[e].second + " element");
        EXPECT_EQ(seen, expected) << kGameEvents[e];
    }
}

TEST_F(TypistEvents, AGameEventThatPausesHoldsTheEventsBehindIt) {
    scr::zuduraze_typists_add_event({"portrait", Recorder()});
    scr::zuduraze_typists_add_event({"name", Recorder()});
    // Written straight into the map, because registering refuses anything but a function. The
    // warning this entry causes then shows when [name] is reached.
    bi::ds_map_set({scr::__zuduraze_get_typewriter_events_map(), "name", "no function"});
    const Value element = scr::zuduraze("a[portrait,x][name,y]bc");
    const Value t = Typing(1);
    g_pauseTypist = t;
    FrameAndTick(t, element, 3);
    EXPECT_EQ(g_log.size(), 1u);  // one call: the scope is the drawing instance
    EXPECT_TRUE(M(t, "get_paused").Truthy());
    EXPECT_EQ(Position(t), 1);
    // Held events keep the typist from reporting itself finished.
    EXPECT_LT(M(t, "get_state").Real(), 1);
    g_pauseTypist = Value();
    M(t, "unpause");
    // The queue resumes with [name], which is warned about and passed over, so the same frame
    // still types b.
    FrameAndTick(t, element);
    EXPECT_TRUE(LogHas("Zuduraze: Warning! Event [name] not recognised"));
    EXPECT_EQ(Position(t), 2);
}

TEST_F(TypistEvents, TheRegistryRefusesTakenNamesAndWarnsOnOverwrites) {
    bi::ds_map_set({scr::__zuduraze_get_macros_map(), "mymacro", "text"});
    const Value map = scr::__zuduraze_get_typewriter_events_map();
    const struct {
        const char* name;
        const char* warning;
    } refused[] = {{"c_red", "Warning! Event name \"c_red\" has already been defined as a colour"},
                   {"wave", "Warning! Event name \"wave\" has already been defined as an effect"},
                   {"mymacro", "Warning! Macro name \"mymacro\" has already been defined as a macro"}};
    for (const auto& r : refused) {
        scr::zuduraze_typists_add_event({r.name, Recorder()});
        EXPECT_TRUE(LogHas(r.warning)) << r.name;
        // A refusal must leave no entry behind, not just log its warning.
        EXPECT_FALSE(bi::ds_map_exists({map, r.name}).Truthy()) << r.name;
    }
    const Value first = Recorder(), second = txl::Method(&txl_Script_test_typist_other_event, Instance());
    scr::zuduraze_typists_add_event({"portrait", first});
    scr::zuduraze_typists_add_event({"portrait", second});
    EXPECT_TRUE(LogHas("Warning! Overwriting event [portrait] tied to \"" + Text(bi::string(first)) + "\""));
    EXPECT_TRUE(bi::ds_map_find_value({map, "portrait"}) == second);
    // Puts an old entry in place that is no function, to reach the message for an overwritten
    // event that cannot be named.
    bi::ds_map_set({map, "broken", -1});
    scr::zuduraze_typists_add_event({"broken", first});
    EXPECT_TRUE(LogHas("Warning! Overwriting event [broken] tied to <invalid script>"));
    // Taking the name of a built-in event brings no overwrite warning.
    scr::zuduraze_typists_add_event({"pause", first});
    EXPECT_FALSE(LogHas("Overwriting event [pause]"));

    // These raise an error instead of logging a warning. The retired calls do so even with valid
    // arguments; they do not forward to their replacements.
    const struct {
        std::function<void()> call;
        std::string message;
    } fatal[] = {
        {[&] { scr::zuduraze_typists_add_event({5, first}); }, "Event names should be strings.\n(Input to script was \"5\")"},
        {[&] { scr::zuduraze_typists_add_event({"x", Value()}); }, "Invalid function provided\n(Input datatype was \"undefined\")"},
        {[&] { scr::zuduraze_typists_add_event({"x", 99999}); }, "Invalid function provided\n(Input datatype was \"number\")"},
        {[&] { scr::zuduraze_typewriter_add_event({"x", first}); },
         "zuduraze_typewriter_add_event() has been replaced by zuduraze_typists_add_event()"},
        {[&] { scr::zuduraze_typewriter_add_character_delay({"x", 10}); },
         "zuduraze_typewriter_add_character_delay() has been moved to a typist method\nPlease use "
         "<typist>.character_delay_add() instead\nAdditioanlly, ZUDURAZE_ALLOW_GLYPH_DATA_GETTER must be set to <true> "
         "to use per-character delay"},
    };
    for (const auto& f : fatal) EXPECT_NE(ErrorOf(f.call).find(f.message), std::string::npos) << f.message;
    // Several of the failing calls used this name, so one check shows that none registered it
    // before raising.
    EXPECT_FALSE(bi::ds_map_exists({map, "x"}).Truthy());
}

}  // namespace
}  // namespace typist_test

// The typist: its defaults, the control transitions and queries, the per-frame reveal, the typing
// sound, the per-character and completion functions and the reveal uniforms, on the game's own
// data with texts laid out in the fallback font.
#include "Typist_Fixture.h"
#include "Richtext_Calls.h"

#include <cmath>
#include <limits>

using typist_test::g_log;
using typist_test::Num;

// The position arrives as the second argument; the completion recorder below reads its first,
// which is the scope the function runs for.
TXL_SCRIPT(test_typist_per_char) {
    g_log.push_back("char " + Num(argument[1]));
    return Value();
}
TXL_SCRIPT(test_typist_complete) {
    g_log.push_back("complete " + Num(argument[0]));
    return Value();
}
// Takes the place of a typist's __play_sound. The first argument is the head's position, so a head
// at 0.5 logs "sound 0.5".
TXL_SCRIPT(test_typist_play_sound) {
    g_log.push_back("sound " + Num(argument[0]));
    return Value();
}

namespace typist_test {
namespace {

using richtext_test::Calls;

// Wraps a script function as a method value with an empty instance as its self. The recorders read
// only their arguments, so they need no self.
Value Unbound(ScriptFunction f) { return txl::Method(f, Instance()); }

class Typist : public TypistTest {
protected:
    // A typist typing in that reports its sounds, characters and completion to the log.
    Value Recording(double speed, double smoothness = 0) {
        Value t = scr::zuduraze_typist();
        M(t, "in", speed, smoothness);
        M(t, "function_per_char", Unbound(&txl_Script_test_typist_per_char));
        M(t, "function_on_complete", Unbound(&txl_Script_test_typist_complete));
        // __play_sound is a member of the typist's struct, so assigning it diverts the typist's
        // own calls. The log then gets a line at each call, before any overlap or per-character
        // rule could hold the sound back.
        rt::Obj(t)[v::__play_sound] = Unbound(&txl_Script_test_typist_play_sound);
        return t;
    }
    // Tick passes the first scope object as the drawing instance, so this is the number a
    // completion logs unless execution_scope has named another.
    std::string ScopeNumber() const { return Num(Scope()); }
};

// ---- Creation and control ----

TEST_F(Typist, ANewTypistHoldsItsDefaultsAndSharesOneStaticPart) {
    const Value t = scr::zuduraze_typist();
    // The names are held by pointer so that a failed comparison can print which member differed.
    const struct {
        const txl::VariableName* name;
        Value value;
    } defaults[] = {
        {&v::__speed, 1},          {&v::__smoothness, 0},        {&v::__backwards, false},   {&v::__skip, false},
        {&v::__sound_overlap, 0},  {&v::__sound_pitch_min, 1},   {&v::__sound_pitch_max, 1}, {&v::__sound_gain, 1},
        {&v::__sound_per_char, false}, {&v::__ignore_delay, false}, {&v::__ease_dx, 0},   {&v::__ease_xscale, 1},
        {&v::__ease_yscale, 1},    {&v::__ease_alpha_duration, 1}, {&v::__per_line, false}, {&v::__sync_started, false},
        {&v::__last_page, 0},      {&v::__last_character, 0},    {&v::__window_index, 0},   {&v::__paused, false},
        {&v::__delay_end, -1},     {&v::__inline_speed, 1},
    };
    for (const auto& d : defaults) EXPECT_TRUE(F(t, *d.name) == d.value) << d.name->name;
    for (const txl::VariableName* none : {&v::__in, &v::__last_element, &v::__sound_array, &v::__function_scope})
        EXPECT_TRUE(F(t, *none).IsUndefined()) << none->name;
    // Only the type of the easing method is checked here, not which method is the default.
    EXPECT_EQ(Text(bi::typeof(F(t, v::__ease_method))), "int64");
    EXPECT_EQ(F(t, v::__sync_pause_end).Real(), std::numeric_limits<double>::infinity());
    // Minus infinity lies before every frame number, so a new typist has no frame on which it
    // already counts as updated.
    EXPECT_EQ(F(t, v::__last_tick_frame).Real(), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(Windows(t), (std::vector<double>{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(M(t, "get_state"), 0);
    EXPECT_EQ(M(t, "get_position"), 0);
    EXPECT_TRUE(M(t, "get_text_element").IsUndefined());
    // Made with new and no argument, the switch stays undefined.
    EXPECT_TRUE(F(rt::New(&txl_Script___zuduraze_class_typist), v::__per_line).IsUndefined());
    // The optional argument is the per-line switch, the same member that the table above expects
    // to be false when the argument is left out.
    const Value other = scr::zuduraze_typist(true);
    EXPECT_TRUE(F(other, v::__per_line) == true);
    EXPECT_TRUE(F(t, v::__zuduraze_state) == scr::__zuduraze_get_state());
    EXPECT_TRUE(F(other, v::__zuduraze_state) == F(t, v::__zuduraze_state));
}

// Follows one typist through in, in again, out, out again and in. The head goes back to 0 only at
// the calls that turn the direction round; the repeated calls take the new settings and keep the
// progress.
TEST_F(Typist, InAndOutResetOnlyWhenTheDirectionChanges) {
    const Value element = scr::zuduraze("abcdefgh");
    const Value t = scr::zuduraze_typist();
    M(t, "in", 1, 0);
    FrameAndTick(t, element, 3);
    EXPECT_EQ(Position(t), 3);
    M(t, "skip");
    M(t, "in", 2, 0);  // typing in already: speed changed, progress kept, skip cancelled
    EXPECT_EQ(Position(t), 3);
    EXPECT_FALSE(M(t, "get_skip").Truthy());
    // The new speed applies from the kept position: 3 + 2 = 5.
    FrameAndTick(t, element);
    EXPECT_EQ(Position(t), 5);
    M(t, "out", 1, 0);
    EXPECT_EQ(Position(t), 0);
    EXPECT_TRUE(F(t, v::__backwards) == false);
    FrameAndTick(t, element, 2);
    // The fourth argument, backwards, is taken over even though the direction stays out and the
    // head stays at 2.
    M(t, "out", 1, 0, true);  // typing out already: kept
    EXPECT_EQ(Position(t), 2);
    EXPECT_TRUE(F(t, v::__backwards) == true);
    M(t, "in", 1, 3);
    // The array holds three windows as pairs of head and tail. After a reset the current head is
    // 0, and its tail and both unused windows lie at minus the smoothness, here -3.
    EXPECT_EQ(Windows(t), (std::vector<double>{0, -3, -3, -3, -3, -3}));
}

TEST_F(Typist, UnpauseOpensAWindowAtTheHeadOnlyWhenPaused) {
    const Value t = scr::zuduraze_typist();
    M(t, "in", 1, 2);
    const Value windows = F(t, v::__window_array);
    // Each slot gets a different number, so the final comparison shows exactly which slots unpause
    // wrote. Writing through this value changes the typist's own array.
    for (int i = 0; i < 6; ++i) bi::array_set({windows, i, 10 + i});
    bi::array_set({windows, 4, 7.5});
    // The index points at a window's head slot and moves in twos. Slot 4 is the last window, so
    // the next one to open must wrap round to slot 0.
    rt::Obj(t)[v::__window_index] = 4;
    M(t, "skip");
    M(t, "unpause");  // not paused: the windows stay, the skip goes
    EXPECT_FALSE(M(t, "get_skip").Truthy());
    EXPECT_EQ(F(t, v::__window_index), 4);
    M(t, "pause");
    EXPECT_TRUE(M(t, "get_paused").Truthy());
    M(t, "unpause");
    EXPECT_FALSE(M(t, "get_paused").Truthy());
    EXPECT_EQ(F(t, v::__window_index), 0);
    // The new window starts at the old head, 7.5, with its tail the smoothness behind: 7.5 - 2 =
    // 5.5. Slots 2 to 5 keep what they had, the old window in 4 and 5 included.
    EXPECT_EQ(Windows(t), (std::vector<double>{7.5, 5.5, 12, 13, 7.5, 15}));
}

TEST_F(Typist, GetStateStaysJustUnderOneWhileADelayHoldsOrEventsWait) {
    const Value element = scr::zuduraze("ab");
    const Value t = scr::zuduraze_typist();
    M(t, "in", 1, 0);
    M(t, "skip");
    FrameAndTick(t, element);
    EXPECT_EQ(M(t, "get_state"), 1);
    // GameMaker compares numbers within an epsilon, so a state one epsilon below 1 could still
    // pass for finished. Two epsilons below stays distinct from 1.
    const double under = 1 - 2 * bi::math_get_epsilon().Real();
    rt::Obj(t)[v::__delay_paused] = true;
    EXPECT_DOUBLE_EQ(M(t, "get_state").Real(), under);
    rt::Obj(t)[v::__delay_paused] = false;
    // An empty struct is enough: the state is held back by the stack having an entry, whatever the
    // entry contains.
    bi::array_push({F(t, v::__event_stack), rt::NewStruct()});
    EXPECT_DOUBLE_EQ(M(t, "get_state").Real(), under);
    M(t, "out", 1, 0);
    M(t, "skip");
    FrameAndTick(t, element);
    // Typing out counts on from 1, so a finished typing out reads 2 where a finished typing in
    // reads 1.
    EXPECT_EQ(M(t, "get_state"), 2);
}

TEST_F(Typist, ASkipSurvivesTheFirstAssociationButNotAPageDrawnSinceTheSkip) {
    const Value element = scr::zuduraze("ab[/page]cd");
    // Measured while the element shows its first page, which is also the page the test comes back
    // to at the end.
    const double max = Max(element);
    const Value t = scr::zuduraze_typist();
    M(t, "in", 0.1, 0);
    M(t, "skip");
    FrameAndTick(t, element);  // the first association resets, the skip stays
    EXPECT_EQ(Position(t), max);
    // Drawn since the skip: a new page cancels it.
    rt::Obj(element)[v::__page] = 1;
    // The head starts the new page from 0 and makes one ordinary step of 0.1. Had the skip lasted,
    // it would stand at the page's end.
    FrameAndTick(t, element);
    EXPECT_NEAR(Position(t), 0.1, 1e-9);
    // Not drawn since the skip: it carries over to the next page.
    M(t, "skip");
    // The page changes with no update between it and the skip, which is what sets this case apart
    // from the one before.
    rt::Obj(element)[v::__page] = 0;
    FrameAndTick(t, element);
    EXPECT_EQ(Position(t), max);
}

TEST_F(Typist, CharacterDelayKeysAndTheFatalSettings) {
    const Value t = scr::zuduraze_typist();
    const Value dict = F(t, v::__character_delay_dict);
    // A pair of characters is keyed by one number, the first code in the low 32 bits and the
    // second above them: 97 + 98 × 4294967296 = 420906795105. It goes through int64 before it
    // becomes text, so the key is plain digits.
    const double pair = double('a') + double('b') * 4294967296.0;
    for (const char* key : {"65", "97", "0"}) bi::variable_struct_set({dict, key, 1});
    bi::variable_struct_set({dict, bi::string(bi::int64(pair)), 1});
    M(t, "character_delay_remove", "ab");
    M(t, "character_delay_remove", "a");
    // A number is taken as the character code itself, so this removes the key "65".
    M(t, "character_delay_remove", 65);
    M(t, "character_delay_remove", "zz");  // absent: nothing
    // Of the four keys, the pair, "97" and "65" are gone, and only "0" is left.
    EXPECT_EQ(bi::array_length(bi::variable_struct_get_names(dict)), 1);
    M(t, "character_delay_clear");
    // The dictionary is read from the typist again, so the check holds whether clear empties the
    // struct or puts a new one in its place.
    EXPECT_EQ(bi::array_length(bi::variable_struct_get_names(F(t, v::__character_delay_dict))), 0);

    M(t, "sound", 201, 30, 0.9, 1.1);
    // A single sound is stored as an array of one; the call below hands over an array of two and
    // keeps its length.
    EXPECT_EQ(bi::array_length(F(t, v::__sound_array)), 1);
    EXPECT_EQ(F(t, v::__sound_gain), 1);
    M(t, "sound_per_char", bi::array_create({2, 201}), 0.5, 2, Value());
    EXPECT_EQ(bi::array_length(F(t, v::__sound_array)), 2);
    EXPECT_TRUE(F(t, v::__sound_per_char) == true);
    // Switching to per-character sounds leaves the overlap of 30 from the earlier sound call in
    // place.
    EXPECT_EQ(F(t, v::__sound_overlap), 30);

    const struct {
        std::function<void()> call;
        const char* message;
    } fatal[] = {
        {[&] { M(t, "sound_per_char", 201, 1, 1, "abc"); }, "must be set to <true> to use sound-per-character exceptions"},
        {[&] { M(t, "character_delay_add", "a", 100); }, "must be set to <true> to use per-character delay"},
        {[&] { M(t, "sync_to_sound", 201); }, "Cannot synchronise to a sound asset. Please provide a sound instance"},
        {[&] { M(t, "sync_to_sound", 400000 + 12345); }, " is not playing\nCannot sync to a stopped sound instance"},
    };
    for (const auto& f : fatal) EXPECT_NE(ErrorOf(f.call).find(f.message), std::string::npos) << f.message;
    // The refused call passed a highest pitch of 1 where the accepted one before it passed 2.
    // Reading 1 shows that the pitches are stored before the exceptions raise the error.
    EXPECT_EQ(F(t, v::__sound_pitch_max), 1);  // the refused exception kept the other settings
}

// ---- Reveal ----

TEST_F(Typist, HalfSpeedOverTwoCharactersTakesFourUpdates) {
    const Value element = scr::zuduraze("a");
    // One character makes two positions, since the page's end counts as the last one.
    ASSERT_EQ(Max(element), 2);
    const Value t = Recording(0.5);
    // The head stands at 0.5, 1, 1.5 and 2. At 0.5 a sound is due but no position is complete; at
    // 1 the character is; at 1.5 the only character is behind the head, so nothing sounds; at 2
    // the page's end is reported as a character and the completion follows.
    const std::vector<std::vector<std::string>> expected = {
        {"sound 0.5"}, {"char 1", "sound 1"}, {}, {"char 2", "complete " + ScopeNumber()}};
    for (size_t update = 0; update < expected.size(); ++update) {
        // Cleared before each update, so that every entry of the table is compared with one
        // update's calls alone.
        g_log.clear();
        FrameAndTick(t, element);
        EXPECT_EQ(g_log, expected[update]) << "update " << update + 1;
        EXPECT_DOUBLE_EQ(Position(t), 0.5 * double(update + 1));
    }
    EXPECT_EQ(M(t, "get_state"), 1);
}

TEST_F(Typist, WholeStepsProcessTheLastPositionToo) {
    // Speed 1 at 16666 µs, and a skip: the head reaches the end in whole steps.
    for (bool skip : {false, true}) {
        SCOPED_TRACE(skip);
        const Value element = scr::zuduraze("ab");
        ASSERT_EQ(Max(element), 3);
        const Value t = Recording(1, 2);
        if (skip) M(t, "skip");
        g_log.clear();
        FrameAndTick(t, element, skip ? 1 : 3);
        // A skip reports every position in order within one update and plays no sound. Typed
        // normally, each of the two letters sounds before it is reported, while position 3, the
        // page's end, has no sound in either case.
        const std::vector<std::string> expected =
            skip ? std::vector<std::string>{"char 1", "char 2", "char 3", "complete " + ScopeNumber()}
                 : std::vector<std::string>{"sound 1", "char 1", "sound 2", "char 2", "char 3",
                                            "complete " + ScopeNumber()};
        EXPECT_EQ(g_log, expected);
        if (skip) {
            // The skip closes its window, with head and tail both at 3. The two unused windows
            // stay at minus the smoothness, -2.
            EXPECT_EQ(Windows(t), (std::vector<double>{3, 3, -2, -2, -2, -2}));
        }
    }
}

TEST_F(Typist, ADelayHoldsTheHeadThenANewWindowOpensAtIt) {
    const Value element = scr::zuduraze("abcd[delay,500]ef");
    const Value t = scr::zuduraze_typist();
    M(t, "in", 1.2, 1);
    FrameAndTick(t, element, 4);  // reached at 4.6, held at 4
    EXPECT_EQ(Position(t), 4);
    EXPECT_TRUE(F(t, v::__delay_paused) == true);
    EXPECT_LT(M(t, "get_state").Real(), 1);
    // 29 frames are 29 × 16666 = 483314 µs, still short of the 500 ms delay.
    FrameAndTick(t, element, 29);  // 483 ms
    EXPECT_EQ(Position(t), 4);
    EXPECT_EQ(F(t, v::__window_index), 0);
    EXPECT_DOUBLE_EQ(bi::array_get({F(t, v::__window_array), 1}).Real(), 4);  // the tail caught up
    // The 30th frame comes to 499980 µs, just too early, and the 31st to 516646 µs. So only the
    // second of these updates moves the head, by one step from 4 to 5.2.
    FrameAndTick(t, element, 2);  // 516 ms
    EXPECT_EQ(F(t, v::__window_index), 2);
    EXPECT_DOUBLE_EQ(Position(t), 5.2);
    EXPECT_DOUBLE_EQ(bi::array_get({F(t, v::__window_array), 3}).Real(), 4.2);  // opened at 3, closing by 1.2
}

TEST_F(Typist, OnlyTheFirstUpdateOfAFrameAdvancesAndAPerLineTypistCountsLines) {
    const Value element = scr::zuduraze("ab\ncd");
    const Value t = scr::zuduraze_typist();
    M(t, "in", 1, 0);
    FrameAndTick(t, element);
    // These updates come without a new frame, so the library's frame counter stands still and the
    // head must too.
    Tick(t, element);
    Tick(t, element);
    EXPECT_EQ(Position(t), 1);
    M(t, "skip");
    FrameAndTick(t, element);
    EXPECT_EQ(Position(t), Max(element));
    const Value lines = scr::zuduraze_typist(true);
    M(lines, "in", 1, 0);
    M(lines, "skip");
    FrameAndTick(lines, element);
    EXPECT_EQ(Position(lines), Max(element, true));
    // Lines are counted without an extra position for the page's end: two lines give 2, where two
    // characters on a page give 3.
    EXPECT_EQ(Max(element, true), 2);
}

TEST_F(Typist, TypingOutMovesTheHeadAtTheSpeedWithoutEvents) {
    const Value element = scr::zuduraze("a[pause]b");
    ASSERT_EQ(Max(element), 3);
    const Value t = Recording(1);
    // Recording has already set the typist typing in, so this turns the direction round and the
    // head starts from 0.
    M(t, "out", 0.5, 0);
    FrameAndTick(t, element, 3);
    EXPECT_DOUBLE_EQ(Position(t), 1.5);
    EXPECT_TRUE(g_log.empty());
    // At 1.5 the head has gone past the pause after the first character, yet typing out does not
    // stop at it.
    EXPECT_FALSE(M(t, "get_paused").Truthy());
    // One for the finished typing in, plus the share typed out: 1 + 1.5 / 3 = 1.5.
    EXPECT_DOUBLE_EQ(M(t, "get_state").Real(), 1.5);
}

// ---- Sounds and callbacks ----

TEST_F(Typist, OverlapModeWaitsForTheSoundLessTheOverlap) {
    Calls calls({{"audio_play_sound", nullptr}});
    const Value t = scr::zuduraze_typist();
    // With a sound of 200 ms and an overlap of 30 ms, the next one may start 170 ms after the
    // first.
    M(t, "sound", bi::asset_get_index("snd_demo_stomp"), 30, 1, 1);  // 0.2 s
    M(t, "__play_sound", 1, 0);
    ASSERT_EQ(calls.Of("audio_play_sound").size(), 1u);
    EXPECT_EQ(calls.Of("audio_play_sound")[0][1], 0);  // priority 0
    host->AdvanceClock(169000);
    M(t, "__play_sound", 2, 0);
    EXPECT_EQ(calls.Of("audio_play_sound").size(), 1u);
    // The clock now stands exactly at 170 ms, and the limit itself is enough to play.
    host->AdvanceClock(1000);
    M(t, "__play_sound", 3, 0);
    EXPECT_EQ(calls.Of("audio_play_sound").size(), 2u);
}

TEST_F(Typist, PerCharacterModeTakesTheFloorAfterATenThousandth) {
    Calls calls({{"audio_play_sound", nullptr}});
    const Value t = scr::zuduraze_typist();
    M(t, "sound_per_char", bi::asset_get_index("snd_demo_stomp"), 1, 1);
    const struct {
        double head;
        bool plays;
    } heads[] = {{0.5, false}, {1.0, true}, {2.0, true}, {2.9998, false}, {2.99995, true}};
    size_t played = 0;
    for (const auto& h : heads) {
        M(t, "__play_sound", h.head, 0);
        played += h.plays;
        EXPECT_EQ(calls.Of("audio_play_sound").size(), played) << h.head;
    }
}

TEST_F(Typist, AnUnregisteredAliasPlaysNothingButCountsForTheNextCharacter) {
    Calls calls({{"audio_play_sound", nullptr}});
    const Value t = scr::zuduraze_typist();
    M(t, "sound_per_char", "no_such_alias", 1, 1);
    // Kept to show that a play without a sound does not move the time at which the last sound
    // ends.
    const Value finish = F(t, v::__sound_finish_time);
    M(t, "__play_sound", 1, 0);
    EXPECT_TRUE(calls.Of("audio_play_sound").empty());
    EXPECT_EQ(F(t, v::__last_audio_character), 1);
    EXPECT_TRUE(F(t, v::__sound_finish_time) == finish);
    // Registered later, the alias is found at the next play.
    bi::ds_map_set({scr::__zuduraze_get_external_sound_map(), "no_such_alias", bi::asset_get_index("snd_demo_stomp")});
    // The head must have moved on to 2: character 1 already counts as sounded, though nothing was
    // heard.
    M(t, "__play_sound", 2, 0);
    ASSERT_EQ(calls.Of("audio_play_sound").size(), 1u);
    EXPECT_TRUE(calls.Of("audio_play_sound")[0][0] == bi::asset_get_index("snd_demo_stomp"));
}

TEST_F(Typist, TheFunctionsGetTheirPositionsAndTheCompletionGetsTheScope) {
    const Value element = scr::zuduraze("ab");
    ASSERT_EQ(Max(element), 3);
    const Value t = Recording(0.5);
    // The scope set here wins over the one each update passes, which is still the first scope
    // object.
    M(t, "execution_scope", Id(scopes[2]));
    // The end, 3, is reached at the sixth update. The two further updates check that neither the
    // characters nor the completion are reported again.
    FrameAndTick(t, element, 8);
    std::vector<std::string> calls;
    for (const std::string& line : g_log)
        if (line.rfind("sound", 0) != 0) calls.push_back(line);
    EXPECT_EQ(calls, (std::vector<std::string>{"char 1", "char 2", "char 3", "complete " + Num(Id(scopes[2]))}));
}

// ---- Uniforms ----

const char* const kUniformNames[] = {"u_iTypewriterUseLines",    "u_iTypewriterMethod",        "u_iTypewriterCharMax",
                                     "u_fTypewriterWindowArray", "u_fTypewriterSmoothness",    "u_vTypewriterStartPos",
                                     "u_vTypewriterStartScale",  "u_fTypewriterStartRotation", "u_fTypewriterAlphaDuration"};

// A handle that names its shader and uniform: 1000 × shader + the uniform's place in the list.
Value HandleOf(const std::vector<Value>& a) {
    // For example, shader 5 with the third name gives 5002, which Writes takes apart again as 5002
    // / 1000 = 5 and 5002 % 1000 = 2.
    for (int i = 0; i < 9; ++i)
        if (Text(a[1]) == kUniformNames[i]) return 1000 * a[0].Int() + i;
    // GameMaker's own handle for a uniform the shader does not have.
    return -1;
}

// Every uniform write as "shader name value...".
std::vector<std::string> Writes(const Calls& calls) {
    std::vector<std::string> writes;
    for (const auto& e : calls.log) {
        // The prefix takes in the integer, float and array writes alike and leaves out the handle
        // lookups, which are in the same log.
        if (e.name.rfind("shader_set_uniform", 0) != 0) continue;
        const int handle = e.args[0].Int();
        std::string line = std::to_string(handle / 1000) + " " + kUniformNames[handle % 1000];
        // An array is written out element by element, so its line looks the same as that of a
        // write with several separate values.
        if (bi::is_array(e.args[1]).Truthy()) {
            for (int i = 0; i < bi::array_length(e.args[1]).Int(); ++i) line += " " + Num(bi::array_get({e.args[1], i}));
        } else {
            for (size_t i = 1; i < e.args.size(); ++i) line += " " + Num(e.args[i]);
        }
        writes.push_back(line);
    }
    return writes;
}

TEST_F(Typist, TheRevealReachesTheShadersAsUniforms) {
    const auto none = [](const std::vector<Value>&) { return Value(); };
    Calls calls({{"shader_get_uniform", HandleOf},
                 {"shader_set_uniform_i", none},
                 {"shader_set_uniform_f", none},
                 {"shader_set_uniform_f_array", none}});
    const Value element = scr::zuduraze("abc");
    const Value t = scr::zuduraze_typist();
    // The typist has been given no direction yet, so the method 0 is the only uniform it writes.
    Tick(t, element);
    M(t, "__set_shader_uniforms");
    EXPECT_EQ(Writes(calls), (std::vector<std::string>{"5 u_iTypewriterMethod 0"}));

    calls.log.clear();
    M(t, "in", 1, 3);
    FrameAndTick(t, element);
    M(t, "__set_shader_uniforms");
    // One step at speed 1 puts the first window at 1 with its tail at 1 - 3 = -2, and the unused
    // windows stay at -3. Typing in sends a character maximum of 0.
    EXPECT_EQ(Writes(calls), (std::vector<std::string>{
                                 "5 u_iTypewriterUseLines 0", "5 u_iTypewriterMethod 1", "5 u_iTypewriterCharMax 0",
                                 "5 u_fTypewriterSmoothness 3", "5 u_vTypewriterStartPos 0 0",
                                 "5 u_vTypewriterStartScale 1 1", "5 u_fTypewriterStartRotation 0",
                                 "5 u_fTypewriterAlphaDuration 1", "5 u_fTypewriterWindowArray 1 -2 -3 -3 -3 -3"}));
    EXPECT_TRUE(calls.Of("shader_get_uniform").empty());  // looked up once

    const struct {
        bool backwards;
        const char* method;
        const char* charMax;
    } outs[] = {{false, "4 u_iTypewriterMethod 16", "4 u_iTypewriterCharMax 0"},
                {true, "4 u_iTypewriterMethod 16", "4 u_iTypewriterCharMax 4"}};
    ASSERT_EQ(Max(element), 4);
    for (const auto& o : outs) {
        calls.log.clear();
        M(t, "out", 1, 0, o.backwards);
        M(t, "__set_msdf_shader_uniforms");
        const std::vector<std::string> writes = Writes(calls);
        // The full set is written each time, so places 1 and 2 are the method and the maximum, as
        // in the list above.
        ASSERT_EQ(writes.size(), 9u);
        EXPECT_EQ(writes[1], o.method);
        EXPECT_EQ(writes[2], o.charMax);
    }
    // A page the element no longer has: a warning, and no maximum.
    calls.log.clear();
    // The typist is still typing out backwards from the loop's last round, where the maximum was
    // 4, so the 0 below can only come from the page that is not there.
    rt::Obj(t)[v::__last_page] = 3;
    M(t, "__set_shader_uniforms");
    EXPECT_EQ(Writes(calls)[2], "5 u_iTypewriterCharMax 0");
    EXPECT_TRUE(LogHas("Warning! Typist page ("));
}

}  // namespace
}  // namespace typist_test

// The credits roll in its room: the phases at their steps with the layers drifting under them, the
// music the settings file names (none without it), the pictures and texts of each phase, and keys
// that do nothing until the closing picture stands, then leave for a fresh title; the last line
// comes into view before the roll ends.
#include "DialoguesWorld.h"

#include <algorithm>
#include <cctype>
#include <cmath>

using namespace dialogues_test;

namespace credits_test {
constexpr const char* kMusicFile = "QRVMusic.ini";
constexpr double kStream = 7001, kPlayed = 9001;
constexpr int kOpeningSprite = 94, kClosingSprite = 92, kTitleRoom = 2;
constexpr int kAnyKey = 65;
constexpr int kRoom = 11000;  // the credits room, its view at the origin

class Credits : public DialoguesWorld {
protected:
    void TearDown() override {
        if (bi::file_exists(kMusicFile).Truthy()) bi::file_delete(kMusicFile);
        if (IO_KeyDown(kAnyKey)) IO_PostKeyUp(kAnyKey);
        DialoguesWorld::TearDown();
    }
    static void WriteMusic(const char* section, std::initializer_list<std::pair<const char*, Value>> keys) {
        bi::ini_open(kMusicFile);
        for (const auto& [key, value] : keys) {
            if (bi::is_string(value).Truthy()) bi::ini_write_string({section, key, value});
            else bi::ini_write_real({section, key, value});
        }
        bi::ini_close();
    }
    // A stream that exists and sounds that play, answered without a device; the room change and
    // the stream's end are logged only.
    static std::map<std::string, richtext_test::Calls::Answer> FakeAudio() {
        const auto stream = [](const std::vector<Value>&) { return Value(kStream); };
        const auto played = [](const std::vector<Value>&) { return Value(kPlayed); };
        const auto yes = [](const std::vector<Value>& a) { return Value(a[0] == kStream || a[0] == kPlayed); };
        const auto none = [](const std::vector<Value>&) { return Value(); };
        const auto start = [](const std::vector<Value>&) { return Value(0); };
        return {{"audio_create_stream", stream}, {"audio_exists", yes},
                {"audio_play_sound", played},    {"audio_is_playing", yes},
                {"audio_sound_get_track_position", start},
                {"audio_stop_sound", none},      {"audio_destroy_stream", none},
                {"room_goto", none}};
    }
    void Press() {
        IO_PostKeyDown(kAnyKey, false);
        world.Step(1);
        IO_PostKeyUp(kAnyKey);
    }
    // Into the credits room, the controller's own room-start transition held off.
    void Enter() {
        bi::room_goto(kRoom);
        world.Step(1);
        Quiet();
    }
    static double LayerX(int slot) { return scr::__background_get({3, slot}).Real(); }
};

// The whole roll at full speed from the room's start, one step at a time: each phase begins at its
// step, both layers drift every step, and keys pressed in every phase before the last do nothing.
TEST_F(Credits, RollRunsItsPhasesAtTheirSteps) {
    WriteMusic("Credits",
               {{"song_name", "credits.ogg"}, {"loop_s", 88200}, {"loop_e", 441000}, {"sample_rate", 44100}});
    Enter();
    richtext_test::Calls calls(FakeAudio());
    ASSERT_EQ(Count(obj::obj_credits), 1);
    CInstance* roll = First(obj::obj_credits).AsInstance();
    // Created at the room's start, before any of its steps.
    ASSERT_EQ(roll->GetAlarm(0), 32);
    ASSERT_EQ(roll->GetAlarm(1), 120);
    G[v::coins] = 77;
    // Its drawing has a test of its own; hidden, the steps do not draw the whole text twice each.
    txl::Instance{roll}.visible = false;

    struct Phase {
        const char* name;
        int step;
    } const expected[] = {{"music", 32}, {"fade-in", 120}, {"hold", 160}, {"fade-out", 400}, {"scroll", 440}};
    // The scroll runs at least 2112 pixels (longer for a text whose last line would not have come
    // into view yet); the closing picture's fade, the prompt and its blink follow at fixed steps.
    struct After {
        const char* name;
        int steps;
    } const closing[] = {{"closing", 40}, {"prompt", 100}, {"prompt off", 130}};
    std::map<std::string, int> seen;
    const auto mark = [&](const char* name, bool now, int step) {
        if (now && !seen.count(name)) seen[name] = step;
    };
    const std::vector<int> keysAt = {50, 200, 420, 3000, 5740};
    double readyBefore = 0;
    for (int step = 1; step <= 20000 && !seen.count("prompt off"); ++step) {
        const bool key = std::find(keysAt.begin(), keysAt.end(), step) != keysAt.end();
        if (key) Press();
        else world.Step(1);
        const double ready = Num(roll, v::ready);
        mark("music", Value(G[v::stream]) == kStream, step);
        mark("fade-in", ready == 1, step);
        mark("hold", ready == 2, step);
        mark("fade-out", ready == 3, step);
        mark("scroll", ready == 4, step);
        mark("scrolled out", ready == 4 && Num(roll, v::alpha) > 0, step);
        mark("closing", ready == 5, step);
        mark("prompt", txl::Instance{roll}[v::display].Get().Truthy(), step);
        mark("prompt off", seen.count("prompt") && !txl::Instance{roll}[v::display].Get().Truthy(), step);
        if (ready == 4 && readyBefore == 3) EXPECT_NEAR(Num(roll, v::yy), 0.4, 1e-9) << "scrolls in its first step";
        if (key) {
            SCOPED_TRACE(step);
            EXPECT_TRUE(calls.Of("room_goto").empty());
            EXPECT_TRUE(calls.Of("audio_stop_sound").empty());
            EXPECT_EQ(Value(G[v::coins]).Real(), 77);
        }
        if (step % 50 == 0 || ready != readyBefore) {
            EXPECT_EQ(LayerX(0), 0.5 * step);
            EXPECT_EQ(LayerX(1), step);
        }
        readyBefore = ready;
        if (HasFailure()) break;
    }
    for (const Phase& p : expected) {
        SCOPED_TRACE(p.name);
        ASSERT_TRUE(seen.count(p.name));
        EXPECT_EQ(seen[p.name], p.step);
    }
    ASSERT_TRUE(seen.count("scrolled out"));
    const int scrolledOut = seen["scrolled out"];
    EXPECT_GE(scrolledOut, 440 + 5280);
    for (const After& a : closing) {
        SCOPED_TRACE(a.name);
        ASSERT_TRUE(seen.count(a.name));
        EXPECT_EQ(seen[a.name], scrolledOut + a.steps);
    }
    EXPECT_NEAR(Num(roll, v::yy), 0.4 * (scrolledOut - 439 + 40), 1e-6) << "the scroll stops with the closing picture";
    EXPECT_EQ(Num(roll, v::alpha), 1);

    // The music: the named stream looped between its points in seconds, at priority 1.
    ASSERT_EQ(calls.Of("audio_create_stream").size(), 1u);
    EXPECT_EQ(Text(calls.Of("audio_create_stream")[0][0]), "credits.ogg");
    ASSERT_EQ(calls.Of("audio_play_sound").size(), 1u);
    EXPECT_EQ(calls.Of("audio_play_sound")[0][0].Real(), kStream);
    EXPECT_EQ(calls.Of("audio_play_sound")[0][1].Real(), 1);
    ASSERT_EQ(Count(obj::obj_audio_loop_sound), 1);
    EXPECT_EQ(Value(First(obj::obj_audio_loop_sound)[v::_loop_begin]).Real(), 2);
    EXPECT_EQ(Value(First(obj::obj_audio_loop_sound)[v::_loop_end]).Real(), 10);

    // In the last phase, with the prompt hidden, the first key leaves.
    ASSERT_FALSE(txl::Instance{roll}[v::display].Get().Truthy());
    txl::Instance{controller}[v::pixelate] = 0;
    Press();
    ASSERT_EQ(calls.Of("audio_stop_sound").size(), 1u);
    EXPECT_EQ(calls.Of("audio_stop_sound")[0][0].Real(), kStream);
    ASSERT_EQ(calls.Of("audio_destroy_stream").size(), 1u);
    EXPECT_EQ(calls.Of("audio_destroy_stream")[0][0].Real(), kStream);
    EXPECT_EQ(Value(G[v::stream]).Real(), kNone);
    EXPECT_EQ(Num(controller, v::pixelate), 60);
    EXPECT_EQ(Value(G[v::coins]).Real(), 0) << "the globals of a fresh start";
    ASSERT_EQ(calls.Of("room_goto").size(), 1u);
    EXPECT_EQ(calls.Of("room_goto")[0][0].Real(), kTitleRoom);
}

// The music by what the settings file holds: only a song that opens plays, looped between its
// points with a rate and whole without one; the defaults name the song "0", which opens nothing.
TEST_F(Credits, MusicComesFromTheSettingsFile) {
    struct Case {
        const char* name;
        const char* section;  // nullptr: no file at all
        bool rate;
        bool opens;           // the song's stream opens
        const char* song;
        int loopers, plays;
    } const cases[] = {
        {"no file", nullptr, false, false, "0", 0, 0},
        {"no [Credits] section", "Level1", true, false, "0", 0, 0},
        {"[Credits] with a rate", "Credits", true, true, "credits.ogg", 1, 1},
        {"[Credits] without a rate", "Credits", false, true, "credits.ogg", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.section) {
            WriteMusic(c.section, {{"song_name", "credits.ogg"}, {"loop_s", 0}, {"loop_e", 44100}});
            if (c.rate) WriteMusic(c.section, {{"sample_rate", 44100}});
        }
        // The stream call goes to the runner itself unless the song is one that opens.
        std::map<std::string, richtext_test::Calls::Answer> watched = FakeAudio();
        if (!c.opens) watched["audio_create_stream"] = {}, watched["audio_exists"] = {};
        G[v::stream] = kNone;
        CInstance* roll = world.Create(0, 0, "obj_credits");
        {
            richtext_test::Calls calls(watched);
            world.RunEvent(roll, kAlarm, 0);
            ASSERT_EQ(calls.Of("audio_create_stream").size(), 1u);
            EXPECT_EQ(Text(calls.Of("audio_create_stream")[0][0]), c.song);
            EXPECT_EQ(calls.Of("audio_play_sound").size(), size_t(c.plays));
            if (c.plays && !c.loopers) EXPECT_TRUE(calls.Of("audio_play_sound")[0][2].Truthy()) << "looped whole";
        }
        EXPECT_EQ(Count(obj::obj_audio_loop_sound), c.loopers);
        EXPECT_EQ(Value(G[v::stream]).Real() == kStream, c.opens);
        EXPECT_EQ(world.Log().find("divide by zero"), std::string::npos);
        Destroy(Id(roll));
        for (int i = 0; i < Count(obj::obj_audio_loop_sound); ++i)
            Destroy(bi::instance_find({obj::obj_audio_loop_sound, 0}).Real());
        if (bi::file_exists(kMusicFile).Truthy()) bi::file_delete(kMusicFile);
        world.Step(1);
    }
}

// What each phase draws: the opening picture and title before the scroll, the credits text from
// the view's height up, and the closing picture (with the prompt while it shows) once it fades in.
TEST_F(Credits, EachPhaseDrawsItsPictures) {
    struct Case {
        const char* name;
        double ready, yy, alpha;
        bool display;
        std::vector<double> sprites;
        double textY;
        bool title, prompt;
    } const cases[] = {
        {"waiting", 0, 0, 0, false, {kOpeningSprite}, 240, true, false},
        {"opening hold", 2, 0, 1, false, {kOpeningSprite}, 240, true, false},
        {"scrolling", 4, 100, 0, false, {}, 140, false, false},
        {"closing fade-in", 4, 2120, 0.5, false, {kClosingSprite}, 240 - 2120, false, false},
        {"closing, prompt shown", 5, 2128.4, 1, true, {kClosingSprite}, 240 - 2128.4, false, true},
    };
    Enter();
    CInstance* roll = First(obj::obj_credits).AsInstance();
    ASSERT_NE(roll, nullptr);
    const std::string credits = Text(txl::Instance{roll}[v::text]);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        txl::Instance r{roll};
        r[v::ready] = c.ready;
        r[v::yy] = c.yy;
        r[v::alpha] = c.alpha;
        r[v::display] = c.display;
        richtext_test::Calls calls(Watched({"draw_sprite_ext", "draw_text_colour"}));
        world.RunEvent(roll, kDraw, 0);
        std::vector<double> sprites;
        for (const auto& a : calls.Of("draw_sprite_ext")) sprites.push_back(a[0].Real());
        EXPECT_EQ(sprites, c.sprites);
        bool title = false, prompt = false;
        std::vector<double> textY;
        for (const auto& a : calls.Of("draw_text_colour")) {
            const std::string text = Text(a[2]);
            title |= text == "MADE WITH THE TOLVANE RUNNER";
            prompt |= text == "PRESS ANY KEY!";
            if (text.rfind("CREATED BY", 0) == 0) textY.push_back(a[1].Real());
        }
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(prompt, c.prompt);
        ASSERT_EQ(textY.size(), 2u) << "shadow and text";
        EXPECT_NEAR(textY[1], c.textY, 1e-9);
        EXPECT_NEAR(textY[0], c.textY + 1, 1e-9);
    }
    // The text: 116 rows in capitals, each after the first a "#" line, the last its thanks.
    std::vector<std::string> rows;
    for (size_t at = 0;;) {
        const size_t end = credits.find("\r\n", at);
        rows.push_back(credits.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) break;
        at = end + 2;
    }
    ASSERT_EQ(rows.size(), 116u);
    EXPECT_EQ(rows.front(), "CREATED BY#");
    EXPECT_EQ(rows.back(), "#THANK YOU FOR PLAYING!");
    for (size_t i = 1; i < rows.size(); ++i) EXPECT_EQ(rows[i][0], '#') << i;
    for (char ch : credits) EXPECT_FALSE(std::islower(static_cast<unsigned char>(ch)));
    Destroy(Id(roll));
}

// The last line of the roll, "THANK YOU FOR PLAYING!", stands whole inside the view by the time the
// closing picture has faded in, in the font the roll draws with.
TEST_F(Credits, TheLastLineIsInViewBeforeTheRollEnds) {
    Enter();
    ASSERT_EQ(Count(obj::obj_credits), 1);
    CInstance* roll = First(obj::obj_credits).AsInstance();
    txl::Instance{roll}.visible = false;
    const Value text = bi::string_hash_to_newline(txl::Instance{roll}[v::text]);
    ASSERT_EQ(Text(text).substr(Text(text).size() - 22), "THANK YOU FOR PLAYING!");
    for (int step = 0; step < 20000 && Num(roll, v::ready) != 5; ++step) world.Step(1);
    ASSERT_EQ(Num(roll, v::ready), 5);
    const Value font = bi::draw_get_font();
    bi::draw_set_font(G[v::font]);
    const double whole = bi::string_height(text).Real(), line = bi::string_height("THANK YOU FOR PLAYING!").Real();
    bi::draw_set_font(font);
    const double view = scr::__view_get({3, 0}).Real();
    const double lastTop = view - Num(roll, v::yy) + whole - line;
    EXPECT_GE(lastTop, 0);
    EXPECT_LE(lastTop + line, view);
}
}  // namespace credits_test

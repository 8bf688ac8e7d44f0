// The front end's screens of play and of the world map: the signpost, the quick settings, the
// statistics, the shop, the small notification and the magic show's volunteers.
#include "TitleWorld.h"

using namespace front_end_test;

namespace {
constexpr int kPromptSprite = 1407;
constexpr int kMessageDepth = -12;
constexpr double kSignX = 100, kSignY = 100;  // a 16 x 16 sign, its origin at the bottom middle
constexpr int kSignSprite = 6201;

struct Sign {
    explicit Sign(TitleWorld& t) : t(t) {
        sign = t.world.Create(float(kSignX), float(kSignY), "obj_signpost");
        txl::Instance it(sign);
        it.sprite_index = kSignSprite;
    }
    CInstance* Player(double x, double y, double state = 0) {
        CInstance* p = t.world.Create(float(x), float(y), "obj_lc_player");  // stays where it is put
        txl::Instance it(p);
        it.sprite_index = kSignSprite;
        it.mask_index = kSignSprite;
        it[v::state] = state;
        t.world.Step(1);  // standing there a step before anything is pressed
        return p;
    }
    int Boxes() { return CountOf(t.world, "obj_message_text"); }
    TitleWorld& t;
    CInstance* sign = nullptr;
};

CInstance* First(TitleWorld& t, const char* object) {
    const Value id = kInstanceFind({t.world.ObjectIndex(object), 0});
    return id.Int() >= 0 ? Instance_Find(id.Int()) : nullptr;
}
}  // namespace

// The zone is the box grown 16 pixels left, right and up: a player just below it is out.
TEST(Signpost, APlayerInTheZoneSeesThePromptAndReadsOnUp) {
    struct Case {
        double x, y;
        bool in;
    } const cases[] = {{100, 100, true},  {72, 100, true},  {60, 100, false}, {125, 100, true},
                       {140, 100, false}, {100, 75, true},  {100, 60, false}, {100, 116, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        TitleWorld t({.title = false});
        Sign s(t);
        s.Player(c.x, c.y);
        t.world.RunEvent(s.sign, kDrawEvent, 0);
        bool prompt = false;
        for (const auto& a : t.CallsOf("draw_sprite"))
            prompt = prompt || (a[0].Real() == kPromptSprite && a[2].Real() == kSignX && a[3].Real() == kSignY - 16 - 16);
        EXPECT_EQ(prompt, c.in);
        t.Tap(kUpKey);
        EXPECT_EQ(s.Boxes(), c.in ? 1 : 0);
    }
}

// The box comes at depth -12 with the sign's text and end action set after its own Create; the
// sign rests 24 steps, and a held up does not read it again.
TEST(Signpost, ReadingOpensTheMessageBoxAndRests) {
    TitleWorld t({.title = false});
    Sign s(t);
    EXPECT_EQ(Text(t.world.Get(s.sign, v::varmsg)), "No message has been set.");
    EXPECT_EQ(t.world.Get(s.sign, v::endaction).Real(), -4);
    SetVar(s.sign, v::endaction, 7);
    s.Player(100, 100);
    PostKey(kUpKey, true);
    t.world.Step(1);
    ASSERT_EQ(s.Boxes(), 1);
    CInstance* box = First(t, "obj_message_text");
    EXPECT_EQ(Text(t.world.Get(box, v::varmsg)), "No message has been set.");
    EXPECT_EQ(t.world.Get(box, v::endaction).Real(), 7);
    EXPECT_EQ(box->m_depth, kMessageDepth);
    EXPECT_EQ(t.world.Get(s.sign, v::ready).Real(), 0);
    EXPECT_EQ(s.sign->GetAlarm(0), 24);
    bi::instance_activate_all();  // the box holds the room while it shows: the sign's rest is watched running
    t.world.Step(30);  // still held
    EXPECT_EQ(t.world.Get(s.sign, v::ready).Real(), 1);
    EXPECT_EQ(s.Boxes(), 1);
    PostKey(kUpKey, false);
    t.world.Step(1);
    // a tap, each step with the room running again that the new box holds
    PostKey(kUpKey, true);
    t.world.Step(1);
    bi::instance_activate_all();
    PostKey(kUpKey, false);
    t.world.Step(1);
    bi::instance_activate_all();
    EXPECT_EQ(s.Boxes(), 2);
}

TEST(Signpost, AFlyingOrClimbingPlayerSeesThePromptButCannotRead) {
    struct Case {
        double state;
        bool reads;
    } const cases[] = {{0, true}, {1.99, true}, {2, false}, {3, false}};
    for (const Case& c : cases) {
        TitleWorld t({.title = false});
        Sign s(t);
        s.Player(100, 100, c.state);
        t.Tap(kUpKey);
        EXPECT_EQ(s.Boxes(), c.reads ? 1 : 0) << c.state;
    }
}

namespace {
struct Overlay {
    Overlay(TitleWorld& t, const char* object) : t(t) {
        bystander = t.world.Create(0, 0, "obj_hud");
        overlay = t.world.Create(0, 0, object);
        t.world.Step(1);  // its first step, with no key down
    }
    double Current() { return t.world.Get(overlay, v::current).Real(); }
    std::string Entry(int i) { return Text(kArrayGet({t.world.Get(overlay, v::menu), i})); }
    void Release(int key) { t.Tap(key); }
    TitleWorld& t;
    CInstance* bystander = nullptr;
    CInstance* overlay = nullptr;
};
}  // namespace

// The overlay freezes the world but the services; it goes 32 steps after the last Close, its
// still with it.
TEST(QuickSettings, FreezesTheWorldAndClosesThirtyTwoStepsAfterTheLastClose) {
    TitleWorld t({.title = false});
    Overlay q(t, "obj_qsetts");
    EXPECT_FALSE(q.bystander->IsActive());
    EXPECT_TRUE(t.controller->IsActive());
    const Value back = t.world.Get(q.overlay, v::back);
    EXPECT_TRUE(scr::background_exists(back).Truthy());
    t.world.Step(40);
    EXPECT_EQ(t.world.Get(q.overlay, v::alph).Real(), 1);
    SetVar(q.overlay, v::current, 5);
    t.Tap(kJumpKey);
    EXPECT_EQ(q.overlay->GetAlarm(0), 31);
    t.world.Step(10);
    t.Tap(kJumpKey);  // again during the slide-out
    EXPECT_EQ(q.overlay->GetAlarm(0), 31);
    t.world.Step(30);
    EXPECT_EQ(CountOf(t.world, "obj_qsetts"), 1);
    t.world.Step(1);
    EXPECT_EQ(CountOf(t.world, "obj_qsetts"), 0);
    EXPECT_TRUE(q.bystander->IsActive());
    EXPECT_FALSE(scr::background_exists(back).Truthy());
}

// The cursor moves on the release of the key and wraps; confirm on a volume does nothing.
TEST(QuickSettings, TheEntriesWrapOnRelease) {
    TitleWorld t({.title = false});
    Overlay q(t, "obj_qsetts");
    t.world.Step(2);
    PostKey(kUpKey, true);
    t.world.Step(1);
    EXPECT_EQ(q.Current(), 0);
    PostKey(kUpKey, false);
    t.Sounds();
    t.world.Step(1);
    EXPECT_EQ(q.Current(), 5);
    EXPECT_EQ(t.Sounds(), std::vector<double>{kCursorSound});
    q.Release(kDownKey);
    EXPECT_EQ(q.Current(), 0);
    t.Sounds();
    t.Tap(kJumpKey);
    EXPECT_TRUE(t.Sounds().empty());
}

// Held left on Sound at 0.05: five steps to 0, then it stays, and the label has no minus sign.
TEST(QuickSettings, HeldLeftAndRightMoveTheVolumes) {
    struct Case {
        int entry, key, steps;
        const txl::VariableName& volume;
        double from, to;
        const char* label;
    } const cases[] = {{0, kLeftKey, 5, v::sound_volume, 0.05, 0, "Sound:   0"},
                       {0, kLeftKey, 8, v::sound_volume, 0.05, 0, "Sound:   0"},
                       {1, kRightKey, 3, v::music_volume, 0.5, 0.53, "Music:  53"},
                       {0, kRightKey, 3, v::sound_volume, 1, 1, "Sound: 100"},
                       {2, kLeftKey, 3, v::sound_volume, 0.5, 0.5, "Sound:  50"}};
    TitleWorld t({.title = false});
    Overlay q(t, "obj_qsetts");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        G[c.volume] = c.from;
        SetVar(q.overlay, v::current, c.entry);
        PostKey(c.key, true);
        t.world.Step(c.steps);
        PostKey(c.key, false);
        t.world.Step(1);
        EXPECT_NEAR(Value(G[c.volume]).Real(), c.to, 1e-9);
        EXPECT_EQ(q.Entry(&c.volume == &v::music_volume ? 1 : 0), c.label);
    }
}

// Graphics 0, 1, 2, 3 and round; a level of 4 read from the settings shows None and goes to 0.
TEST(QuickSettings, GraphicsCyclesAndFpsToggles) {
    TitleWorld t({.title = false});
    Overlay q(t, "obj_qsetts");
    G[v::graphiclevel] = 4;
    t.world.Step(1);
    EXPECT_EQ(q.Entry(2), "Graphics: None");
    SetVar(q.overlay, v::current, 2);
    const char* labels[] = {"Graphics: Boring", "Graphics: Decent", "Graphics: Attractive", "Graphics: Mind-Blowing",
                            "Graphics: Boring"};
    const double levels[] = {0, 1, 2, 3, 0};
    for (int i = 0; i < 5; ++i) {
        t.Sounds();
        t.Tap(kJumpKey);
        EXPECT_EQ(Value(G[v::graphiclevel]).Real(), levels[i]);
        EXPECT_EQ(q.Entry(2), labels[i]);
        EXPECT_EQ(t.Sounds(), std::vector<double>{kSelectSound});
    }
    txl::Instance controller(t.controller);
    const bool fps = Value(controller[v::showfps]).Truthy();
    SetVar(q.overlay, v::current, 4);
    t.Tap(kJumpKey);
    EXPECT_EQ(Value(controller[v::showfps]).Truthy(), !fps);
    EXPECT_EQ(q.Entry(4), "Show FPS");
}

// The window modes in a ring, each applied by the controller's user event 1.
TEST(QuickSettings, TheWindowEntryCyclesTheModes) {
    struct Mode {
        double filter;
        bool fullscreen;
    } const ring[] = {{1, false}, {1, true}, {0, false}, {1, false}};
    TitleWorld t({.title = false});
    Overlay q(t, "obj_qsetts");
    txl::Instance controller(t.controller);
    controller[v::filter] = 0;
    controller[v::fullscreen] = false;
    SetVar(q.overlay, v::current, 3);
    for (const Mode& m : ring) {
        SCOPED_TRACE(std::to_string(m.filter) + (m.fullscreen ? " full" : ""));
        t.world.Step(2);
        t.calls->log.clear();
        PostKey(kJumpKey, true);
        t.world.Step(1);
        PostKey(kJumpKey, false);
        EXPECT_EQ(Value(controller[v::filter]).Real(), m.filter);
        EXPECT_EQ(Value(controller[v::fullscreen]).Truthy(), m.fullscreen);
        EXPECT_EQ(t.CallsOf("window_center").size(), 1u);
    }
}

// Every opening makes a still of its own; fifty openings leave none behind.
TEST(Overlays, EachOpeningFreesItsStill) {
    for (const char* object : {"obj_qsetts", "obj_stats"}) {
        SCOPED_TRACE(object);
        TitleWorld t({.title = false});
        std::vector<Value> stills;
        for (int n = 0; n < 50; ++n) {
            CInstance* overlay = t.world.Create(0, 0, object);
            t.world.Step(1);
            stills.push_back(t.world.Get(overlay, v::back));
            SetVar(overlay, v::current, 5);
            t.Tap(kJumpKey);
            t.world.Step(32);
            ASSERT_EQ(CountOf(t.world, object), 0) << n;
        }
        int left = 0;
        for (const Value& s : stills) left += scr::background_exists(s).Truthy() ? 1 : 0;
        EXPECT_EQ(left, 0);
    }
}

// The five totals exactly; the screen goes 32 steps after the last confirm.
TEST(Statistics, ShowsTheFiveTotalsAndClosesAfterTheLastConfirm) {
    TitleWorld t({.title = false});
    txl::SetBuiltinGlobal(v::score, 12340);
    G[v::totalcoins] = 450;
    G[v::totalhits] = 12;
    G[v::totalretries] = 3;
    G[v::enemykills] = 88;
    Overlay s(t, "obj_stats");
    EXPECT_FALSE(s.bystander->IsActive());
    t.Watch({"string"});
    t.world.RunEvent(s.overlay, kDrawEvent, 0);
    EXPECT_TRUE(t.Drew("[fa_left][fnt_uimain]Score: 12340\nTotal Coins: 450\nTotal Hits: 12\nTotal Retries: 3\n"
                       "Enemies Killed: 88[/]"));
    EXPECT_TRUE(t.Drew("[fa_center][fnt_uimain]Stats[/]"));
    EXPECT_TRUE(t.Drew("[fa_right][fnt_uimain]" + Text(scr::controls_to_string({4, 0})) + " Close[/]"));
    t.Tap(kJumpKey);
    t.world.Step(20);
    t.Tap(kJumpKey);
    t.world.Step(30);
    EXPECT_EQ(CountOf(t.world, "obj_stats"), 1);
    t.world.Step(1);
    EXPECT_EQ(CountOf(t.world, "obj_stats"), 0);
    EXPECT_TRUE(s.bystander->IsActive());
}

namespace {
struct Shop {
    explicit Shop(double coins) {
        G[v::coins] = coins;
        greeter = t.world.Create(0, 0, "obj_player_shop");
        bystander = t.world.Create(0, 0, "obj_hud");
        shop = t.world.Create(0, 0, "obj_shopmanager");
    }
    void Choose(int entry) {
        SetVar(shop, v::current, entry);
        t.Sounds();
        t.Tap(kJumpKey);
    }
    std::string Info() { return Text(t.world.Get(shop, v::info)); }
    GameWorld& world() { return t.world; }
    TitleWorld t{{.title = false}};
    CInstance* greeter = nullptr;
    CInstance* bystander = nullptr;
    CInstance* shop = nullptr;
};
std::string Move() { return Text(scr::controls_to_string({0, 0})) + "/" + Text(scr::controls_to_string({1, 0})) + " Move"; }
}  // namespace

// The exact price buys and leaves nothing; one coin short buys nothing and makes no sound.
TEST(ShopScreen, ThePriceBuysIntoTheStock) {
    struct Case {
        int entry;
        double price;
        const txl::VariableName* counter;
        double sound;
    } const cases[] = {{0, 200, &v::mushrooms, kConfirmSound}, {1, 450, &v::flowers, kConfirmSound},
                       {2, 3000, &v::stars, kConfirmSound},    {3, 1600, nullptr, 7},
                       {4, 5000, &v::pcredits, kConfirmSound}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        for (double coins : {c.price - 1, c.price}) {
            Shop s(coins);
            EXPECT_TRUE(s.bystander->IsActive());  // nothing frozen
            const double before = c.counter ? Value(G[*c.counter]).Real() : txl::BuiltinGlobal(v::lives).Real();
            s.Choose(c.entry);
            const bool bought = coins >= c.price;
            const double after = c.counter ? Value(G[*c.counter]).Real() : txl::BuiltinGlobal(v::lives).Real();
            EXPECT_EQ(after, before + (bought ? 1 : 0));
            EXPECT_EQ(Value(G[v::coins]).Real(), bought ? 0 : coins);
            EXPECT_EQ(s.t.Sounds(), bought ? std::vector<double>{c.sound} : std::vector<double>{});
            EXPECT_EQ(s.Info(), Move());  // nothing affordable now but Leave
        }
    }
}

TEST(ShopScreen, ThePromptOffersSelectOnlyWhenAffordable) {
    Shop s(450);
    s.t.world.Step(1);
    const std::string select = Move() + " " + Text(scr::controls_to_string({4, 0})) + " Select";
    EXPECT_EQ(s.Info(), select);  // the mushroom
    s.t.Tap(kUpKey);
    EXPECT_EQ(s.world().Get(s.shop, v::current).Real(), 5);
    EXPECT_EQ(s.Info(), select);  // Leave costs nothing
    s.t.Tap(kUpKey);
    EXPECT_EQ(s.Info(), Move());  // the character credit
    s.t.Tap(kDownKey);
    s.t.Tap(kDownKey);
    EXPECT_EQ(s.world().Get(s.shop, v::current).Real(), 0);
}

// The chosen line of the list has the pointer beside it, left of its text and within its row;
// no other line has one (the list drew none, the choice known only from its description).
TEST(ShopScreen, TheChosenLineHasThePointerBesideIt) {
    constexpr double kPointer = 9456, kTextLeft = 24, kFirstRow = 24, kRow = 18;
    Shop s(0);
    const Value camera = bi::view_get_camera(0);
    const double vx = bi::camera_get_view_x(camera).Real(), vy = bi::camera_get_view_y(camera).Real();
    for (int entry : {0, 3, 5}) {
        SCOPED_TRACE(entry);
        SetVar(s.shop, v::current, entry);
        s.t.calls->log.clear();
        s.t.world.RunEvent(s.shop, kDrawEvent, 0);
        std::vector<std::vector<Value>> pointers;
        for (const auto& a : s.t.CallsOf("draw_sprite"))
            if (a[0].Real() == kPointer) pointers.push_back(a);
        ASSERT_EQ(pointers.size(), 1u);
        const double x = pointers[0][2].Real(), y = pointers[0][3].Real(), rowTop = vy + kFirstRow + kRow * entry;
        EXPECT_LE(x + bi::sprite_get_width(kPointer).Real(), vx + kTextLeft);
        EXPECT_GE(y, rowTop);
        EXPECT_LE(y + bi::sprite_get_height(kPointer).Real(), rowTop + kRow);
    }
}

TEST(ShopScreen, LeaveHandsTheRoomBackToTheGreeter) {
    Shop s(1000);
    s.Choose(5);
    EXPECT_EQ(CountOf(s.t.world, "obj_shopmanager"), 0);
    EXPECT_EQ(s.greeter->GetAlarm(1), 32);
    EXPECT_EQ(Value(G[v::coins]).Real(), 1000);
}

// Placed half a view's width and 16 pixels below the view from its corner: it rests 32 pixels
// higher after 30 steps, fades from step 225, then goes, and the camera does not move it on screen.
TEST(SmallNotification, RisesRestsFadesAndGoes) {
    TitleWorld t({.title = false});
    G[v::gx] = 0;
    G[v::gy] = 0;
    CInstance* note = t.world.Create(160, 240 + 16, "obj_smallnotification");
    t.world.Step(1);  // the step counts from here
    EXPECT_EQ(note->m_depth, -5);
    EXPECT_EQ(Text(t.world.Get(note, v::text)), "Added item to your backpack.");
    t.world.Step(30);
    EXPECT_EQ(note->m_y, 224);
    EXPECT_FLOAT_EQ(t.world.Get(note, v::image_alpha).Real(), 1);
    G[v::gx] = 500;
    G[v::gy] = 40;
    txl::Instance(note).sprite_index = kSignSprite;  // the object's box is the game data's to give
    t.calls->log.clear();
    t.world.RunEvent(note, kDrawEvent, 0);
    const auto boxes = t.CallsOf("draw_sprite_ext");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0][2].Real(), 500 + 160);
    EXPECT_EQ(boxes[0][3].Real(), 40 + 224);
    t.world.Step(225 - 31);
    EXPECT_FLOAT_EQ(t.world.Get(note, v::image_alpha).Real(), 1);
    t.world.Step(39);
    const double fading = t.world.Get(note, v::image_alpha).Real();
    EXPECT_GT(fading, 0);
    EXPECT_LT(fading, 1);
    // Alarm 1, set by alarm 0 in the same alarm pass, is counted down in that pass: gone at 300.
    t.world.Step(299 - 264);
    EXPECT_EQ(CountOf(t.world, "obj_smallnotification"), 1);
    t.world.Step(1);
    EXPECT_EQ(CountOf(t.world, "obj_smallnotification"), 0);
}

// The whole walk: 45 steps beside the magician, one pixel a step to the box, a 45-step stop at
// the box's x less 32 j for each volunteer, then the box's frame 1 and the magician's turn.
TEST(Volunteers, WalkIntoTheBoxOneAfterAnother) {
    TitleWorld t({.title = false});
    CInstance* magician = t.world.Create(200, 100, "obj_magician_s2");
    magician->SetAlarm(0, -1);  // his greeting is over by the time the volunteers come
    CInstance* box = t.world.Create(100, 100, "obj_bigbox");
    CInstance* line = t.world.Create(232, 100, "obj_selected_s2");
    auto cstate = [&](int j) { return kArrayGet({t.world.Get(line, v::c_states), j}).Real(); };
    t.world.Step(1);
    EXPECT_EQ(line->m_x, 232);  // stopped at once
    EXPECT_EQ(t.world.Get(line, v::state).Real(), 1);
    EXPECT_EQ(magician->m_imageXScale, -1);
    t.world.Step(45);
    EXPECT_TRUE(t.world.Get(line, v::go) == true);
    double steps = 46;
    while (cstate(0) == 0 && steps < 400) {
        t.world.Step(1);
        ++steps;
    }
    EXPECT_EQ(line->m_x, 100);
    const double leaderAt = steps;
    for (int j = 1; j < 3; ++j) {
        while (cstate(j) == 0 && steps < 800) {
            t.world.Step(1);
            ++steps;
        }
        EXPECT_EQ(line->m_x, 100 - 32 * j) << j;
        EXPECT_EQ(cstate(j - 1), 2) << j;
    }
    EXPECT_NEAR(leaderAt, 46 + 132, 2);
    t.world.Step(45);
    EXPECT_EQ(cstate(2), 2);
    EXPECT_GT(line->GetAlarm(2), 0);
    EXPECT_EQ(Value(txl::Instance(box).image_index).Real(), 0);
    t.world.Step(45);
    EXPECT_EQ(Value(txl::Instance(box).image_index).Real(), 1);
    EXPECT_EQ(Value(txl::Instance(magician).sprite_index).Real(), 757);
    EXPECT_EQ(magician->m_x, 184);
    EXPECT_EQ(magician->m_imageXScale, 1);
    // The selection's alarm 2 rang a step before the end of the wait (set by its alarm 1 in the
    // same pass, it counted that step); the magician's alarm 1 has counted one step since.
    EXPECT_EQ(magician->GetAlarm(1), 44);
}

// A still that is gone draws nothing of itself; the veil, the texts and the prompt bar still show.
TEST(Overlays, ALostStillDrawsNothingOfItself) {
    for (const char* object : {"obj_qsetts", "obj_stats"}) {
        SCOPED_TRACE(object);
        TitleWorld t({.title = false});
        t.Watch({"draw_rectangle_color"});
        CInstance* overlay = t.world.Create(0, 0, object);
        t.world.Step(1);
        const Value still = t.world.Get(overlay, v::back);
        ASSERT_TRUE(scr::background_exists(still).Truthy());
        AsCaller(overlay, [&] { return scr::background_delete(still); });
        t.calls->log.clear();
        t.world.RunEvent(overlay, kDrawEvent, 0);
        EXPECT_EQ(t.CallsOf("draw_rectangle_color").size(), 2u);  // the veil and the prompt bar
        EXPECT_TRUE(t.CallsOf("draw_sprite").empty());
        t.world.Step(1);
        EXPECT_EQ(CountOf(t.world, object), 1);
    }
}

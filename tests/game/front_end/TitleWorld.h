// The front end's tests: the game controller with its default settings, then the tall title room,
// whose title opens with or without the opening and with or without a save in slot 1. The sounds,
// the room changes and the web pages are watched through the replaced built-ins; a web page is
// never opened and the game never ends. The slot's files and the notes are removed afterwards.
#pragma once

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Code_String.h"
#include "Controller3Tools.h"
#include "Run_Command.h"
#include "richtext/Richtext_Calls.h"

#include <gtest/gtest.h>

namespace front_end_test {

using richtext_test::Calls;
constexpr int kTitleRoom = 8700, kRoomHeight = 960, kViewHeight = 240;
// The default bindings.
constexpr int kUpKey = 38, kDownKey = 40, kLeftKey = 37, kRightKey = 39, kJumpKey = 32, kSpinKey = 16,
              kReserveKey = 8, kStartKey = 13, kEscape = 27;
constexpr int kMouseEvent = 6, kDrawEvent = 8;
constexpr int kCursorSprite = 394;  // the menu cursor, also a sprite for the small objects to show
constexpr int kCursorSound = 101, kSelectSound = 49, kConfirmSound = 36, kKeyResetSound = 133;
constexpr const char* kSave = "ZPLSave1.sav";
constexpr const char* kInfo = "ZPLInfo1.ini";

inline std::string Text(const Value& v) {
    const char* text = RValue_GetString(v.Raw());
    return text ? text : "";
}
inline void RemoveFile(const char* name) {
    if (bi::file_exists(name).Truthy()) bi::file_delete(name);
}

// A variable of an instance set as script code sets it.
inline void SetVar(CInstance* instance, const txl::VariableName& name, const Value& value) {
    txl::Instance it(instance);
    it[name] = value;
}

struct TitleOptions {
    bool skip = false;
    bool save = false;
    bool pixels = false;  // on the device the program would choose, to read back what was drawn
    bool title = true;    // false: the world stays in the empty first room, a 320 x 240 view at its corner
    bool libraries = true;  // false: the game's native libraries are missing, as from a player's copy
};

class TitleWorld {
public:
    explicit TitleWorld(TitleOptions options = {})
        : owned(options.pixels ? std::make_unique<PixelGameWorld>() : std::make_unique<GameWorld>()), world(*owned) {
        if (!options.libraries) world.RemoveLibraries();
        EXPECT_TRUE(world.Boot()) << world.Log();
        controller = MakeController(world);
        for (int a = 0; a < 12; ++a) controller->SetAlarm(a, -1);  // no room change of its own
        RemoveFile(kInfo);
        RemoveFile(kSave);
        if (options.save) scr::save(kSave);
        G[v::work] = false;  // the music on the engine's own road
        G[v::titleskip] = options.skip;
        Watch({});
        if (options.title) Enter();
        G[v::gw] = 320;
        G[v::gh] = kViewHeight;
    }
    ~TitleWorld() {
        calls.reset();
        RemoveFile(kInfo);
        RemoveFile(kSave);
        RemoveFile("config.dat");
        std::remove((std::string(Text(txl::BuiltinGlobal(v::working_directory))) + "release_notes.txt").c_str());
    }
    // The built-ins watched from now on: the sounds, the window, the plain draws and these; a web
    // page is answered, never opened.
    void Watch(const std::vector<std::string>& more) {
        calls.reset();
        std::map<std::string, Calls::Answer> watched{
            {"audio_play_sound", {}},
            {"url_open", [](const std::vector<Value>&) { return Value(1); }},
            {"show_debug_message", {}},
            {"window_set_size", {}},
            {"window_center", {}},
            {"draw_text", {}},
            {"draw_rectangle", {}},
            {"draw_sprite", {}},
            {"draw_sprite_ext", {}}};
        for (const std::string& name : more) watched[name] = {};
        calls.emplace(std::move(watched));
    }
    // The texts that reached the rich-text library (through `string`) since the log was cleared.
    std::vector<std::string> Texts() {
        std::vector<std::string> texts;
        for (const auto& args : calls->Of("string"))
            if (args.size() == 1 && bi::is_string(args[0]).Truthy()) texts.push_back(Text(args[0]));
        return texts;
    }
    bool Drew(const std::string& text) {
        for (const std::string& t : Texts())
            if (t == text) return true;
        return false;
    }
    // Into the title room: the title's Create has run when this returns, its Step not yet.
    void Enter() {
        bi::room_goto(kTitleRoom);
        world.Step(1);
        Settle();
        Find();
        EXPECT_NE(title, nullptr) << "room " << txl::BuiltinGlobal(v::room).Real() << " exists "
                                  << bi::room_exists(kTitleRoom).Truthy() << " titles "
                                  << CountOf(world, "obj_title") << world.Log();
    }
    // The controller's fade between rooms (which freezes the room for its length) cut short.
    void Settle() {
        for (int a = 0; a < 12; ++a) controller->SetAlarm(a, -1);
        txl::Instance it(controller);
        it[v::fmode] = 0;
        bi::instance_activate_all();
    }
    void Find() {
        const Value id = kInstanceFind({world.ObjectIndex("obj_title"), 0});
        title = id.Int() >= 0 ? Instance_Find(id.Int()) : nullptr;
    }
    Value Get(const txl::VariableName& name) { return world.Get(title, name); }
    double Num(const txl::VariableName& name) { return Get(name).Real(); }
    void Set(const txl::VariableName& name, const Value& value) {
        txl::Instance it(title);
        it[name] = value;
    }
    Value Item(int page, int item) { return kArrayGet({kArrayGet({Get(v::menu), page}), item}); }
    std::string Label(int page, int item) { return Text(Item(page, item)); }
    int Items(int page) { return bi::array_length_1d(kArrayGet({Get(v::menu), page})).Int(); }

    // A key down for one step and up again before the next.
    void Tap(int key) {
        PostKey(key, true);
        world.Step(1);
        PostKey(key, false);
        world.Step(1);
    }
    // The menu taking input on a page, the cursor on an item.
    void OnPage(int page, int item = 0) {
        Set(v::mode, 2);
        Set(v::confirmed_selection, true);
        Set(v::scale, 300);
        Set(v::page, page);
        Set(v::current, item);
    }
    // The item under the cursor chosen with Jump; the step that takes it has run. A step first
    // lets a key let go before be seen as up.
    void Choose(int page, int item) {
        world.Step(1);
        OnPage(page, item);
        PostKey(kJumpKey, true);
        world.Step(1);
        PostKey(kJumpKey, false);
    }
    // The text viewers gone and the world awake again, whatever a viewer froze.
    void CloseViewers() {
        txl::Instance self{nullptr};
        TXL_WITH(Value(world.ObjectIndex("obj_pageview"))) bi::instance_destroy();
        bi::instance_activate_all();
    }
    // The sound effects started since the last call (the log is cleared); the music, which the
    // engine's road plays at priority 1, is not among them.
    std::vector<double> Sounds() { return Played(0); }
    std::vector<double> Music() { return Played(1); }
    std::vector<double> Played(double priority) {
        std::vector<double> played;
        for (const auto& args : calls->Of("audio_play_sound"))
            if (args[1].Real() == priority) played.push_back(args[0].Real());
        calls->log.clear();
        return played;
    }
    // The calls of a watched built-in since the log was last cleared.
    std::vector<std::vector<Value>> CallsOf(const char* name) { return calls->Of(name); }

    std::unique_ptr<GameWorld> owned;
    GameWorld& world;
    std::optional<Calls> calls;  // made after the boot, let go before the world
    CInstance* controller = nullptr;
    CInstance* title = nullptr;
};

}  // namespace front_end_test

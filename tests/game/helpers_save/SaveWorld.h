// The game's world for the helper scripts' tests: booted on the game's own data file, with the
// game state at its start values and no save slot left from an earlier test.
#pragma once

#include <string>

#include "Code_Main.h"
#include "Code_String.h"
#include "ControllerWorld.h"
#include "Names.h"
#include "Facade.h"

#include <gtest/gtest.h>

inline txl::Builtin kMapSize{"ds_map_size"}, kMapFind{"ds_map_find_value"}, kMapExists{"ds_map_exists"},
    kTextOpenRead{"file_text_open_read"}, kTextOpenWrite{"file_text_open_write"}, kTextRead{"file_text_read_string"},
    kTextReadln{"file_text_readln"}, kTextEof{"file_text_eof"}, kTextWrite{"file_text_write_string"},
    kTextClose{"file_text_close"}, kInstanceNumber{"instance_number"}, kArrayLength{"array_length_1d"};

inline std::string Text(const Value& v) {
    const Value s = bi::string(v);
    const char* t = RValue_GetString(s.Raw());
    return t ? t : "";
}

class HelperWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world->Boot()) << world->Log();
        for (const char* name : {"ZPLSave1.sav", "ZPLSave2.sav", "ZPLSave3.sav", "ZPLInfo1.ini", "ZPLInfo2.ini",
                                 "ZPLInfo3.ini", "zplsave2.sav", "ZPLSave1.sav.new"})
            if (bi::file_exists(name).Truthy()) bi::file_delete(name);
        scr::init_globals();
        G[v::load_state] = true;
    }
    // The file's whole text, its line breaks as "\n".
    static std::string ReadFile(const char* name) {
        std::string text;
        const Value f = kTextOpenRead(name);
        while (!kTextEof(f).Truthy()) {
            text += Text(kTextRead(f));
            if (Text(kTextReadln(f)).find('\n') != std::string::npos) text += '\n';
        }
        kTextClose(f);
        return text;
    }
    static void WriteFile(const char* name, const std::string& text) {
        const Value f = kTextOpenWrite(name);
        kTextWrite({f, text.c_str()});
        kTextClose(f);
    }
    ControllerWorld world{false};
};

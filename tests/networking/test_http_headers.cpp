// The header text of a request built from a ds_map, and an answer's headers parsed into one.
#include "BuiltinCalls.h"
#include "DsBuiltinTest.h"
#include "Function_DS.h"
#include "MemoryManager.h"
#include "Networking_HttpHeaders.h"

#include <string>

namespace {

// Builds request header text from a ds_map and parses reply headers back into one, with maps made
// and read through the built-ins while the Http functions get the bare index that IndexOf takes
// from the handle.
class HttpHeaders : public DsTest {
protected:
    static int32_t IndexOf(const Val& handle) { return Ref_Index(handle.v.i64); }
};

}  // namespace

TEST_F(HttpHeaders, HeaderTextIsBuiltAndParsedThroughMaps) {
    Val m = Call("ds_map_create");
    Call("ds_map_add", {m, Str("Content-Length"), Str("99")});
    struct Case {
        // A holder of 10 replaces the map's 99 in the line; -1 lets the 99 stand.
        int32_t holder;
        const char* line;
    } cases[] = {{10, "Content-Length: 10\r\n"}, {-1, "Content-Length: 99\r\n"}};
    for (const Case& c : cases) {
        // The call takes a pointer it can write through, so each case passes a copy.
        int32_t holder = c.holder;
        char* text = Http_BuildHeaderText(IndexOf(m), &holder, nullptr);
        EXPECT_STREQ(text, c.line);
        MemoryManager_Free(text);
    }
    // An empty value whose line carries a longer number still fits.
    Val empty = Call("ds_map_create");
    Call("ds_map_add", {empty, Str("content-length"), Str("")});
    Call("ds_map_add", {empty, Str("COOKIE"), Str("x=1")});
    int32_t holder = 123456789, cookie = 0;
    char* text = Http_BuildHeaderText(IndexOf(empty), &holder, &cookie);
    // Copied because the searches below run after the text is freed.
    std::string lines = text;
    MemoryManager_Free(text);
    // The upper-case key still sets the flag, and its line keeps that spelling.
    EXPECT_EQ(cookie, 1);
    EXPECT_EQ(holder, 0);
    EXPECT_NE(lines.find("content-length: 0\r\n"), std::string::npos);
    EXPECT_NE(lines.find("COOKIE: x=1\r\n"), std::string::npos);
    // No map has index 999: the result is an empty string, not null, and is still freed by the
    // caller.
    char* none = Http_BuildHeaderText(999, nullptr, nullptr);
    EXPECT_STREQ(none, "");
    MemoryManager_Free(none);

    Val response = Call("ds_map_create");
    char reply[] = "HTTP/1.1 200 OK\r\nServer: x\r\n\r\nSet: 1\r\nserver: y\r\nSet: 2\r\nnoseparator\n";
    Http_ParseHeadersIntoMap(IndexOf(response), reply);
    // Server, Set and server: keys differ by case, the blank line does not end parsing, and lines
    // without a colon add nothing.
    EXPECT_EQ(Number(Call("ds_map_size", {response})), 3);
    // The first of two equal names wins.
    EXPECT_EQ(Text(Call("ds_map_find_value", {response, Str("Set")})), "1");
}

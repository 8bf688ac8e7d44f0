/*
 * Exercises the error console that collects formatted text in one growing buffer, and the global
 * consoles that print. Each Output on the collecting console appends a piece and returns a pointer
 * to where that piece starts, which lets the tests check position and content together. The limits
 * are tested at their edges: buffer growth, the longest piece, and the shorter cut made by
 * Console_Output.
 */
#include "Console.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(ErrStreamConsole, StartsEmptyAndAppendsPieces) {
    TErrStreamConsole console;
    EXPECT_TRUE(console.Init());
    EXPECT_EQ(console.m_capacity, 102400u);
    EXPECT_STREQ(console.m_text, "");
    const char* a = console.Output("%c", 'a');
    const char* b = console.Output("%s", "b");
    // Comparing the two pointers works because nothing grew in between; a growth may move the
    // buffer and leave earlier pointers stale.
    EXPECT_EQ(b, a + 1);
    EXPECT_STREQ(console.m_text, "ab");
    EXPECT_EQ(console.Output("%d-%s", 7, "x"), console.m_text + 2);
    EXPECT_STREQ(console.m_text, "ab7-x");
}

TEST(ErrStreamConsole, EmptyFormatReturnsTheTerminator) {
    TErrStreamConsole console;
    console.Output("abc");
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-zero-length"
    const char* at = console.Output("");
#pragma GCC diagnostic pop
    EXPECT_EQ(at, console.m_text + 3);
    EXPECT_EQ(*at, '\0');
    EXPECT_STREQ(console.m_text, "abc");
}

namespace {
// Fills the console's text to exactly length bytes.
void FillTo(TErrStreamConsole& console, size_t length) {
    // Chunks of 10000 stay below the 16383-character limit of one piece, so used matches what was
    // really stored.
    std::string chunk(10000, 'f');
    size_t used = std::strlen(console.m_text);
    while (used < length) {
        size_t n = std::min(chunk.size(), length - used);
        console.Output("%.*s", static_cast<int>(n), chunk.c_str());
        used += n;
    }
}
}  // namespace

TEST(ErrStreamConsole, GrowsByThePieceAndOneThousandTwentyFour) {
    TErrStreamConsole grows;
    // 102395 + 3 + 2 is exactly 102400, and reaching the capacity is enough to grow: the new size
    // is 102400 + 3 + 1024 = 103427.
    FillTo(grows, 102400 - 3 - 2);  // length + 3 + 2 == capacity on the next write
    EXPECT_EQ(grows.m_capacity, 102400u);
    const char* at = grows.Output("xyz");
    EXPECT_EQ(grows.m_capacity, 102400u + 3 + 1024);
    EXPECT_STREQ(at, "xyz");
    EXPECT_EQ(std::strlen(grows.m_text), 102398u);

    TErrStreamConsole fits;
    FillTo(fits, 102400 - 3 - 3);  // one byte less: no growth
    fits.Output("xyz");
    EXPECT_EQ(fits.m_capacity, 102400u);
    EXPECT_EQ(std::strlen(fits.m_text), 102397u);
}

TEST(ErrStreamConsole, CutsAPieceAt16383Characters) {
    TErrStreamConsole console;
    std::string longText(20000, 'q');
    const char* at = console.Output("%s", longText.c_str());
    EXPECT_EQ(std::strlen(at), 16383u);
    // The next piece starts right after the cut one, giving 16383 + 1 characters.
    console.Output("!");
    EXPECT_EQ(std::strlen(console.m_text), 16384u);
}

TEST(Consoles, GlobalsAndTheirOutputs) {
    ASSERT_NE(g_DebugConsole, nullptr);
    ASSERT_NE(g_ErrorConsole, nullptr);
    ASSERT_NE(g_NullConsole, nullptr);
    EXPECT_TRUE(g_DebugConsole->Init());
    EXPECT_TRUE(g_NullConsole->Init());
    EXPECT_EQ(static_cast<TConsole*>(g_DebugConsole)->m_log, 1);
    EXPECT_EQ(static_cast<TConsole*>(g_ErrorConsole)->m_log, 0);

    testing::internal::CaptureStdout();
    g_ErrorConsole->Output("error %d\n", 5);
    // A null format prints a bare newline, the second one in the expected text.
    g_ErrorConsole->Output(nullptr);
    g_NullConsole->Output("never seen %d\n", 1);
    std::string longText(2000, 'w');
    Console_Output("%s", longText.c_str());
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "error 5\n\n" + std::string(1023, 'w'));
}

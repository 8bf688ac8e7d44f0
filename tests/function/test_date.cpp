// Date values with the time zone and locale pinned: UTC mode and the C locale.
#include "BuiltinCalls.h"
#include "Function_Date.h"

#include <clocale>
#include <cstdlib>
#include <ctime>

namespace {

// Keeps the results independent of the machine. The base SetUp runs first because it empties the
// function table that the date family is then added to.
class DateTest : public BuiltinTest {
protected:
    void SetUp() override {
        BuiltinTest::SetUp();
        setenv("TZ", "UTC", 1);
        // Makes the C library pick up the TZ value just set.
        tzset();
        std::setlocale(LC_ALL, "C");
        InitDateFunctions();
        Date_UseLocalTime = false;
    }
    void TearDown() override {
        // The flag is global, so it is put back for later tests; the TZ variable and the locale
        // stay as set.
        Date_UseLocalTime = true;
        BuiltinTest::TearDown();
    }
    static double Make(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
        return Number(Call("date_create_datetime", {Num(y), Num(mo), Num(d), Num(h), Num(mi), Num(s)}));
    }
    static double Get(const char* name, double value) { return Number(Call(name, {Num(value)})); }
};

TEST_F(DateTest, EpochCarriesTheHalfSecond) {
    double epoch = Make(1970, 1, 1);
    // Day 25569 is 1 January 1970 counted from 30 December 1899. Half a second adds 0.5 / 86400 of
    // a day, about 0.0000058.
    EXPECT_NEAR(epoch, 25569.0 + 0.5 / 86400, 1e-12);
    EXPECT_EQ(Get("date_get_second", epoch), 0);
    // Day 0 lies before 1970 and gives no usable date: the year reads as -1, yet the days in the
    // year still come out as 365.
    EXPECT_EQ(Get("date_get_year", 0), -1);
    EXPECT_EQ(Get("date_days_in_year", 0), 365);
}

TEST_F(DateTest, Validity) {
    struct Case {
        // Besides the calendar rules, dates before 1970 are rejected, and so is hour 24.
        int y, mo, d, h;
        double valid;
    } cases[] = {{2024, 2, 29, 0, 1}, {2023, 2, 29, 0, 0}, {1969, 12, 31, 23, 0}, {2000, 1, 1, 24, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(Number(Call("date_valid_datetime", {Num(c.y), Num(c.mo), Num(c.d), Num(c.h), Num(0), Num(0)})),
                  c.valid)
            << c.y << "-" << c.mo << "-" << c.d;
}

TEST_F(DateTest, FieldsOfTheYear) {
    // 2000 is divisible by 400 and is a leap year; 2100 is divisible by 100 only and is not.
    EXPECT_EQ(Get("date_days_in_year", Make(2000, 6, 1)), 366);
    EXPECT_EQ(Get("date_days_in_year", Make(2100, 6, 1)), 365);
    // The week is the day of the year divided by 7, rounded down: 6 gives 0, 7 gives 1 and 366
    // gives 52.
    EXPECT_EQ(Get("date_get_week", Make(2023, 1, 6)), 0);
    EXPECT_EQ(Get("date_get_week", Make(2023, 1, 7)), 1);
    EXPECT_EQ(Get("date_get_week", Make(2024, 12, 31)), 52);
    EXPECT_EQ(Get("date_get_day_of_year", Make(2023, 1, 1)), 1);
    EXPECT_EQ(Get("date_get_hour_of_year", Make(2023, 1, 1, 5, 30)), 5);
    EXPECT_EQ(Get("date_get_weekday", Make(2024, 1, 1)), 1);
}

TEST_F(DateTest, ArithmeticAndComparison) {
    // 31 February 2023 does not exist; the three days past the 28th carry over to 3 March.
    double next = Number(Call("date_inc_month", {Num(Make(2023, 1, 31)), Num(1)}));
    EXPECT_EQ(Get("date_get_month", next), 3);
    EXPECT_EQ(Get("date_get_day", next), 3);
    EXPECT_EQ(Number(Call("date_compare_date", {Num(Make(2023, 5, 5, 1)), Num(Make(2023, 5, 5, 22))})), 0);
    // Only the time of day counts, so 23:00 is later than 01:00 although its date is earlier.
    EXPECT_EQ(Number(Call("date_compare_time", {Num(Make(2023, 5, 5, 23)), Num(Make(2023, 5, 6, 1))})), 1);
    // The span is 365.25 days, one average year, which makes exactly 12 average months.
    EXPECT_NEAR(Number(Call("date_month_span", {Num(100), Num(465.25)})), 12, 1e-9);
    EXPECT_NEAR(Number(Call("date_year_span", {Num(100), Num(465.25)})), 1, 1e-9);
    EXPECT_EQ(Get("date_get_hour", Number(Call("date_date_of", {Num(Make(2023, 5, 5, 13))}))), 0);
}

TEST_F(DateTest, TextsInThePinnedLocale) {
    double v = Make(2023, 5, 6, 7, 8, 9);
    EXPECT_EQ(Text(Call("date_date_string", {Num(v)})), "05/06/23");
    EXPECT_EQ(Text(Call("date_time_string", {Num(v)})), "07:08:09");
    // A value that cannot be converted yields this fixed text instead of a formatted date.
    EXPECT_EQ(Text(Call("date_datetime_string", {Num(0)})), "invalid time");
}

TEST_F(DateTest, TimezoneSetting) {
    // The fixture's Date_UseLocalTime = false reads back as 1. Setting 0 changes that global
    // state, which TearDown resets.
    EXPECT_EQ(Number(Call("date_get_timezone")), 1);
    Call("date_set_timezone", {Num(0)});
    EXPECT_EQ(Number(Call("date_get_timezone")), 0);
}

}  // namespace

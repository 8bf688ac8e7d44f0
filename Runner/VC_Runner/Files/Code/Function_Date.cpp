// Date-time values: days since 30 December 1899 UTC with the time of day as fraction. The
// calendar work is the C library's; this file converts and applies the rules on top.
#include "Function_Date.h"

#include "Code_Args.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_String.h"

#include <cmath>
#include <ctime>

// Breakdown and Build both read this at the moment they run. A value taken apart under one setting
// and rebuilt under the other would shift by the local zone's offset from UTC.
bool Date_UseLocalTime = true;

namespace {

using Args = RValue*;
// Days from 30 December 1899 to 1 January 1970, so the value 25569.0 is second 0 of the C
// library's clock.
constexpr double kEpochDay = 25569.0;

// Seconds of a value; false when it cannot be represented.
bool ValueToSeconds(double value, time_t* out) {
    double s = (value - kEpochDay) * 86400.0;
    // Written as a negated range test so that NaN, which fails both comparisons, is rejected too.
    // The bound also keeps the cast to int64_t defined.
    if (!(s >= -9.0e15 && s <= 9.0e15)) return false;
    *out = static_cast<time_t>(static_cast<int64_t>(s));
    return true;
}

// The half second guards the way back, where ValueToSeconds truncates. Second 1 is stored as 1.5 /
// 86400 + 25569 and comes back as about 1.5, hence 1. Without it, rounding in the division could
// bring back 0.9999999, hence 0.
double SecondsToValue(time_t seconds) { return (static_cast<double>(seconds) + 0.5) / 86400.0 + kEpochDay; }

// The calendar fields of a value; values before 1970 and beyond the library's range fail.
bool Breakdown(double value, std::tm* out) {
    time_t s;
    if (!ValueToSeconds(value, &s) || s < 0) return false;
    // Both calls return null when the year does not fit the tm fields, which is the failure for
    // values far in the future.
    return (Date_UseLocalTime ? localtime_r(&s, out) : gmtime_r(&s, out)) != nullptr;
}

// Turns fields back into seconds, or -1 on failure. Both library calls also normalise fields that
// are out of range, and F_DateInc depends on this: month index 12 becomes January of the next
// year.
time_t Build(std::tm* fields) {
    // A negative flag makes mktime work out itself whether daylight saving applies. A flag kept
    // from Breakdown would be wrong once the date has moved into the other half of the year.
    fields->tm_isdst = -1;
    return Date_UseLocalTime ? mktime(fields) : timegm(fields);
}

// The Gregorian rule: 2000 and 2024 are leap years, 1900 is not.
bool IsLeap(int year) { return year % 4 == 0 && (year % 400 == 0 || year % 100 != 0); }

// month0 counts from 0 and must lie in 0-11, since it indexes the table unchecked. Callers test or
// bound the month first.
int DaysInMonth(int year, int month0) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month0 == 1 && IsLeap(year) ? 29 : kDays[month0];
}

// An argument beyond argc reads as 0, here and in ArgInt, so a short argument list is never read
// past its end.
double Arg(Args args, int argc, int n) { return n < argc ? Arg_GetReal(args, n) : 0.0; }
int32_t ArgInt(Args args, int argc, int n) { return n < argc ? Arg_GetInt32(args, n) : 0; }

void DateNumber(RValue& result, double d) { RValue_SetReal(&result, d); }

}  // namespace

// Adds the lengths of the whole months before month to the days already past in it. For 1 March
// 2024 at midnight that is 31 + 29 + 0 = 60 days, or 5184000 seconds. A negative year gives 0.
int64_t Date_SecondsIntoYear(int year, int month, int day, int hour, int minute, int second) {
    if (year < 0) return 0;
    int64_t days = day - 1;
    // The limit of 12 keeps the index inside the month table even when month is too large.
    for (int m = 0; m < month - 1 && m < 12; ++m) days += DaysInMonth(year, m);
    return days * 86400 + int64_t(hour) * 3600 + int64_t(minute) * 60 + second;
}

namespace {

void F_DateCurrent(RValue& result, QBObjectBase*, QBObjectBase*, int, Args) {
    DateNumber(result, SecondsToValue(std::time(nullptr)));
}

// Fields out of range are not refused but rolled over by Build: 31 April becomes 1 May.
// F_DateValid is the strict test.
void F_DateCreate(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    std::tm t{};
    int year = ArgInt(args, argc, 0);
    // tm_year counts from 1900, and any earlier year is raised to 1900.
    t.tm_year = year < 1900 ? 0 : year - 1900;
    t.tm_mon = ArgInt(args, argc, 1) - 1;
    t.tm_mday = ArgInt(args, argc, 2);
    t.tm_hour = ArgInt(args, argc, 3);
    t.tm_min = ArgInt(args, argc, 4);
    t.tm_sec = ArgInt(args, argc, 5);
    time_t s = Build(&t);
    // The library uses -1 for failure, but it is also the second just before 1970, so that one
    // moment is reported as well.
    if (s == static_cast<time_t>(-1)) {
        Error_Report("invalid date conversion - dates earlier than 1 Jan 1970 will be incorrect");
        DateNumber(result, 0);
        return;
    }
    DateNumber(result, SecondsToValue(s));
}

void F_DateValid(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    int y = ArgInt(args, argc, 0), mo = ArgInt(args, argc, 1), d = ArgInt(args, argc, 2);
    int h = ArgInt(args, argc, 3), mi = ArgInt(args, argc, 4), s = ArgInt(args, argc, 5);
    // The order matters: the month is checked before DaysInMonth uses it as an index, and && stops
    // at the first failed test.
    bool ok = y >= 1970 && mo >= 1 && mo <= 12 && d >= 1 && d <= DaysInMonth(y, mo - 1) && h >= 0 && h <= 23 &&
              mi >= 0 && mi <= 59 && s >= 0 && s <= 59;
    DateNumber(result, ok ? 1 : 0);
}

enum class Field { Year, Month, Week, Day, Hour, Minute, Second };

// Breaks the value down, adds to a single field and lets Build carry the overflow. One month after
// 31 January 2023 is 31 February, which becomes 3 March. A value that cannot be broken down gives
// -1.
template <Field F>
void F_DateInc(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    std::tm t;
    if (!Breakdown(Arg(args, argc, 0), &t)) {
        DateNumber(result, -1);
        return;
    }
    int amount = ArgInt(args, argc, 1);
    auto add = [amount](int& field, int scale) {
        // Computed in 64 bits and clamped before narrowing: 400000000 weeks is 2800000000 days,
        // which would overflow an int and is held at INT32_MAX.
        int64_t v = int64_t(field) + int64_t(amount) * scale;
        field = v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int>(v);
    };
    switch (F) {
        case Field::Year: add(t.tm_year, 1); break;
        case Field::Month: add(t.tm_mon, 1); break;
        case Field::Week: add(t.tm_mday, 7); break;
        // Steps the calendar, not elapsed time: in local time, a day added across a
        // daylight-saving change keeps the clock hour, although 23 or 25 hours pass.
        case Field::Day: add(t.tm_mday, 1); break;
        case Field::Hour: add(t.tm_hour, 1); break;
        case Field::Minute: add(t.tm_min, 1); break;
        case Field::Second: add(t.tm_sec, 1); break;
    }
    DateNumber(result, SecondsToValue(Build(&t)));
}

enum class Get { Year, Month, Week, Day, Hour, Minute, Second, Weekday, DayOfYear, HourOfYear, MinuteOfYear,
                 SecondOfYear, DaysInMonth, DaysInYear, LeapYear, IsToday, DateOf, TimeOf };

// One body for all the one-argument readers. G is fixed at compile time, so each registered name
// gets its own instance with its own failure value.
template <Get G>
void F_DateGet(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    // What an unusable value yields: 0 for the counts into the year, the month length and the
    // yes-or-no questions, 365 for the days in the year, and -1 for the rest.
    static constexpr double kFailure =
        G == Get::DayOfYear || G == Get::HourOfYear || G == Get::MinuteOfYear || G == Get::SecondOfYear ||
                G == Get::DaysInMonth || G == Get::LeapYear || G == Get::IsToday
            ? 0
        : G == Get::DaysInYear ? 365
                               : -1;
    std::tm t;
    if (!Breakdown(Arg(args, argc, 0), &t)) {
        DateNumber(result, kFailure);
        return;
    }
    int year = t.tm_year + 1900;
    auto intoYear = [&](int dayShift) {
        // The shift sets where counting starts. Day of year passes 1, so 1 January gives 1; the
        // hour, minute and second counts pass 0 and start from 0.
        return Date_SecondsIntoYear(year, t.tm_mon + 1, t.tm_mday + dayShift, t.tm_hour, t.tm_min, t.tm_sec);
    };
    double v = 0;
    switch (G) {
        case Get::Year: v = year; break;
        case Get::Month: v = t.tm_mon + 1; break;
        // Weeks count from 0 and are not tied to a weekday: 1 to 6 January give 0, 7 January gives
        // 1 and 31 December gives 52.
        case Get::Week: v = std::floor((t.tm_yday + 1) / 7.0); break;
        case Get::Day: v = t.tm_mday; break;
        case Get::Hour: v = t.tm_hour; break;
        case Get::Minute: v = t.tm_min; break;
        case Get::Second: v = t.tm_sec; break;
        // 0 is Sunday and 6 is Saturday.
        case Get::Weekday: v = t.tm_wday; break;
        case Get::DayOfYear: v = static_cast<double>(intoYear(1) / 86400); break;
        case Get::HourOfYear: v = static_cast<double>(intoYear(0) / 3600); break;
        case Get::MinuteOfYear: v = static_cast<double>(intoYear(0) / 60); break;
        case Get::SecondOfYear: v = static_cast<double>(intoYear(0)); break;
        case Get::DaysInMonth: v = DaysInMonth(year, t.tm_mon); break;
        case Get::DaysInYear: v = IsLeap(year) ? 366 : 365; break;
        case Get::LeapYear: v = IsLeap(year) ? 1 : 0; break;
        case Get::IsToday: {
            std::tm now;
            // The current time goes through the same Breakdown, so both sides are compared as days
            // of the same zone.
            v = Breakdown(SecondsToValue(std::time(nullptr)), &now) && now.tm_year == t.tm_year &&
                        now.tm_mon == t.tm_mon && now.tm_yday == t.tm_yday
                    ? 1
                    : 0;
            break;
        }
        case Get::DateOf:
            t.tm_hour = t.tm_min = t.tm_sec = 0;
            // Midnight of that day in the zone in use, plus the half second of SecondsToValue, so
            // the result is not a whole number even in UTC.
            v = SecondsToValue(Build(&t));
            break;
        case Get::TimeOf:
            // Keeps the clock time but moves it to 1 January 1970, a Thursday. The result is
            // therefore a full date value: in UTC, 06:00 gives about 25569.25, not 0.25.
            t.tm_year = 70;
            t.tm_mon = 0;
            t.tm_mday = 1;
            t.tm_wday = 4;
            t.tm_yday = 0;
            v = SecondsToValue(Build(&t));
            break;
    }
    DateNumber(result, v);
}

// Compares the raw numbers, so fractions of a second count. With NaN both tests fail and the
// result is -1.
void F_DateCompareDatetime(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    double a = Arg(args, argc, 0), b = Arg(args, argc, 1);
    DateNumber(result, a > b ? 1 : a == b ? 0 : -1);
}

int Sign(int64_t d) { return d > 0 ? 1 : d < 0 ? -1 : 0; }

// A value that cannot be broken down orders before every one that can; two such are equal.
template <bool Date>
void F_DateCompareFields(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    std::tm a, b;
    bool okA = Breakdown(Arg(args, argc, 0), &a), okB = Breakdown(Arg(args, argc, 1), &b);
    if (!okA || !okB) {
        DateNumber(result, okA == okB ? 0 : okA ? 1 : -1);
        return;
    }
    auto key = [](const std::tm& t) -> int64_t {
        // The time key is the seconds since midnight: 01:02:03 gives 3723.
        return Date ? int64_t(t.tm_year) * 366 + t.tm_mon * 31 + t.tm_mday : (t.tm_hour * 60 + t.tm_min) * 60 + t.tm_sec;
    };
    DateNumber(result, Sign(key(a) - key(b)));
}

// Num / Den is the number of units in one day: 24 / 1 for hours, 1 / 7 for weeks. A difference of
// 1.5 days gives 36 hours, whichever argument is later.
template <int Num, int Den>
void F_DateSpan(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    double d = std::fabs(Arg(args, argc, 0) - Arg(args, argc, 1));
    // The cast comes before the division because 1 / 7 in integers would be 0.
    DateNumber(result, d * (static_cast<double>(Num) / Den));
}

void F_DateMonthSpan(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    // Uses an average month of 365.25 / 12 = 30.4375 days, so 30 days give about 0.986 and
    // calendar months rarely give whole numbers.
    DateNumber(result, std::fabs(Arg(args, argc, 0) - Arg(args, argc, 1)) * (12.0 / 365.25));
}
void F_DateYearSpan(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    DateNumber(result, std::fabs(Arg(args, argc, 0) - Arg(args, argc, 1)) * (1.0 / 365.25));
}

template <char Conversion>
void F_DateString(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    std::tm t;
    char text[256];
    static constexpr char kFormat[] = {'%', Conversion, '\0'};
    // strftime returns 0 when the text does not fit the buffer, whose content is then unspecified
    // and must not be used.
    if (!Breakdown(Arg(args, argc, 0), &t) || std::strftime(text, sizeof text, kFormat, &t) == 0) {
        RValue_SetString(&result, "invalid time");
        return;
    }
    RValue_SetString(&result, text);
}

void F_DateGetTimezone(RValue& result, QBObjectBase*, QBObjectBase*, int, Args) {
    DateNumber(result, Date_UseLocalTime ? 0 : 1);
}

void F_DateSetTimezone(RValue& result, QBObjectBase*, QBObjectBase*, int argc, Args args) {
    // 0 selects local time and any other number UTC. The getter reports just 0 or 1.
    Date_UseLocalTime = ArgInt(args, argc, 0) == 0;
    DateNumber(result, 0);
}

}  // namespace

// The number after each callback is how many arguments that built-in reads. The template arguments
// tie a script name to its variant, so a new reader needs a Get entry, its case and its failure
// value.
void InitDateFunctions() {
    Function_Add("date_current_datetime", F_DateCurrent, 0, false);
    Function_Add("date_create_datetime", F_DateCreate, 6, false);
    Function_Add("date_valid_datetime", F_DateValid, 6, false);
    Function_Add("date_inc_year", F_DateInc<Field::Year>, 2, false);
    Function_Add("date_inc_month", F_DateInc<Field::Month>, 2, false);
    Function_Add("date_inc_week", F_DateInc<Field::Week>, 2, false);
    Function_Add("date_inc_day", F_DateInc<Field::Day>, 2, false);
    Function_Add("date_inc_hour", F_DateInc<Field::Hour>, 2, false);
    Function_Add("date_inc_minute", F_DateInc<Field::Minute>, 2, false);
    Function_Add("date_inc_second", F_DateInc<Field::Second>, 2, false);
    Function_Add("date_get_year", F_DateGet<Get::Year>, 1, false);
    Function_Add("date_get_month", F_DateGet<Get::Month>, 1, false);
    Function_Add("date_get_week", F_DateGet<Get::Week>, 1, false);
    Function_Add("date_get_day", F_DateGet<Get::Day>, 1, false);
    Function_Add("date_get_hour", F_DateGet<Get::Hour>, 1, false);
    Function_Add("date_get_minute", F_DateGet<Get::Minute>, 1, false);
    Function_Add("date_get_second", F_DateGet<Get::Second>, 1, false);
    Function_Add("date_get_weekday", F_DateGet<Get::Weekday>, 1, false);
    Function_Add("date_get_day_of_year", F_DateGet<Get::DayOfYear>, 1, false);
    Function_Add("date_get_hour_of_year", F_DateGet<Get::HourOfYear>, 1, false);
    Function_Add("date_get_minute_of_year", F_DateGet<Get::MinuteOfYear>, 1, false);
    Function_Add("date_get_second_of_year", F_DateGet<Get::SecondOfYear>, 1, false);
    Function_Add("date_year_span", F_DateYearSpan, 2, false);
    Function_Add("date_month_span", F_DateMonthSpan, 2, false);
    // The five fixed-length units share F_DateSpan through their ratio per day; months and years
    // use averages and have functions of their own.
    Function_Add("date_week_span", F_DateSpan<1, 7>, 2, false);
    Function_Add("date_day_span", F_DateSpan<1, 1>, 2, false);
    Function_Add("date_hour_span", F_DateSpan<24, 1>, 2, false);
    Function_Add("date_minute_span", F_DateSpan<1440, 1>, 2, false);
    Function_Add("date_second_span", F_DateSpan<86400, 1>, 2, false);
    Function_Add("date_compare_datetime", F_DateCompareDatetime, 2, false);
    Function_Add("date_compare_date", F_DateCompareFields<true>, 2, false);
    Function_Add("date_compare_time", F_DateCompareFields<false>, 2, false);
    Function_Add("date_date_of", F_DateGet<Get::DateOf>, 1, false);
    Function_Add("date_time_of", F_DateGet<Get::TimeOf>, 1, false);
    Function_Add("date_datetime_string", F_DateString<'c'>, 1, false);
    Function_Add("date_date_string", F_DateString<'x'>, 1, false);
    Function_Add("date_time_string", F_DateString<'X'>, 1, false);
    Function_Add("date_days_in_month", F_DateGet<Get::DaysInMonth>, 1, false);
    Function_Add("date_days_in_year", F_DateGet<Get::DaysInYear>, 1, false);
    Function_Add("date_leap_year", F_DateGet<Get::LeapYear>, 1, false);
    Function_Add("date_is_today", F_DateGet<Get::IsToday>, 1, false);
    Function_Add("date_set_timezone", F_DateSetTimezone, 1, false);
    Function_Add("date_get_timezone", F_DateGetTimezone, 0, false);
}

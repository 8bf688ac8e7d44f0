// The date built-ins: date-time values are days since 30 December 1899 UTC.
#pragma once

#include <cstdint>

// Set: values are broken into local time; clear: into UTC.
extern bool Date_UseLocalTime;

// Seconds from 1 January 00:00:00 of year to the given moment (month 1-12, day 1-31).
int64_t Date_SecondsIntoYear(int year, int month, int day, int hour, int minute, int second);

void InitDateFunctions();

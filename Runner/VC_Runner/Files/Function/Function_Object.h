// The object built-ins (read and change object records, the defaults of instances made later)
// and the alarm built-ins of self.
#pragma once

// object_* go to the resource family, alarm_get and alarm_set to the miscellaneous family.
void InitFunctions_Object();
void InitFunctions_Alarm();

#include <ctime>

// The current calendar time (whole seconds), in local time unless the date built-ins were
// switched to UTC.
void Date_NowBrokenDown(std::tm* out);
void Date_SetUseLocalTime(bool local);

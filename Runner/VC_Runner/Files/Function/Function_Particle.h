// The particle built-ins (types, systems, particles, emitters, the info structs and the
// built-in effects) and the delayed-call and tempo built-ins.
#pragma once

// Registers the particle family, then call_later, call_cancel and the tempo conversions.
void InitFunctions_Particle();

// 60 / bpm, and positive infinity for anything not above 0.
double Time_BpmToSeconds(double bpm);
// 60 / seconds per beat, and positive infinity for anything not above 0.
double Time_SecondsToBpm(double seconds);

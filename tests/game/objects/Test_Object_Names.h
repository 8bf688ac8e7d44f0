// The variables only the tests' objects name (their probes' fields and counters), listed as the
// game's libraries list theirs, but out of the game's list: the shipped game never names them.
// Include it before Facade.h.
#pragma once

#include "Facade.h"

// The contact tests' player and projectile: hurts and bounces counted; the score pop-up stand-in:
// the step it was asked to pay.
TXL_DEFINE_VARIABLE(hurts)
TXL_DEFINE_VARIABLE(bounces)
TXL_DEFINE_VARIABLE(paystep)
// The block probe: its hit reactions, and the ready and alarm 0 the last one saw.
TXL_DEFINE_VARIABLE(probe_hits)
TXL_DEFINE_VARIABLE(probe_ready)
TXL_DEFINE_VARIABLE(probe_alarm)
// The tween user-event probe.
TXL_DEFINE_VARIABLE(probe_value)
TXL_DEFINE_VARIABLE(probe_runs)
TXL_DEFINE_VARIABLE(probe_asked)
// The rich-text drawing probe.
TXL_DEFINE_VARIABLE(rtp_text)
TXL_DEFINE_VARIABLE(rtp_id)
TXL_DEFINE_VARIABLE(rtp_typist)
TXL_DEFINE_VARIABLE(rtp_draws)
TXL_DEFINE_VARIABLE(rtp_result)
// The rich-text heads-up display fixture.
TXL_DEFINE_VARIABLE(hud_font)
TXL_DEFINE_VARIABLE(hud_shake)
// The player tests' block: the bumps from below it took.
TXL_DEFINE_VARIABLE(bumps)
// The scripted players' puppet player: the exit globals it was made under.
TXL_DEFINE_VARIABLE(sp_postchange)
TXL_DEFINE_VARIABLE(sp_exit_id)
// The level controller's stand-ins: a muncher's grey form, the fades a controller was asked for.
TXL_DEFINE_VARIABLE(lc_grey)
TXL_DEFINE_VARIABLE(lc_fades)
// The bloom overlay's stand-in: the lighting controller's calls of its user event 1.
// The boss parent's test bosses: the hurts and defeats they took, the hit points and stomp they saw.
TXL_DEFINE_VARIABLE(hurtsseen)
TXL_DEFINE_VARIABLE(defeats)
TXL_DEFINE_VARIABLE(hpseen)
TXL_DEFINE_VARIABLE(stompseen)

// Names of the actor physics and the enemy base: the physics parent's state and probes, the belt
// objects' inputs, and the scripts they call.
// The actor's state and its contact probes of the step.
TXL_DEFINE_VARIABLE(slope)
TXL_DEFINE_VARIABLE(hitcombo)
TXL_DEFINE_VARIABLE(strength)
TXL_DEFINE_VARIABLE(bouncy)
TXL_DEFINE_VARIABLE(t)
TXL_DEFINE_VARIABLE(l)
// Escalators: the carry per step and the segment's own slope.
TXL_DEFINE_VARIABLE(add)
TXL_DEFINE_VARIABLE(myslope)
// Built-ins.
TXL_DEFINE_BUILTIN(collision_line)
TXL_DEFINE_BUILTIN(collision_point)
TXL_DEFINE_BUILTIN(object_get_parent)
TXL_DEFINE_BUILTIN(event_inherited)
// Scripts.
TXL_DECLARE_SCRIPT(player_inslope)
// The enemy protocol.
TXL_DEFINE_VARIABLE(vulnerable)
TXL_DEFINE_VARIABLE(stomp)
TXL_DEFINE_VARIABLE(edible)
TXL_DEFINE_VARIABLE(xscale)
TXL_DEFINE_VARIABLE(enemyturn)
TXL_DEFINE_VARIABLE(deathsprite)
TXL_DEFINE_VARIABLE(stompsprite)
TXL_DEFINE_VARIABLE(imdead)
// The level controller's G-switch.
TXL_DEFINE_VARIABLE(gswitchon)
// The corpse's drawn turn, and the player's slide that a kill reads.
TXL_DEFINE_VARIABLE(angle)
TXL_DEFINE_VARIABLE(sliding)
// The player's state that its contact with an enemy reads.
TXL_DEFINE_VARIABLE(invulnerable)
TXL_DEFINE_VARIABLE(jumpstyle)
// Stand-ins' records: the score step a pop-up was asked to pay, the player's hurts and bounces.
TXL_DEFINE_VARIABLE(paystep)
TXL_DEFINE_VARIABLE(hurts)
TXL_DEFINE_VARIABLE(bounces)
// The pop-up's place in its batch, the multi-segment death's segments, and what a respawn hands on.
TXL_DEFINE_VARIABLE(handicap)
TXL_DEFINE_VARIABLE(count)
TXL_DEFINE_VARIABLE(spd)
TXL_DEFINE_VARIABLE(xmin)
TXL_DEFINE_VARIABLE(xmax)
TXL_DEFINE_VARIABLE(charge)
TXL_DEFINE_VARIABLE(activated)
TXL_DEFINE_VARIABLE(canthrow)
TXL_DEFINE_BUILTIN(instance_number)

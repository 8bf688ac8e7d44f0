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
// Carried objects: the carry state, the facing the draw reads, and what a follower is handed.
TXL_DEFINE_VARIABLE(held)
TXL_DEFINE_VARIABLE(harmplayer)
TXL_DEFINE_VARIABLE(dir)
TXL_DEFINE_VARIABLE(follow)
TXL_DEFINE_VARIABLE(inwall)
TXL_DEFINE_VARIABLE(carried)
TXL_DEFINE_VARIABLE(myitem)
TXL_DEFINE_VARIABLE(myframe)
// The player's state that carrying reads.
TXL_DEFINE_VARIABLE(holding)
TXL_DEFINE_VARIABLE(turnnow)
TXL_DEFINE_VARIABLE(control_enable)
TXL_DEFINE_VARIABLE(crouch)
TXL_DEFINE_VARIABLE(offset)
// The frozen copy an ice hit makes, and a bubble's content.
TXL_DEFINE_VARIABLE(imiced)
TXL_DEFINE_VARIABLE(sprout)
TXL_DEFINE_BUILTIN(instance_nearest)
TXL_DEFINE_BUILTIN(motion_set)
TXL_DEFINE_BUILTIN(texture_set_stage)
TXL_DEFINE_BUILTIN(draw_surface_ext)
TXL_DEFINE_BUILTIN(shader_get_sampler_index)
TXL_DECLARE_SCRIPT(can_hold)
TXL_DECLARE_SCRIPT(shard_create)

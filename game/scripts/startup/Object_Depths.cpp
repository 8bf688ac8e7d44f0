// The object depth table: the default depth of each of the game's objects, by name. Objects
// carry no depth of their own; instance_create reads this table through object_get_depth.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Facade.h"

namespace {

// One line of the depth table. Name and depth sit together so that a row can be added, moved or
// removed without two lists falling out of step; the script below splits them again into two
// global arrays that share the row number. The row number has no meaning beyond that pairing: an
// object's real index is looked up by name at run time.
struct DepthRow {
    // The lookup key, handed unchanged to asset_get_index, so it must be spelled exactly as the
    // asset is. It has to name an object, since the index found is used as an object index. No
    // prefix is assumed: most rows start with obj_, but zer_adir and dov_ezero do not. It points
    // at a string literal, which lives as long as the program, so nothing has to free it.
    const char* name;
    // The engine draws a lower depth in front of a higher one: obj_pause at -15 covers obj_hud at
    // -10, which covers obj_player at 8. Both signs occur, and the values run from -100 up to
    // 1000000 (obj_levelcontrol, obj_mapmanager), so a 16-bit field would be too narrow.
    int32_t depth;
};

// In the table's own order, which is not the object index order.
constexpr DepthRow kRows[] = {
    {"obj_player", 8}, {"obj_player_warp", 11}, {"obj_light", 0}, {"obj_light_npc", 0}, {"obj_light_static", 0}, {"obj_light_disco", 0}, {"obj_lightparent", 0}, {"obj_lightcontrol", -9}, {"obj_checkpoint", 8}, {"obj_checkpoint_tape", 0},
    {"obj_goal_gate", 11}, {"obj_orb", 8}, {"obj_keyhole", 9}, {"obj_rainmaker", -7}, {"obj_snowmaker", 0}, {"obj_tilehider", -7}, {"obj_autoscroll", 0}, {"obj_bganimator", 0}, {"obj_levelcontrol", 1000000}, {"obj_guessblock_manager", 0},
    {"obj_tilemanager", -2}, {"obj_tilemanager_fall", -2}, {"obj_tilesolid", 0}, {"obj_tilesemisolid", 0}, {"obj_tilehurt", 0}, {"obj_solid", -1}, {"obj_semisolid", -1}, {"obj_climb", 10}, {"obj_climb_net", 10}, {"obj_swim", 10},
    {"obj_ceiling_slope_r", -1}, {"obj_ceiling_slope_l", -1}, {"obj_ceiling_slope_steep_r", -1}, {"obj_ceiling_slope_steep_l", -1}, {"obj_slope_r", -1}, {"obj_slope_l", -1}, {"obj_slope_wide_r", -1}, {"obj_slope_wide_l", -1}, {"obj_slope_steep_r", -1}, {"obj_slope_steep_l", -1},
    {"obj_slope_steeper_r", -1}, {"obj_slope_steeper_l", -1}, {"obj_slope_trunk_r", -1}, {"obj_slope_trunk_l", -1}, {"obj_slippery", -1}, {"obj_slippery_slope_r", -1}, {"obj_slippery_slope_l", -1}, {"obj_slippery_slope_steep_r", -1}, {"obj_slippery_slope_steep_l", -1}, {"obj_hurtblock", -1},
    {"obj_hurtblock_lethal", -1}, {"obj_block_tavro", 8}, {"obj_block_oskel", 8}, {"obj_block_bramb", 8}, {"obj_block_selva", 8}, {"obj_area_big_y", 0}, {"obj_area_big_g", 0}, {"obj_area_big_r", 0}, {"obj_area_big_b", 0}, {"obj_area_y", 0},
    {"obj_area_g", 0}, {"obj_area_r", 0}, {"obj_area_b", 0}, {"obj_qblock_big", 8}, {"obj_qblock_hidden", 8}, {"obj_qblock", 8}, {"obj_qblock_winged", -1}, {"obj_emptyblock", 8}, {"obj_brick_big", 8}, {"obj_brick_flip_big", 8},
    {"obj_brick", 8}, {"obj_brick_flip", 8}, {"obj_brick_throw", 8}, {"obj_brick_fragile", 8}, {"obj_brick_crystal", 8}, {"obj_brick_stone", 8}, {"obj_msgblock", 8}, {"obj_noteblock", 8}, {"obj_noteblock_hidden", 8}, {"obj_noteblock_diagonal_r", 8},
    {"obj_noteblock_diagonal_l", 8}, {"obj_quaverblock", 8}, {"obj_playerblock", 8}, {"obj_woodblock", 8}, {"obj_yblock", 8}, {"obj_iceblock", 9}, {"obj_iceblock_coin", 9}, {"obj_iceblock_muncher", 9}, {"obj_viewblock", 8}, {"obj_powblock", 0},
    {"obj_lightblock", 8}, {"obj_lightblock_disco", 8}, {"obj_onoffblock", 8}, {"obj_onoffplatform_red", 8}, {"obj_onoffplatform_blue", 8}, {"obj_starblock", 8}, {"obj_conveyor", 8}, {"obj_escalator_r", -1}, {"obj_escalator_l", -1}, {"obj_escalator_down_r", -1},
    {"obj_escalator_down_l", -1}, {"obj_escalator_joint", 9}, {"obj_track_dia_r_on", 10}, {"obj_track_dia_r_off", 10}, {"obj_track_dia_l_on", 10}, {"obj_track_dia_l_off", 10}, {"obj_track_modifier", -2}, {"obj_track_limit", 10}, {"obj_track_h", 10}, {"obj_track_v", 10},
    {"obj_track_dia_r", 10}, {"obj_track_dia_l", 10}, {"obj_track_circle", 10}, {"obj_track_circle_2x", 10}, {"obj_platform", -1}, {"obj_platform_path", -1}, {"obj_platform_falling", -1}, {"obj_platform_pulley", -1}, {"obj_platform_seesaw", -1}, {"obj_platform_island", -1},
    {"obj_platform_crate", -1}, {"obj_platform_ferris", 12}, {"obj_platform_fendro", -1}, {"obj_platform_track", -1}, {"obj_platform_track_blue", -1}, {"obj_platform_accordion_h", -1}, {"obj_platform_accordion_v", -1}, {"obj_platform_accordion_hv", -1}, {"obj_platform_slope_r", -1}, {"obj_platform_slope_l", -1},
    {"obj_platform_timed", -1}, {"obj_movingpipe", 10}, {"obj_movingrope", -1}, {"obj_movingsaw", -1}, {"obj_movingseesaw", -1}, {"obj_skullraft", 10}, {"obj_dudor", -1}, {"obj_dudor_triple", -1}, {"obj_dudor_red", -1}, {"obj_dudor_red_triple", -1},
    {"obj_dudor_ice", -1}, {"obj_dudor_ice_triple", -1}, {"obj_boltlift", -1}, {"obj_blocktrain", -1}, {"obj_qswitch", -2}, {"obj_gswitch", -2}, {"obj_trampoline", -2}, {"obj_trampoline_timed", -2}, {"obj_powblock_blue", -2}, {"obj_pblock_on", 8},
    {"obj_pblock_off", 8}, {"obj_walltrampoline", -2}, {"obj_walltriangle_r", 9}, {"obj_walltriangle_l", 9}, {"obj_glowblock", -1}, {"obj_crate", -2}, {"obj_spikeblock", 8}, {"obj_spikeblock_g", 8}, {"obj_spikeblock_red", 8}, {"obj_spikeblock_blue", 8},
    {"obj_beepblock_red", 8}, {"obj_beepblock_blue", 8}, {"obj_boostpanel", 9}, {"obj_bombblock", 9}, {"obj_deathblock", 9}, {"obj_floodblock", 8}, {"obj_floodblock_reset", 8}, {"obj_icicle", 8}, {"obj_icicle_static", -1}, {"obj_detonator", -2},
    {"obj_beanstalk_vine", 12}, {"obj_nimbokcloud", -2}, {"obj_bumper", 0}, {"obj_key", -1}, {"obj_coin", 8}, {"obj_coin_p", 8}, {"obj_coin_5", 8}, {"obj_coin_10", 8}, {"obj_coin_ace", 8}, {"obj_coin_outline", 8},
    {"obj_mushroom", -2}, {"obj_fireflower", -2}, {"obj_feather", -2}, {"obj_star", -2}, {"obj_1up", -2}, {"obj_1up_h1", -1}, {"obj_1up_h2", -1}, {"obj_1up_h3", -1}, {"obj_1up_h4", -1}, {"obj_poison", -2},
    {"obj_watermelon_fire", -2}, {"obj_watermelon_bomb", -2}, {"obj_3upmoon", 8}, {"obj_twister", -1}, {"obj_mushlet_hefty", -1}, {"obj_mushlet_big", -1}, {"obj_mushlet", -1}, {"obj_paramushlet", -1}, {"obj_roundlet", -1}, {"obj_roundlet_parachute", -1},
    {"obj_pararoundlet", -1}, {"obj_roundlet_red", -1}, {"obj_mushbud", -1}, {"obj_supermushlet", -1}, {"obj_trolloomba", -1}, {"obj_bigturtek", -1}, {"obj_bigparaturtek", -1}, {"obj_bigparaturtek_super", -1}, {"obj_bigparaturtek_fly", -1}, {"obj_bigbeachturtek", -1},
    {"obj_classicturtek", -1}, {"obj_classicparaturtek", -1}, {"obj_classicparaturtek_fly", -1}, {"obj_turtek", -1}, {"obj_paraturtek", -1}, {"obj_paraturtek_super", -1}, {"obj_paraturtek_fly", -1}, {"obj_beachturtek", -1}, {"obj_bigturtek_red", -1}, {"obj_bigbeachturtek_red", -1},
    {"obj_classicturtek_red", -1}, {"obj_classicparaturtek_red", -1}, {"obj_classicparaturtek_red_hor", -1}, {"obj_turtek_red", -1}, {"obj_paraturtek_red", -1}, {"obj_paraturtek_red_hor", -1}, {"obj_beachturtek_red", -1}, {"obj_superturtek", -1}, {"obj_turtek_blue", -1}, {"obj_paraturtek_blue", -1},
    {"obj_beachturtek_blue", -1}, {"obj_turtek_yellow", -1}, {"obj_paraturtek_yellow", -1}, {"obj_paraturtek_yellow_wave", -2}, {"obj_beachturtek_yellow", -1}, {"obj_shell", -2}, {"obj_shell_kamikaze", -1}, {"obj_hammerkin", -1}, {"obj_boomerangbro", -1}, {"obj_firebro", -1},
    {"obj_sledgebro", -1}, {"obj_afhb", -1}, {"obj_sumobro", -1}, {"obj_rex", -1}, {"obj_rex_red", -1}, {"obj_charginchuck", -1}, {"obj_clappinchuck", -1}, {"obj_confusedchuck", -1}, {"obj_bouncinchuck", -1}, {"obj_digginchuck", -1},
    {"obj_passinchuck", -1}, {"obj_splittinchuck", -1}, {"obj_whistlinchuck", -1}, {"obj_dinotorch", -1}, {"obj_dinorhino", -1}, {"obj_spike", -1}, {"obj_buzzybeetle", -1}, {"obj_buzzybeetle_ceiling", -1}, {"obj_spiny", -1}, {"obj_spiny_alt", -1},
    {"obj_spiny_ceiling", -1}, {"obj_piranhacus", -2}, {"obj_longpiranhacus", -2}, {"obj_piranhaplant", -2}, {"obj_piranhaplant_long", -2}, {"obj_piranhaplant_long_down", -2}, {"obj_fireplant", -2}, {"obj_fireplant_long", -2}, {"obj_fireplant_long_down", -2}, {"obj_jumpplant", -2},
    {"obj_puffspit", -1}, {"obj_puffspit_pipe", -1}, {"obj_spiketop", -1}, {"obj_spiketop_blue", -1}, {"obj_swoop", -1}, {"obj_blargg", 10}, {"obj_busterbeetle", -1}, {"obj_nokobombette", -1}, {"obj_nokobombette_ceiling", -1}, {"obj_finnip", -1},
    {"obj_finnip_v", -1}, {"obj_blurp", -1}, {"obj_ripvanfish", -1}, {"obj_porchupuffer", -1}, {"obj_urchin", -1}, {"obj_urchin_wall", -1}, {"obj_torpedobox", 9}, {"obj_blooper", -1}, {"obj_hurlcrab", -1}, {"obj_nimbok", -2},
    {"obj_nimbokgreen", -2}, {"obj_fishingnimbok", -2}, {"obj_monty", -1}, {"obj_monty_chase", -1}, {"obj_monty_dig", 8}, {"obj_megamole", -1}, {"obj_anttrooper", -1}, {"obj_volcanolotus", -1}, {"obj_craterlotus", -1}, {"obj_fuzzy", -1},
    {"obj_fuzzy_wall", -1}, {"obj_crawlix", -1}, {"obj_crawlix_long", -1}, {"obj_firesnake", -1}, {"obj_pokey", -1}, {"obj_drybones", -2}, {"obj_drybones_throw", -2}, {"obj_bonybeetle", -2}, {"obj_mechaturtek", -1}, {"obj_blastaturtek", -1},
    {"obj_zappaturtek", -1}, {"obj_skewer", 9}, {"obj_skewer_down", 9}, {"obj_skewer_left", 9}, {"obj_skewer_right", 9}, {"obj_grinder", 10}, {"obj_grinder_line", -1}, {"obj_firebar", 9}, {"obj_rotodisc", 0}, {"obj_rotodisc_flower", 0},
    {"obj_ballnchain", 0}, {"obj_lavabob", 10}, {"obj_lavabob_diagonal", -2}, {"obj_thwimp", -2}, {"obj_thwimp_alt", -1}, {"obj_slabbo", -1}, {"obj_slabbo_left", -1}, {"obj_slabbo_right", -1}, {"obj_slabbo_mega", -1}, {"obj_slabbo_roll", -1},
    {"obj_magiturtek", -2}, {"obj_netturtek", -1}, {"obj_netturtek_red", -1}, {"obj_netturtek_blue", -1}, {"obj_netturtek_yellow", -1}, {"obj_fallingspike", -1}, {"obj_hopnik", -1}, {"obj_boo", -2}, {"obj_booblock", -2}, {"obj_boostream", 0},
    {"obj_boostretch", -2}, {"obj_boostretch_ceiling", -2}, {"obj_booring", -2}, {"obj_bigboo", -2}, {"obj_fishinboo", -2}, {"obj_eerie", -2}, {"obj_eerie_wave", -2}, {"obj_slimebubble", -1}, {"obj_ghostfloor", 8}, {"obj_blaster", 9},
    {"obj_blaster_missile", 9}, {"obj_blaster_banzai", 9}, {"obj_blaster_bullseye", 9}, {"obj_fusebo", -1}, {"obj_fusebo_cannon", -1}, {"obj_fusebo_parachute", -1}, {"obj_cannon", 9}, {"obj_cannon_red", 9}, {"obj_cannon_bomb", 9}, {"obj_cannon_quad", 9},
    {"obj_cannon_side", 9}, {"obj_rengine", -2}, {"obj_rengine_alt", -2}, {"obj_rockywrench", -1}, {"obj_rockywrench_infinite", 0}, {"obj_generator_roundlet", 20}, {"obj_generator_fusebo", 20}, {"obj_mushlet_the_terrible", -2}, {"obj_walrus", -1}, {"obj_grayrus", -1},
    {"obj_chainchomp", 10}, {"obj_enemybubble", 0}, {"obj_mapmanager", 1000000}, {"obj_mapplayer", -2}, {"obj_node", 9}, {"obj_path_h", 9}, {"obj_path_v", 9}, {"obj_path_dia_r", 9}, {"obj_path_dia_l", 9}, {"obj_path_dia2_r", 9},
    {"obj_path_dia2_l", 9}, {"obj_path_dia3_r", 9}, {"obj_path_dia3_l", 9}, {"obj_path_dia4_r", 9}, {"obj_path_dia4_l", 9}, {"obj_path_point_l", 0}, {"obj_path_point_r", 0}, {"obj_path_point_u", 0}, {"obj_path_point_d", 0}, {"obj_path_corner_ul", 9},
    {"obj_path_corner_ur", 9}, {"obj_path_corner_dr", 9}, {"obj_path_corner_dl", 9}, {"obj_path_bridge_h", 9}, {"obj_path_bridge_v", 9}, {"obj_path_ladder", 0}, {"obj_levelpipe", 8}, {"obj_levelpalace_y", 8}, {"obj_levelpalace_g", 8}, {"obj_levelpalace_r", 8},
    {"obj_levelpalace_b", 8}, {"obj_levelpanel", 8}, {"obj_levelpanel_castle", 8}, {"obj_mapboo", -1}, {"obj_mapnimbok", -6}, {"obj_mappiranha", -1}, {"obj_modifier", 0}, {"obj_modifier_novisible", 0}, {"obj_lavamask", -10}, {"obj_lavamask_slope_r", -10},
    {"obj_lavamask_slope_l", -10}, {"obj_lavamask_slope_sr", -10}, {"obj_lavamask_slope_sl", -10}, {"obj_lava", -6}, {"obj_lava_tides", 0}, {"obj_choco_tides", 0}, {"obj_poison_tides", 0}, {"obj_water", 15}, {"obj_water_cave", 15}, {"obj_water_tides", 0},
    {"obj_waterfall", 16}, {"obj_muncher", 8}, {"obj_seaweed", 12}, {"obj_propeller", 15}, {"obj_modifier_brick", -1}, {"obj_modifier_brick_flip", -1}, {"obj_modifier_egg", -1}, {"obj_modifier_egg_r", -1}, {"obj_modifier_egg_y", -1}, {"obj_modifier_egg_b", -1},
    {"obj_modifier_egg_rainbow", -1}, {"obj_modifier_shroom", -1}, {"obj_modifier_fireflower", -1}, {"obj_modifier_fireflower_alt", -1}, {"obj_modifier_feather", -1}, {"obj_modifier_feather_alt", -1}, {"obj_modifier_star", -1}, {"obj_modifier_1up", -1}, {"obj_modifier_poison", -1}, {"obj_modifier_watermelon_fire", -1},
    {"obj_modifier_watermelon_bomb", -1}, {"obj_modifier_coin_star", -1}, {"obj_modifier_coin_multi", -1}, {"obj_modifier_coin_multi_shroom", -1}, {"obj_modifier_coin_snake", -1}, {"obj_modifier_belt_right", -1}, {"obj_modifier_belt_right_fast", -1}, {"obj_modifier_belt_left", -1}, {"obj_modifier_belt_left_fast", -1}, {"obj_modifier_qswitch", -1},
    {"obj_modifier_gswitch", -1}, {"obj_modifier_trampoline", -1}, {"obj_modifier_powblock", -1}, {"obj_modifier_detonator", -1}, {"obj_modifier_beanstalk", -1}, {"obj_modifier_key", -1}, {"obj_soundparent", 0}, {"obj_sound_oink_b", -6}, {"obj_sound_oink", -1}, {"obj_door", 9},
    {"obj_door_s", 9}, {"obj_door_p", 9}, {"obj_door_boss", 9}, {"obj_warptop_branch", -2}, {"obj_warpbottom_branch", -2}, {"obj_warpleft_branch", -2}, {"obj_warpright_branch", -2}, {"obj_warptop", -2}, {"obj_warpbottom", -2}, {"obj_warpleft", -2},
    {"obj_warpright", -2}, {"obj_warpnode", -4}, {"obj_warpparent", 0}, {"obj_followme", 0}, {"obj_playerparent", -5}, {"obj_holdparent", -1}, {"obj_holdparent_enemy", -1}, {"obj_enemyparent", -1}, {"obj_deactenemyparent", -1}, {"obj_bossparent", -1},
    {"obj_solidenemyparent", 0}, {"obj_killparent", 0}, {"obj_physicsparent", -1}, {"obj_powerupparent", -1}, {"obj_projectileparent", 0}, {"obj_slopeparent", 0}, {"obj_slopeparent_move", 0}, {"obj_slopeparent_ceiling", -1}, {"obj_solid_moving", 0}, {"obj_semisolid_moving", 0},
    {"obj_conveyorparent", 8}, {"obj_escalatorparent", 0}, {"obj_blockparent", 8}, {"obj_modparent", -1}, {"obj_trackparent", 0}, {"obj_pathparent", 0}, {"obj_collisionparent", 0}, {"obj_effectsparent", 0}, {"obj_particleparent", 0}, {"obj_iceparent", -1},
    {"obj_deactivateparent", 0}, {"obj_removeme", 0}, {"obj_tavro", -5}, {"obj_oskel", -5}, {"zer_adir", -5}, {"dov_ezero", -5}, {"obj_cape", -4}, {"obj_cape_fly", -5}, {"obj_player_transform", -5}, {"obj_player_dead", -5},
    {"obj_player_clear", -6}, {"obj_player_door", -5}, {"obj_player_fortress", -5}, {"obj_player_wallrunning", -5}, {"obj_spinner", -5}, {"obj_boundary_top", -6}, {"obj_boundary_bottom", -6}, {"obj_boundary_left", -6}, {"obj_boundary_right", -6}, {"obj_qblock_scatter", 8},
    {"obj_brick_flip_b", 8}, {"obj_brick_throw_th", -2}, {"obj_beanstalk", 10}, {"obj_blockcoin", -2}, {"obj_coinsnake", 10}, {"obj_guessblock", 8}, {"obj_egg", 10}, {"obj_egg_hatch", -2}, {"obj_fendro", -5}, {"obj_fendro_fire", -2},
    {"obj_fendro_bomb", -2}, {"obj_stomp", 0}, {"obj_tongue", -3}, {"obj_feather_sprout", 10}, {"obj_fireball", -2}, {"obj_invincibility", -5}, {"obj_powerup_sprout", 10}, {"obj_powerup_swap", 9}, {"obj_reserveitem", -9}, {"obj_goal_fade", -4},
    {"obj_goal_curtain", -11}, {"obj_checkpoint_front", -6}, {"obj_goal_tape", -1}, {"obj_goal_gate_front", -6}, {"obj_platform_pulley_right", -1}, {"obj_platform_pulley_rope", 12}, {"obj_platform_ferris_chain", 13}, {"obj_platform_ferris_platform", -1}, {"obj_accordion_block", -1}, {"obj_dudor_ticker", -1},
    {"obj_engine_rope", 0}, {"obj_engine_blade", 0}, {"obj_boltlift_fall", -1}, {"obj_boltlift_top", -2}, {"obj_blocktrain_front", -1}, {"obj_blocktrain_back", -1}, {"obj_blocktrain_middle", 0}, {"obj_blocktrain_killer", 0}, {"obj_powblock_active", -2}, {"obj_powblock_killer", 0},
    {"obj_icicle_shard", 0}, {"obj_nimbokcloud_front", -6}, {"obj_coin_alt", 0}, {"obj_coin_silver", 0}, {"obj_coinchange", 0}, {"obj_explosion", 0}, {"obj_explosion_stars", -6}, {"obj_twister_bubble", -6}, {"obj_enemy_dead", -5}, {"obj_enemy_multidead", 0},
    {"obj_enemy_stomped", -5}, {"obj_enemy_score", -7}, {"obj_enemy_tick", 0}, {"obj_roundlet_held", -2}, {"obj_hammerkin_hammer", -4}, {"obj_boomerangbro_boomerang", -4}, {"obj_firebro_fireball", -2}, {"obj_afhb_rider", -1}, {"obj_sumobro_flame", -2}, {"obj_sumobro_lightning", -2},
    {"obj_football", -1}, {"obj_mudball", -1}, {"obj_baseball", -1}, {"obj_dinotorch_flame", -2}, {"obj_spike_ball", -2}, {"obj_spiny_thrown", -1}, {"obj_spiny_green", -1}, {"obj_plantfire", 11}, {"obj_plantfire2", 13}, {"obj_puffspit_ball", -2},
    {"obj_puffspit_bubble", -1}, {"obj_blargg_jump", 10}, {"obj_busterpickup", -1}, {"obj_torpedoted", -2}, {"obj_hurlcrab_rock", -2}, {"obj_nimbokbait", 0}, {"obj_monty_jump", -1}, {"obj_lotusball", -2}, {"obj_lotusball_homing", -2}, {"obj_crawlix_body", 0},
    {"obj_firesnake_trail", 0}, {"obj_pokey_dead", -5}, {"obj_crumblebones", -2}, {"obj_drybones_bone", -4}, {"obj_blastaturtek_bullet", -2}, {"obj_zappaturtek_beam", -2}, {"obj_zappaturtek_beameff", -3}, {"obj_zappaturtek_laser", -2}, {"obj_mechaturtek_held", -2}, {"obj_mechaturtek_debris", -5},
    {"obj_skewerparent", 0}, {"obj_skewertrunk", -1}, {"obj_skewertrunk_down", -1}, {"obj_skewertrunk_left", -1}, {"obj_skewertrunk_right", -1}, {"obj_firebar_ball", -2}, {"obj_rotodisc_disc", -2}, {"obj_rotodisc_flower_disc", -2}, {"obj_rotodisc_trail", -1}, {"obj_ballnchain_ball", -2},
    {"obj_ballnchain_chain", -1}, {"obj_magic", -1}, {"obj_boo_trail", -1}, {"obj_booring_boo", -3}, {"obj_bulletshot", 10}, {"obj_missilebill", 10}, {"obj_banzaibill", 10}, {"obj_bullseyebanzai", 10}, {"obj_fusebo_held", -2}, {"obj_cannon_ball", -2},
    {"obj_rockywrench_wrench", -2}, {"obj_shell_kicked", -2}, {"obj_chomp", -1}, {"obj_chomp_chain", 0}, {"obj_enemybubble_respawn", 0}, {"obj_mapcloud", -6}, {"obj_mapopener", -2}, {"obj_light_lava_top", 0}, {"obj_light_lava_bottom", 0}, {"obj_ring", -6},
    {"obj_ring_pow", -6}, {"obj_light_rengine", 0}, {"obj_light_disco_gen", 0}, {"obj_score", -6}, {"obj_score_goal", -10}, {"obj_shard", -6}, {"obj_shard_switch", 0}, {"obj_blob", 0}, {"obj_bubble", -6}, {"obj_bubble_h", -6},
    {"obj_cloud", 0}, {"obj_note", -6}, {"obj_rain", -6}, {"obj_shellthump", -6}, {"obj_smoke", -6}, {"obj_smoke_water", -6}, {"obj_snow", -6}, {"obj_sparkle", -6}, {"obj_spinsmoke", -6}, {"obj_spinstar", -5},
    {"obj_spinthump", -6}, {"obj_castledoor", 16}, {"obj_castledoor_black", 20}, {"obj_dialog", -11}, {"obj_message", -11}, {"obj_credits", -7}, {"obj_title_menu_key", -6}, {"obj_title", -6}, {"obj_title_player", -5}, {"obj_audio_loop_sound", 0},
    {"obj_fish", -7}, {"obj_hud", -10}, {"obj_hud_map", -10}, {"obj_pause", -15}, {"obj_blockbumper", 0}, {"obj_lightningsheet", 100000}, {"obj_npc", -1}, {"obj_nofendro_cutscene", 0}, {"obj_controller", -99}, {"obj_tavrostart", -100},
    {"obj_gameover", 10}, {"obj_palaceswitch", 9}, {"obj_bonusblock_center", 8}, {"obj_bonusblock", 7}, {"obj_up", -2}, {"obj_down", -2}, {"obj_left", -2}, {"obj_right", -2}, {"obj_endmarker", -2},
};
// Counted from the array itself, so both fill loops follow the table when rows change. The
// division works because kRows is a true array here; on a pointer it would give a wrong count. The
// cast makes the count signed, to match the loop counters and the line arithmetic below.
constexpr int32_t kRowCount = int32_t(sizeof kRows / sizeof kRows[0]);
// Adding or dropping a row stops the build until this number is changed too, which is the moment
// to look at the reported line numbers as well. With 689 rows the depth block covers 8 to 696 and
// the name block 699 to 1387, clear of the fixed 1391 that follows. At 692 rows the depth block
// would reach 699 and run into the names. Only the count is checked: a misspelled name or a
// repeated row still compiles.
static_assert(kRowCount == 689);

// Where each block of rows stands in the script, for error reports.
constexpr int32_t kDepthLine = 8, kNameLine = 699;

}  // namespace

// Fills __objectDepths and __objectNames row by row in table order, then makes __objectID2Depth
// anew: the depth of each row whose name names an asset, at that asset's index (elements no row
// reaches read 0). A name that names nothing is skipped without a word. Runs again in full when
// called again.
TXL_SCRIPT(__global_object_depths) {
    // Nothing in this script creates the array first: it relies on element assignment to make it
    // and to extend it. Counting up from 0 means each write lands on an existing element or
    // directly after the last one, so no gaps form. On a repeat call the same elements are
    // overwritten in place.
    for (int32_t i = 0; i < kRowCount; ++i) {
        // The reported line moves with the row, so an error here tells which row was being stored:
        // subtract 8 from it. Row 10, obj_goal_gate, reports 18 and stores 11 in element 10.
        L(kDepthLine + i); G[v::__objectDepths][i] = kRows[i].depth;
    }
    // This loop must cover the same rows in the same order as the one above, because element i of
    // the names is later matched with element i of the depths. It also has to finish before the
    // lookup loop, which takes its length from the depths alone and reads a name at every one of
    // those positions.
    for (int32_t i = 0; i < kRowCount; ++i) {
        // Here the row is the reported line less 699: obj_goal_gate, row 10, reports 709. The C
        // string from the table becomes a script value in the global array, the form in which the
        // lookup reads it back.
        L(kNameLine + i); G[v::__objectNames][i] = kRows[i].name;
    }
    // The length is taken from the global array and not from kRowCount, and read once, since the
    // loop below changes neither source array. If the array was unset before the first call it is
    // 689, and a second call leaves it at 689 because the fill overwrites and does not append.
    L(1391); Value length = bi::array_length_1d(G[v::__objectDepths]);
    // A new empty array replaces the old one, so no depth from an earlier run survives at an index
    // that no row reaches this time. Until the loop ends the table is only partly filled, so
    // nothing may read depths from it in between. Start-up keeps to this by running the script in
    // body 0, before any instance can be created.
    L(1392); G[v::__objectID2Depth] = bi::array_create(0);
    // The counter is a script value like the length and the array positions it is used with. An
    // empty depth array would give length 0 and no passes, leaving the new table empty. The line
    // mark before the loop is set once and not per pass; the marks inside the body take over from
    // there.
    L(1393); for (Value i = 0; i < length; ++i) {
        // The table is not in object index order, so the row number cannot stand in for the index
        // and the name has to be resolved. Asking at run time also means that objects may be
        // renumbered without touching the rows, as long as their names stay the same.
        L(1394); Value index = bi::asset_get_index(G[v::__objectNames][i]);
                 // asset_get_index answers -1 for an unknown name, and without this test that -1
                 // would be used as an array position below. The comparison includes 0 because 0
                 // is a valid index, belonging to the first asset of its kind.
                 if (!(index >= 0)) continue;
        // Moves the depth from its row position to the object's index. Rows arrive out of index
        // order, so a write may land past the end, and the array then grows to fit. If obj_player,
        // row 0, resolved to index 5, element 5 would become 8 and elements 0 to 4 would read 0
        // until their own rows came. The final length follows the highest index found, not the row
        // count. Should two rows resolve to one index, the later row wins. A 0 read from here does
        // not show whether an object is listed, as obj_light is listed with depth 0.
        L(1396); G[v::__objectID2Depth][index] = G[v::__objectDepths][i];
    }
    // The result is left in the three globals, so the return value carries nothing, and global
    // body 0 ignores it. Names that were skipped are not counted or reported to the caller either.
    return Value();
}
TXL_SCRIPT_ASSET(__global_object_depths, __global_object_depths)

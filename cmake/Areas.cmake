# The area table: every library of the project, its layer and the areas it may use (link and
# include). What an area may use, it may use through them too. Checked at configure time by
# cmake/AreaCheck.cmake; a new library, program or benchmark needs a line here.
#
# The direction is always game -> engine -> platform. Where the engine has to reach game code it
# goes through the registry of compiled functions, never through an include.
#
# The engine's layers, lowest first; an area may use its own layer and those below, never one
# above (the check refuses the table line, the link and the include):
#   platform  the platform services, the needs tables, the façade's ABI header
#   host      the operating system, the window system's device and the audio device
#   core      values, scripts and the core built-ins, the data structures, switches and timing,
#             the device API
#   data      the game file's loader, buffers, tags, languages, backgrounds
#   world     objects and instances, collisions, variables, rooms, the state of a run
#   media     drawing (textures, surfaces, cameras), the window, sprites, animation, fonts,
#             shaders, particles, sound
#   systems   networking and asynchronous requests, video playback, paths, physics, timelines, the
#             debugger, the room draw and the instance draw beneath it
#   library   the built-in families
#   loop      the frame loop
#   shell     the runner's shell: start-up, wiring, the window's messages
# Above the engine: the game (the façade and game code), then the program's entry, which hands the
# shell the game's compiled code, then the tools and the tests.

tolvane_area_layers(platform host core data world media systems library loop shell game program tools tests)

# ---- Platform and host -------------------------------------------------------------------
# The runtime's binary contract as game code sees it (its one header, Code_ABI.h): beneath
# everything, since the runtime's script error derives from the error game code catches.
tolvane_area_rule(code_abi        LAYER platform FOLDERS Runner/VC_Runner/Files/Code/ABI)
tolvane_area_rule(platform        LAYER platform FOLDERS Runner/VC_Runner/Platform)
# The one PNG encoder, beneath every image the engine or the data file writer puts out.
tolvane_area_rule(png_encode      LAYER platform FOLDERS Runner/VC_Runner/Platform/PngEncode)
tolvane_area_rule(host_system     LAYER host     FOLDERS Runner/VC_Runner/Host/System   USES platform)
tolvane_area_rule(host_graphics   LAYER host     FOLDERS Runner/VC_Runner/Host/Graphics)
tolvane_area_rule(host_audio      LAYER host     FOLDERS Runner/VC_Runner/Host/Audio)

# ---- Engine ------------------------------------------------------------------------------
# The core: values, strings, the collector, scripts and the core built-ins, one library.
tolvane_area_rule(runtime         LAYER core     FOLDERS Runner/VC_Runner/Files/Code  USES code_abi platform)
tolvane_area_rule(buffer          LAYER data  FOLDERS Runner/VC_Runner/Files/Buffer     USES function_ds runtime io platform)
# The drawing primitives: images, textures, surfaces and their target stack, the pass's view.
# They know no rooms, views or instances: what places the views above them answers the surface
# stack (Surface_ViewHooks).
tolvane_area_rule(graphics        LAYER media  FOLDERS Runner/VC_Runner/Files/Graphics
  USES runtime buffer io graphics_api support_win32 platform png_encode)
# Cameras and views stand on rooms, instances, the device matrices and the surface stack, whose
# kept views they place and which forgets a camera destroyed.
tolvane_area_rule(camera          LAYER media  FOLDERS Runner/VC_Runner/Files/Camera
  USES graphics room object runtime buffer graphics_api platform)
tolvane_area_rule(graphics_api    LAYER core  FOLDERS Runner/VC_Runner/Files/Graphics_API USES platform host_graphics png_encode)
# Command-line switches and frame timing.
tolvane_area_rule(run             LAYER core  FOLDERS Runner/VC_Runner/Files/Run        USES host_system platform)
# The game data file loader; the shell hands it the switches it needs.
tolvane_area_rule(io              LAYER data  FOLDERS Runner/VC_Runner/Files/IO         USES runtime run host_system platform)
tolvane_area_rule(io_events       LAYER systems  FOLDERS Runner/VC_Runner/Files/IO_Events  USES io object networking function_ds runtime host_system platform)
tolvane_area_rule(collision       LAYER world  FOLDERS Runner/VC_Runner/Files/Object/Collision USES runtime platform)
tolvane_area_rule(object          LAYER world  FOLDERS Runner/VC_Runner/Files/Object     USES runtime buffer io platform)
tolvane_area_rule(object_collision LAYER world USES object collision)
tolvane_area_rule(variable        LAYER world  FOLDERS Runner/VC_Runner/Files/Variable   USES object runtime buffer platform)
# Subsystems the frame loop calls into; some are still stubs.
tolvane_area_rule(room            LAYER world  FOLDERS Runner/VC_Runner/Files/Room       USES object object_collision io background buffer runtime platform)
tolvane_area_rule(background      LAYER data  FOLDERS Runner/VC_Runner/Files/Background USES io runtime platform)
tolvane_area_rule(sprite          LAYER media  FOLDERS Runner/VC_Runner/Files/Sprite     USES io object graphics animation runtime platform)
tolvane_area_rule(animation       LAYER media  FOLDERS Runner/VC_Runner/Files/Animation  USES io graphics graphics_api runtime platform)
tolvane_area_rule(font            LAYER media  FOLDERS Runner/VC_Runner/Files/Font       USES shader sprite graphics graphics_api io runtime platform)
tolvane_area_rule(shader          LAYER media  FOLDERS Runner/VC_Runner/Files/Shader
  USES room sprite graphics graphics_api buffer io run runtime platform)
tolvane_area_rule(particle        LAYER media  FOLDERS Runner/VC_Runner/Files/Particle   USES runtime platform room graphics graphics_api sprite io)
# The audio layer (objects, mixer, output devices) with the buses and effects beneath the sound system.
tolvane_area_rule(sound_layer     LAYER media
  FOLDERS Runner/VC_Runner/Files/Sound/AudioLayer Runner/VC_Runner/Files/Sound/Effects USES host_audio platform)
tolvane_area_rule(sound           LAYER media  FOLDERS Runner/VC_Runner/Files/Sound      USES sound_layer io runtime platform)
# An instance's draw (its Draw event, else its sprite), beneath the room draw and sequences.
tolvane_area_rule(instancedraw    LAYER systems  FOLDERS Runner/VC_Runner/Files/InstanceDraw
  USES sprite object graphics runtime platform)
tolvane_area_rule(timeline        LAYER systems  FOLDERS Runner/VC_Runner/Files/TimeLine   USES instancedraw room sprite sound particle font graphics graphics_api function_ds networking runtime platform)
tolvane_area_rule(path            LAYER systems  FOLDERS Runner/VC_Runner/Files/Path       USES object graphics graphics_api io runtime platform)
tolvane_area_rule(motion          LAYER library  FOLDERS Runner/VC_Runner/Files/Motion     USES path function_move function_ds object object_collision graphics graphics_api io runtime platform)
tolvane_area_rule(physics         LAYER systems  FOLDERS Runner/VC_Runner/Files/Physics    USES room object object_collision path variable run io buffer function_ds sprite graphics graphics_api runtime platform)
tolvane_area_rule(networking      LAYER systems  FOLDERS Runner/VC_Runner/Files/Networking USES function_ds runtime platform io)
# The video player: its built-ins, registered in the platform family's order, and its step
# update, which the wiring hands the step.
tolvane_area_rule(video           LAYER systems  FOLDERS Runner/VC_Runner/Files/Video
  USES sound buffer graphics graphics_api networking function_ds io runstate run runtime host_system platform)
tolvane_area_rule(debug           LAYER systems  FOLDERS Runner/VC_Runner/Files/Debug      USES runtime platform tags graphics graphics_api sprite io sound_layer)
# The room draw stands above what it draws; graphics keeps the drawing beneath it.
tolvane_area_rule(roomdraw        LAYER systems  FOLDERS Runner/VC_Runner/Files/RoomDraw
  USES instancedraw camera graphics sprite shader particle timeline debug runstate room object background io runtime support_win32
       graphics_api platform)
tolvane_area_rule(extension       LAYER library  FOLDERS Runner/VC_Runner/Files/Extension
  USES function_library function_ds buffer networking io run host_system runtime platform)
tolvane_area_rule(tags            LAYER data  FOLDERS Runner/VC_Runner/Files/Tags       USES runtime io platform)
tolvane_area_rule(language        LAYER data  FOLDERS Runner/VC_Runner/Files/Language   USES runtime io platform)
tolvane_area_rule(function_ds     LAYER core  FOLDERS Runner/VC_Runner/Files/Function_DS USES runtime platform)
tolvane_area_rule(function_library LAYER library FOLDERS Runner/VC_Runner/Files/Function USES function_ds room runtime graphics graphics_api debug platform)
# The window, its messages and the program's support services.
tolvane_area_rule(support_win32   LAYER media  FOLDERS Runner/VC_Runner/Files/Support/Win32 USES run io graphics_api host_system platform)
# The state of a run the frame loop and the built-ins share (clock, rooms, step, game state).
tolvane_area_rule(runstate        LAYER world    FOLDERS Runner/VC_Runner/Files/RunState USES room object run runtime platform)
# The frame loop, the step and room switching.
tolvane_area_rule(runloop         LAYER loop     FOLDERS Runner/VC_Runner/Files/RunLoop
  USES roomdraw runstate run io io_events object object_collision room variable background sprite animation camera graphics graphics_api font shader
       particle sound timeline path physics networking debug buffer function_library support_win32 extension
       host_system platform)
tolvane_area_rule(function_move   LAYER library  USES runtime object)
tolvane_area_rule(function_platform LAYER library USES runtime function_ds function_vertex support_win32 networking video runstate graphics_api buffer io host_system platform)
tolvane_area_rule(function_instance LAYER library USES runtime object object_collision runstate)
tolvane_area_rule(function_collision LAYER library USES function_instance object_collision)
tolvane_area_rule(variable_builtin LAYER library USES variable object runstate function_instance camera graphics roomdraw support_win32)
tolvane_area_rule(function_vertex LAYER library USES runtime graphics_api graphics buffer)
tolvane_area_rule(function_buffer LAYER library USES buffer networking io runtime platform)
tolvane_area_rule(function_surface LAYER library USES function_buffer buffer runtime camera graphics graphics_api)
tolvane_area_rule(function_graphics LAYER library USES runtime sprite graphics object room background graphics_api tags debug platform)
tolvane_area_rule(function_particle LAYER library USES particle timeline room sprite runtime)
tolvane_area_rule(function_sprite LAYER library USES runtime sprite graphics graphics_api io platform)
tolvane_area_rule(function_file   LAYER library USES function_buffer buffer function_ds support_win32 io run runtime platform networking)
tolvane_area_rule(function_secure LAYER library USES function_ds buffer io runtime platform)
tolvane_area_rule(function_font   LAYER library USES runtime font variable_builtin)
tolvane_area_rule(function_audio_buffers LAYER library USES sound buffer networking function_ds io runtime platform)
tolvane_area_rule(function_audio  LAYER library USES function_audio_buffers sound function_ds debug runtime)
tolvane_area_rule(function_skeleton LAYER library USES runtime function_ds sprite animation object graphics graphics_api runstate platform)
tolvane_area_rule(function_graphics_registration LAYER library
  USES function_platform function_graphics function_font function_surface function_skeleton path debug runtime)

# ---- Shell -------------------------------------------------------------------------------
tolvane_area_rule(win32           LAYER shell    FOLDERS Runner/VC_Runner/Win32
  USES runloop variable variable_builtin collision object_collision function_collision function_move
       function_instance function_vertex function_buffer function_surface function_graphics function_file function_secure function_platform function_font function_particle function_sprite function_skeleton function_graphics_registration function_audio function_audio_buffers function_ds debug networking video runtime object run io room camera background sprite motion tags language host_system platform)

# ---- Game --------------------------------------------------------------------------------
tolvane_area_rule(facade          LAYER game     FOLDERS game/facade  USES code_abi object runtime io variable camera graphics sprite function_ds function_collision)
# The tests' objects are game code the game never links (tests/game/objects): listed before the
# game, whose target names they share.
tolvane_area_rule(test_objects    LAYER tests    FOLDERS tests/game/objects
  TARGETS tolvane_test_objects tolvane_game_tests tolvane_game_tests_.* tolvane_test_objects_names tolvane_game_tolvane_test_objects_names
  USES game facade)
# Game code sees the façade only, not the engine beneath it; the program links it whole (tolvane_game).
tolvane_area_rule(game            LAYER game     FOLDERS game/scripts game/objects game/rooms
  TARGETS tolvane_game tolvane_game_.* USES facade code_abi DIRECT)

# The program's entry: the shell around a game's compiled code (its programs are built by
# tolvane_program, for the game and for tests' games).
tolvane_area_rule(program         LAYER program  FOLDERS Runner/VC_Runner/Program  TARGETS Tolvane  USES game win32)

# Extension libraries a game loads by name: they link no engine library.
tolvane_area_rule(ext_vidmode     LAYER game     FOLDERS extensions/vidmode  TARGETS vidmode)
tolvane_area_rule(ext_fmodtxs     LAYER game     FOLDERS extensions/fmodtxs  TARGETS fmodtxs)
tolvane_area_rule(ext_window_command LAYER game  FOLDERS extensions/window_command_hook  TARGETS window_command_hook)
tolvane_area_rule(ext_test        LAYER tests    TARGETS exttest)

# ---- Tools and test support --------------------------------------------------------------
tolvane_area_rule(datafile_writer LAYER tools    FOLDERS tools/datafile  USES png_encode)
# Its command-line front end, which lists a file's chunks through the loader's own walk.
tolvane_area_rule(datawriter      LAYER tools    TARGETS tolvane-datawriter  USES datafile_writer io)
# The game's asset table and the program that writes the game's data file from it.
tolvane_area_rule(gametable       LAYER tools    FOLDERS tools/gamedata  TARGETS tolvane_gametable tolvane_gamedata_ogg tolvane-gamedata
  USES datafile_writer game facade)
# The game's recorded paths, and the program that writes them out for the shipped build's training.
tolvane_area_rule(recordings      LAYER tools    FOLDERS tools/recordings tools/training  TARGETS tolvane_recordings tolvane-training
  USES io)
# The software rasteriser's fence race in a plain EGL program, built only when asked for.
tolvane_area_rule(rasteriser_race LAYER tools    FOLDERS tools/rasteriser_race  TARGETS rasteriser-fence-race)
tolvane_area_rule(testworld       LAYER tests    FOLDERS tests/support  TARGETS tolvane_testworld tolvane_test_standins tolvane_test_clips
  USES facade win32 function_instance datafile_writer)
# The game's data files booted by the test world, for the game's tests.
tolvane_area_rule(gameworld       LAYER tests    FOLDERS tests/game  TARGETS tolvane_gameworld  USES testworld game test_objects)
# The game's programs around the tests' objects too: the data file writer of the test worlds and
# the program that plays them by hand. Each compiles its program's entry, which is checked as
# that program's.
tolvane_area_rule(testdata        LAYER tests    TARGETS tolvane-testdata  USES gametable test_objects)
tolvane_area_rule(testgame        LAYER tests    TARGETS tolvane-testgame  USES program test_objects)

# ---- Benchmarks --------------------------------------------------------------------------
# Each folder of benchmark programs (tolvane_bench, which asks for a line here), using what its
# programs link and what they build on besides: the game world's header (the level and room soak
# benchmarks), the test world's observed runtime (the timeline's), the allocation counter and the
# benchmark objects of other folders (the façade's).
tolvane_area_rule(bench_animation LAYER tests FOLDERS bench/animation TARGETS skeleton_bench
  USES animation datafile_writer win32)
tolvane_area_rule(bench_buffer    LAYER tests FOLDERS bench/buffer TARGETS buffer_bench USES buffer)
tolvane_area_rule(bench_code      LAYER tests FOLDERS bench/code TARGETS code_bench USES runtime datafile_writer win32)
tolvane_area_rule(bench_collision LAYER tests FOLDERS bench/collision
  TARGETS collision_bench place_free_bench crowded_room_bench USES collision testworld function_collision)
tolvane_area_rule(bench_facade    LAYER tests FOLDERS bench/facade TARGETS facade_bench
  USES facade win32 datafile_writer bench_function bench_object)
tolvane_area_rule(bench_file      LAYER tests FOLDERS bench/file TARGETS file_bench USES function_file win32)
tolvane_area_rule(bench_function  LAYER tests FOLDERS bench/function TARGETS function_bench ds_bench json_bench
  USES runtime win32 function_ds)
tolvane_area_rule(bench_gamedata  LAYER tests FOLDERS bench/gamedata TARGETS gamedata_bench
  USES io object room camera sprite)
tolvane_area_rule(bench_graphics  LAYER tests FOLDERS bench/graphics
  TARGETS graphics_bench graphics_draw_bench surface_bench text_bench texture_load_bench vertex_buffer_bench
  surface_camera_bench USES graphics roomdraw sprite graphics_api host_graphics background io datafile_writer win32
  font camera)
tolvane_area_rule(bench_graphics_api LAYER tests FOLDERS bench/graphics_api
  TARGETS graphics_api_bench window_frame_bench rasteriser_bench USES graphics_api host_graphics win32 testworld)
tolvane_area_rule(bench_io        LAYER tests FOLDERS bench/io TARGETS io_bench loader_bench
  USES io datafile_writer win32)
tolvane_area_rule(bench_launchers LAYER tests FOLDERS bench/launchers TARGETS launchers_bench USES gameworld)
tolvane_area_rule(bench_level     LAYER tests FOLDERS bench/level TARGETS level_bench
  USES testworld gameworld game recordings)
tolvane_area_rule(bench_lighting  LAYER tests FOLDERS bench/lighting TARGETS lighting_bench USES gameworld)
tolvane_area_rule(bench_motion    LAYER tests FOLDERS bench/motion TARGETS mp_grid_bench USES motion path)
tolvane_area_rule(bench_object    LAYER tests FOLDERS bench/object TARGETS object_bench event_bench
  USES object datafile_writer win32 testworld variable)
tolvane_area_rule(bench_particle  LAYER tests FOLDERS bench/particle TARGETS particle_bench
  USES particle graphics graphics_api host_graphics win32)
tolvane_area_rule(bench_physics   LAYER tests FOLDERS bench/physics TARGETS physics_bench USES physics object win32)
tolvane_area_rule(bench_platform  LAYER tests FOLDERS bench/platform TARGETS platform_bench USES platform)
tolvane_area_rule(bench_player    LAYER tests FOLDERS bench/player TARGETS player_bench USES gameworld)
tolvane_area_rule(bench_richtext  LAYER tests FOLDERS bench/richtext TARGETS richtext_bench richtext_draw_bench
  USES gameworld)
tolvane_area_rule(bench_room      LAYER tests FOLDERS bench/room
  TARGETS room_bench tilemap_bench room_start_bench room_soak_bench USES room win32 background io datafile_writer
  testworld gameworld game recordings)
tolvane_area_rule(bench_run       LAYER tests FOLDERS bench/run TARGETS run_bench framerate_bench empty_frame_bench
  USES win32 testworld)
tolvane_area_rule(bench_shell     LAYER tests FOLDERS bench/shell TARGETS shell_bench USES run)
tolvane_area_rule(bench_sound     LAYER tests FOLDERS bench/sound
  TARGETS sound_bench sound_system_bench sound_capture_bench USES sound_layer platform sound datafile_writer io)
tolvane_area_rule(bench_sprite    LAYER tests FOLDERS bench/sprite TARGETS sprite_bench nineslice_bench
  USES sprite datafile_writer)
tolvane_area_rule(bench_terrain   LAYER tests FOLDERS bench/terrain TARGETS terrain_bench USES gameworld)
tolvane_area_rule(bench_timeline  LAYER tests FOLDERS bench/timeline TARGETS timeline_bench
  USES timeline variable win32 testworld)
tolvane_area_rule(bench_walkers   LAYER tests FOLDERS bench/walkers TARGETS walkers_bench USES gameworld)
tolvane_area_rule(bench_windblown LAYER tests FOLDERS bench/windblown TARGETS windblown_bench
  USES gameworld graphics_api)

// Background music and ambience. Two roads, chosen by the global `work`: true, the sound
// extension streams them on its channels `channel` (music) and `achannel` (ambience); anything
// else, the engine's own streamed sounds. Every track is opened once, up front.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Facade.h"

namespace {
struct Track {
    txl::VariableName* global;
    const char* file;
    double loopStart, loopEnd;  // sample frames at 44,100 Hz; both -1: no loop points
    bool engine;                // the engine road opens it (tracker modules it cannot)
};
constexpr double kNone = -1;

const Track kMusic[] = {
    {&v::sound_title, "s_menu.ogg", 2339605, 3445505, true},
    {&v::sound_title_alt, "s_menu_alt.ogg", kNone, kNone, true},
    {&v::sound_map, "s_map.xm", kNone, kNone, false},
    {&v::sound_sky, "s_sky3.ogg", 2948526, 13637484, true},
    {&v::sound_under, "s_underground.mod", kNone, kNone, false},
    {&v::sound_euro, "s_athletic2.mod", kNone, kNone, false},
    {&v::sound_underwater, "s_underwater.xm", kNone, kNone, false},
    {&v::sound_m1, "s_mus1.ogg", kNone, kNone, true},
    {&v::sound_castle, "s_castle.ogg", 900522, 5854716, true},
    {&v::sound_maso, "s_maso.ogg", 0, 3755556, true},
    {&v::sound_icecave, "s_icecave.ogg", 45864, 2254833, true},
    {&v::sound_strange, "s_strange.ogg", 384552, 4618152, true},
    {&v::sound_starman, "s_starman.it", kNone, kNone, false},
    {&v::sound_special, "s_special.ogg", 806148, 3225474, true},
    {&v::sound_sky2, "s_sky2.ogg", 367794, 8467200, true},
    {&v::sound_dance, "s_dance.ogg", 1076040, 5381523, true},
    {&v::sound_celestial, "s_celestial.ogg", 798651, 7987833, true},
    {&v::sound_calm, "s_calm.ogg", 627102, 1881306, true},
    {&v::sound_confuse, "s_confusion.ogg", 1323, 161406, true},
    {&v::sound_magic, "s_magic.ogg", 846720, 7104069, true},
    {&v::sound_mii, "s_mii.ogg", 185220, 2504880, true},
    {&v::sound_discussion, "s_discussion.ogg", 940653, 2351853, true},
    {&v::sound_slide, "s_slide.ogg", 121275, 3251934, true},
    {&v::sound_athletic, "s_athletic2.ogg", 542430, 5970258, true},
    {&v::sound_snow, "s_snow.ogg", 1175706, 3863601, true},
    {&v::sound_fort, "s_frt.ogg", 360738, 6506073, true},
    {&v::sound_lava, "s_mus3.ogg", 829962, 5810616, true},
    {&v::sound_silence, "s_silence.ogg", kNone, kNone, true},
    {&v::sound_victory, "s_complete.it", kNone, kNone, false},
    {&v::sound_dead, "s_dead.ogg", kNone, kNone, true},
};

// The engine road opens its streams in its own order.
txl::VariableName* const kEngineOrder[] = {
    &v::sound_title,   &v::sound_title_alt, &v::sound_sky,       &v::sound_sky2,       &v::sound_athletic,
    &v::sound_castle,  &v::sound_m1,        &v::sound_calm,      &v::sound_magic,      &v::sound_maso,
    &v::sound_mii,     &v::sound_discussion, &v::sound_confuse,  &v::sound_celestial,  &v::sound_silence,
    &v::sound_icecave, &v::sound_strange,   &v::sound_snow,      &v::sound_fort,       &v::sound_lava,
    &v::sound_slide,   &v::sound_dance,     &v::sound_special,   &v::sound_dead,
};
txl::VariableName* const kEngineNone[] = {&v::sound_map,    &v::sound_under,      &v::sound_victory,
                                          &v::sound_euro,   &v::sound_underwater, &v::sound_starman};

const Track kAmbience[] = {
    {&v::amb_forest, "a_forest.ogg", 0, 3855222, false},
    {&v::amb_night, "a_night.ogg", 800415, 1701378, false},
    {&v::amb_lava_cave, "a_lava_cave.ogg", 604611, 2280852, false},
    {&v::amb_volcano, "a_volcano.ogg", 0, 2440935, false},
    {&v::amb_beach, "a_beach.ogg", 0, 4434696, false},
};

bool HasLoop(const Track& t) { return t.loopStart != kNone; }
const Track& MusicRow(const txl::VariableName* global) {
    for (const Track& t : kMusic)
        if (t.global == global) return t;
    return kMusic[0];
}
Value Path(const char* folder, const char* file) { return txl::BuiltinGlobal(v::working_directory) + folder + file; }
// The engine road's play: loops -1 is the loop flag true, anything else is passed as the flag.
void PlayOnEngine(const Value& stream, const Value& loops) {
    if (loops == -1) bi::audio_play_sound({stream, 1, true});
    else bi::audio_play_sound({stream, 1, loops});
}
// The road test: equal to true under the runtime's comparison.
bool ExtensionRoad() { return G[v::work] == true; }
}  // namespace

TXL_SCRIPT(init_music) {
    L(1); G[v::is_playing] = false;
    L(2); if (ExtensionRoad()) {
              for (const Track& t : kMusic) {
                  L(3); G[*t.global] = ext::FMODTXS_Snd_LoadStream(Path("Music/", t.file));
                  L(4); if (HasLoop(t)) ext::FMODTXS_Snd_Set_LoopPoints({G[*t.global], t.loopStart, t.loopEnd});
              }
          } else {
              for (txl::VariableName* global : kEngineOrder) {
                  const Track& t = MusicRow(global);
                  L(5); G[*global] = bi::audio_create_stream(Path("Music/", t.file));
                  L(6); if (HasLoop(t)) scr::music_set_loop_points({G[*global], t.loopStart, t.loopEnd});
              }
              L(7); for (txl::VariableName* global : kEngineNone) G[*global] = 0;
          }
    return Value();
}

// Ambience always goes to the extension: without it every handle is its 0.
TXL_SCRIPT(init_ambience) {
    L(1); G[v::amb_music] = -1;
    for (const Track& t : kAmbience) {
        L(2); G[*t.global] = ext::FMODTXS_Snd_LoadStream(Path("Ambience/", t.file));
        L(3); ext::FMODTXS_Snd_Set_LoopPoints({G[*t.global], t.loopStart, t.loopEnd});
    }
    return Value();
}

// One asset declares both: its body binds both names.
static txl::VariableName s_initMusicName{"init_music"}, s_initAmbienceName{"init_ambience"};
TXL_GLOBAL_BODY(init_music) {
    self[s_initMusicName] = txl::Method(&txl_Script_init_music, self);
    self[s_initAmbienceName] = txl::Method(&txl_Script_init_ambience, self);
    return Value();
}

// (stream, start, end) in sample frames at 44,100 Hz: the engine's loop points are seconds.
TXL_SCRIPT(music_set_loop_points) {
    L(1); bi::audio_sound_loop_start({argument[0], argument[1] / 44100});
    L(2); bi::audio_sound_loop_end({argument[0], argument[2] / 44100});
    return Value();
}
TXL_SCRIPT_ASSET(music_set_loop_points, music_set_loop_points)

// (stream, loops): -1 repeats forever, 0 plays once. On the extension road starting a stream on
// the channel replaces what played there.
TXL_SCRIPT(music_play) {
    L(1); if (ExtensionRoad()) {
              L(2); ext::FMODTXS_Snd_Set_LoopMode({argument[0], 1, argument[1]});
              L(3); ext::FMODTXS_Snd_PlaySound({argument[0], G[v::channel]});
              L(4); G[v::is_playing] = true;
              L(5); G[v::nowplaying] = argument[0];
              L(6); TXL_WITH(obj::obj_controller) self[v::music_fade] = 1;
          } else {
              L(7); PlayOnEngine(argument[0], argument[1]);
          }
    return Value();
}
TXL_SCRIPT_ASSET(music_play, music_play)

TXL_SCRIPT(ambience_play) {
    L(1); if (ExtensionRoad()) {
              L(2); ext::FMODTXS_Snd_Set_LoopMode({argument[0], 1, argument[1]});
              L(3); ext::FMODTXS_Snd_PlaySound({argument[0], G[v::achannel]});
              L(4); G[v::amb_music] = argument[0];
          } else {
              L(5); PlayOnEngine(argument[0], argument[1]);
          }
    return Value();
}
TXL_SCRIPT_ASSET(ambience_play, ambience_play)

// On the engine road this stops every sound, the effects too.
TXL_SCRIPT(music_stop) {
    L(1); if (ExtensionRoad()) {
              L(2); ext::FMODTXS_Chan_StopChannel(G[v::channel]);
              L(3); ext::FMODTXS_Chan_StopChannel(G[v::achannel]);
              L(4); G[v::is_playing] = false;
              L(5); G[v::amb_music] = -4;
          } else {
              L(6); bi::audio_stop_all();
          }
    return Value();
}
TXL_SCRIPT_ASSET(music_stop, music_stop)

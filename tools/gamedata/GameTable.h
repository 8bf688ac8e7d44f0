// The game's asset table (game/assets): one plain text file per asset kind, read into rows,
// checked, and written as the game's data file with every object event bound by name to a
// compiled function of the registry or listed as pending.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "DataFileWriter.h"
#include "ShaderChunk.h"

namespace gamedata {

// One row: "index name key=value ..." (a word starting with '#' starts a comment; blank lines
// are skipped).
struct Row {
    std::string file;
    int32_t line = 0;
    int32_t index = 0;
    std::string name;
    std::map<std::string, std::string, std::less<>> props;  // looked up by the checks' literal keys

    bool has(std::string_view key) const { return props.find(key) != props.end(); }
    // The value, or an empty text (or the fallback) when the row has no such key.
    const std::string& get(std::string_view key) const;
    std::string get(std::string_view key, const std::string& fallback) const;
};

// The kinds in the order their files are read; a missing file is an empty table.
// sequences: their length, speed and moments, each moment calling a script function by name.
// scripts: the script assets, each with its global body; globals: the generated start-up bodies,
// named by their compiled functions, which run first, in index order. extensions: the functions
// of the native libraries the game calls, grouped by library into one package.
inline constexpr const char* kKinds[] = {"sprites",   "sounds",    "objects", "rooms",   "instances", "paths",
                                         "shaders",   "timelines", "sequences", "fonts", "scripts",   "globals",
                                         "extensions", "effects",   "clips"};

struct Table {
    std::map<std::string, std::vector<Row>> kinds;  // kind -> rows in index order

    const std::vector<Row>& rows(const std::string& kind) const;
    // The index of the named asset of a kind; -1 when none.
    int32_t find(const std::string& kind, const std::string& name) const;
};

// Reads "<dir>/<kind>.txt" for every kind and checks each row on its own and the table as a
// whole (indices and names unique per kind, every name a row refers to present). False with
// "file:line: reason" lines in *error.
bool ReadTable(const std::string& dir, Table* table, std::string* error);
// The game's table with an overlay folder of the same files over it (the tests' own assets): an
// overlay row at an index the game's kind has replaces that row under the same name (an object
// with the same parent and events), and a replaced room drops the game's instances placed in it;
// every other overlay row is added under a name the game's kind does not use. The whole-table
// checks then hold for the two together. An empty overlay is none.
bool ReadTable(const std::string& dir, const std::string& overlay, Table* table, std::string* error);
// The same from texts (kind -> file contents), for tests; overlay rows are reported as "overlay/<kind>.txt".
bool ParseTable(const std::map<std::string, std::string>& texts, Table* table, std::string* error);
bool ParseTable(const std::map<std::string, std::string>& texts, const std::map<std::string, std::string>& overlay,
                Table* table, std::string* error);

// A world of a few objects, for tests that boot it many times: the named objects and every
// object of the named families (a family: its head and each object whose parent chain reaches
// it), each with its parent and the objects its collision events name, and theirs in turn. Every
// other object row, and each instance placed of one, is dropped; indices stay as they are (the
// data file has a gap where a row went), and every other kind stays whole. False with each name
// objects.txt lacks in *error.
bool KeepObjects(Table* table, const std::vector<std::string>& objects, const std::vector<std::string>& families,
                 std::string* error);
// "a,b,c" as its names (empty ones skipped).
std::vector<std::string> SplitNames(const std::string& list);
// The worlds one run of the writer cuts from one reading of the table (the test programs'): a
// line each, "OUT<tab>OBJECTS<tab>FAMILIES[<tab>WITHOUT]", the lists as SplitNames reads them,
// either or both empty (both: a world of no objects); WITHOUT names what the world leaves out
// ("fonts": WriteOptions::fonts). Blank lines are skipped. False with "line N: reason" in *error
// for a line without its three or four fields, an empty OUT, an OUT given twice, or a WITHOUT of
// anything but fonts.
struct WorldOrder {
    std::string out;
    std::vector<std::string> objects, families;
    bool fonts = true;
};
bool ParseWorldList(const std::string& text, std::vector<WorldOrder>* worlds, std::string* error);

// Checks the table against the citation list (lines "kind number name-or-- cited_by", kind
// "object", "sprite", ...): each cited number is a row of its kind, named as cited where a name is
// given; two citations never give one number two names or one name two numbers. A name cited
// without a number ("sprite - spr_a cited_by") is a row of its kind. False with one line per
// fault in *error.
bool CheckCitations(const Table& table, const std::string& citations, std::string* error);

// Checks the table against the game's object list (tools/gamedata/game_objects.txt, lines "name
// family parent-or-- Event,Event,...-or-- [key=value,...]"): every listed object is a row with the
// listed parent, every event listed for it (each one with a compiled name) is among the row's
// events, and no row gives another value of a property the list states (visible=, persistent=).
// False with one line per fault in *error.
bool CheckObjectList(const Table& table, const std::string& list, std::string* error);

// Checks the table against the game's room code list (tools/gamedata/room_code.txt, lines "room
// entry kind function receiver", kind "room", "creation" or "precreation"; "room - layers
// NAME,... -" for the layers its code looks up): every listed room is a row with that creation=
// and those layers, and every listed entry's function is the creation= or precreation= of an
// instance row placed in its room. False with one line per fault in *error.
bool CheckRoomCode(const Table& table, const std::string& list, std::string* error);

// A path row's points= ("X,Y[,SPEED];..."; the speed defaults to 100): false when malformed.
struct PathPoint {
    float x = 0, y = 0, speed = 100;
};
bool ParsePathPoints(const std::string& text, std::vector<PathPoint>* out);
// A room row's layers= ("NAME:KIND[:DEPTH],...", beside the instance layer "Instances" at depth 0;
// the depth defaults to 100 per place in the list, behind the instances).
struct LayerRef {
    std::string name, kind;  // kind: background, assets, effect or instances
    int32_t depth = 0;
};
bool ParseLayers(const std::string& text, std::vector<LayerRef>* out);
// A room row's fx=: the effect a layer's settings name and the values stored with it,
// LAYER:EFFECT[:NAME=VALUE;...],... A value is a number, a colour #AABBGGRR or a sprite @NAME.
struct LayerEffectRef {
    struct Param {
        int32_t kind = 0;  // 0 number, 1 colour, 2 sprite
        std::string name, value;
    };
    std::string layer, effect;
    std::vector<Param> params;
};
bool ParseLayerEffects(const std::string& text, std::vector<LayerEffectRef>* out);
// A room row's backs= ("LAYER:SPRITE[:stretch],..."): a background layer of its layers= drawn as
// the sprite, tiled across (or stretched over the room), in place of the plain sky colour.
struct RoomBackdrop {
    std::string layer, sprite;
    bool stretch = false;
};
bool ParseBackdrops(const std::string& text, std::vector<RoomBackdrop>* out);
// A sprite row's mask= shape, drawn inside its bounding box: a slope whose surface rises to the
// right or the left (solid below it), a ceiling slope whose underside rises to the right or the
// left (solid above it), the ellipse the box holds, that ellipse's one-pixel outline, or a line one pixel a column from corner to
// corner, rising to the right or the left. None for any other text.
enum class MaskShape { None, RiseRight, RiseLeft, HangRight, HangLeft, Ellipse, Ring, LineRight, LineLeft };
MaskShape MaskShapeOf(const std::string& text);
// Whether pixel (u, v) of a w x h box is solid in the shape.
bool MaskSolid(MaskShape shape, int32_t u, int32_t v, int32_t w, int32_t h);
// A timeline row's moments= ("STEP,STEP,...", strictly ascending): false when malformed.
bool ParseMoments(const std::string& text, std::vector<int32_t>* out);
// A sequence row's moments= ("STEP:FUNCTION,...", steps strictly ascending): at each step the
// play head calls the script function of that name (one a script asset declares).
struct SequenceMoment {
    int32_t step = 0;
    std::string function;
};
bool ParseSequenceMoments(const std::string& text, std::vector<SequenceMoment>* out);
// Whether a script row's asset declares a function (function=- : none, only its body).
inline bool DeclaresFunction(const Row& script) { return script.get("function", script.name) != "-"; }
// The compiled function a timeline moment binds to: txl_Timeline_<timeline>_<n>, n the moment's
// place in the timeline from 0 (not its step), so a moment moved to another step keeps its code.
inline std::string MomentFunction(const std::string& timeline, size_t n) {
    return "txl_Timeline_" + timeline + "_" + std::to_string(n);
}

// An object event as the table writes it: "Step_0", "Collision_obj_block", "Other_10".
struct EventRef {
    int32_t type = 0;
    int32_t subevent = 0;
    std::string function;  // the compiled function it binds to: txl_Object_<object>_<Event>_<n>
};
bool ParseEvent(const Table& table, const std::string& object, const std::string& text, EventRef* out);
// The parsed events of an object row, in the row's order.
std::vector<EventRef> ObjectEvents(const Table& table, const Row& object);

// Writes the whole game. compiled: the registry's function names in code-index order. An event
// whose function is not among them is written without code and its function's name goes to
// *pending, in object index order.
// options.encode_ogg, when given, turns a sound's 16-bit mono samples into an Ogg Vorbis file (sounds
// are then decoded at load); without it sounds are WAV data. (The encoder's library and the
// engine's decoder define the same names, so only the writing program links the encoder.)
using OggEncoder = std::function<std::vector<uint8_t>(const std::vector<int16_t>& samples, uint32_t rate)>;
// The art and sounds of the last file written with it, kept with the rows they came from: the
// worlds of one run, cut from one table, share them, so each is drawn and synthesised once.
struct WriteCache;
std::shared_ptr<WriteCache> MakeWriteCache();
struct WriteOptions {
    OggEncoder encode_ogg;
    // Sounds written as WAV data even with an Ogg encoder (music stays Ogg): a file whose sounds
    // are ready at load, with nothing decoded, for worlds booted many times over (the tests').
    bool sounds_as_wav = false;
    // Where a font row's file= is looked for (the Debian font package's folder).
    std::string font_dir = "/usr/share/fonts/truetype/dejavu";
    // Where a shader row's vertex= and pixel= stage files are.
    std::string shader_dir;
    // False: the file holds no font (its FONT chunk lists none), for a world whose tests draw no
    // text: the start-up's rich-text library then registers none (registering them was a sixth
    // of the enemies' program under the sanitizers). The art is drawn with the fonts still, so
    // every sprite lies where it lies in the file with them.
    bool fonts = true;
    // Shared by the files of one run (none: each file draws its own).
    std::shared_ptr<WriteCache> cache;
};
// A shader asset from its two stages' GLSL: the reflection tables come from the declarations
// (std140 uniform blocks, sampler2D bindings, "in_" vertex inputs). False with a reason in *error.
bool ShaderFromText(const std::string& name, const std::string& vertex, const std::string& pixel,
                    datafile::ShaderEntry* out, std::string* error);
// Every frame of a sprite row as the writer draws it (w x h pixels each, red in the low byte,
// alpha in the high): its family's art (known by its name and users, the names of the objects
// that show it: SpriteUsers), else the placeholder's flat colour, or the glyph or key name the
// row gives.
bool DrawSpriteFrames(const Row& r, const std::string& font_dir, std::vector<std::vector<uint32_t>>* frames,
                      std::string* error, const std::string& users = {});
bool WriteGame(const Table& table, const std::vector<std::string>& compiled, datafile::DataFileWriter& writer,
               std::vector<std::string>* pending, std::string* error, const WriteOptions& options = {});
// The pending functions grouped by the family of the game they belong to, for the start-up count
// per family: an object event is in its object row's family= ("unlisted" when the row has none),
// a script asset's function or body in "scripts", a start-up body in "startup", a room's creation
// code and a placed instance's creation and pre-creation code in "room_code", a timeline moment in
// "timelines". The game's families come in kFamilies order, any other after them by name,
// "unlisted" last; names keep their order.
inline constexpr const char* kFamilies[] = {
    "terrain", "player",  "level_control", "blocks", "items",     "walkers", "shells",  "mount",
    "hud",     "front_end", "dialogues",   "world_map", "messages", "platforms", "hazards", "enemies",
    "effects", "cutscenes", "room_code",   "base",   "libraries", "scripts", "startup", "timelines"};
struct PendingGroup {
    std::string family;
    std::vector<std::string> functions;
};
std::vector<PendingGroup> GroupPending(const Table& table, const std::vector<std::string>& pending);
// Every compiled function the table binds (object events, scripts, start-up bodies, room and
// instance code, timeline moments), with the family GroupPending counts it in.
std::map<std::string, std::string> FunctionFamilies(const Table& table);
// The game's parts, each under its heading with the objects that belong to it
// (tools/gamedata/object_groups.txt, lines "Heading: obj_a obj_b ..."; '#' starts a comment line).
// False with the faulty line in *error.
struct ObjectGroup {
    std::string heading;
    std::vector<std::string> objects;
};
bool ParseObjectGroups(const std::string& text, std::vector<ObjectGroup>* out, std::string* error);
// The pending functions by part of the game, for the table of work left: an object's events under
// the heading of its group (its family when no group holds it), the other code as GroupPending
// names it; every heading in the groups' order (a part with nothing left counts 0), then the rest
// as GroupPending orders them.
std::vector<PendingGroup> GroupPendingByPart(const Table& table, const std::vector<std::string>& pending,
                                             const std::vector<ObjectGroup>& groups);

// The sound rows with music=FILE are no assets: they are the tracks the game opens from
// "Music/" (or the row's folder=, "Ambience") beside its data file, written there
// (folder/Music/FILE) as Ogg Vorbis, or as a tracker module of the row's song= where FILE names
// one (.mod, .xm, .it; TrackerSongs.h). `written`: a folder the same table's tracks were written to
// already (a test world's, from the tests' whole file), whose files are copied rather than
// encoded again; a track it lacks is encoded.
bool WriteMusic(const Table& table, const std::string& folder, const OggEncoder& encode_ogg, std::string* error,
                const std::string& written = "");

}  // namespace gamedata

// A tool that finds the first world's recorded path, a stretch at a time: the shipped game booted
// in this process as the program runs it under -playback (the records read one a loop turn, the
// random seed and the game's time from the step count), played by a table of presses, and forked
// at a loop turn to try the next stretch's moves side by side. Not a test, and not shipped: it
// prints what it sees and adds the presses it found to its table's file, whose presses went into
// World1_Recording.h.
//
//   world1_finder probe FILE TURNS [EVERY]    the table played for TURNS turns: every EVERY turns
//                                             (and at each change) the room and the player
//   world1_finder right FILE FROM UNTIL       from turn FROM, stretch after stretch, the moves
//                                             that take the player farthest right alive, until
//                                             the goal (or a way out of the room) or UNTIL
//   world1_finder place FILE FROM UNTIL X Y [TOL]   the same, towards standing at X,Y
//   world1_finder fewer FILE FROM UNTIL OBJECT      the same, until one OBJECT fewer is left
//                                             (a hidden block hit)
//   world1_finder lower FILE FROM UNTIL OBJECT VAR  the same, until the first OBJECT's VAR is
//                                             lower (a boss hit), nearer the OBJECT first
//
// A stretch is a first move (none, right or left for some turns), then a second held on, with a
// jump at its start or none, run held or not; each of them is tried from the stretch's start in a
// child of its own. The kept presses are added to FILE as they are kept.
//
// FILE holds the presses after the first level's, one "from turns key" a line ('#' a comment);
// the first level's come from Path_Recording.h, which continues a new game's slot placed in the
// save area. A line "slot PATH" starts the game with that save slot in its save area instead, and
// the presses from the file alone (a path from a saved game); a line "new game" starts it with no
// slot at all, the presses from the file alone (a path through the story a new game opens).
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Facade.h"
#include "GameWorld.h"
#include "JobManager.h"
#include "Path_Recording.h"
#include "Slot_Map.h"
#include "CommandLine.h"

namespace {

using namespace path_recording;
namespace fs = std::filesystem;

txl::Builtin kInstanceNumber{"instance_number"}, kInstanceFind{"instance_find"}, kAssetIndex{"asset_get_index"},
    kVariableGet{"variable_instance_get"};
txl::VariableName kRoom{"room"}, kX{"x"}, kY{"y"};

// The save slot the game starts with ("slot PATH" in the table), or none: a new game's.
std::string s_slot;
// No slot at all ("new game" in the table): the title's New Game, and the story it opens.
bool s_newGame = false;
// No move steps left ("no left" in the table).
bool s_noLeft = false;

std::vector<Press> ReadTable(const std::string& file) {
    std::vector<Press> presses;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        if (line.rfind("slot ", 0) == 0) {
            words.ignore(5);
            std::getline(words, s_slot);
            continue;
        }
        if (line.rfind("new game", 0) == 0) {
            s_newGame = true;
            continue;
        }
        if (line.rfind("no left", 0) == 0) {
            s_noLeft = true;
            continue;
        }
        Press p{};
        if (words >> p.from >> p.turns >> p.key) presses.push_back(p);
    }
    if (s_slot.empty() && !s_newGame) presses.insert(presses.begin(), NewPlayersPath().begin(), NewPlayersPath().end());
    return presses;
}

// The playback file a process reads from; each process opens its own.
std::string s_playbackFolder;
int s_playbackFiles = 0;

// From loop turn `from` on, the program reads the records of `presses` for `turns` more turns.
void Replan(const std::vector<Press>& presses, int from, int turns) {
    // Records from `from - 1` on, so that the first one kept knows what was held the turn before.
    const int start = std::max(0, from - 1);
    std::vector<Press> shifted;
    for (Press p : presses) {
        if (p.from + p.turns <= start) continue;
        if (p.from < start) p.turns -= start - p.from, p.from = start;
        p.from -= start;
        shifted.push_back(p);
    }
    std::string records = Recording(shifted, from - start + turns);
    records.erase(0, size_t(from - start) * kRawFrameRecordSize);
    const std::string path =
        s_playbackFolder + "/play_" + std::to_string(getpid()) + "_" + std::to_string(s_playbackFiles++) + ".rec";
    std::ofstream(path, std::ios::binary).write(records.data(), std::streamsize(records.size()));
    InputRaw_Open(nullptr, path.c_str());
    std::remove(path.c_str());  // open already: gone when closed
}

int32_t Count(const char* object) { return kInstanceNumber(kAssetIndex(Value(object))).Int(); }

struct Seen {
    int32_t room = -1;
    double x = 0, y = 0;
    bool player = false, dead = false, clear = false, warp = false;
};

Seen Look(GameWorld& world) {
    Seen s;
    s.room = txl::BuiltinGlobal(kRoom).Int();
    s.dead = Count("obj_player_dead") > 0;
    s.clear = Count("obj_player_clear") > 0;
    s.warp = Count("obj_player_warp") > 0;
    const Value id = kInstanceFind({kAssetIndex(Value("obj_playerparent")), Value(0)});
    if (CInstance* i = Instance_Find(id.Int())) {
        s.player = true;
        s.x = world.Get(i, kX).Real();
        s.y = world.Get(i, kY).Real();
    } else if (CInstance* m = Instance_Find(kInstanceFind({kAssetIndex(Value("obj_mapplayer")), Value(0)}).Int())) {
        s.x = world.Get(m, kX).Real();
        s.y = world.Get(m, kY).Real();
    }
    return s;
}

// The playback set up before the game starts, as -playback does it.
void PlaybackOn() {
    g_Switches.inputPlayback = true;
    g_Switches.playbackFile = s_playbackFolder + "/empty.rec";
}

std::unique_ptr<GameWorld> Boot() {
    setenv("TOLVANE_UNTHROTTLED", "1", 1);
    // The frame-paced silent device mixes on the game's thread: a forked child has no mixer
    // thread to miss (or lock held by it).
    setenv("TOLVANE_AUDIO", "frames", 1);
    char pattern[] = "/tmp/world1_finder_XXXXXX";
    if (!mkdtemp(pattern)) {
        std::perror("no folder for the playback files");
        return nullptr;
    }
    s_playbackFolder = pattern;
    // Gone at the parent's end; the children leave by _exit.
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(s_playbackFolder, ignored);
    });
    std::ofstream(s_playbackFolder + "/empty.rec");
    if (!s_newGame) {
        // The save area the world finds, holding the table's slot as the game wrote it, or a new
        // game's slot, which the first level's presses continue.
        const fs::path saves = fs::path(s_playbackFolder) / "data" / "Tolvane";
        std::error_code ec;
        fs::create_directories(saves, ec);
        const bool placed = s_slot.empty() ? slot_map::WriteSlot(saves)
                                           : !ec && fs::copy_file(s_slot, saves / "ZPLSave1.sav", ec);
        if (!placed) {
            std::fprintf(stderr, "the slot %s could not be placed: %s\n", s_slot.empty() ? "of a new game" : s_slot.c_str(),
                         ec.message().c_str());
            return nullptr;
        }
    }
    // A save area of its own, whatever the user's holds.
    setenv("XDG_DATA_HOME", (fs::path(s_playbackFolder) / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (fs::path(s_playbackFolder) / "config").c_str(), 1);
    auto world = std::make_unique<GameWorld>(TOLVANE_GAME_DATA_FILE, fs::path(TOLVANE_GAME_DATA_FILE).parent_path().string());
    // The clips the story plays, beside the world's copy of the file as beside the program's.
    std::error_code ec;
    fs::create_directory_symlink(fs::path(TOLVANE_GAME_DATA_FILE).parent_path() / "Clips",
                                 fs::path(world->FilePath()).parent_path() / "Clips", ec);
    world->BeforeStart(PlaybackOn);
    if (!world->Boot()) {
        std::fprintf(stderr, "the game did not start:\n%s", world->Log().c_str());
        return nullptr;
    }
    return world;
}

void Print(int64_t turn, const Seen& s) {
    std::printf("%6lld room %3d %s x %7.2f y %7.2f%s%s%s\n", static_cast<long long>(turn), s.room,
                s.player ? "player" : "      ", s.x, s.y, s.dead ? " dead" : "", s.clear ? " clear" : "",
                s.warp ? " warp" : "");
}

int Probe(const std::vector<Press>& presses, int turns, int every) {
    auto world = Boot();
    if (!world) return 1;
    Replan(presses, 0, turns);
    Seen before;
    for (int turn = 0; turn < turns; ++turn) {
        world->Step(1);
        const Seen s = Look(*world);
        if (turn % every == 0 || s.room != before.room || s.dead != before.dead || s.clear != before.clear ||
            s.warp != before.warp)
            Print(turn, s);
        before = s;
    }
    std::fflush(stdout);
    return 0;
}

// ---- The search -------------------------------------------------------------------------------

// What a stretch aims at: the far right (the level's goal, or a pipe out of the room), a place to
// stand on, an object of which one fewer is left (a hidden block hit), or an object's variable
// lower (a boss's hit points).
struct Aim {
    enum Kind { kRight, kPlace, kFewer, kLower } kind = kRight;
    double x = 0, y = 0, tolerance = 4;
    std::string object, variable;
    int32_t count = 0;  // of the object before the stretch
    double value = 0;   // of the variable before the stretch
};

// The aim's variable of the object's first active instance; highest of all when none is (a
// freeze switches every instance off for a while).
double VariableOf(const Aim& aim) {
    const Value id = kInstanceFind({kAssetIndex(Value(aim.object.c_str())), Value(0)});
    if (!Instance_Find(id.Int())) return 1e300;
    return kVariableGet({id, Value(aim.variable.c_str())}).Real();
}

// One stretch's keys: a first move for some turns, then a second with a jump at its start, the
// second move held to the stretch's end.
struct Moves {
    int firstKey, firstTurns, secondKey, hold;
    bool run;
};
constexpr int kNone = 0;
constexpr int kStretch = 70;  // turns tried per stretch; a kept stretch ends with its jump

std::vector<Press> WithMoves(std::vector<Press> presses, int turn, const Moves& m) {
    if (m.firstKey && m.firstTurns) presses.push_back({turn, m.firstTurns, m.firstKey});
    const int second = turn + m.firstTurns;
    if (m.secondKey) presses.push_back({second, kStretch, m.secondKey});
    if (m.run) presses.push_back({turn, m.firstTurns + kStretch, kRun});
    if (m.hold) presses.push_back({second, m.hold, kSpace});
    return presses;
}

struct Outcome {
    double score = -1e18;  // the aim met first (sooner better), else nearer it alive
    bool met = false, goal = false;
};

bool Fallen(const Seen& s) { return s.player && s.y > 215; }

// One try of `presses` from the world's turn for `turns` turns (in a forked child).
Outcome Try(GameWorld& world, const std::vector<Press>& presses, int turns, int32_t levelRoom, const Aim& aim) {
    Outcome o;
    Replan(presses, int(world.FramesRun()), turns);
    double lastY = -1;
    for (int t = 0; t < turns; ++t) {
        world.Step(1);
        const Seen s = Look(world);
        if (s.dead || Fallen(s)) return Outcome{};
        if (s.clear || s.room != levelRoom) {
            o.met = o.goal = true;
            o.score = 1e12 - t;
            return o;
        }
        if (!s.player) {
            if (s.warp) continue;
            return Outcome{};
        }
        const bool standing = std::abs(s.y - lastY) < 0.01;
        lastY = s.y;
        switch (aim.kind) {
            case Aim::kRight: o.score = s.x; break;
            case Aim::kPlace: {
                const double d = std::hypot(s.x - aim.x, s.y - aim.y);
                o.score = -d;
                if (d <= aim.tolerance && standing) {
                    o.met = true;
                    o.score = 1e9 - t;
                    return o;
                }
                break;
            }
            case Aim::kFewer:
            case Aim::kLower:
                if (aim.kind == Aim::kFewer ? Count(aim.object.c_str()) < aim.count : VariableOf(aim) < aim.value) {
                    o.met = true;
                    o.score = 1e9 - t;
                    return o;
                }
                o.score = 0;
                if (aim.kind == Aim::kLower) {
                    // Short of it, nearer the object is better (a boss is met where it walks).
                    const double x = VariableOf(Aim{Aim::kLower, 0, 0, 0, aim.object, "x"});
                    if (x < 1e299) o.score = -std::abs(s.x - x);
                }
                break;
        }
    }
    return o;
}

std::vector<Moves> AllMoves() {
    std::vector<Moves> all;
    const std::pair<int, int> firsts[] = {{kNone, 0}, {kRight, 8}, {kLeft, 6}, {kLeft, 14}};
    for (int second : {kRight, kNone, kLeft})
        for (int hold : {0, 6, 13, 20})
            for (bool run : {true, false})
                for (const auto& [key, turns] : firsts)
                    if (!s_noLeft || (key != kLeft && second != kLeft)) all.push_back(Moves{key, turns, second, hold, run});
    return all;
}

// Stretch after stretch from the world's turn until the aim is met or `until` passes; the kept
// presses are added to `presses` and written to `out` as they are kept (a search stopped by hand
// keeps what it found). False when every try died.
bool Reach(GameWorld& world, std::vector<Press>* presses, Aim aim, int until, std::ofstream& out) {
    const int32_t levelRoom = Look(world).room;
    if (aim.kind == Aim::kFewer) aim.count = Count(aim.object.c_str());
    if (aim.kind == Aim::kLower) aim.value = VariableOf(aim);
    const std::vector<Moves> moves = AllMoves();
    while (world.FramesRun() < until) {
        const int turn = int(world.FramesRun());
        std::vector<Outcome> outcomes(moves.size());
        constexpr size_t kParallel = 6;
        for (size_t next = 0; next < moves.size();) {
            std::vector<std::pair<pid_t, int>> running;
            std::vector<size_t> which;
            for (; next < moves.size() && running.size() < kParallel; ++next) {
                int fds[2];
                if (pipe(fds) != 0) return false;
                std::fflush(stdout);
                const pid_t pid = fork();
                if (pid == 0) {
                    close(fds[0]);
                    g_JobManager = nullptr;  // its threads stayed behind in the parent
                    const Outcome o = Try(world, WithMoves(*presses, turn, moves[next]),
                                          moves[next].firstTurns + kStretch, levelRoom, aim);
                    (void)!write(fds[1], &o, sizeof o);
                    _exit(0);
                }
                close(fds[1]);
                running.emplace_back(pid, fds[0]);
                which.push_back(next);
            }
            for (size_t i = 0; i < running.size(); ++i) {
                Outcome o;
                if (read(running[i].second, &o, sizeof o) == ssize_t(sizeof o)) outcomes[which[i]] = o;
                close(running[i].second);
                waitpid(running[i].first, nullptr, 0);
            }
        }
        size_t best = 0;
        for (size_t i = 1; i < moves.size(); ++i)
            if (outcomes[i].score > outcomes[best].score + 0.5) best = i;
        if (outcomes[best].score < -1e17) {
            std::printf("# stuck at turn %d: every try dies\n", turn);
            return false;
        }
        const Moves& m = moves[best];
        // The kept stretch: up to the jump's end, or 24 turns of the second move; all of it when
        // the aim was met.
        int keep = m.firstTurns + (m.hold ? m.hold : 24);
        if (outcomes[best].met) keep = m.firstTurns + kStretch;
        std::vector<Press> kept = WithMoves({}, turn, m);
        for (Press& p : kept) p.turns = std::min(p.turns, turn + keep - p.from);
        Replan(WithMoves(*presses, turn, m), turn, keep);
        // Stepped turn by turn: a met aim ends the stretch where it is met, and the kept presses there.
        for (int t = 0; t < keep; ++t) {
            world.Step(1);
            if (outcomes[best].met && aim.kind != Aim::kRight) {
                const Seen s = Look(world);
                if (aim.kind == Aim::kFewer   ? Count(aim.object.c_str()) < aim.count
                    : aim.kind == Aim::kLower ? VariableOf(aim) < aim.value
                                              : std::hypot(s.x - aim.x, s.y - aim.y) <= aim.tolerance)
                    break;
            }
        }
        for (Press& p : kept) {
            p.turns = std::min(p.turns, int(world.FramesRun()) - p.from);
            if (p.turns <= 0) continue;
            presses->push_back(p);
            out << p.from << " " << p.turns << " " << p.key << "\n";
        }
        out.flush();
        const Seen s = Look(world);
        std::printf("# ");
        Print(world.FramesRun(), s);
        std::fflush(stdout);
        if (outcomes[best].met) {
            std::printf("# met at turn %lld\n", static_cast<long long>(world.FramesRun()));
            return true;
        }
    }
    return false;
}

// The presses found are added to the table's file.
int Search(const std::string& file, int from, const Aim& aim, int until) {
    std::vector<Press> presses = ReadTable(file);
    auto world = Boot();
    if (!world) return 1;
    Replan(presses, 0, from);
    world->Step(from);
    std::printf("# from %d in room %d\n", from, Look(*world).room);
    std::ofstream out(file, std::ios::app);
    out << "# from " << from << "\n";
    const bool met = Reach(*world, &presses, aim, until, out);
    const int end = int(world->FramesRun());
    out << "# " << (met ? "met" : "not met") << " at " << end << "\n";
    std::printf("# %s: turn %d\n", met ? "met" : "not met", end);
    return met ? 0 : 3;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "probe" && argc >= 4) return Probe(ReadTable(argv[2]), std::atoi(argv[3]), argc > 4 ? std::atoi(argv[4]) : 10);
    Aim aim;
    if (mode == "right" && argc >= 5) return Search(argv[2], std::atoi(argv[3]), aim, std::atoi(argv[4]));
    if (mode == "place" && argc >= 7) {
        aim.kind = Aim::kPlace;
        aim.x = std::atof(argv[5]);
        aim.y = std::atof(argv[6]);
        if (argc > 7) aim.tolerance = std::atof(argv[7]);
        return Search(argv[2], std::atoi(argv[3]), aim, std::atoi(argv[4]));
    }
    if (mode == "fewer" && argc >= 6) {
        aim.kind = Aim::kFewer;
        aim.object = argv[5];
        return Search(argv[2], std::atoi(argv[3]), aim, std::atoi(argv[4]));
    }
    if (mode == "lower" && argc >= 7) {
        aim.kind = Aim::kLower;
        aim.object = argv[5];
        aim.variable = argv[6];
        return Search(argv[2], std::atoi(argv[3]), aim, std::atoi(argv[4]));
    }
    std::fprintf(stderr,
                 "usage: %s probe FILE TURNS [EVERY] | right FILE FROM UNTIL | place FILE FROM UNTIL X Y [TOL] | "
                 "fewer FILE FROM UNTIL OBJECT | lower FILE FROM UNTIL OBJECT VAR\n",
                 argv[0]);
    return 2;
}

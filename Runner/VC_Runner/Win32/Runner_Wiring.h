// The wiring of the runner: each area's needs are filled by one small file of the shell
// (<Area>_Wiring.cpp and the Runner_* files beside it). Runner_InstallWiring runs them all in
// Runner_Boot, before the boot check looks for an empty need.
#pragma once

struct tagIConsole;
struct CollisionBody;
struct SpritePose;
class CSprite;

// Every installer below, in the order Runner_Boot runs them.
void Runner_InstallWiring();
// The boot check: writes one line per empty need of every registered table ("<table> <need> is
// not installed") and answers whether all are filled.
bool Runner_CheckNeeds(tagIConsole* console);

// The runtime core's hooks into the shell, the debugger, the object area and the rooms.
void Runner_InstallRuntimeHooks();
// The clocks the collector paces itself by.
void Runner_InstallCollectorHooks();
// The room and pending-room answers that event dispatch asks for, and the posters of the
// asynchronous events.
void Runner_InstallEventServices();
// The audio engine's start-up steps and chunk readers.
void Runner_InstallAudioServices();
// The video player's step update.
void Runner_InstallVideoServices();
// The wallpaper link's step update.
void Runner_InstallWallpaperServices();
// The input and application-surface global variables.
void Runner_InstallInputVariables();
// The display, the mapping and the masks the gesture recogniser reads.
void Runner_InstallGestureServices();
// The layer code's answers from the frame loop and the layer elements' sprite frames.
void Runner_InstallLayerServices();
// The sprite table's answers to the instance, collision and variable code.
void Runner_InstallSpriteServices();
// The background_* and view_* variables read and write the current room's slots.
void Runner_InstallRoomVariables();
// The window the graphics device's window mode places and switches.
void Runner_InstallWindowModeHost();
// The ds_lists the list forms of the collision built-ins fill, and the tilemaps of the layer
// built-ins' room that tilemap targets of the collision built-ins meet.
void Runner_InstallCollisionListServices();
// The collision sprite of a body (the instance's mask, else its sprite) and its pose; null when
// the body has none.
const CSprite* Runner_BodySprite(const CollisionBody& body, SpritePose* pose);
// Where the movement built-ins may go.
void Runner_InstallMoveServices();
// The debug overlay's input, its drawing after the GUI events and the room draw's hooks.
void Runner_InstallDebugOverlay();
// The particle module's view of the frame loop.
void Runner_InstallParticleServices();
// The physics world's clock.
void Runner_InstallPhysicsServices();
// The current room and its cameras for the boundary events.
void Runner_InstallBoundaryServices();
// draw_tilemap and draw_tile.
void Runner_InstallTilemapDrawServices();
// The rollback layer's restrictions on instance changes and the collision index.
void Runner_InstallRollbackServices();
// Hands the loader the chunk readers and preparation steps of the subsystems built so far.
void Runner_InstallLoaderServices();

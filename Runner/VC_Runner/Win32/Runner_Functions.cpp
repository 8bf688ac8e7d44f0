#include "Function_Audio.h"
#include "Collision_Functions.h"
#include "EffectsManager.h"
#include "Function_Buffer.h"
#include "Function_Collision.h"
#include "Function_File.h"
#include "Function_GC.h"
#include "Function_HighScore.h"
#include "Function_Font.h"
#include "Function_Graphics.h"
#include "Function_GraphicsRegistration.h"
#include "Function_Instance.h"
#include "Function_Library.h"
#include "TimeLine_Main.h"
#include "Function_Math.h"
#include "Function_Move.h"
#include "Function_SecureMap.h"
#include "Function_Object.h"
#include "Function_Sprite.h"
#include "Function_Surface.h"
#include "Function_Platform.h"
#include "Function_Variable.h"
#include "Function_VertexBuffer.h"
#include "Function_VertexFormat.h"
#include "Graphics_Support.h"
#include "Game_Load.h"
#include "IO_Gestures.h"
#include "IO_Main.h"
#include "Motion_Grid.h"
#include "Networking_Main.h"
#include "Object_Event.h"
#include "Function_Particle.h"
#include "Path_Main.h"
#include "Physics_Main.h"
#include "Run_Command.h"
#include "Run_Frame.h"
#include "Run_Process.h"
#include "Room_Functions.h"
#include "Sequence_LayerBuiltins.h"
#include "Room_Main.h"
#include "Run_Room.h"
#include "Runner_Dialogs.h"
#include "Runner_Wallpaper.h"
#include "Runner_Startup.h"
#include "Script_Main.h"
#include "VM_Exec.h"

namespace {

// Game speed, rooms, the game commands and the collision geometry, then the instance, motion,
// collision, path and motion grid built-ins.
void RegisterGameFamily() {
    Run_RegisterFrameFunctions();
    Run_RegisterRoomFunctions();
    InitFunctions_Room(g_GameHeader.modernRuntime);
    RunCommand_RegisterFunctions();
    InitCollisionGeometryFunctions();
    Event_RegisterFunctions();
    InitFunctions_Instance();
    InitFunctions_Move();
    InitFunctions_Collision();
    Path_RegisterInstanceFunctions();
    MPGrid_RegisterFunctions();
}

// The window and display, the drawing built-ins and surfaces in their fixed order, then the cameras
// and views.
void RegisterGraphicFamily() {
    InitFunctions_GraphicsOrdered();
    InitFunctions_Sprite(g_GameHeader.modernRuntime);
    InitFunctions_Camera();
    Layer_SetSequenceFunctions(Sequence_LayerFunctions());
    Layer_RegisterBuiltins();
    InitFunctions_Tileset();
}

// The dialogs, then the keyboard and mouse; the on-screen keyboard names and the gestures only for
// a modern-runtime game.
void RegisterInteractionFamily() {
    Dialogs_RegisterFunctions();
    HighScore_RegisterFunctions();  // its place among the dialog names, after show_info
    Dialogs_RegisterInputFunctions();
    IO_InitFunctions(g_GameHeader.modernRuntime);
    if (g_GameHeader.modernRuntime) InitFunctions_Gesture();
}

// Variables, structs, statics and alarms (the collector's only for a modern-runtime game), then
// the rest of the family (InitFunctions_Misc).
void RegisterMiscFamily() {
    InitVariableFunctions();
    if (g_GameHeader.modernRuntime) InitGCFunctions();
    InitFunctions_Alarm();
    InitFunctions_Misc();
}

// The data structures, then the bodies of their secure map files and motion-grid copies.
void RegisterDSFamily() {
    InitFunctions_DS();
    SecureMap_RegisterFunctions();
    MPGrid_RegisterDSFunctions();
}

// The script built-ins stand with the other asset built-ins.
void RegisterResourceFamily() {
    InitScriptFunctions();
    InitFunctions_Resource();
    Path_RegisterResourceFunctions();
    InitFunctions_TimeLine();
    InitFunctions_LayerEffects();
    InitFunctions_Object();
}

// The shaders, then the vertex formats and the script vertex buffers.
void RegisterShadersFamily() {
    InitFunctions_Shaders();
    Function_RegisterVertexFormats();
    Function_RegisterVertexBuffers();
}

// The asset lookups close the table, so no earlier built-in moves; the wallpaper built-ins, added
// later, come after them.
void RegisterMultiplayerFamily() {
    InitFunctions_Multiplayer();
    InitFunctions_Debug();
    Wallpaper_RegisterFunctions();
}

// The order is the built-in table's order: compiled game code calls built-ins by index.
constexpr FunctionFamily kFamilies[] = {
    {"HighScore..", InitFunctions_HighScore},
    {"Game..", RegisterGameFamily},
    {"Math..", InitFunctions_Math},
    {"Graphic..", RegisterGraphicFamily},
    {"Action..", InitFunctions_Action},
    {"File..", InitFunctions_File},
    {"Resource..", RegisterResourceFamily},
    {"Interaction..", RegisterInteractionFamily},
    {"3D..", InitFunctions_3D},
    {"Particle..", InitFunctions_Particle},
    {"Misc..", RegisterMiscFamily},
    {"Time..", InitFunctions_Time},
    {"DS..", RegisterDSFamily},
    {"Sound..", InitFunctions_Sound},
    {"Physics..", InitFunctions_Physics},
    {"Gamepad..", InitFunctions_Gamepad},
    {"Buffers..", InitFunctions_Buffers},
    {"Networking..", InitFunctions_Networking},
    {"Shaders..", RegisterShadersFamily},
    {"Quibo..", InitFunctions_Platform},
    {"Multiplayer..", RegisterMultiplayerFamily},
};

}  // namespace

const FunctionFamily* Runner_FunctionFamilies(size_t* count) {
    *count = sizeof kFamilies / sizeof kFamilies[0];
    return kFamilies;
}

void InitTXLFunctions() {
    Function_RegisterInternals();
    tagIConsole* console = Runner_StartupConsole();
    for (const FunctionFamily& family : kFamilies) {
        console->Output("%s", family.label);
        family.registerFamily();
    }
    console->Output("Fini\n");
}

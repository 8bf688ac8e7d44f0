/*
 * Fills the tables of functions through which the areas call one another, then reports what is
 * still empty. One function runs the installers in a fixed sequence; the other turns the list of
 * missing needs into console lines and a yes or no. The second learns of the first's work only
 * through Needs_Missing, so its answer is meaningful only after the installers have run.
 */
#include "Runner_Wiring.h"

#include "Function_Collision.h"
#include "Function_Font.h"
#include "Function_Skeleton.h"
#include "Function_Surface.h"
#include "Graphics_DrawState.h"
#include "Graphics_Support.h"
#include "Graphics_Surface.h"
#include "Graphics_Texture.h"
#include "InstanceDraw.h"
#include "Needs.h"
#include "Object_Class.h"
#include "Path_Main.h"
#include "Physics_Main.h"
#include "Run_Room.h"
#include "Runner_Crash.h"
#include "Effect_Instance.h"
#include "Sprite_Async.h"
#include "Sprite_Main.h"
#include "Run_Step.h"
#include "Variable_Access.h"

void Runner_InstallWiring() {
    // The hooks set here read switches, options and the current room when they are called, not at
    // this point.
    Runner_InstallRuntimeHooks();
    Runner_InstallCollectorHooks();
    Runner_InstallCrashHooks();
    Runner_InstallLayerServices();
    Run_InstallInstanceServices();
    Runner_InstallEventServices();
    Runner_InstallAudioServices();
    Runner_InstallVideoServices();
    Runner_InstallWallpaperServices();
    Runner_InstallInputVariables();
    Runner_InstallGestureServices();
    Runner_InstallRoomVariables();
    Runner_InstallSpriteServices();
    Runner_InstallWindowModeHost();
    Runner_InstallMoveServices();
    Runner_InstallCollisionListServices();
    Variable_InstallServices();
    Runner_InstallDebugOverlay();
    Runner_InstallParticleServices();
    Runner_InstallPhysicsServices();
    Runner_InstallLoaderServices();
    Runner_InstallBoundaryServices();
    Runner_InstallTilemapDrawServices();
    Runner_InstallRollbackServices();
    // The areas' own answers to the others.
    Font_InstallVariableServices();
    Collision_InstallInstanceCommandServices();
    Physics_InstallServices();
    Skeleton_InstallHooks();
    Skeleton_InstallInstanceServices();
    Effect_InstallLayerServices();
    Run_InstallRoomTableServices();
    Path_Init();
    TextureLoadManager_InstallLoaderServices();
    Surface_InstallBufferHooks();
    CameraManager_InstallRoomServices();
    Camera_InstallSurfaceViews();
    Sprite_InstallImageLoadHooks();
    Sprite_InstallPayloadHooks();
    // Draw_GetAlpha runs each time the service is used, so no alpha from boot time is kept.
    Instance_Services().drawAlpha = [] { return float(Draw_GetAlpha()); };
}

bool Runner_CheckNeeds(tagIConsole* console) {
    const std::vector<std::string> missing = Needs_Missing();
    // Each missing need is printed before the answer is given: two names give two lines and false,
    // an empty list gives no output and true. The console must not be null once something is
    // missing.
    for (const std::string& need : missing) console->Output("%s is not installed\n", need.c_str());
    return missing.empty();
}

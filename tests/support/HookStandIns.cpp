// Each table is in the program only when something in it uses its area: the references here are
// weak, so that linking the stand-ins does not pull the areas in.
#include "HookStandIns.h"

#include "Audio_Interface.h"
#include "Buffer_Surface.h"
#include "Graphics_ImageLoad.h"
#include "Room_Class.h"
#include "SequenceEval.h"
#include "Sprite_Main.h"

// A weak function that nothing in the program defines has a null address, so each name here may be
// called only after its address has been tested. StandIn_FillMediaHooks does that for the six
// tables, FillImageLoad and FillSpritePayloads for the two installers.
[[gnu::weak]] SequenceInstanceServices& Sequence_InstanceServices();
[[gnu::weak]] AudioEventPosters& Audio_EventPosters();
[[gnu::weak]] ImageLoadSpriteHooks& ImageLoad_SpriteHooks();
[[gnu::weak]] BufferSurfaceHooks& Buffer_SurfaceHooks();
[[gnu::weak]] RoomCameraServices& Room_CameraServices();
[[gnu::weak]] SpritePayloadHooks& Sprite_PayloadHooks();
[[gnu::weak]] void Sprite_InstallPayloadHooks();
[[gnu::weak]] void Sprite_InstallImageLoadHooks();

namespace {

void FillSequence(SequenceInstanceServices& s) {
    // An instance request gets null, and destroy below has nothing to undo.
    if (!s.create) s.create = [](int32_t, int32_t) { return static_cast<CInstance*>(nullptr); };
    if (!s.destroy) s.destroy = [](CInstance*) {};
}

void FillAudio(AudioEventPosters& s) {
    if (!s.playbackEnded) s.playbackEnded = [](const EndedSound&) {};
    if (!s.systemStatus) s.systemStatus = [](bool) {};
    if (!s.queueNotices) s.queueNotices = [] {};
    if (!s.recordedData) s.recordedData = [] {};
}

// Where sprite_add_ext is linked in, its loads build sprites as in the program.
void FillImageLoad(ImageLoadSpriteHooks& s) {
    if (!s.exists && &Sprite_InstallImageLoadHooks) Sprite_InstallImageLoadHooks();
    if (!s.exists) s.exists = [](int32_t) { return false; };
    if (!s.build) s.build = [](int32_t, const std::vector<ImageLoadImage>&, int32_t, int32_t, int32_t) { return false; };
    if (!s.buildSkeleton) s.buildSkeleton = [](int32_t, void*, const std::vector<ImageLoadImage>&) { return false; };
}

void FillSurfaces(BufferSurfaceHooks& s) {
    if (!s.exists) s.exists = [](int32_t) { return false; };
    // The three outputs are left unwritten, so a caller may read them only after a true result.
    if (!s.describe) s.describe = [](int32_t, int32_t*, int32_t*, int32_t*) { return false; };
    if (!s.readPixels) s.readPixels = [](int32_t) { return static_cast<uint8_t*>(nullptr); };
    if (!s.writePixels) s.writePixels = [](int32_t, const uint8_t*) {};
}

void FillCameras(RoomCameraServices& s) {
    if (!s.fromView) s.fromView = [](const RoomView&) { return int32_t(-1); };
    if (!s.clone) s.clone = [](int32_t) { return int32_t(-1); };
}

// The sprite area's own payload readers, as in the program.
void FillSpritePayloads(SpritePayloadHooks& s) {
    // Only vector is tested here, so a table where it is already set does not get the installer
    // run.
    if (!s.vector && &Sprite_InstallPayloadHooks) Sprite_InstallPayloadHooks();
    // Answers true without touching the sprite or the view, so the payload is accepted and its
    // frame sequence left out.
    if (!s.sequence) s.sequence = [](CSprite*, const DataFileView&, uint32_t) { return true; };
}

}  // namespace

void StandIn_FillMediaHooks() {
    if (&Sequence_InstanceServices) FillSequence(Sequence_InstanceServices());
    if (&Audio_EventPosters) FillAudio(Audio_EventPosters());
    if (&ImageLoad_SpriteHooks) FillImageLoad(ImageLoad_SpriteHooks());
    if (&Buffer_SurfaceHooks) FillSurfaces(Buffer_SurfaceHooks());
    if (&Room_CameraServices) FillCameras(Room_CameraServices());
    if (&Sprite_PayloadHooks) FillSpritePayloads(Sprite_PayloadHooks());
}

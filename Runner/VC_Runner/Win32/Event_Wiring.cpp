// What event dispatch, the asynchronous events and the sequences ask of the frame loop, and the
// posters that turn finished loads, gamepads and sounds into asynchronous events.
#include "Runner_Wiring.h"
#include "Function_Library.h"
#include "Networking_Main.h"
#include "Buffer_Async.h"
#include "Run_Frame.h"
#include "TimeLine_Main.h"
#include "Function_Instance.h"

#include <algorithm>
#include <string>

#include "Audio_Groups.h"
#include "Audio_Interface.h"
#include "Buffer_Main.h"
#include "Function_AudioBuffers.h"
#include "Function_Skeleton.h"
#include "Graphics_ImageLoad.h"
#include "IO_Gamepad.h"
#include "IO_Gestures.h"
#include "IO_InputRecorder.h"
#include "Networking_Async.h"
#include "Networking_Http.h"
#include "Object_Class.h"
#include "Object_Event.h"
#include "Room_Main.h"
#include "Run_Command.h"
#include "Run_Room.h"
#include "Run_Step.h"
#include "Run_Trace.h"
#include "SequenceEval.h"
#include "Sprite_Runtime.h"
#include "Timing.h"
#include "Variable_Instance.h"

namespace {

// Dispatch asks the frame loop about the room and the pending room change.
bool EventRoomChangePending() { return Command_GetPendingRoom() != kRoomNoChange; }
bool EventHasRoom() { return Run_GetCurrentRoom() != nullptr; }
bool EventRoomPersistent() {
    const CRoom* room = Run_GetCurrentRoom();
    return room && room->persistent;
}
CInstance* EventRoomActiveAt(size_t i) { return Instance_RoomActiveAt(static_cast<int64_t>(i)); }

}  // namespace

namespace {
void PostImageLoaded(const std::string& fileName, int32_t sprite, int32_t httpStatus, int32_t status) {
    const int32_t map = DS_Map_CreateFromPairs(4, "filename", 0.0, fileName.c_str(), "id", double(sprite),
                                               static_cast<const char*>(nullptr), "http_status", double(httpStatus),
                                               static_cast<const char*>(nullptr), "status", double(status),
                                               static_cast<const char*>(nullptr));
    Async_PostMapEvent(map, kImageLoadedEvent);
}

// Web loads of sprite_add and sprite_replace: an HTTP GET whose answer (or failure) reaches the
// sprite loader on the main thread when the request list is dispatched; no event of its own.
struct SpriteWebRequest {
    SpriteWebDone done;
    void* user;
};
bool FetchSpriteOverHttp(const char* url, SpriteWebDone done, void* user) {
    auto* request = new SpriteWebRequest{done, user};
    auto answer = [](HTTP_REQ_CONTEXT* r, void* data, int32_t* map) -> int32_t {
        const auto* record = static_cast<HttpRequestRecord*>(r);
        const auto* web = static_cast<const SpriteWebRequest*>(data);
        if (record->failed || !record->result)
            web->done(web->user, record->httpStatus, nullptr, 0);
        else
            web->done(web->user, record->httpStatus, record->result, size_t(std::max(record->bytesReceived, 0)));
        *map = -1;
        return -1;
    };
    auto release = [](HTTP_REQ_CONTEXT* r) { delete static_cast<SpriteWebRequest*>(r->userData); };
    if (Http_Get(url, 0, answer, release, request)) return true;
    delete request;
    return false;
}
}  // namespace

void Runner_InstallEventServices() {
    EventServices& events = Event_Services();
    events.roomChangePending = EventRoomChangePending;
    events.hasRoom = EventHasRoom;
    events.roomPersistent = EventRoomPersistent;
    events.roomActiveAt = EventRoomActiveAt;
    events.trace = Run_Trace;
    events.traced = Run_TraceHooked;
    // Asynchronous events belong to the "other" family; async_load reads the map being delivered.
    Async_Services().runEvent = [](int32_t number) { Run_PerformEventAll(7, number); };
    Async_Services().freeBuffer = Buffer_Free;
    // A finished image load of a run-time sprite is the image-loaded event (kind 60); the load
    // manager's image loads and sprite_add_ext both report it.
    ImageLoad_SetEventPoster([](const ImageLoadEvent& e) { PostImageLoaded(e.fileName, e.sprite, e.httpStatus, e.status); });
    Gamepad_InstallEventPoster();
    InputRecorder_InstallStopPoster();
    Sprite_SetImageEventPoster([](const SpriteImageEvent& e) { PostImageLoaded(e.filename, e.id, e.httpStatus, e.status); });
    Sprite_SetWebGet(FetchSpriteOverHttp);
    // A loaded audio group is a save/load event (kind 72) of type "audiogroup_load".
    Audio_SetGroupLoadedPoster([](int32_t group) {
        const int32_t map = DS_Map_CreateFromPairs(2, "type", 0.0, "audiogroup_load", "group_id", double(group),
                                                   static_cast<const char*>(nullptr));
        Async_PostMapEvent(map, kSaveLoadEvent);
    });
    // A finished sound is the audio playback-ended event (80); the status goes out once (75).
    AudioEventPosters& audio = Audio_EventPosters();
    audio.playbackEnded = [](const EndedSound& e) {
        const char* const none = nullptr;
        const int32_t map = DS_Map_CreateFromPairs(3, "sound_id", double(e.soundId), none, "asset_id",
                                                   double(e.assetId), none, "was_stopped", double(e.wasStopped), none);
        Async_PostMapEvent(map, kAudioPlaybackEndedEvent);
    };
    audio.systemStatus = [](bool available) {
        const int32_t map = DS_Map_CreateFromPairs(2, "event_type", 0.0, "audio_system_status", "status", 0.0,
                                                   available ? "available" : "unavailable");
        Async_PostMapEvent(map, kAudioSystemEvent);
    };
    audio.queueNotices = AudioBuffers_ProcessQueueNotices;
    audio.recordedData = AudioBuffers_PostRecordedData;
    InstanceVariable_Services().asyncLoadMap = Async_CurrentMap;
    InstanceVariable_Services().iapDataMap = [] { return -1; };  // no purchases in this program: no event map
    InstanceVariable_Services().deltaTime = [] { return g_RunTiming.frameDelta; };  // delta_time
    // The map of the event that runs: a sequence broadcast's, a skeleton event's, else the gesture event's.
    InstanceVariable_Services().eventDataMap = [] {
        int32_t map = Sequence_CurrentEventDataMap();
        if (map < 0) map = Skeleton_EventDataMap();
        return map >= 0 ? map : Gesture_EventDataMap();
    };
    Sequence_InstallGameSpeed([] { return GameSpeed_GetFPS(g_GameSpeed); });
    SequenceInstanceServices& sequence = Sequence_InstanceServices();
    sequence.create = [](int32_t object, int32_t layer) {
        return layer == -1 ? Command_CreateInstance(object, 0, 0, 0, nullptr, nullptr)
                           : Command_CreateInstanceOnLayerId(object, 0, 0, layer, nullptr, nullptr);
    };
    sequence.destroy = [](CInstance* instance) { CInstance_Destroy(instance); };
}

// Background, sprite and tile elements: their records, the per-step animation of backgrounds,
// sprite elements and tilemaps, and the services they need of sprites and sequences.
#pragma once

#include "Needs.h"

#include <cstdint>

#include "Room_Layers.h"

struct BackgroundElementData {
    bool visible = true;
    bool foreground = false;  // carried along only
    int32_t sprite = -1;
    bool htiled = false, vtiled = false;
    float xscale = 1.0f, yscale = 1.0f;
    bool stretch = false;
    uint32_t blend = 0xFFFFFFFFu;
    float alpha = 1.0f;
    float imageIndex = 0;
    float imageSpeed = 1.0f;
    int32_t speedType = 0;  // 1: frames per step, else frames per second
};

struct CLayerBackgroundElement : CLayerElement {
    BackgroundElementData* data = nullptr;  // owned
};

struct CLayerSpriteElement : CLayerElement {
    int32_t sprite = -1;
    float headPosition = 0;
    float headDirection = 1.0f;
    float imageIndex = 0;
    float imageSpeed = 1.0f;
    int32_t speedType = 0;  // carried along; the sprite's own speed type drives the animation
    float xscale = 1.0f, yscale = 1.0f;
    float angle = 0;
    uint32_t blend = 0xFFFFFFFFu;
    float alpha = 1.0f;
    float x = 0, y = 0;
};

struct CLayerTileElement : CLayerElement {
    bool visible = false;
    int32_t sprite = -1;
    float x = 0, y = 0;
    int32_t width = 0, height = 0;
    float xscale = 1.0f, yscale = 1.0f;
    float angle = 0;  // carried along only
    uint32_t blend = 0xFFFFFFFFu;
    float alpha = 1.0f;
    int32_t left = 0, top = 0;
};

// A sequence placed on a layer; its sequence instance is made by the sequence subsystem.
struct CLayerSequenceElement : CLayerElement {
    int32_t sequenceIndex = -1;
    int32_t sequenceInstanceId = -1;  // valid while the run-time part exists
    float playbackSpeed = 1.0f;
    int32_t speedType = 0;  // carried along only
    float xscale = 1.0f, yscale = 1.0f;
    float angle = 0;
    uint32_t blend = 0xFFFFFFFFu;
    float alpha = 1.0f;
    float x = 0, y = 0;
    float headPosition = 0;
    uint64_t changeMask = 0;  // values set since the sequence instance last took them
};
enum : uint64_t {
    SEQUENCE_CHANGED_ANGLE = 0x100,
    SEQUENCE_CHANGED_BLEND = 0x400,
    SEQUENCE_CHANGED_POSITION = 0x4000,
    SEQUENCE_CHANGED_SCALE = 0x8000,
    SEQUENCE_CHANGED_HEAD = 0x1000000000ull,
};

// The frame-timing sequence of a sprite, as far as sprite elements use it. Sequences provide it.
class ISpriteFrameTiming {
public:
    virtual ~ISpriteFrameTiming() = default;
    // Keyframes of its sprite-frames track; 0 when it has no such track or an empty store.
    virtual int32_t KeyframeCount() const = 0;
    virtual bool HasFramesTrack() const = 0;
    virtual float KeyPosition(int32_t key) const = 0;
    virtual float KeyLength(int32_t key) const = 0;
    // The head wrapped by the loop mode; a ping-pong turn flips the direction.
    virtual float WrapHead(float head, float* direction) const = 0;
    // The frame of the keyframe covering the head, -1 when none does.
    virtual float FrameAt(float head) const = 0;
    virtual void CollectMessages(int32_t elementId, float from, float to, double divisor, double playbackSpeed,
                                 float direction) const = 0;
};

// What elements need of sprites; the shell installs it.
#define ELEMENT_SPRITE_SERVICES(NEED, OBSERVER)                                                     \
    /* Frames of the sprite (a skeleton's default animation); 0 when there is no such sprite. */    \
    NEED(int32_t, frameCount, (int32_t sprite))                                                     \
    /* Playback speed and its kind (1 frames per game frame, else per second); false: no sprite. */ \
    NEED(bool, speed, (int32_t sprite, double* speed, int32_t* type))                               \
    /* The sprite's frame-timing sequence; null when it has none. */                                \
    NEED(const ISpriteFrameTiming*, frameTiming, (int32_t sprite))
struct ElementSpriteServices {
    ELEMENT_SPRITE_SERVICES(TOLVANE_NEED_MEMBER, TOLVANE_NEED_MEMBER)
};
ElementSpriteServices& Element_SpriteServices();
int32_t Element_SpriteFrameCount(int32_t sprite);

// The room-start copy of a pattern's element: same id and name, owned settings and cells; null
// for kinds the copy does not carry (instances come with their instances).
CLayerElement* LayerElement_CopyForRoomStart(const CLayerElement* from);

// Frees what an element owns beyond its record (settings, cells); the pool calls it.
void LayerElement_FreeOwned(CLayerElement* element);

// One step of animation.
void BackgroundElement_Advance(CLayerBackgroundElement* element, double gameSpeed);
void SpriteElement_Advance(CLayerSpriteElement* element, double gameSpeed);
// Frame into [0, n) with the sign-following remainder; unchanged when n ≤ 0 or already inside.
float Element_WrapFrame(float v, int32_t n);
// The play head at a frame counted in frame keyframes: the frame is wrapped into them and its
// fraction goes that far into its keyframe. False when the timing has no frame keyframes.
bool SpriteFrameTiming_HeadAt(const ISpriteFrameTiming* timing, float* frame, float* head);
// Moves every layer by its speed and animates the elements of the room's layers.
void CRoom_UpdateLayerElements(CRoom* room, double gameSpeed);

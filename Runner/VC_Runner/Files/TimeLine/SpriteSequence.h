// Frame sequences of sprites: a sprite may carry a sequence whose sprite-frames track (its first
// track) says which frame shows when, and whose message keyframes are broadcast as sprite events
// when an animation of the sprite passes them.
#pragma once

#include "SequencePlayer.h"

#include <cstdint>
#include <vector>

struct CInstance;
struct CRoom;
class CSprite;

// The sprite's frame sequence; null without one or without the sprite.
const CSequence* Sprite_FrameSequence(const CSprite* sprite);
// Its sprite-frames track's store; null when its first track is not one.
const TrackKeyStore* SpriteSequence_FramesStore(const CSequence* frames);
// The frame index of the keyframe covering pos; -1 when none does.
int32_t SpriteSequence_FrameIndexAt(const CSequence* frames, float pos);
// Frame-sequence frames per frame of the sequence `outer` (the sub-sequence rule's ratio).
float SpriteSequence_Rate(const CSequence* frames, const CSequence* outer, double gameSpeed);
// The frame position of a time into a keyframe, wrapped by the frame sequence's loop mode.
float SpriteSequence_Wrap(const CSequence* frames, float pos, float* direction);

// Appends the message keyframes a head moving from `from` to `to` passed, with `id`.
void SpriteSequence_CollectMessageKeys(const CSequence* frames, int32_t id, double gameSpeed, double speedFactor,
                                       float direction, float from, float to);
const std::vector<SequenceMessage>& Sprite_PassedMessages();
// Each message passed since the last clear, as a "sprite event"; then the list is emptied.
void Sprite_BroadcastMessageEvents();
void SpriteMessages_Clear();
// A keyframe is being destroyed: the list stops naming it.
void SpriteMessages_Forget(const void* keyframe);

// An instance's animation when its sprite has a frame sequence: its animation position is a play
// head there. image_index set apart from the frame at the head moves the head to it; the head
// then advances by image_speed × the animation speed scale (whose sign a ping-pong turn flips) ×
// the sprite's speed (per second ones divided by `rate`), image_index
// becomes the frame at the head, and the messages passed are collected with the id of the
// instance's own layer element. False (nothing done) when the sprite has no frame sequence;
// `animationEnd` says the head wrapped or reached the end this step.
bool SpriteSequence_AnimateInstance(CRoom* room, CInstance* instance, double speed, int32_t speedType, double rate,
                                    bool* animationEnd);

// Frame sequences are read with their sprites and drive sprite elements.
void SpriteSequence_InstallServices();

/*
 * Lets a sequence stored with a sprite decide which frame shows and which messages fire. Loading
 * attaches a SpriteFrameSequence to the sprite; sprite elements then use it through the
 * ISpriteFrameTiming interface, and instances through SpriteSequence_AnimateInstance. Both routes
 * add the message keyframes they pass to one shared list, which waits for the broadcast. The list
 * holds raw pointers into the sprites' sequences, so a sequence that dies has to withdraw its
 * keyframes first. The services must be installed before sprites are loaded for any of this to
 * take effect.
 */
#include "SpriteSequence.h"

#include "DataFile_Container.h"
#include "Object_Class.h"
#include "Room_Class.h"
#include "Room_Layers.h"
#include "Room_Elements.h"
#include "Sprite_Main.h"

#include <cmath>
#include <memory>

namespace {

std::vector<SequenceMessage> s_spriteMessages;

// What a sprite keeps: the sequence, seen by sprite elements through their frame timing.
struct SpriteFrameSequence final : ISpriteFrameTiming {
    CSequence sequence;

    // A sprite deleted by a Step event goes before the broadcast of what it passed.
    ~SpriteFrameSequence() override {
        // The destructor body runs before the sequence member is destroyed, so the keyframe
        // addresses are still the ones that were collected.
        for (int32_t i = 0; i < sequence.messages.store.Count(); ++i)
            SpriteMessages_Forget(&sequence.messages.store.At(i));
    }

    const TrackKeyStore* Frames() const { return SpriteSequence_FramesStore(&sequence); }
    int32_t KeyframeCount() const override {
        const TrackKeyStore* f = Frames();
        return f ? f->store.Count() : 0;
    }
    bool HasFramesTrack() const override { return Frames() != nullptr; }
    float KeyPosition(int32_t key) const override {
        const TrackKeyStore* f = Frames();
        // A sprite without a frames track, or a key outside the store, reads as position 0 instead
        // of failing.
        return f && key >= 0 && key < f->store.Count() ? f->store.At(key).time : 0;
    }
    float KeyLength(int32_t key) const override {
        const TrackKeyStore* f = Frames();
        return f ? Keyframes_GetKeyLength(f->store, key, sequence.length) : 0;
    }
    // Only the wrapped position is returned. A turn of direction comes back through the pointer,
    // and the finished and wrapped flags are dropped.
    float WrapHead(float head, float* direction) const override {
        bool finished = false, wrapped = false;
        Sequence_WrapHeadPosition(&sequence, &head, direction, &finished, &wrapped);
        return head;
    }
    float FrameAt(float head) const override { return float(SpriteSequence_FrameIndexAt(&sequence, head)); }
    void CollectMessages(int32_t elementId, float from, float to, double divisor, double playbackSpeed,
                         float direction) const override {
        // The argument order differs between the two functions: from and to come last here. All of
        // them are numbers, so a mix-up would compile silently.
        SpriteSequence_CollectMessageKeys(&sequence, elementId, divisor, playbackSpeed, direction, from, to);
    }
};

// The downcast relies on m_frameSequence never holding another implementation of the interface;
// LoadFrameSequence is what fills it.
const SpriteFrameSequence* FrameSequenceOf(const CSprite* sprite) {
    return sprite ? static_cast<const SpriteFrameSequence*>(sprite->m_frameSequence.get()) : nullptr;
}

bool LoadFrameSequence(CSprite* sprite, const DataFileView& file, uint32_t record) {
    auto frames = std::make_shared<SpriteFrameSequence>();
    // A record that can't be read leaves the sprite untouched, as its origin and sequence are set
    // only after this point.
    if (!Sequence_ReadRecord(file, record, &frames->sequence)) return false;
    frames->sequence.id = -1;  // not in the sequence table
    frames->sequence.fromDataFile = true;
    // Converting a float outside the int32 range is undefined, so such values, infinities and NaN
    // become 0. Others lose their fraction: 12.7 gives 12 and -3.9 gives -3.
    const auto origin = [](float v) { return std::isfinite(v) && std::fabs(v) < 2e9f ? int32_t(v) : 0; };
    sprite->m_originX = origin(frames->sequence.xorigin);
    sprite->m_originY = origin(frames->sequence.yorigin);
    sprite->m_frameSequence = std::move(frames);
    return true;
}

}  // namespace

const CSequence* Sprite_FrameSequence(const CSprite* sprite) {
    const SpriteFrameSequence* f = FrameSequenceOf(sprite);
    return f ? &f->sequence : nullptr;
}

const TrackKeyStore* SpriteSequence_FramesStore(const CSequence* frames) {
    if (!frames || frames->tracks.empty() || frames->tracks.front()->type != SEQ_TRACK_SPRITEFRAMES) return nullptr;
    return Track_GetKeyframeStore(frames->tracks.front().get());
}

int32_t SpriteSequence_FrameIndexAt(const CSequence* frames, float pos) {
    const TrackKeyStore* keys = SpriteSequence_FramesStore(frames);
    const int32_t k = keys ? Keyframes_FindIndexAt(keys->store, pos, frames->length) : -1;
    if (k < 0 || keys->store.At(k).channels.empty()) return -1;
    // The cast holds because SpriteSequence_FramesStore returns only the store of a sprite-frames
    // track. The answer is the image the key names, which need not equal the key's own index k.
    return static_cast<const CSpriteFramesTrackKey*>(keys->store.At(k).channels.front().second)->imageIndex;
}

float SpriteSequence_Rate(const CSequence* frames, const CSequence* outer, double gameSpeed) {
    // Both speeds in frames per second, so a per-game-frame speed counts the game speed once
    // whichever side gives it.
    const auto perSecond = [&](const CSequence* s) {
        return s->playbackSpeedType == 1 ? double(s->playbackSpeed) * gameSpeed : double(s->playbackSpeed);
    };
    // For example, frames at 15 per second inside a sequence advancing 1 per game frame at game
    // speed 60 give 15 / 60 = 0.25.
    double rate = perSecond(frames);
    // A sequence standing still (speed 0) shows the frames at their own rate rather than
    // dividing by nothing.
    if (outer && perSecond(outer) != 0) rate /= perSecond(outer);
    return std::isfinite(rate) ? float(rate) : 0.0f;
}

float SpriteSequence_Wrap(const CSequence* frames, float pos, float* direction) {
    bool finished = false, wrapped = false;
    Sequence_WrapHeadPosition(frames, &pos, direction, &finished, &wrapped);
    return pos;
}

void SpriteSequence_CollectMessageKeys(const CSequence* frames, int32_t id, double gameSpeed, double speedFactor,
                                       float direction, float from, float to) {
    if (!frames || frames->messages.store.Count() == 0) return;
    double rate = frames->playbackSpeed;
    // Here the rate is wanted per game frame, the reverse of SpriteSequence_Rate: 30 per second at
    // game speed 60 gives 0.5, and so a step of 2 game frames per sequence frame. A speedFactor of
    // 0 is ignored rather than stopping the rate.
    if (frames->playbackSpeedType == 0) rate = gameSpeed != 0 ? rate / gameSpeed : 0;
    if (speedFactor != 0) rate *= speedFactor;
    const float step = rate != 0 && std::isfinite(rate) ? float(1 / std::fabs(rate)) : 0;
    KeyframeRanges ranges;
    const auto& store = frames->messages.store;
    if (!store.GetKeyframeRanges(frames->loopmode, step, frames->length, from, to, rate < 0 ? -direction : direction,
                                 &ranges, true, false))
        return;
    // The address of the stored keyframe is kept, so the store must not move its keys until the
    // list is broadcast or cleared.
    KeyframeRanges_ForEach(ranges, [&](int32_t i) { s_spriteMessages.push_back(SequenceMessage{&store.At(i), id}); });
}

namespace {

// How far image_index may be from the frame at the head before it counts as set by the game.
constexpr float kFrameEpsilon = 1e-4f;

// Walks the layer's elements to find the one wrapping this instance; -1 means it has none. The
// caller does this only for sequences that have messages.
int32_t InstanceElementId(CRoom* room, const CInstance* instance) {
    CLayer* layer = room ? Layer_FindById(room, instance->m_layer) : nullptr;
    for (CLayerElement* e = layer ? layer->elementsFirst : nullptr; e; e = e->next)
        if (e->kind == LAYER_ELEMENT_INSTANCE && static_cast<CLayerInstanceElement*>(e)->instance == instance)
            return e->id;
    return -1;
}

}  // namespace

bool SpriteSequence_AnimateInstance(CRoom* room, CInstance* instance, double speed, int32_t speedType, double rate,
                                    bool* animationEnd) {
    const SpriteFrameSequence* f = FrameSequenceOf(Sprite_Get(instance->m_spriteIndex));
    if (!f) return false;
    float& head = instance->m_animationPosition;
    if (!std::isfinite(head)) head = 0;
    // The negated comparison makes a NaN image_index count as set by the game too.
    if (f->HasFramesTrack() && !(std::fabs(instance->m_imageIndex - f->FrameAt(head)) <= kFrameEpsilon)) {
        float frame = instance->m_imageIndex;
        SpriteFrameTiming_HeadAt(f, &frame, &head);
    }
    const double divisor = speedType == kSpriteSpeedPerGameFrame ? 1.0 : rate;
    // Neither this return nor the one for a missing frame sequence writes animationEnd, so the
    // caller has to initialise it.
    if (divisor == 0) return true;  // no clock yet: the head stays where it is
    // The head moves the way scale × image_speed says; a ping-pong turn flips the scale's sign.
    float& scale = instance->m_animationSpeedScale;
    // A sprite speed of 15 per second with rate 60, scale 1 and image_speed 2 moves the head 15 /
    // 60 * 1 * 2 = 0.5 frames.
    const double step = speed / divisor * double(scale) * double(instance->m_imageSpeed);
    const float moving = step < 0 ? -1.0f : 1.0f;
    float direction = moving;
    const float before = head;
    head += std::isfinite(step) ? float(step) : 0.0f;
    if (!std::isfinite(head)) head = before;
    bool finished = false, wrapped = false;
    Sequence_WrapHeadPosition(&f->sequence, &head, &direction, &finished, &wrapped);
    // The turn is remembered in the scale, so the next step runs the other way while the game's
    // image_speed keeps its value.
    if (direction != moving) scale = -scale;
    // A play-once head resting at its end has ended once, not every step after.
    *animationEnd = wrapped && !(finished && head == before);
    // Written after the wrap so that the next call finds image_index equal to the frame at the
    // head and doesn't take it for a change by the game.
    if (f->HasFramesTrack()) instance->m_imageIndex = f->FrameAt(head);
    if (f->sequence.messages.store.Count() > 0)
        SpriteSequence_CollectMessageKeys(&f->sequence, InstanceElementId(room, instance), divisor, speed, direction,
                                          before, head);
    return true;
}

const std::vector<SequenceMessage>& Sprite_PassedMessages() { return s_spriteMessages; }

void Sprite_BroadcastMessageEvents() { Sequence_BroadcastMessages(s_spriteMessages, "sprite event"); }

void SpriteMessages_Clear() { s_spriteMessages.clear(); }

// Entries are blanked, not erased, so the others keep their places; whoever reads the list must
// skip null keyframes.
void SpriteMessages_Forget(const void* keyframe) {
    for (SequenceMessage& m : s_spriteMessages)
        if (m.keyframe == keyframe) m.keyframe = nullptr;
}

void SpriteSequence_InstallServices() {
    Sprite_PayloadHooks().sequence = LoadFrameSequence;
    // The timing object handed out belongs to the sprite and must not be kept beyond the sprite's
    // life.
    Element_SpriteServices().frameTiming = [](int32_t sprite) -> const ISpriteFrameTiming* {
        return FrameSequenceOf(Sprite_Get(sprite));
    };
}

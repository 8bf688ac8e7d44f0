/*
 * Loads skeleton sprites from scrambled or plain texts and plays their animations on posed
 * records. Sprite data is built as a chain: the atlas, a reader made on that atlas, then the
 * skeleton data it parses; records keep raw pointers into that data, so it has to outlive their
 * use of it. Init gives a record its skeleton, animation state, first animation and default skin.
 * Pose then turns a frame number into a time step, advances the state, applies it to the skeleton
 * and ends in UpdateWorld. Scripts reached through the shared event hooks may free the record
 * being posed, so an alive flag is tested after those calls.
 */
#include "SkeletonAnimation_Class.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>

namespace {
int32_t s_errorCount = 0;
std::string s_lastError;
SkeletonEventHooks s_eventHooks;

// Wraps into [0, n); values inside stay, a non-positive n changes nothing.
double Wrap(double v, double n) {
    if (n <= 0 || (v >= 0 && v < n)) return v;
    // fmod keeps the sign of v, so -1 in a range of 10 gives -1 and becomes 9 below.
    v = std::fmod(v, n);
    if (v < 0) v += n;
    // A tiny negative v plus n can round to exactly n, which lies outside the range, so it becomes
    // 0.
    return v >= n ? 0 : v;
}
// Pose asks for this on each call that has a skeleton, so the hooks must be in place before the
// first pose.
double Epsilon() { return s_eventHooks.epsilon(); }
}  // namespace

int32_t Skeleton_ErrorCount() { return s_errorCount; }
// The pointer stays good until the next recorded error or reset changes the string.
const char* Skeleton_LastError() { return s_lastError.c_str(); }
void Skeleton_RecordError(const char* text) {
    ++s_errorCount;
    // A null text still counts as an error and leaves an empty last error.
    s_lastError = text ? text : "";
}
void Skeleton_ResetErrors() {
    s_errorCount = 0;
    s_lastError.clear();
}
SkeletonEventHooks& Skeleton_EventHooks() { return s_eventHooks; }
TOLVANE_NEEDS_CHECK(SkeletonEventHooks, Skeleton_EventHooks, "Skeleton event hook", SKELETON_EVENT_HOOKS)

void Skeleton_Unscramble(uint8_t* text, size_t length) {
    uint8_t key = kSkeletonScrambleSeed;
    for (size_t i = 0; i < length; ++i) {
        text[i] = uint8_t(text[i] - key);
        // The next key depends on the previous key alone, not on the text, and keeps the low byte:
        // 93 * 94 = 8742 gives 38. A second pass over the same buffer would subtract the keys
        // again and garble it.
        key = uint8_t(key * (key + 1));
    }
}

bool Skeleton_DecodeRawPage(const uint8_t* data, size_t size, int32_t& width, int32_t& height, const uint8_t*& pixels) {
    // The 16-byte minimum also keeps size - 16 below from wrapping around.
    if (!data || size < 16 || std::memcmp(data, "RAW ", 4) != 0) return false;
    std::memcpy(&width, data + 4, 4);
    std::memcpy(&height, data + 8, 4);
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return false;
    // The header's size must be backed by the file: a short file never reads past its end.
    if (uint64_t(width) * uint64_t(height) * 4 > size - 16) return false;
    // The pixels are not copied: the pointer leads into data and is good only as long as that
    // buffer is. A 2 by 2 page needs 16 + 2 * 2 * 4 = 32 bytes.
    pixels = data + 16;
    return true;
}

// ---- CSkeletonSpriteData ----
CSkeletonSpriteData::~CSkeletonSpriteData() {
    // What points goes before what it points at: the reader was made on the atlas, and atlas pages
    // hold raw pointers to the page references, which are freed last.
    m_data.reset();
    m_reader.reset();
    m_clipper.reset();
    m_atlas.reset();
    FreePageRefs();
}

uint64_t CSkeletonSpriteData::NewSerial() {
    static std::atomic<uint64_t> next{1};
    // Atomic, so loads on different threads get different numbers. Numbering starts at 1, so 0
    // never stands for a load.
    return next.fetch_add(1);
}

bool CSkeletonSpriteData::LoadFromChunk(uint8_t* json, uint32_t jsonLength, uint8_t* atlas, uint32_t atlasLength,
                                        const std::vector<SkeletonPageValues>& pages) {
    // Taken before anything can fail, so records made for the earlier data stop matching even when
    // this load gives false.
    m_serial = NewSerial();
    m_reader.reset();
    m_data.reset();
    m_atlas.reset();
    m_clipper.reset();
    FreePageRefs();
    m_premultiplied = false;
    // Both buffers are changed in place, so they must be writable and still scrambled; the same
    // buffers cannot be loaded a second time.
    Skeleton_Unscramble(json, jsonLength);
    Skeleton_Unscramble(atlas, atlasLength);
    size_t next = 0;
    auto hook = [&](skel::AtlasPage& page, const std::string&) {
        if (pages.empty()) return;
        const SkeletonPageValues& v = pages[next];
        // Stops at the last value instead of running off the end: with two values, three atlas
        // pages take values 0, 1 and 1.
        if (next + 1 < pages.size()) ++next;
        auto ref = std::make_unique<SkeletonPageRef>();
        ref->entry = v.entry;
        // The page keeps a raw pointer. Moving the unique_ptr into m_pageRefs does not move the
        // object, so the address holds when the vector grows.
        page.userObject = ref.get();
        page.width = v.width;
        page.height = v.height;
        m_pageRefs.push_back(std::move(ref));
    };
    m_atlas = skel::Atlas_Read(reinterpret_cast<const char*>(atlas), atlasLength, "", hook, m_atlasError);
    if (!m_atlas) return false;
    // The reader gets the atlas by raw pointer, so m_atlas has to exist first and must not be
    // replaced while this reader is in use.
    m_reader = std::make_unique<skel::JsonReader>(m_atlas.get());
    m_data = m_reader->Read(reinterpret_cast<const char*>(json), jsonLength);
    return IsValid();
}

bool CSkeletonSpriteData::LoadFromTexts(const std::string& json, const std::string& atlas, const std::string& folder) {
    m_serial = NewSerial();
    m_reader.reset();
    m_data.reset();
    m_clipper.reset();
    FreePageRefs();
    // Without a page hook no page references are made here, unlike in LoadFromChunk.
    m_atlas = skel::Atlas_Read(atlas.data(), atlas.size(), folder, nullptr, m_atlasError);
    if (!m_atlas) return false;
    m_reader = std::make_unique<skel::JsonReader>(m_atlas.get());
    m_data = m_reader->Read(json.data(), json.size());
    return IsValid();
}

int32_t CSkeletonSpriteData::GetPageCount() const { return m_atlas ? int32_t(m_atlas->pages.size()) : 0; }

const SkeletonPageRef* CSkeletonSpriteData::GetPageRef(int32_t n) const {
    if (!m_atlas || m_atlas->pages.empty()) return nullptr;
    // Negative numbers are caught before the cast to size_t. With three pages, 5 and -1 both give
    // page 0.
    const size_t i = n <= 0 || size_t(n) >= m_atlas->pages.size() ? 0 : size_t(n);
    return static_cast<const SkeletonPageRef*>(m_atlas->pages[i]->userObject);
}

std::vector<std::string> CSkeletonSpriteData::GetSlotAttachmentNames(const std::string& slot) const {
    // The set drops names that several skins share for the slot and returns the rest sorted.
    std::set<std::string> names;
    const skel::SlotData* sd = m_data ? m_data->FindSlot(slot) : nullptr;
    if (sd)
        for (const auto& skin : m_data->skins)
            for (const auto& [key, a] : skin->entries)
                if (key.first == sd->index) names.insert(key.second);
    return {names.begin(), names.end()};
}

template <class List>
static std::vector<std::string> Names(const List& list) {
    std::vector<std::string> out;
    for (const auto& item : list) {
        // Chosen at compile time: lists of pointers are read with an arrow, lists of plain values
        // with a dot. The order of the list is kept.
        if constexpr (requires { item->name; }) out.push_back(item->name);
        else out.push_back(item.name);
    }
    return out;
}
std::vector<std::string> CSkeletonSpriteData::ListAnimations() const { return m_data ? Names(m_data->animations) : std::vector<std::string>{}; }
std::vector<std::string> CSkeletonSpriteData::ListSkins() const { return m_data ? Names(m_data->skins) : std::vector<std::string>{}; }
std::vector<std::string> CSkeletonSpriteData::ListBones() const { return m_data ? Names(m_data->bones) : std::vector<std::string>{}; }
std::vector<std::string> CSkeletonSpriteData::ListSlots() const { return m_data ? Names(m_data->slots) : std::vector<std::string>{}; }

skel::Clipper& CSkeletonSpriteData::Clipper() {
    // Made on first use and kept for later calls until a load or the destructor drops it.
    if (!m_clipper) m_clipper = std::make_unique<skel::Clipper>();
    return *m_clipper;
}

// ---- CSkeletonInstance ----
CSkeletonInstance::CSkeletonInstance(const CSkeletonSpriteData* sprite) {
    // With a null or invalid sprite the record stays empty, without skeleton or state; the methods
    // here test for that.
    if (sprite && sprite->IsValid()) Init(sprite);
}

CSkeletonInstance::~CSkeletonInstance() {
    *m_alive = false;
    // The alive flag is already false at this point, so a pose still on the stack can tell. The
    // state goes before the state data it points to, and a running pose keeps both through its own
    // shared copies.
    ReleaseSkinObject();
    m_state.reset();
    m_stateData.reset();
    m_skeleton.reset();
}

void CSkeletonInstance::Init(const CSkeletonSpriteData* sprite) {
    m_sprite = sprite;
    // Remembered so that MadeFor can tell this data from a later load into the same object.
    m_spriteSerial = sprite->Serial();
    const skel::SkeletonData* data = sprite->Data();
    m_skeleton = std::make_unique<skel::Skeleton>(data);
    m_stateData = std::make_shared<skel::AnimationStateData>(data);
    m_state = std::make_shared<skel::AnimationState>(m_stateData.get());
    m_state->owner = this;
    std::weak_ptr<bool> alive = m_alive;
    // The state can outlive the record while a pose holds it, so the captured this is touched only
    // after the alive flag is checked. User events are passed on only while a pose with an
    // instance is advancing.
    m_state->listener = [this, alive](skel::AnimationState&, skel::EventType type, skel::TrackEntry* entry, const skel::Event* ev) {
        const std::shared_ptr<bool> live = alive.lock();
        if (!live || !*live) return;
        if (type != skel::EventType::User || !ev || !m_poseInstance) return;
        s_eventHooks.userEvent(m_poseInstance, entry ? entry->trackIndex : 0, *ev);
    };
    // A null name picks the first animation; data without animations leaves track 0 empty.
    if (!data->animations.empty()) SetAnimation(nullptr, true);
    SetSkin(nullptr);
}

// The result is not a success flag: true means that track 0 took the animation with a mix time. An
// unknown name, another track or a change without a mix gives false.
bool CSkeletonInstance::SetAnimationExt(const char* name, int32_t track, bool loop, bool instanceStill) {
    if (!m_skeleton || !m_state || track < 0) return false;
    const skel::SkeletonData* data = m_skeleton->data;
    const skel::Animation* anim = nullptr;
    if (name) anim = data->FindAnimation(name);
    else if (track == 0 && !data->animations.empty()) anim = data->animations.front().get();
    if (!anim) return false;
    // With no mix time between the old and new animation, the track is first put on the empty
    // animation, so the new entry does not follow directly on the old one.
    if (skel::TrackEntry* cur = m_state->Current(track); cur && m_stateData->GetMix(cur->animation, anim) == 0) {
        m_state->SetEmptyAnimation(track, 0);
        if (instanceStill) m_state->Update(0.001f);
    }
    skel::TrackEntry* entry = m_state->SetAnimation(track, anim, loop);
    // Other tracks stop here: the current animation and the frame bookkeeping follow track 0
    // alone.
    if (track != 0) return false;
    m_current = anim;
    // Without a mix the frame count restarts at 0, and the flag makes the next Pose apply even if
    // its frame is also 0. With a mix the last frame is kept.
    if (entry->mixDuration == 0) {
        m_lastFrame = 0;
        m_animationChanged = true;
        return false;
    }
    return true;
}
bool CSkeletonInstance::SetAnimation(const char* name, bool loop, bool instanceStill) {
    return SetAnimationExt(name, 0, loop, instanceStill);
}

bool CSkeletonInstance::SetMix(const std::string& from, const std::string& to, float seconds) {
    return m_stateData && m_stateData->SetMixByName(from, to, seconds);
}
void CSkeletonInstance::ClearTrack(int32_t track) {
    if (m_state) m_state->ClearTrack(track);
}
bool CSkeletonInstance::IsTrackFinished(int32_t track) const {
    const skel::TrackEntry* e = m_state ? m_state->Current(track) : nullptr;
    // A looping track never counts as finished, nor does an empty one.
    return e && !e->loop && e->trackTime >= e->animation->duration;
}
bool CSkeletonInstance::IsTrackLooping(int32_t track) const {
    const skel::TrackEntry* e = m_state ? m_state->Current(track) : nullptr;
    return e && e->loop;
}
std::string CSkeletonInstance::GetTrackAnimationName(int32_t track) const {
    const skel::TrackEntry* e = m_state ? m_state->Current(track) : nullptr;
    return e ? e->animation->name : std::string();
}
float CSkeletonInstance::GetTrackFrameCount(int32_t track, float frameTime) const {
    const skel::TrackEntry* e = m_state ? m_state->Current(track) : nullptr;
    if (!e || frameTime <= 0) return 0;
    // Takes seconds per frame, where the functions below take frames per second; 1.5 seconds at
    // 0.025 gives 60. The result is not rounded.
    return e->animation->duration / frameTime;
}
float CSkeletonInstance::GetTrackFrame(int32_t track, float rate) const {
    const skel::TrackEntry* e = m_state ? m_state->Current(track) : nullptr;
    if (!e || rate <= 0) return 0;
    // At 30 frames per second, a 2 second animation at track time 2.5 gives 75 wrapped into 60,
    // frame 15.
    return float(Wrap(double(rate) * e->trackTime, double(rate) * e->animation->duration));
}
void CSkeletonInstance::SetTrackFrame(int32_t track, float frame, float rate) {
    skel::TrackEntry* e = m_state ? m_state->Current(track) : nullptr;
    if (!e || rate <= 0) return;
    // The reverse of GetTrackFrame: frame 75 at rate 30 in a 2 second animation wraps to 15 and
    // sets 0.5 seconds. The flag below makes the next Pose apply it.
    e->trackTime = float(Wrap(frame, double(rate) * e->animation->duration) / rate);
    m_animationChanged = true;
}
float CSkeletonInstance::GetAnimationDuration(const std::string& name) const {
    const skel::Animation* a = m_skeleton ? m_skeleton->data->FindAnimation(name) : nullptr;
    if (!a) {
        std::printf("WARNING: Could not find animation \"%s\"\n", name.c_str());
        return 0;
    }
    return a->duration;
}
int32_t CSkeletonInstance::GetAnimationFrames(const std::string& name, float rate) const {
    const skel::Animation* a = m_skeleton ? m_skeleton->data->FindAnimation(name) : nullptr;
    if (!a) {
        std::printf("WARNING: Could not find animation \"%s\"\n", name.c_str());
        return 0;
    }
    // Rounds to the nearest whole frame: 60 * 0.51 = 30.6 gives 31.
    return int32_t(rate * a->duration + 0.5f);
}
std::vector<float> CSkeletonInstance::GetEventFrames(const std::string& animation, const std::string& event, float rate) const {
    std::vector<float> out;
    const skel::Animation* a = m_skeleton ? m_skeleton->data->FindAnimation(animation) : nullptr;
    if (!a) {
        std::printf("WARNING: Could not find animation \"%s\"\n", animation.c_str());
        return out;
    }
    if (a->timelines.empty()) {
        std::printf("WARNING: Animation \"%s\" has no timelines\n", animation.c_str());
        return out;
    }
    const skel::Timeline* tl = a->EventTimeline();
    if (!tl) {
        std::printf("WARNING: Could not find any events in animation \"%s\"\n", animation.c_str());
        return out;
    }
    // Each firing is listed, so an event used twice gives two frames. Frames are not rounded: 0.25
    // seconds at rate 30 is 7.5.
    for (const skel::Event& e : tl->events)
        if (e.data && e.data->name == event) out.push_back(rate * e.time);
    if (out.empty())
        std::printf("WARNING: Could not find event with name \"%s\" in animation \"%s\"\n", event.c_str(), animation.c_str());
    return out;
}

bool CSkeletonInstance::SetSkin(const char* name) {
    if (!m_skeleton) return false;
    ReleaseSkinObject();
    // Data without a default skin gives null for a null name; that is set as no skin and still
    // returns true. Only an unknown name fails.
    skel::Skin* skin = name ? m_skeleton->data->FindSkin(name) : m_skeleton->data->defaultSkin;
    if (name && !skin) return false;
    // The same skin again keeps what the slots show now.
    if (skin && m_skeleton->skin == skin) return true;
    m_skeleton->SetSkin(skin);
    m_skeleton->SetSlotsToSetupPose();
    return true;
}

// Returns true when the state was applied to the skeleton. A null instance poses silently, with
// neither user events nor the update hook.
bool CSkeletonInstance::Pose(float frame, float x, float y, float xscale, float yscale, float angle, void* instance,
                             float frameTime) {
    if (!m_skeleton || !m_state) return false;
    skel::Skeleton& sk = *m_skeleton;
    const double eps = Epsilon();
    const bool moved = std::fabs(double(m_lastFrame) - double(frame)) > eps;
    // Only the frame is compared with the epsilon; position, scale and angle count as changed on
    // the slightest difference.
    const bool needed = m_animationChanged || moved || x != sk.x || y != sk.y || xscale != sk.scaleX || yscale != sk.scaleY ||
                        angle != m_lastAngle;
    bool result = false;
    if (needed) {
        const skel::TrackEntry* e0 = m_state->Current(0);
        const double T = frameTime > 0 ? frameTime : 1.0 / 60.0;
        // The animation's length in frames: 1 second at 1/60 gives 60. Without an animation on
        // track 0 it is 0, and Wrap then leaves both frames as they are.
        const double N = e0 ? e0->animation->duration / T : 0;
        double v = Wrap(frame, N), w = Wrap(m_lastFrame, N);
        // Events reach the instance while the state advances; its script may change or drop
        // this record, so everything after the advance checks that the record still lives.
        std::shared_ptr<bool> alive = m_alive;
        // The state points into the state data, so both are held here in case a script frees the
        // record during the update.
        const std::shared_ptr<skel::AnimationState> state = m_state;
        const std::shared_ptr<skel::AnimationStateData> stateData = m_stateData;
        m_poseInstance = instance;
        // An animation without length has no frames to step through, so a changed one is advanced
        // by a flat second.
        if (m_animationChanged && N == 0) {
            state->Update(1.0f);
        } else if (moved && v != w) {
            // Less than half the animation apart counts as a real step forwards or backwards;
            // anything more gives 0, a possible wrap.
            const int32_t direction = std::fabs(v - w) < N / 2 ? (v > w ? 1 : -1) : 0;
            // Only a jump of half the animation or more is taken as a wrap in the last
            // direction; a short step back after going forwards is a step back.
            if (direction == 0 && m_lastDirection > 0 && w > v) v += N;
            if (direction == 0 && m_lastDirection < 0 && v > w) w += N;
            // With 60 frames, going forwards from 58 to 2 makes v 62, a step of 4 frames. Going
            // backwards from 2 to 58 makes w 62, a step of -4.
            double step = (v - w) * T;
            // Backward steps are made by hand on the tracks' times, and the state is then updated
            // with a step of 0.
            if (step < 0) {
                for (auto& t : m_state->tracks) {
                    if (!t) continue;
                    t->trackTime += float(step);
                    // Entries this one mixes from move back with it, never below 0.
                    for (skel::TrackEntry* f = t->mixingFrom.get(); f; f = f->mixingFrom.get())
                        f->trackTime = std::max(0.f, f->trackTime + float(step) * f->timeScale);
                    // A mix runs on even when the animation plays backwards, so its time grows by
                    // the size of the step.
                    if (t->mixingFrom) t->mixTime += float(std::fabs(step));
                    if (t->trackTime < 0) {
                        const float d = t->animation->duration;
                        // A looping track comes back in from its end: -0.5 in a 2 second animation
                        // becomes 1.5. Others stop at 0.
                        t->trackTime = t->loop && d > 0 ? d - std::fmod(-t->trackTime, d) : 0;
                    }
                    // Moved along so that the stretch just stepped back over does not lie between
                    // the last time and the current one.
                    t->trackLast = t->trackTime;
                }
                step = 0;
            }
            state->Update(float(step));
            // The record may be gone by now, so no member may be read or written before this test.
            if (!*alive) return false;
            // A wrap stores 0 here, so a second large jump right after it is taken as it stands,
            // until a short step sets a direction again.
            m_lastDirection = direction;
            // Stored unwrapped, and only after an advance, so moves below the epsilon add up
            // against the same last frame until they count.
            m_lastFrame = frame;
        }
        if (!*alive) return false;
        // Cleared before Apply, so the listener passes on nothing raised from there.
        m_poseInstance = nullptr;
        m_state->Apply(sk);
        sk.x = x;
        sk.y = y;
        sk.scaleX = xscale;
        sk.scaleY = yscale;
        m_lastAngle = angle;
        m_animationChanged = false;
        result = true;
    } else if (!instance) {
        // Nothing changed and no script will run, so the world transforms and bounds of the last
        // pose still stand.
        return false;
    }
    if (instance) {
        std::shared_ptr<bool> alive = m_alive;
        // Called for an instance even when nothing moved. The script may alter the pose or free
        // the record, so the flag is tested again and the world update comes last.
        s_eventHooks.animationUpdate(instance);
        if (!*alive) return result;
    }
    UpdateWorld();
    return result;
}

void CSkeletonInstance::UpdateWorld() {
    if (!m_skeleton) return;
    m_skeleton->UpdateWorldTransform();
    // The bounds are taken from the unrotated skeleton; the angle is applied to the polygons
    // alone, below.
    m_bounds.Update(*m_skeleton, true);
    if (m_lastAngle == 0 || m_bounds.polygons.empty()) return;
    // The angle is negated because y grows downwards: at 90 degrees a point 10 to the right of the
    // origin ends 10 above it.
    const double t = -double(m_lastAngle) * 3.14159265358979323846 / 180.0;
    const double c = std::cos(t), s = std::sin(t);
    const double x0 = m_skeleton->x, y0 = m_skeleton->y;
    for (skel::Polygon& p : m_bounds.polygons)
        for (size_t i = 0; i + 1 < p.points.size(); i += 2) {
            // Both offsets are read before either coordinate is written, as each new value needs
            // the old pair.
            const double px = p.points[i] - x0, py = p.points[i + 1] - y0;
            p.points[i] = float(x0 + px * c - py * s);
            p.points[i + 1] = float(y0 + px * s + py * c);
        }
    // The box was made from the unturned polygons and has to be taken again.
    m_bounds.RecomputeBox();
}

void CSkeletonInstance::CopyFrom(const CSkeletonInstance& source) {
    if (!source.m_sprite || !source.m_skeleton) return;
    // A record that already has a skeleton keeps its own data, so it should come from the same
    // sprite as the source.
    if (!m_skeleton) Init(source.m_sprite);
    if (!m_skeleton) return;
    const skel::TrackEntry* from = source.m_state->Current(0);
    if (from) SetAnimation(from->animation->name.c_str(), true);
    const skel::Skin* skin = source.m_skeleton->skin;
    const std::string want = skin ? skin->name : (m_skeleton->data->defaultSkin ? m_skeleton->data->defaultSkin->name : "");
    if (source.m_skinObject) {
        // The object goes along with the skin, so that this record holds it too and does not
        // depend on the source's hold.
        SetSkinObject(source.m_skeleton->skin, source.m_skinObject);
    } else if (!want.empty() && (!m_skeleton->skin || m_skeleton->skin->name != want)) {
        m_skeleton->SetSkinByName(want);
    }
    m_skeleton->SetSlotsToSetupPose();
    // Custom attachments are made again from what the source's were cut from.
    for (const Custom& c : source.m_custom) {
        const skel::Attachment& a = *c.attachment;
        const skel::AtlasRegion& r = *a.region;
        SkeletonCustomRegion region;
        region.pageName = r.page->name;
        region.textureId = c.page->textureId;
        region.pageWidth = r.page->width;
        region.pageHeight = r.page->height;
        region.width = r.width;
        region.height = r.height;
        region.u0 = r.u;
        region.v0 = r.v;
        region.u1 = r.u2;
        region.v1 = r.v2;
        region.x = a.x;
        region.y = a.y;
        region.xscale = a.scaleX;
        region.yscale = a.scaleY;
        region.angle = a.rotation;
        region.colour = a.color;
        // Replacing is asked for, so the source's attachment wins over one of the same name
        // already here.
        AddCustomAttachment(a.name, region, true);
    }
    // The slots show what the source's slots show, found by name.
    for (size_t i = 0; i < source.m_skeleton->slots.size(); ++i) {
        // The pointer itself is not taken over, since a custom attachment belongs to the source
        // and goes with it.
        const skel::Attachment* a = source.m_skeleton->slots[i].attachment;
        skel::Slot& mine = m_skeleton->slots[i];
        if (!a) continue;
        // Searched in order: what the skeleton itself finds, any skin of the data, then this
        // record's custom attachments. A name found nowhere leaves the slot empty.
        skel::Attachment* found = a->name.empty() ? nullptr : m_skeleton->GetAttachment(int32_t(i), a->name);
        if (!found)
            for (const auto& sk : m_skeleton->data->skins)
                if ((found = sk->Get(int32_t(i), a->name))) break;
        for (size_t k = 0; !found && k < m_custom.size(); ++k)
            if (m_custom[k].attachment->name == a->name) found = m_custom[k].attachment.get();
        mine.attachment = found;
    }
    // Copied after SetAnimation, so these mix times do not blend the animation set above.
    m_stateData->mixes = source.m_stateData->mixes;
    m_stateData->defaultMix = source.m_stateData->defaultMix;
    m_drawCollision = source.m_drawCollision;
    // The copy stands where the source stands: same track time, same frame.
    if (skel::TrackEntry* mine = m_state->Current(0); mine && from) mine->trackTime = mine->trackLast = from->trackTime;
    // Pose below gets this same frame, so it sees no movement; the changed flag is what makes it
    // apply the copied track time.
    m_lastFrame = source.m_lastFrame;
    m_animationChanged = true;
    Pose(source.m_lastFrame, source.m_skeleton->x, source.m_skeleton->y, source.m_skeleton->scaleX, source.m_skeleton->scaleY,
         source.m_lastAngle, nullptr, 1.0f / 60.0f);
    // The copy has no direction yet, so a first large jump is not taken as a wrap.
    m_lastDirection = 0;
    m_animationChanged = false;
}

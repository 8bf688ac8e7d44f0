// Our skeletal-animation runtime: skeleton definitions read from JSON text, atlases read from
// their text form, posed skeletons, animation tracks with mixing and events, bounding polygons
// and a convex clipper. The file formats are described in README.md next to this file.
// Host-free and main-thread only; nothing here knows about sprites or instances.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace skel {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    void Clamp();
};

// ---- Atlas ----
struct AtlasPage {
    std::string name;
    int32_t width = 0, height = 0;
    void* userObject = nullptr;  // set by the page hook
};
struct AtlasRegion {
    std::string name;
    AtlasPage* page = nullptr;
    int32_t x = 0, y = 0, width = 0, height = 0;
    bool rotate = false;
    float u = 0, v = 0, u2 = 0, v2 = 0;
};
struct Atlas {
    std::vector<std::unique_ptr<AtlasPage>> pages;
    std::vector<AtlasRegion> regions;
    void* loadItem = nullptr;
    const AtlasRegion* FindRegion(const std::string& name) const;
};
// Called once per page, in page order, while the atlas is read; the page may change its size.
using PageHook = std::function<void(AtlasPage& page, const std::string& path)>;
// Null with `error` set when the text is malformed.
std::unique_ptr<Atlas> Atlas_Read(const char* text, size_t length, const std::string& folder, const PageHook& hook,
                                  std::string& error, void* loadItem = nullptr);

// ---- Definitions ----
enum class BlendMode : int32_t { Normal = 0, Additive = 1, Multiply = 2, Screen = 3 };
enum class AttachmentKind : int32_t { Region, BoundingBox, Mesh, Clipping, Other };

struct BoneData {
    std::string name;
    int32_t index = 0;
    int32_t parent = -1;
    float length = 0, x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};
struct SlotData {
    std::string name;
    int32_t index = 0;
    int32_t bone = 0;
    Color color;
    bool hasDark = false;
    Color dark{0, 0, 0, 0};
    std::string attachmentName;
    BlendMode blend = BlendMode::Normal;
};

struct Bone;
struct Attachment {
    std::string name;
    AttachmentKind kind = AttachmentKind::Other;
    Color color;
    const AtlasRegion* region = nullptr;
    // Region: placement in bone space.
    float x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, width = 0, height = 0;
    float offsets[8] = {};
    // Region: 4 UV pairs; mesh: one pair per vertex.
    std::vector<float> uvs;
    std::vector<float> regionUVs;  // mesh UVs within its region, before mapping onto the page
    std::vector<uint16_t> triangles;
    std::vector<float> vertices;  // mesh, bounding box, clipping: bone-space points
    int32_t endSlot = -1;         // clipping: the last slot it clips
    virtual ~Attachment() = default;

    int32_t WorldVerticesLength() const { return kind == AttachmentKind::Region ? 8 : int32_t(vertices.size()); }
    // Region: corner offsets from the placement fields; UVs from the region.
    void UpdateOffsets();
    void UpdateUVs();
    // World points into out (WorldVerticesLength floats).
    void ComputeWorldVertices(const Bone& bone, float* out) const;
};
using AttachmentRef = std::shared_ptr<Attachment>;

struct Skin {
    std::string name;
    // (slot index, attachment name) -> attachment, in ascending order.
    std::map<std::pair<int32_t, std::string>, AttachmentRef> entries;
    void Set(int32_t slot, const std::string& name, AttachmentRef a) { entries[{slot, name}] = std::move(a); }
    Attachment* Get(int32_t slot, const std::string& name) const;
    void AddSkin(const Skin& other);
};

struct EventData {
    std::string name;
    int32_t intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};
struct Event {
    const EventData* data = nullptr;
    float time = 0;
    int32_t intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

enum class TimelineKind : int32_t { Rotate, Translate, Scale, Attachment, Color, Event };
struct Timeline {
    TimelineKind kind = TimelineKind::Rotate;
    int32_t target = 0;             // bone or slot index
    std::vector<float> times;       // ascending
    std::vector<float> values;      // per key: 1 (rotate), 2 (translate/scale) or 4 (colour)
    std::vector<std::string> names; // attachment keys
    std::vector<Event> events;      // event keys
};
struct Animation {
    std::string name;
    float duration = 0;
    std::vector<Timeline> timelines;
    const Timeline* EventTimeline() const;
};

struct SkeletonData {
    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    std::vector<std::unique_ptr<Skin>> skins;
    Skin* defaultSkin = nullptr;
    std::vector<std::unique_ptr<EventData>> events;
    std::vector<std::unique_ptr<Animation>> animations;
    const Animation* FindAnimation(const std::string& name) const;
    Skin* FindSkin(const std::string& name) const;
    const SlotData* FindSlot(const std::string& name) const;
    const BoneData* FindBone(const std::string& name) const;
    const EventData* FindEvent(const std::string& name) const;
};

// Reads skeleton definitions; region and mesh attachments are bound to regions of the atlas.
class JsonReader {
public:
    explicit JsonReader(const Atlas* atlas) : m_atlas(atlas) {}
    std::unique_ptr<SkeletonData> Read(const char* text, size_t length);
    const std::string& Error() const { return m_error; }

private:
    const Atlas* m_atlas;
    std::string m_error;
};

// ---- Posed skeletons ----
// World coordinates grow downwards when set (the default), upwards otherwise.
void SetYDown(bool yDown);
bool YDown();

struct Bone {
    const BoneData* data = nullptr;
    Bone* parent = nullptr;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;
    void SetToSetupPose();
    float WorldRotationX() const;
    float WorldRotationY() const;
    float WorldScaleX() const;
    float WorldScaleY() const;
    void WorldToLocal(float wx, float wy, float& lx, float& ly) const;
};
struct Slot {
    const SlotData* data = nullptr;
    Bone* bone = nullptr;
    Color color;
    Color dark{0, 0, 0, 0};
    Attachment* attachment = nullptr;
};

class Skeleton {
public:
    explicit Skeleton(const SkeletonData* data);
    const SkeletonData* data;
    std::vector<Bone> bones;  // parents come before children
    std::vector<Slot> slots;
    std::vector<Slot*> drawOrder;
    Skin* skin = nullptr;
    Color color;
    float x = 0, y = 0, scaleX = 1, scaleY = 1;

    Bone* RootBone() { return bones.empty() ? nullptr : &bones[0]; }
    Bone* FindBone(const std::string& name);
    Slot* FindSlot(const std::string& name);
    void SetBonesToSetupPose();
    void SetSlotsToSetupPose();
    // The new skin shows its attachments only after SetSlotsToSetupPose; switching from one
    // skin to another swaps the attachments that the old one showed.
    void SetSkin(Skin* newSkin);
    bool SetSkinByName(const std::string& name);
    Attachment* GetAttachment(int32_t slot, const std::string& name) const;
    void UpdateWorldTransform();
};

// ---- Animation state ----
class AnimationStateData {
public:
    explicit AnimationStateData(const SkeletonData* data) : skeletonData(data) {}
    const SkeletonData* skeletonData;
    float defaultMix = 0;
    std::map<std::pair<const Animation*, const Animation*>, float> mixes;
    float GetMix(const Animation* from, const Animation* to) const;
    bool SetMixByName(const std::string& from, const std::string& to, float seconds);
};

struct TrackEntry {
    const Animation* animation = nullptr;
    int32_t trackIndex = 0;
    uint64_t serial = 0;  // tells entries apart even when one is freed and another made
    bool loop = false;
    float trackTime = 0, trackLast = -1;
    float timeScale = 1;
    float mixDuration = 0, mixTime = 0;
    std::unique_ptr<TrackEntry> mixingFrom;
};

enum class EventType : int32_t { Start = 0, Interrupt = 1, End = 2, Complete = 3, Dispose = 4, User = 5 };
class AnimationState;
using Listener = std::function<void(AnimationState&, EventType, TrackEntry*, const Event*)>;

class AnimationState {
public:
    explicit AnimationState(const AnimationStateData* data) : data(data) {}
    const AnimationStateData* data;
    std::vector<std::unique_ptr<TrackEntry>> tracks;
    Listener listener;
    void* owner = nullptr;
    float timeScale = 1;

    TrackEntry* SetAnimation(int32_t track, const Animation* animation, bool loop);
    TrackEntry* SetEmptyAnimation(int32_t track, float mixDuration);
    TrackEntry* Current(int32_t track) const;
    void ClearTrack(int32_t track);
    void ClearTracks();
    // Advances every track; user events whose time was passed go to the listener once the
    // advance is over, so a listener may change the state.
    void Update(float seconds);
    void Apply(Skeleton& skeleton) const;
    static const Animation* EmptyAnimation();

private:
    void CollectEvents(TrackEntry& entry, float from, float to, std::vector<std::pair<TrackEntry*, const Event*>>& out);
};

// ---- Bounds ----
struct Polygon {
    std::vector<float> points;  // x, y pairs
    bool Contains(float px, float py) const;
    bool IntersectsSegment(float x1, float y1, float x2, float y2) const;
};
class Bounds {
public:
    std::vector<Polygon> polygons;
    std::vector<const Attachment*> boxes;  // the bounding-box attachment of each polygon
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    void Update(const Skeleton& skeleton, bool updateBox);
    void RecomputeBox();
    // The first polygon that holds the point / meets the segment, or null.
    const Attachment* ContainsPoint(float x, float y) const;
    const Attachment* IntersectsSegment(float x1, float y1, float x2, float y2) const;
    bool BoxContains(float x, float y) const { return x >= minX && x <= maxX && y >= minY && y <= maxY; }
};

// ---- Clipping ----
class Clipper {
public:
    void Start(const Slot& slot, const Attachment& clip);
    void EndSlot(const Slot& slot);
    void End();
    bool IsClipping() const { return m_clipSlot != nullptr; }
    // Triangles (x, y pairs and UV pairs per vertex) cut by the clip polygon.
    void ClipTriangles(const float* vertices, const uint16_t* triangles, size_t triangleCount, const float* uvs);
    std::vector<float> clippedVertices, clippedUVs;
    std::vector<uint16_t> clippedTriangles;

private:
    const Slot* m_clipSlot = nullptr;
    std::vector<float> m_polygon;  // convex, counter-clockwise in y-up terms
};

}  // namespace skel

/*
 * Parses atlas and skeleton text into shared read-only data, then poses, animates, hit-tests and
 * clips skeletons built on it. Atlas_Read comes first, because JsonReader::Read links attachments
 * to atlas regions by plain pointer, and a Skeleton in turn points into the SkeletonData, so each
 * must outlive the next. Per frame, AnimationState::Update advances track times and reports
 * events, Apply writes local bone and slot values, and Skeleton::UpdateWorldTransform turns these
 * into world matrices. Attachment::ComputeWorldVertices, and through it Bounds and Clipper, read
 * those matrices and so depend on that order. The y direction is one setting shared by all
 * skeletons.
 */
#include "Skeleton_Kit.h"

#include <json-c/json.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace skel {
namespace {

constexpr float kDegRad = 3.14159265358979323846f / 180.0f;
// Read afresh in every UpdateWorldTransform, so a change reaches a skeleton at its next update,
// not at once.
bool s_yDown = true;

float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// ---- atlas text ----
std::string Trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
    return s.substr(a, b - a);
}
// "key: a, b" -> integers; false when the count is wrong or a value is not a number.
bool ReadInts(const std::string& values, int32_t* out, int count) {
    const char* p = values.c_str();
    for (int i = 0; i < count; ++i) {
        char* end = nullptr;
        const long v = std::strtol(p, &end, 10);
        // Text without digits leaves end at p. The range check keeps the int32 conversion exact,
        // and also later sums such as x + width.
        if (end == p || v < -1000000 || v > 1000000) return false;
        out[i] = int32_t(v);
        p = end;
        while (*p == ' ' || *p == ',') ++p;
    }
    // Anything left over fails the whole value: for a count of 2, "12, 34" passes but "12, 34, 5"
    // stops at the 5.
    return *p == '\0';
}

}  // namespace

void Color::Clamp() {
    r = Clamp01(r);
    g = Clamp01(g);
    b = Clamp01(b);
    a = Clamp01(a);
}

void SetYDown(bool yDown) { s_yDown = yDown; }
bool YDown() { return s_yDown; }

// Returns a pointer into the regions vector, valid only while no region is added. When names
// repeat, the first wins.
const AtlasRegion* Atlas::FindRegion(const std::string& name) const {
    for (const AtlasRegion& r : regions)
        if (r.name == name) return &r;
    return nullptr;
}

// Reads line by line, keeping a current page and a current region. Any failure returns null with
// the reason in error and drops what was read. Text of length 0 is valid and gives an atlas
// without pages.
std::unique_ptr<Atlas> Atlas_Read(const char* text, size_t length, const std::string& folder, const PageHook& hook,
                                  std::string& error, void* loadItem) {
    auto atlas = std::make_unique<Atlas>();
    atlas->loadItem = loadItem;
    std::vector<std::string> lines;
    {
        std::string cur;
        for (size_t i = 0; i < length; ++i) {
            const char ch = text[i];
            // std::string could carry a NUL byte onward into the names, so such text is refused
            // outright.
            if (ch == '\0') {
                error = "Invalid atlas: NUL byte in text";
                return nullptr;
            }
            if (ch == '\n') {
                lines.push_back(cur);
                cur.clear();
            } else {
                cur += ch;
            }
        }
        // Adds the last line, which need not end in a newline.
        lines.push_back(cur);
    }
    // Blank lines separate page blocks; in a block the first name is the page, later names regions.
    AtlasPage* page = nullptr;
    // Points into a vector that moves its elements as it grows, so it is set again after every
    // push_back. Pages are held by unique_ptr, and their addresses stay put for the regions that
    // refer to them.
    AtlasRegion* region = nullptr;
    bool newBlock = true;
    // Called when the next page begins and once after the last line, so the hook sees a page with
    // all its own values read. It may change the page's size.
    auto finishPage = [&]() {
        if (page && hook) hook(*page, folder + page->name);
    };
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string line = Trim(lines[n]);
        char where[64];
        std::snprintf(where, sizeof where, " (line %zu)", n + 1);
        if (line.empty()) {
            newBlock = true;
            continue;
        }
        // A line with a colon is a value, one without is a name. Values go to the current region,
        // or to the page while no region has been named yet.
        const size_t colon = line.find(':');
        if (colon == std::string::npos) {
            if (newBlock) {
                finishPage();
                atlas->pages.push_back(std::make_unique<AtlasPage>());
                page = atlas->pages.back().get();
                page->name = line;
                // Without this reset, the new page's "size" line would overwrite the last region
                // of the page before.
                region = nullptr;
                newBlock = false;
            } else {
                atlas->regions.push_back(AtlasRegion{});
                region = &atlas->regions.back();
                region->name = line;
                region->page = page;
            }
            continue;
        }
        if (!page) {
            error = "Invalid atlas: value before the first page" + std::string(where);
            // Regions are only created once a page exists, so region->page is never null in the UV
            // pass below.
            return nullptr;
        }
        const std::string key = Trim(line.substr(0, colon)), value = Trim(line.substr(colon + 1));
        int32_t v[2];
        if (key == "rotate") {
            if (!region) continue;
            // Any other value, "false" and "180" among them, counts as not rotated.
            region->rotate = value == "true" || value == "90";
        } else if (key == "size" || key == "xy") {
            if (!ReadInts(value, v, 2) || (key == "size" && (v[0] < 0 || v[1] < 0))) {
                error = "Invalid atlas: bad '" + key + "' value" + where;
                return nullptr;
            }
            if (!region) {
                if (key == "size") page->width = v[0], page->height = v[1];
            } else if (key == "xy") {
                region->x = v[0], region->y = v[1];
            } else {
                region->width = v[0], region->height = v[1];
            }
        }  // other keys (format, filter, repeat, orig, offset, index) are accepted and unused
    }
    // Must come before the UV pass: the hook may still change the last page's size.
    finishPage();
    // UVs from the (possibly resized) page; a rotated region stores its size unrotated.
    for (AtlasRegion& r : atlas->regions) {
        // A page of size 0 divides by 1 instead of 0. On a 256 wide page, a region at x 64 with
        // width 32 gets u 0.25 and u2 0.375.
        const float pw = r.page->width > 0 ? float(r.page->width) : 1.f;
        const float ph = r.page->height > 0 ? float(r.page->height) : 1.f;
        // A rotated region listed as 100 x 40 covers 40 x 100 pixels of the page, hence the swap.
        const int32_t w = r.rotate ? r.height : r.width, h = r.rotate ? r.width : r.height;
        r.u = r.x / pw;
        r.v = r.y / ph;
        r.u2 = (r.x + w) / pw;
        r.v2 = (r.y + h) / ph;
    }
    return atlas;
}

// ---- attachments ----
void Attachment::UpdateOffsets() {
    const float lx = -width / 2 * scaleX, ly = -height / 2 * scaleY;
    const float hx = width / 2 * scaleX, hy = height / 2 * scaleY;
    const float c = std::cos(rotation * kDegRad), s = std::sin(rotation * kDegRad);
    const float corners[8] = {lx, ly, lx, hy, hx, hy, hx, ly};
    for (int i = 0; i < 4; ++i) {
        const float px = corners[i * 2], py = corners[i * 2 + 1];
        offsets[i * 2] = px * c - py * s + x;
        offsets[i * 2 + 1] = px * s + py * c + y;
    }
}

// Turns the region's rectangle into one UV pair per vertex, in the order of the vertices. Bounding
// boxes and clipping shapes are not drawn from the atlas and get none.
void Attachment::UpdateUVs() {
    if (!region) return;
    const AtlasRegion& r = *region;
    if (kind == AttachmentKind::Region) {
        // Corners in offset order: bottom-left, top-left, top-right, bottom-right.
        if (r.rotate)
            uvs = {r.u2, r.v2, r.u, r.v2, r.u, r.v, r.u2, r.v};
        else
            uvs = {r.u, r.v2, r.u, r.v, r.u2, r.v, r.u2, r.v2};
        return;
    }
    if (kind != AttachmentKind::Mesh) return;
    uvs.resize(regionUVs.size());
    const float w = r.u2 - r.u, h = r.v2 - r.v;
    for (size_t i = 0; i + 1 < regionUVs.size(); i += 2) {
        if (r.rotate) {
            // In a rotated region the mesh's v runs along the page's u, and its u runs backwards
            // along the page's v. The mesh corner (0, 1) lands on (u2, v2), the same place as the
            // first corner of a rotated region attachment above.
            uvs[i] = r.u + regionUVs[i + 1] * w;
            uvs[i + 1] = r.v + (1 - regionUVs[i]) * h;
        } else {
            uvs[i] = r.u + regionUVs[i] * w;
            uvs[i + 1] = r.v + regionUVs[i + 1] * h;
        }
    }
}

// Multiplies each point by the bone's world matrix. The bone must have been through
// UpdateWorldTransform, and out needs room for WorldVerticesLength() floats.
void Attachment::ComputeWorldVertices(const Bone& bone, float* out) const {
    const float* src = kind == AttachmentKind::Region ? offsets : vertices.data();
    const size_t n = size_t(WorldVerticesLength());
    for (size_t i = 0; i + 1 < n; i += 2) {
        const float px = src[i], py = src[i + 1];
        out[i] = px * bone.a + py * bone.b + bone.worldX;
        out[i + 1] = px * bone.c + py * bone.d + bone.worldY;
    }
}

Attachment* Skin::Get(int32_t slot, const std::string& name) const {
    auto it = entries.find({slot, name});
    return it == entries.end() ? nullptr : it->second.get();
}
// Takes over the other skin's entries by sharing the attachments, not duplicating them. Where both
// have the same slot and name, the other skin's entry replaces this one's.
void Skin::AddSkin(const Skin& other) {
    for (const auto& [key, a] : other.entries) entries[key] = a;
}

const Timeline* Animation::EventTimeline() const {
    for (const Timeline& t : timelines)
        if (t.kind == TimelineKind::Event) return &t;
    return nullptr;
}

template <class T>
static T* FindNamed(const std::vector<std::unique_ptr<T>>& list, const std::string& name) {
    for (const auto& p : list)
        if (p->name == name) return p.get();
    return nullptr;
}
// The result points into the vector itself, so it must not be kept across a push_back. Read takes
// the index from it and lets it go.
template <class T>
static const T* FindNamedValue(const std::vector<T>& list, const std::string& name) {
    for (const T& v : list)
        if (v.name == name) return &v;
    return nullptr;
}
const Animation* SkeletonData::FindAnimation(const std::string& name) const { return FindNamed(animations, name); }
Skin* SkeletonData::FindSkin(const std::string& name) const { return FindNamed(skins, name); }
const EventData* SkeletonData::FindEvent(const std::string& name) const { return FindNamed(events, name); }
const SlotData* SkeletonData::FindSlot(const std::string& name) const { return FindNamedValue(slots, name); }
const BoneData* SkeletonData::FindBone(const std::string& name) const { return FindNamedValue(bones, name); }

// ---- JSON ----
namespace {

// Owns the parsed tree, so each early return in Read releases it. Objects and C strings fetched
// from the tree are only borrowed and end with it.
struct JsonDoc {
    json_object* root = nullptr;
    ~JsonDoc() {
        if (root) json_object_put(root);
    }
};

// Falls back when the key is absent, is not a number or is not finite, so a mistyped field acts
// like a missing one and raises no error.
float Num(json_object* o, const char* key, float fallback) {
    json_object* v = nullptr;
    if (!json_object_object_get_ex(o, key, &v)) return fallback;
    if (!json_object_is_type(v, json_type_double) && !json_object_is_type(v, json_type_int)) return fallback;
    const double d = json_object_get_double(v);
    return std::isfinite(d) ? float(d) : fallback;
}
// Whole numbers kept inside the int32 range, so no conversion overflows.
int32_t Int(json_object* o, const char* key, int32_t fallback) {
    const float v = Num(o, key, float(fallback));
    // 2147483520 is the largest float below 2^31. Anything from there up becomes INT32_MAX before
    // the cast could overflow.
    return v >= 2147483520.f ? INT32_MAX : v <= -2147483648.f ? INT32_MIN : int32_t(v);
}
std::string Str(json_object* o, const char* key, const char* fallback = "") {
    json_object* v = nullptr;
    if (!json_object_object_get_ex(o, key, &v) || !json_object_is_type(v, json_type_string)) return fallback;
    return json_object_get_string(v);
}
// Null covers both a missing member and one of the wrong type, so Read skips an optional section
// in either case.
json_object* Member(json_object* o, const char* key, json_type type) {
    json_object* v = nullptr;
    if (!o || !json_object_object_get_ex(o, key, &v) || !json_object_is_type(v, type)) return nullptr;
    return v;
}
// "rrggbbaa" (alpha optional); white on anything else.
Color ParseColor(const std::string& hex) {
    // "ff8000" gives 1, 128/255 (about 0.502), 0 and, with no alpha pair, alpha 1.
    Color c;
    if (hex.size() != 6 && hex.size() != 8) return c;
    float ch[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < hex.size() / 2; ++i) {
        char* end = nullptr;
        const std::string part = hex.substr(i * 2, 2);
        const long v = std::strtol(part.c_str(), &end, 16);
        if (end != part.c_str() + 2) return Color{};
        ch[i] = float(v) / 255.f;
    }
    return Color{ch[0], ch[1], ch[2], ch[3]};
}
// A missing array counts as success with nothing added, which lets region attachments come without
// "vertices". One entry that is not a finite number fails the whole array.
bool Floats(json_object* arr, std::vector<float>& out) {
    if (!arr) return true;
    const size_t n = json_object_array_length(arr);
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        json_object* v = json_object_array_get_idx(arr, i);
        if (!json_object_is_type(v, json_type_double) && !json_object_is_type(v, json_type_int)) return false;
        const double d = json_object_get_double(v);
        if (!std::isfinite(d)) return false;
        out.push_back(float(d));
    }
    return true;
}

}  // namespace

// Sections are read in the order of their dependencies: bones, slots, events, skins, animations,
// each looking up names from earlier ones. Any error abandons everything and returns null, with
// the reason kept for Error().
std::unique_ptr<SkeletonData> JsonReader::Read(const char* text, size_t length) {
    m_error.clear();
    auto fail = [&](std::string msg) -> std::unique_ptr<SkeletonData> {
        m_error = std::move(msg);
        return nullptr;
    };
    if (!text || length == 0) return fail("Invalid skeleton JSON: empty text");
    // The tokener takes the length as an int, so a longer text cannot be passed to it.
    if (length > 0x7FFFFFFF) return fail("Invalid skeleton JSON: text too long");
    // Documents nested deeper than 64 levels are refused by the parser.
    json_tokener* tok = json_tokener_new_ex(64);
    if (!tok) return fail("Invalid skeleton JSON: out of memory");
    JsonDoc doc;
    doc.root = json_tokener_parse_ex(tok, text, int(length));
    // The error and the end position live in the tokener and have to be fetched before it is
    // freed.
    const json_tokener_error jerr = json_tokener_get_error(tok);
    const size_t used = json_tokener_get_parse_end(tok);
    json_tokener_free(tok);
    // The text "null" parses successfully to a null root. The error text for unfinished input is
    // used then, so the message does not say "success".
    if (!doc.root || jerr != json_tokener_success)
        return fail(std::string("Invalid skeleton JSON: ") + json_tokener_error_desc(jerr == json_tokener_success ? json_tokener_continue : jerr));
    // The parser stops after the first complete value. Only white space and NUL bytes may follow
    // it.
    for (size_t i = used; i < length; ++i)
        if (text[i] != ' ' && text[i] != '\n' && text[i] != '\r' && text[i] != '\t' && text[i] != '\0')
            return fail("Invalid skeleton JSON: text after the document");
    json_object* root = doc.root;
    if (!json_object_is_type(root, json_type_object)) return fail("Invalid skeleton JSON: the document is not an object");

    auto data = std::make_unique<SkeletonData>();
    // Bones: parents before children.
    if (json_object* bones = Member(root, "bones", json_type_array)) {
        for (size_t i = 0; i < json_object_array_length(bones); ++i) {
            json_object* b = json_object_array_get_idx(bones, i);
            if (!json_object_is_type(b, json_type_object)) return fail("Bone entry is not an object");
            BoneData bd;
            bd.name = Str(b, "name");
            bd.index = int32_t(data->bones.size());
            const std::string parent = Str(b, "parent");
            // A parent must already be in the list, so its index is always lower than the child's.
            // UpdateWorldTransform relies on this to finish in one pass. It also means that bone 0
            // is the only one without a parent.
            if (!parent.empty()) {
                const BoneData* p = data->FindBone(parent);
                if (!p) return fail("Parent bone not found: " + parent);
                bd.parent = p->index;
            } else if (!data->bones.empty()) {
                return fail("Bone without parent after the root: " + bd.name);
            }
            bd.length = Num(b, "length", 0);
            bd.x = Num(b, "x", 0);
            bd.y = Num(b, "y", 0);
            bd.rotation = Num(b, "rotation", 0);
            bd.scaleX = Num(b, "scaleX", 1);
            bd.scaleY = Num(b, "scaleY", 1);
            data->bones.push_back(std::move(bd));
        }
    }
    if (json_object* slots = Member(root, "slots", json_type_array)) {
        for (size_t i = 0; i < json_object_array_length(slots); ++i) {
            json_object* s = json_object_array_get_idx(slots, i);
            if (!json_object_is_type(s, json_type_object)) return fail("Slot entry is not an object");
            SlotData sd;
            sd.name = Str(s, "name");
            sd.index = int32_t(data->slots.size());
            const std::string bone = Str(s, "bone");
            const BoneData* bd = data->FindBone(bone);
            if (!bd) return fail("Slot bone not found: " + bone);
            sd.bone = bd->index;
            sd.color = ParseColor(Str(s, "color", "ffffffff"));
            const std::string dark = Str(s, "dark");
            if (!dark.empty()) {
                sd.hasDark = true;
                sd.dark = ParseColor(dark);
            }
            sd.attachmentName = Str(s, "attachment");
            const std::string blend = Str(s, "blend", "normal");
            sd.blend = blend == "additive" ? BlendMode::Additive
                       : blend == "multiply" ? BlendMode::Multiply
                       : blend == "screen"   ? BlendMode::Screen
                                             : BlendMode::Normal;
            data->slots.push_back(std::move(sd));
        }
    }
    if (json_object* events = Member(root, "events", json_type_object)) {
        json_object_object_foreach(events, name, value) {
            // Events are allocated one by one, so the EventData pointers stored in animation keys
            // stay valid while this list grows.
            auto ed = std::make_unique<EventData>();
            ed->name = name;
            if (json_object_is_type(value, json_type_object)) {
                ed->intValue = Int(value, "int", 0);
                ed->floatValue = Num(value, "float", 0);
                ed->stringValue = Str(value, "string");
            }
            data->events.push_back(std::move(ed));
        }
    }
    if (json_object* skins = Member(root, "skins", json_type_array)) {
        for (size_t i = 0; i < json_object_array_length(skins); ++i) {
            json_object* sk = json_object_array_get_idx(skins, i);
            if (!json_object_is_type(sk, json_type_object)) return fail("Skin entry is not an object");
            auto skin = std::make_unique<Skin>();
            skin->name = Str(sk, "name", "default");
            if (data->FindSkin(skin->name)) return fail("Duplicate skin: " + skin->name);
            if (json_object* att = Member(sk, "attachments", json_type_object)) {
                json_object_object_foreach(att, slotName, perSlot) {
                    // All slots are known by now, so a clipping attachment may end at a slot that
                    // comes later than its own.
                    const SlotData* sd = data->FindSlot(slotName);
                    if (!sd) return fail(std::string("Skin slot not found: ") + slotName);
                    if (!json_object_is_type(perSlot, json_type_object)) return fail(std::string("Skin slot entry is not an object: ") + slotName);
                    json_object_object_foreach(perSlot, attName, a) {
                        if (!json_object_is_type(a, json_type_object)) return fail(std::string("Attachment is not an object: ") + attName);
                        auto at = std::make_shared<Attachment>();
                        // The key in the file is what Skin::Get looks for. "name" may differ from
                        // it and is what the atlas lookup uses when there is no "path": key "head"
                        // with name "head2" looks for region "head2".
                        at->name = Str(a, "name", attName);
                        const std::string type = Str(a, "type", "region");
                        at->kind = type == "region"        ? AttachmentKind::Region
                                   : type == "mesh"        ? AttachmentKind::Mesh
                                   : type == "boundingbox" ? AttachmentKind::BoundingBox
                                   : type == "clipping"    ? AttachmentKind::Clipping
                                                           : AttachmentKind::Other;
                        at->color = ParseColor(Str(a, "color", "ffffffff"));
                        if (at->kind == AttachmentKind::Region || at->kind == AttachmentKind::Mesh) {
                            const std::string path = Str(a, "path", at->name.c_str());
                            at->region = m_atlas ? m_atlas->FindRegion(path) : nullptr;
                            if (!at->region) return fail("Region not found in atlas: " + path + " (" + type + " attachment: " + attName + ")");
                        }
                        // Coordinates come in x, y pairs, so an odd count is an error for every
                        // kind of attachment.
                        if (!Floats(Member(a, "vertices", json_type_array), at->vertices) || at->vertices.size() % 2)
                            return fail(std::string("Attachment has bad vertices: ") + attName);
                        if (at->kind == AttachmentKind::Region) {
                            at->x = Num(a, "x", 0);
                            at->y = Num(a, "y", 0);
                            at->scaleX = Num(a, "scaleX", 1);
                            at->scaleY = Num(a, "scaleY", 1);
                            at->rotation = Num(a, "rotation", 0);
                            // An attachment without its own size takes that of its atlas region in
                            // pixels. UpdateOffsets has to wait until all these fields are set.
                            at->width = Num(a, "width", float(at->region->width));
                            at->height = Num(a, "height", float(at->region->height));
                            at->UpdateOffsets();
                        } else if (at->kind == AttachmentKind::Mesh) {
                            // Each vertex has exactly two position floats and two UV floats here,
                            // so the arrays must be equally long.
                            if (!Floats(Member(a, "uvs", json_type_array), at->regionUVs) || at->regionUVs.size() != at->vertices.size())
                                return fail(std::string("Mesh UVs do not match its vertices: ") + attName);
                            json_object* tris = Member(a, "triangles", json_type_array);
                            const size_t n = tris ? json_object_array_length(tris) : 0;
                            if (n % 3) return fail(std::string("Mesh triangles are not in threes: ") + attName);
                            for (size_t t = 0; t < n; ++t) {
                                json_object* v = json_object_array_get_idx(tris, t);
                                // Every index is checked against the vertex count now, because
                                // Clipper::ClipTriangles reads the vertices and UVs without a
                                // check of its own.
                                const int64_t idx = json_object_get_int64(v);
                                if (!json_object_is_type(v, json_type_int) || idx < 0 || size_t(idx) >= at->vertices.size() / 2)
                                    return fail(std::string("Mesh triangle index out of range: ") + attName);
                                at->triangles.push_back(uint16_t(idx));
                            }
                        } else if (at->kind == AttachmentKind::Clipping) {
                            const std::string end = Str(a, "end");
                            const SlotData* es = data->FindSlot(end);
                            if (!es) return fail("Clipping end slot not found: " + end);
                            at->endSlot = es->index;
                        }
                        at->UpdateUVs();
                        skin->Set(sd->index, attName, std::move(at));
                    }
                }
            }
            data->skins.push_back(std::move(skin));
        }
    }
    // Stays null when no skin has that name. GetAttachment allows for it.
    data->defaultSkin = data->FindSkin("default");

    if (json_object* anims = Member(root, "animations", json_type_object)) {
        json_object_object_foreach(anims, animName, anim) {
            if (!json_object_is_type(anim, json_type_object)) return fail(std::string("Animation is not an object: ") + animName);
            auto an = std::make_unique<Animation>();
            an->name = animName;
            float duration = 0;
            // keys: an array of objects with "time" plus the fields `fields` names.
            auto readKeys = [&](json_object* keys, Timeline& tl, const char* const* fields, int nf, const float* defaults) -> bool {
                // Starts below 0 so that a first key at time 0 passes. Equal times are allowed,
                // falling ones are not, since KeyAt searches the times by halving.
                float last = -1;
                for (size_t k = 0; k < json_object_array_length(keys); ++k) {
                    json_object* key = json_object_array_get_idx(keys, k);
                    if (!json_object_is_type(key, json_type_object)) return false;
                    const float time = Num(key, "time", 0);
                    if (time < 0 || time < last) return false;
                    last = time;
                    tl.times.push_back(time);
                    duration = std::max(duration, time);
                    // Every key adds the same number of floats, so key k starts at k * nf in
                    // values. Color keys have nf 0 and add four instead, which is why
                    // ApplyTimeline steps by 1, 2 or 4 depending on the kind.
                    for (int f = 0; f < nf; ++f) tl.values.push_back(Num(key, fields[f], defaults[f]));
                    if (tl.kind == TimelineKind::Attachment) tl.names.push_back(Str(key, "name"));
                    if (tl.kind == TimelineKind::Color) {
                        const Color c = ParseColor(Str(key, "color", "ffffffff"));
                        tl.values.insert(tl.values.end(), {c.r, c.g, c.b, c.a});
                    }
                }
                return true;
            };
            if (json_object* bones = Member(anim, "bones", json_type_object)) {
                json_object_object_foreach(bones, boneName, tls) {
                    const BoneData* bd = data->FindBone(boneName);
                    if (!bd) return fail(std::string("Bone not found: ") + boneName);
                    if (!json_object_is_type(tls, json_type_object)) return fail(std::string("Bone timelines are not an object: ") + boneName);
                    json_object_object_foreach(tls, tlName, keys) {
                        static const char* const kRotate[] = {"angle"};
                        static const char* const kXY[] = {"x", "y"};
                        // A key that omits a field must leave the setup pose alone: translation is
                        // added to it, so the default is 0, and scale multiplies it, so the
                        // default is 1.
                        static const float kZero[] = {0, 0}, kOne[] = {1, 1};
                        Timeline tl;
                        tl.target = bd->index;
                        bool ok = json_object_is_type(keys, json_type_array);
                        if (ok && std::strcmp(tlName, "rotate") == 0) {
                            tl.kind = TimelineKind::Rotate;
                            ok = readKeys(keys, tl, kRotate, 1, kZero);
                        } else if (ok && std::strcmp(tlName, "translate") == 0) {
                            tl.kind = TimelineKind::Translate;
                            ok = readKeys(keys, tl, kXY, 2, kZero);
                        } else if (ok && std::strcmp(tlName, "scale") == 0) {
                            tl.kind = TimelineKind::Scale;
                            ok = readKeys(keys, tl, kXY, 2, kOne);
                        } else {
                            return fail(std::string("Invalid timeline type for a bone: ") + tlName + " (" + boneName + ")");
                        }
                        if (!ok) return fail(std::string("Bad keys in timeline: ") + tlName + " (" + boneName + ")");
                        an->timelines.push_back(std::move(tl));
                    }
                }
            }
            if (json_object* slots = Member(anim, "slots", json_type_object)) {
                json_object_object_foreach(slots, slotName, tls) {
                    const SlotData* sd = data->FindSlot(slotName);
                    if (!sd) return fail(std::string("Slot not found: ") + slotName);
                    if (!json_object_is_type(tls, json_type_object)) return fail(std::string("Slot timelines are not an object: ") + slotName);
                    json_object_object_foreach(tls, tlName, keys) {
                        Timeline tl;
                        tl.target = sd->index;
                        if (std::strcmp(tlName, "attachment") == 0) tl.kind = TimelineKind::Attachment;
                        else if (std::strcmp(tlName, "color") == 0) tl.kind = TimelineKind::Color;
                        else return fail(std::string("Invalid timeline type for a slot: ") + tlName + " (" + slotName + ")");
                        // No numeric fields are asked for, so the null lists are never read.
                        // readKeys collects names or colors by the timeline's kind, which has to
                        // be set before this call.
                        if (!json_object_is_type(keys, json_type_array) || !readKeys(keys, tl, nullptr, 0, nullptr))
                            return fail(std::string("Bad keys in timeline: ") + tlName + " (" + slotName + ")");
                        an->timelines.push_back(std::move(tl));
                    }
                }
            }
            if (json_object* events = Member(anim, "events", json_type_array)) {
                Timeline tl;
                tl.kind = TimelineKind::Event;
                float last = -1;
                for (size_t k = 0; k < json_object_array_length(events); ++k) {
                    json_object* key = json_object_array_get_idx(events, k);
                    if (!json_object_is_type(key, json_type_object)) return fail("Event key is not an object");
                    const std::string name = Str(key, "name");
                    const EventData* ed = data->FindEvent(name);
                    if (!ed) return fail("Event not found: " + name);
                    Event ev;
                    ev.data = ed;
                    ev.time = Num(key, "time", 0);
                    if (ev.time < 0 || ev.time < last) return fail("Event keys out of order: " + name);
                    last = ev.time;
                    // A key that leaves out a value takes the one from the event's definition.
                    ev.intValue = Int(key, "int", ed->intValue);
                    ev.floatValue = Num(key, "float", ed->floatValue);
                    ev.stringValue = Str(key, "string", ed->stringValue.c_str());
                    duration = std::max(duration, ev.time);
                    tl.times.push_back(ev.time);
                    tl.events.push_back(std::move(ev));
                }
                an->timelines.push_back(std::move(tl));
            }
            // The time of the latest key in any timeline. An animation without keys gets 0, which
            // AnimationTime and CollectEvents treat as not looping.
            an->duration = duration;
            data->animations.push_back(std::move(an));
        }
    }
    return data;
}

// ---- skeleton ----
float Bone::WorldRotationX() const { return std::atan2(c, a) / kDegRad; }
float Bone::WorldRotationY() const { return std::atan2(d, b) / kDegRad; }
float Bone::WorldScaleX() const { return std::sqrt(a * a + c * c); }
float Bone::WorldScaleY() const { return std::sqrt(b * b + d * d); }
// Inverts the bone's world matrix. A bone scaled to nothing has determinant 0 and no inverse, and
// every point then maps to (0, 0). The matrix must be up to date.
void Bone::WorldToLocal(float wx, float wy, float& lx, float& ly) const {
    const float det = a * d - b * c;
    const float inv = det == 0 ? 0 : 1 / det;
    const float px = wx - worldX, py = wy - worldY;
    lx = (px * d - py * b) * inv;
    ly = (py * a - px * c) * inv;
}
void Bone::SetToSetupPose() {
    x = data->x;
    y = data->y;
    rotation = data->rotation;
    scaleX = data->scaleX;
    scaleY = data->scaleY;
}

// Bones and slots refer to each other by plain pointers into these vectors, so both are sized once
// here and must not be resized later. The data is borrowed and must outlive the skeleton.
Skeleton::Skeleton(const SkeletonData* d) : data(d) {
    bones.resize(d->bones.size());
    for (size_t i = 0; i < bones.size(); ++i) {
        bones[i].data = &d->bones[i];
        bones[i].parent = d->bones[i].parent >= 0 ? &bones[size_t(d->bones[i].parent)] : nullptr;
    }
    slots.resize(d->slots.size());
    for (size_t i = 0; i < slots.size(); ++i) {
        slots[i].data = &d->slots[i];
        slots[i].bone = &bones[size_t(d->slots[i].bone)];
        drawOrder.push_back(&slots[i]);
    }
    SetBonesToSetupPose();
    SetSlotsToSetupPose();
}
Bone* Skeleton::FindBone(const std::string& name) {
    for (Bone& b : bones)
        if (b.data->name == name) return &b;
    return nullptr;
}
Slot* Skeleton::FindSlot(const std::string& name) {
    for (Slot& s : slots)
        if (s.data->name == name) return &s;
    return nullptr;
}
void Skeleton::SetBonesToSetupPose() {
    for (Bone& b : bones) b.SetToSetupPose();
}
// Also restores the draw order to that of the data. Attachments are looked up through the current
// skin, so the result depends on which skin is set when this runs.
void Skeleton::SetSlotsToSetupPose() {
    drawOrder.clear();
    for (Slot& s : slots) {
        drawOrder.push_back(&s);
        s.color = s.data->color;
        s.dark = s.data->dark;
        s.attachment = s.data->attachmentName.empty() ? nullptr : GetAttachment(s.data->index, s.data->attachmentName);
    }
}
// Swaps attachments only when one skin replaces another. From no skin to a skin, or back to none,
// the slots keep what they show until something sets them again.
void Skeleton::SetSkin(Skin* newSkin) {
    if (newSkin && skin) {
        for (Slot& s : slots) {
            if (!s.attachment) continue;
            // Swap the old skin's attachment of the same name for the new skin's.
            for (const auto& [key, a] : skin->entries)
                if (key.first == s.data->index && a.get() == s.attachment) {
                    // A slot stores only the attachment, so its name is recovered by finding the
                    // pointer in the old skin. If the new skin has nothing under that name, the
                    // old attachment stays.
                    if (Attachment* n = newSkin->Get(key.first, key.second)) s.attachment = n;
                    break;
                }
        }
    }
    skin = newSkin;
}
bool Skeleton::SetSkinByName(const std::string& name) {
    Skin* s = data->FindSkin(name);
    if (!s) return false;
    SetSkin(s);
    return true;
}
// The current skin goes first and the default skin fills the gaps. The second test avoids
// searching the same skin twice.
Attachment* Skeleton::GetAttachment(int32_t slot, const std::string& name) const {
    if (skin)
        if (Attachment* a = skin->Get(slot, name)) return a;
    if (data->defaultSkin && data->defaultSkin != skin) return data->defaultSkin->Get(slot, name);
    return nullptr;
}
// Runs once through the bones in data order, which is enough because each parent comes before its
// children. Must run after local values change and before anything reads world positions.
void Skeleton::UpdateWorldTransform() {
    const float flipY = s_yDown ? -1.f : 1.f;
    for (Bone& b : bones) {
        const float r = b.rotation * kDegRad;
        const float cs = std::cos(r), sn = std::sin(r);
        // The bone's own matrix: scale first, then rotation.
        const float la = cs * b.scaleX, lb = -sn * b.scaleY, lc = sn * b.scaleX, ld = cs * b.scaleY;
        if (!b.parent) {
            // Skeleton scale, position and the y flip enter at the root only, and the children
            // inherit them by multiplication. With y down and the skeleton at y 100, a root bone
            // at y 10 ends up at 90.
            const float sx = scaleX, sy = scaleY * flipY;
            b.a = la * sx;
            b.b = lb * sx;
            b.c = lc * sy;
            b.d = ld * sy;
            b.worldX = b.x * sx + x;
            b.worldY = b.y * sy + y;
            continue;
        }
        const Bone& p = *b.parent;
        b.worldX = p.a * b.x + p.b * b.y + p.worldX;
        b.worldY = p.c * b.x + p.d * b.y + p.worldY;
        b.a = p.a * la + p.b * lc;
        b.b = p.a * lb + p.b * ld;
        b.c = p.c * la + p.d * lc;
        b.d = p.c * lb + p.d * ld;
    }
}

// ---- animation state ----
float AnimationStateData::GetMix(const Animation* from, const Animation* to) const {
    auto it = mixes.find({from, to});
    return it == mixes.end() ? defaultMix : it->second;
}
bool AnimationStateData::SetMixByName(const std::string& from, const std::string& to, float seconds) {
    const Animation* a = skeletonData->FindAnimation(from);
    const Animation* b = skeletonData->FindAnimation(to);
    if (!a || !b) return false;
    mixes[{a, b}] = seconds;
    return true;
}

const Animation* AnimationState::EmptyAnimation() {
    // One shared object for all states. It has no timelines, so applying it changes nothing, and
    // its duration of 0 holds its time at 0.
    static const Animation empty{"<empty>", 0, {}};
    return &empty;
}
TrackEntry* AnimationState::Current(int32_t track) const {
    return track >= 0 && size_t(track) < tracks.size() ? tracks[size_t(track)].get() : nullptr;
}
// Puts a new entry on the track and returns it. The track owns it, so the pointer ends when the
// track is replaced or cleared. Missing lower tracks are created empty.
TrackEntry* AnimationState::SetAnimation(int32_t track, const Animation* animation, bool loop) {
    if (track < 0 || !animation) return nullptr;
    if (size_t(track) >= tracks.size()) tracks.resize(size_t(track) + 1);
    auto entry = std::make_unique<TrackEntry>();
    // Counts across all states and never repeats, so Update can tell a new entry from the one it
    // replaced even if both sit on the same track.
    static uint64_t s_serial = 0;
    entry->serial = ++s_serial;
    entry->animation = animation;
    entry->trackIndex = track;
    entry->loop = loop;
    // The reference is taken after the resize, which may move the vector's elements.
    std::unique_ptr<TrackEntry>& slot = tracks[size_t(track)];
    if (slot) {
        entry->mixDuration = data->GetMix(slot->animation, animation);
        // Only the entry being left is kept for the mix; older chains end here.
        if (entry->mixDuration > 0) {
            // Going from A to B to C in quick succession drops A when C starts, so at most two
            // entries are blended on a track. With a mix time of 0 the old entry is simply
            // destroyed below.
            slot->mixingFrom.reset();
            entry->mixingFrom = std::move(slot);
        }
    }
    slot = std::move(entry);
    return slot.get();
}
TrackEntry* AnimationState::SetEmptyAnimation(int32_t track, float mixDuration) {
    TrackEntry* e = SetAnimation(track, EmptyAnimation(), false);
    if (e) e->mixDuration = mixDuration;
    return e;
}
// Leaves the slot in the list empty, so the other tracks keep their numbers.
void AnimationState::ClearTrack(int32_t track) {
    if (track >= 0 && size_t(track) < tracks.size()) tracks[size_t(track)].reset();
}
void AnimationState::ClearTracks() { tracks.clear(); }

void AnimationState::CollectEvents(TrackEntry& entry, float from, float to,
                                   std::vector<std::pair<TrackEntry*, const Event*>>& out) {
    const Timeline* tl = entry.animation->EventTimeline();
    // Standing still or moving backwards fires nothing.
    if (!tl || to <= from) return;
    // A fresh entry also fires the events keyed at its very start.
    const bool fresh = from < 0;
    if (fresh) from = 0;
    auto passed = [&](double t) { return (t > from || (fresh && t == 0)) && t <= to; };
    const float duration = entry.animation->duration;
    // Events in (from, to] of track time, repeated over each pass of a looping animation.
    if (!entry.loop || duration <= 0) {
        for (const Event& e : tl->events)
            if (passed(e.time)) out.emplace_back(&entry, &e);
        return;
    }
    // Each pass shifts the event times by a whole duration. With duration 1 and an event at 0.25,
    // a step from 0.9 to 1.3 covers passes 0 and 1, and only 1.25 falls inside.
    double pass = std::floor(from / duration);
    const double lastPass = std::floor(to / duration);
    // One step looks at no more than 64 passes, which bounds the work when a tiny duration meets a
    // large step.
    for (int guard = 0; pass <= lastPass && guard < 64; ++pass, ++guard)
        for (const Event& e : tl->events)
            if (passed(pass * duration + e.time)) out.emplace_back(&entry, &e);
}

// Advances time and delivers events, but moves no bone; that is left to Apply. Entries being faded
// out still advance but fire no events.
void AnimationState::Update(float seconds) {
    const float delta = seconds * timeScale;
    std::vector<std::pair<TrackEntry*, const Event*>> fired;
    for (auto& t : tracks) {
        if (!t) continue;
        const float step = delta * t->timeScale;
        // -1 marks an entry that has not been updated yet. CollectEvents then includes events at
        // time 0, even when this step is 0.
        const float before = t->trackLast < 0 ? -1.f : t->trackTime;
        t->trackTime += step;
        CollectEvents(*t, before, t->trackTime, fired);
        t->trackLast = t->trackTime;
        if (t->mixingFrom) {
            // The fade runs on the state's time and ignores the entry's own timeScale, so slowing
            // an animation does not stretch its fade.
            t->mixTime += delta;
            TrackEntry& from = *t->mixingFrom;
            from.trackTime += delta * from.timeScale;
            if (t->mixTime >= t->mixDuration) t->mixingFrom.reset();
        }
    }
    if (!listener) return;
    // The listener may change or clear tracks: deliver copies so nothing it frees is touched.
    // An entry the listener replaced hears nothing more.
    struct Fired {
        int32_t track;
        uint64_t serial;
        Event event;
    };
    std::vector<Fired> copies;
    copies.reserve(fired.size());
    for (auto& [entry, ev] : fired) copies.push_back({entry->trackIndex, entry->serial, *ev});
    for (const Fired& f : copies) {
        // Looked up again for every event, because the listener may have freed the entry during
        // the one before.
        TrackEntry* entry = Current(f.track);
        if (entry && entry->serial == f.serial) listener(*this, EventType::User, entry, &f.event);
    }
}

namespace {

// With duration 2 and track time 5, a looping entry is at 1 and any other holds its last frame at
// 2.
float AnimationTime(const TrackEntry& e) {
    const float d = e.animation->duration;
    if (e.loop && d > 0) return std::fmod(e.trackTime, d);
    return std::min(e.trackTime, d);
}
// The key index at or before time (times ascending, not empty).
size_t KeyAt(const std::vector<float>& times, float time) {
    // With keys at 0, 0.5 and 1, time 0.7 gives index 1. Among keys with equal times the last one
    // counts. Times before the first key give 0.
    const auto it = std::upper_bound(times.begin(), times.end(), time);
    return it == times.begin() ? 0 : size_t(it - times.begin()) - 1;
}
float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// Finds the keys around time, blends them by f, and moves the slot or bone from a base value
// towards the result by alpha. The base is the setup pose when setup is true, otherwise the
// current pose, which is how one entry is laid over another.
void ApplyTimeline(const Timeline& tl, Skeleton& sk, float time, float alpha, bool setup) {
    if (tl.times.empty() || tl.kind == TimelineKind::Event) return;
    const size_t k = KeyAt(tl.times, time);
    const bool before = time < tl.times[0];
    // Before the first key and after the last, n equals k and f is 0, so that key's value holds.
    const size_t n = k + 1 < tl.times.size() && !before ? k + 1 : k;
    const float span = tl.times[n] - tl.times[k];
    const float f = n == k || span <= 0 ? 0 : std::clamp((time - tl.times[k]) / span, 0.f, 1.f);
    if (tl.kind == TimelineKind::Attachment) {
        // Unlike the other kinds, an attachment key has no effect before its time.
        if (before || size_t(tl.target) >= sk.slots.size()) return;
        Slot& s = sk.slots[size_t(tl.target)];
        s.attachment = tl.names[k].empty() ? nullptr : sk.GetAttachment(tl.target, tl.names[k]);
        return;
    }
    if (tl.kind == TimelineKind::Color) {
        Slot& s = sk.slots[size_t(tl.target)];
        const float* a = &tl.values[k * 4];
        const float* b = &tl.values[n * 4];
        const Color base = setup ? s.data->color : s.color;
        s.color = Color{Lerp(base.r, Lerp(a[0], b[0], f), alpha), Lerp(base.g, Lerp(a[1], b[1], f), alpha),
                        Lerp(base.b, Lerp(a[2], b[2], f), alpha), Lerp(base.a, Lerp(a[3], b[3], f), alpha)};
        return;
    }
    Bone& bone = sk.bones[size_t(tl.target)];
    const BoneData& bd = *bone.data;
    if (tl.kind == TimelineKind::Rotate) {
        float a = tl.values[k], b = tl.values[n];
        const float r = bd.rotation + Lerp(a, b, f);
        const float base = setup ? bd.rotation : bone.rotation;
        float diff = r - base;
        // From base 350 to target 10 the difference is -340. Rounding takes off one full turn
        // backwards and leaves 20, so half weight gives 360 and not 180.
        diff -= 360.f * std::round(diff / 360.f);  // the short way round when mixing
        bone.rotation = base + diff * alpha;
        return;
    }
    const float vx = Lerp(tl.values[k * 2], tl.values[n * 2], f);
    const float vy = Lerp(tl.values[k * 2 + 1], tl.values[n * 2 + 1], f);
    if (tl.kind == TimelineKind::Translate) {
        const float bx = setup ? bd.x : bone.x, by = setup ? bd.y : bone.y;
        bone.x = Lerp(bx, bd.x + vx, alpha);
        bone.y = Lerp(by, bd.y + vy, alpha);
    } else {
        const float bx = setup ? bd.scaleX : bone.scaleX, by = setup ? bd.scaleY : bone.scaleY;
        bone.scaleX = Lerp(bx, bd.scaleX * vx, alpha);
        bone.scaleY = Lerp(by, bd.scaleY * vy, alpha);
    }
}

// Attachment timelines take part from weight 0.5 up. In a cross-fade the slots therefore change
// over at the middle, where the new entry is applied last and wins.
void ApplyEntry(const TrackEntry& e, Skeleton& sk, float alpha, bool setup) {
    const float time = AnimationTime(e);
    for (const Timeline& tl : e.animation->timelines) {
        // Attachments switch at full weight only; mixing them makes no sense.
        if (tl.kind == TimelineKind::Attachment && alpha < 0.5f) continue;
        ApplyTimeline(tl, sk, time, alpha, setup);
    }
}

}  // namespace

// Writes local values only, so UpdateWorldTransform has to follow. Higher tracks are applied later
// and override lower ones. Bones are reset only while track 0 has an entry, and slot colors and
// attachments are not reset here at all.
void AnimationState::Apply(Skeleton& skeleton) const {
    // Tracks pose over the setup pose, so bones a new animation leaves alone settle back.
    if (!tracks.empty() && tracks.front()) skeleton.SetBonesToSetupPose();
    for (const auto& t : tracks) {
        if (!t) continue;
        if (t->mixingFrom && t->mixDuration > 0) {
            // A cross-fade: the entry being left fades out (to the setup pose when the new
            // entry is the empty animation), the new one fades in over it.
            const float alpha = std::min(1.f, t->mixTime / t->mixDuration);
            // With setup 0, an old key of 40, a new key of 80 and alpha 0.25, the old entry gives
            // 0 + 40 * 0.75 = 30, and the new one moves that to 30 + 50 * 0.25 = 42.5.
            ApplyEntry(*t->mixingFrom, skeleton, 1 - alpha, true);
            ApplyEntry(*t, skeleton, alpha, false);
        } else {
            ApplyEntry(*t, skeleton, 1, false);
        }
    }
}

// ---- bounds ----
bool Polygon::Contains(float px, float py) const {
    const size_t n = points.size() / 2;
    bool inside = false;
    for (size_t i = 0, j = n ? n - 1 : 0; i < n; j = i++) {
        const float xi = points[i * 2], yi = points[i * 2 + 1], xj = points[j * 2], yj = points[j * 2 + 1];
        // The first test is true only when the ends differ in y, so the division never meets 0.
        // Treating one end as open also counts a vertex shared by two edges once.
        if ((yi < py) != (yj < py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside;
}
static bool SegmentsMeet(float ax, float ay, float bx, float by, float cx, float cy, float dx, float dy) {
    const float d1x = bx - ax, d1y = by - ay, d2x = dx - cx, d2y = dy - cy;
    const float den = d1x * d2y - d1y * d2x;
    // Parallel segments never meet here, not even when they lie on top of each other.
    if (den == 0) return false;
    const float t = ((cx - ax) * d2y - (cy - ay) * d2x) / den;
    const float u = ((cx - ax) * d1y - (cy - ay) * d1x) / den;
    return t >= 0 && t <= 1 && u >= 0 && u <= 1;
}
bool Polygon::IntersectsSegment(float x1, float y1, float x2, float y2) const {
    const size_t n = points.size() / 2;
    for (size_t i = 0, j = n ? n - 1 : 0; i < n; j = i++)
        if (SegmentsMeet(x1, y1, x2, y2, points[j * 2], points[j * 2 + 1], points[i * 2], points[i * 2 + 1])) return true;
    // No edge was crossed, so the segment is wholly inside or wholly outside, and testing one end
    // settles it.
    return Contains(x1, y1);
}
// Takes a snapshot of the bounding boxes in world space, so it has to be repeated after the
// skeleton moves. polygons[i] and boxes[i] belong together. With updateBox false the overall box
// keeps its earlier values.
void Bounds::Update(const Skeleton& skeleton, bool updateBox) {
    polygons.clear();
    boxes.clear();
    for (const Slot& s : skeleton.slots) {
        const Attachment* a = s.attachment;
        if (!a || a->kind != AttachmentKind::BoundingBox) continue;
        Polygon p;
        p.points.resize(a->vertices.size());
        a->ComputeWorldVertices(*s.bone, p.points.data());
        polygons.push_back(std::move(p));
        boxes.push_back(a);
    }
    if (updateBox) RecomputeBox();
}
void Bounds::RecomputeBox() {
    bool first = true;
    // Without any points the box stays all zero. The first point then replaces these zeros, or the
    // box would always include the origin.
    minX = minY = maxX = maxY = 0;
    for (const Polygon& p : polygons)
        for (size_t i = 0; i + 1 < p.points.size(); i += 2) {
            const float x = p.points[i], y = p.points[i + 1];
            if (first) {
                minX = maxX = x;
                minY = maxY = y;
                first = false;
            }
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
}
// The first hit in slot order wins. The overall box is not consulted, so the answer is right even
// when that was left out of the update.
const Attachment* Bounds::ContainsPoint(float x, float y) const {
    for (size_t i = 0; i < polygons.size(); ++i)
        if (polygons[i].Contains(x, y)) return boxes[i];
    return nullptr;
}
const Attachment* Bounds::IntersectsSegment(float x1, float y1, float x2, float y2) const {
    for (size_t i = 0; i < polygons.size(); ++i)
        if (polygons[i].IntersectsSegment(x1, y1, x2, y2)) return boxes[i];
    return nullptr;
}

// ---- clipper ----
void Clipper::Start(const Slot& slot, const Attachment& clip) {
    // Clips do not nest: while one is active, another is ignored until End. Fewer than 6 floats
    // are less than a triangle and start nothing.
    if (m_clipSlot || clip.vertices.size() < 6) return;
    m_clipSlot = &slot;
    m_polygon.resize(clip.vertices.size());
    clip.ComputeWorldVertices(*slot.bone, m_polygon.data());
    // Make the winding consistent so "inside" is the left of every edge.
    float area = 0;
    const size_t n = m_polygon.size() / 2;
    // The sign of this sum tells the winding: the square (0,0), (1,0), (1,1), (0,1) gives +2. A
    // mirrored bone or the y flip reverses it, and reversing the points puts it right.
    for (size_t i = 0, j = n - 1; i < n; j = i++)
        area += m_polygon[j * 2] * m_polygon[i * 2 + 1] - m_polygon[i * 2] * m_polygon[j * 2 + 1];
    if (area < 0)
        for (size_t i = 0; i < n / 2; ++i) {
            std::swap(m_polygon[i * 2], m_polygon[(n - 1 - i) * 2]);
            std::swap(m_polygon[i * 2 + 1], m_polygon[(n - 1 - i) * 2 + 1]);
        }
}
// Ends the clip when given the slot named as its end. The attachment is read from the clipping
// slot as it is now, so the call does nothing if that slot has since changed to another kind.
void Clipper::EndSlot(const Slot& slot) {
    if (m_clipSlot && m_clipSlot->data->index >= 0) {
        const Attachment* a = m_clipSlot->attachment;
        if (a && a->kind == AttachmentKind::Clipping && a->endSlot == slot.data->index) End();
    }
}
void Clipper::End() {
    m_clipSlot = nullptr;
    m_polygon.clear();
}
// Cuts each triangle by every edge of the clip polygon in turn, which gives the exact overlap when
// that polygon is convex. Results replace those of the previous call. Without an active clip the
// triangles pass through uncut.
void Clipper::ClipTriangles(const float* vertices, const uint16_t* triangles, size_t triangleCount, const float* uvs) {
    clippedVertices.clear();
    clippedUVs.clear();
    clippedTriangles.clear();
    struct P {
        float x, y, u, v;
    };
    std::vector<P> in, out;
    const size_t n = m_polygon.size() / 2;
    for (size_t t = 0; t < triangleCount; ++t) {
        in.clear();
        for (int k = 0; k < 3; ++k) {
            const size_t i = triangles[t * 3 + size_t(k)];
            in.push_back({vertices[i * 2], vertices[i * 2 + 1], uvs[i * 2], uvs[i * 2 + 1]});
        }
        for (size_t e = 0; e < n && !in.empty(); ++e) {
            const float ax = m_polygon[e * 2], ay = m_polygon[e * 2 + 1];
            const float bx = m_polygon[((e + 1) % n) * 2], by = m_polygon[((e + 1) % n) * 2 + 1];
            // Positive on the inner side of the edge, negative outside, 0 on the line. This
            // depends on the winding set in Start.
            auto side = [&](const P& p) { return (bx - ax) * (p.y - ay) - (by - ay) * (p.x - ax); };
            out.clear();
            for (size_t i = 0; i < in.size(); ++i) {
                const P& cur = in[i];
                const P& prev = in[(i + in.size() - 1) % in.size()];
                const float sc = side(cur), sp = side(prev);
                if ((sc > 0 && sp < 0) || (sc < 0 && sp > 0)) {
                    // The share of the way from prev to cur at which the edge is crossed: sides -1
                    // and 3 give 0.25. Position and UV use the same share, so the image does not
                    // shift at the cut.
                    const float f = sp / (sp - sc);
                    out.push_back({Lerp(prev.x, cur.x, f), Lerp(prev.y, cur.y, f), Lerp(prev.u, cur.u, f), Lerp(prev.v, cur.v, f)});
                }
                // A point exactly on the line is kept here and never counts as a crossing above,
                // so it is not added twice.
                if (sc >= 0) out.push_back(cur);
            }
            in.swap(out);
        }
        if (in.size() < 3) continue;
        const size_t base = clippedVertices.size() / 2;
        // Output indices are 16 bits wide. Once the vertices would pass 65535, the remaining
        // triangles are dropped.
        if (base + in.size() > 0xFFFF) break;
        for (const P& p : in) {
            clippedVertices.insert(clippedVertices.end(), {p.x, p.y});
            clippedUVs.insert(clippedUVs.end(), {p.u, p.v});
        }
        // What is left of a triangle is convex, so a fan from its first point fills it: five
        // points give (0,1,2), (0,2,3) and (0,3,4).
        for (size_t i = 1; i + 1 < in.size(); ++i)
            clippedTriangles.insert(clippedTriangles.end(), {uint16_t(base), uint16_t(base + i), uint16_t(base + i + 1)});
    }
}

}  // namespace skel

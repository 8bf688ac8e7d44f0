// Skeleton sprites from files: "<name>.atlas" and "<name>.json" beside each other, page images
// looked up relative to the atlas. Each file comes from the save area when it is there, else
// from the program's files.
#include <algorithm>
#include <cstring>

#include "Console.h"
#include "Graphics_Texture.h"
#include "LoadSave.h"
#include "MemoryManager.h"
#include "SkeletonAnimation_Class.h"

namespace {

// A whole file as text; empty with found false when neither place has it.
std::string ReadGameFile(const std::string& name, bool& found) {
    // The save area is asked first, so a file there replaces the program's own file of the same
    // name. "found" follows the returned block and not the size.
    int32_t size = 0;
    uint8_t* block = nullptr;
    if (LoadSave_FileExists(name.c_str(), 0)) block = LoadSave_ReadSaveFile(name.c_str(), &size, 0);
    else if (LoadSave_BundleFileExists(name.c_str())) block = LoadSave_ReadBundleFile(name.c_str(), &size);
    found = block != nullptr;
    // The length is passed explicitly, so NUL bytes inside page images survive. The bytes are
    // copied before the block goes back to the memory manager on the next line.
    std::string text(found ? reinterpret_cast<const char*>(block) : "", found ? size_t(size) : 0);
    MemoryManager_Free(block);
    return text;
}

}  // namespace

// Splits at the last slash of either kind and keeps that slash on the folder, so folder + base +
// ".atlas" needs no separator. "art/boss.v2.json" gives "art/" and "boss.v2". With no slash the
// folder is empty.
void Skeleton_SplitPath(const std::string& path, std::string& folder, std::string& base) {
    const size_t slash = path.find_last_of("\\/");
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    folder = path.substr(0, start);
    // A dot before the last slash belongs to a folder name: "set.1/hero" has no extension, so the
    // base stays "hero".
    const size_t dot = path.find_last_of('.');
    base = path.substr(start, dot == std::string::npos || dot < start ? std::string::npos : dot - start);
}

bool CSkeletonSpriteData::LoadFromFiles(const char* path, int32_t loadItem) {
    if (!path || loadItem >= 0) return false;  // asynchronous loads are not taken here
    std::string folder, base;
    Skeleton_SplitPath(path, folder, base);
    return LoadFilesNow(folder, base);
}

// Loads everything in one call, textures included. Both texts must be found before BuildFromTexts
// runs, so a missing file leaves the data held so far untouched.
bool CSkeletonSpriteData::LoadFilesNow(const std::string& folder, const std::string& base) {
    bool haveAtlas = false, haveJson = false;
    const std::string atlas = ReadGameFile(folder + base + ".atlas", haveAtlas);
    const std::string json = ReadGameFile(folder + base + ".json", haveJson);
    if (!haveAtlas || !haveJson) return false;
    // Page images are files; each page takes the size of the image it got.
    auto hook = [this](skel::AtlasPage& page, const std::string& pagePath) {
        bool found = false;
        // An image that is missing, does not decode or gets no texture leaves the page without a
        // userObject and with the size from the atlas. The load itself goes on.
        const std::string image = ReadGameFile(pagePath, found);
        if (!found) return;
        int width = 0, height = 0;
        const std::vector<uint8_t> pixels =
            GR_Texture_DecodeToPixels(reinterpret_cast<const uint8_t*>(image.data()), uint32_t(image.size()), false, &width, &height);
        if (pixels.empty()) return;
        const int32_t texture = GR_Texture_CreateFromPixels(pixels.data(), width, height);
        if (texture < 0) return;
        auto ref = std::make_unique<SkeletonPageRef>();
        ref->textureId = texture;
        // The page holds a plain pointer to the ref, and m_pageRefs owns it. The new width and
        // height must be set here, because Atlas_Read divides by them once the hook has run for
        // the last page.
        page.userObject = ref.get();
        page.width = width;
        page.height = height;
        m_pageRefs.push_back(std::move(ref));
    };
    return BuildFromTexts(atlas, json, folder, hook, true);
}

// The first half of a queued load: reads and parses, but makes no texture. CreatePageTextures does
// that later from the collected pages.
bool CSkeletonSpriteData::LoadFilesForPages(const std::string& folder, const std::string& base,
                                            std::vector<ImageLoadImage>& pages) {
    pages.clear();
    bool haveAtlas = false, haveJson = false;
    const std::string atlas = ReadGameFile(folder + base + ".atlas", haveAtlas);
    const std::string json = ReadGameFile(folder + base + ".json", haveJson);
    if (!haveAtlas || !haveJson) return false;
    // Pages keep the sizes the atlas gives: their images are only decoded later.
    auto hook = [&pages](skel::AtlasPage&, const std::string& pagePath) {
        bool found = false;
        const std::string image = ReadGameFile(pagePath, found);
        // An entry is added even when the image was not found, with empty data, so that pages[i]
        // keeps matching m_atlas->pages[i].
        pages.push_back({pagePath, std::vector<uint8_t>(image.begin(), image.end()), {}, 0, 0});
    };
    if (BuildFromTexts(atlas, json, folder, hook, false)) return true;
    pages.clear();
    return false;
}

// Matches images to atlas pages by index and stops at the shorter list. One failed image skips
// only its own page.
void CSkeletonSpriteData::CreatePageTextures(const std::vector<ImageLoadImage>& pages) {
    if (!m_atlas) return;
    for (size_t i = 0; i < pages.size() && i < m_atlas->pages.size(); ++i) {
        const ImageLoadImage& image = pages[i];
        // A page that already has a userObject is skipped, so a repeated call makes no second
        // texture for it.
        if (image.data.empty() || m_atlas->pages[i]->userObject) continue;
        int width = image.width, height = image.height;
        // Pixels decoded earlier are used only if they cover the whole image at 4 bytes each: 64 x
        // 64 needs at least 16384 bytes. Otherwise the file bytes are decoded here.
        const bool decoded = !image.pixels.empty() && width > 0 && height > 0 &&
                             image.pixels.size() >= size_t(width) * size_t(height) * 4;
        const std::vector<uint8_t> pixels =
            decoded ? image.pixels
                    : GR_Texture_DecodeToPixels(image.data.data(), uint32_t(image.data.size()), false, &width, &height);
        if (pixels.empty()) continue;
        const int32_t texture = GR_Texture_CreateFromPixels(pixels.data(), width, height);
        if (texture < 0) continue;
        auto ref = std::make_unique<SkeletonPageRef>();
        ref->textureId = texture;
        m_atlas->pages[i]->userObject = ref.get();
        m_pageRefs.push_back(std::move(ref));
    }
}

// Replaces whatever this object held. A text that fails to parse does not bring the old data back.
bool CSkeletonSpriteData::BuildFromTexts(const std::string& atlas, const std::string& json, const std::string& folder,
                                         const skel::PageHook& hook, bool announce) {
    m_serial = NewSerial();
    // The reader and the data hold pointers into the atlas, and atlas pages point at the page
    // refs. They are released in that order, users first. The refs must also go before Atlas_Read,
    // whose hook may add new ones.
    m_reader.reset();
    m_data.reset();
    m_clipper.reset();
    m_atlas.reset();
    FreePageRefs();
    m_premultiplied = false;
    m_atlas = skel::Atlas_Read(atlas.data(), atlas.size(), folder, hook, m_atlasError);
    if (!m_atlas) {
        g_DebugConsole->Output("Error: %s\n", m_atlasError.c_str());
        return false;
    }
    if (announce && !m_atlas->regions.empty()) {
        const skel::AtlasRegion& r = m_atlas->regions.front();
        g_DebugConsole->Output("First region name: %s, x: %d, y: %d\n", r.name.c_str(), r.x, r.y);
    }
    if (announce && !m_atlas->pages.empty()) {
        const skel::AtlasPage& p = *m_atlas->pages.front();
        g_DebugConsole->Output("First page name: %s, size: %d, %d\n", p.name.c_str(), p.width, p.height);
    }
    // The atlas has to be complete by now, since the reader resolves each region and mesh
    // attachment to one of its regions.
    m_reader = std::make_unique<skel::JsonReader>(m_atlas.get());
    m_data = m_reader->Read(json.data(), json.size());
    if (!m_data)
        g_DebugConsole->Output("Error: %s\n", m_reader->Error().c_str());
    else if (announce)
        g_DebugConsole->Output("Default skin name: %s\n", m_data->defaultSkin ? m_data->defaultSkin->name.c_str() : "");
    return IsValid();
}

namespace {
// What a load item holds for a skeleton: the data, until the sprite takes it.
struct SkeletonFileLoad {
    std::unique_ptr<CSkeletonSpriteData> data = std::make_unique<CSkeletonSpriteData>();
    std::string folder, base;
    bool built = false;
};
}  // namespace

// The counterpart of LoadFromFiles for item numbers from 0 up. The path is split into strings the
// load owns, so the job never reads the caller's pointer.
bool Skeleton_QueueFileLoad(const char* path, int32_t item) {
    if (!path || item < 0) return false;
    auto load = std::make_shared<SkeletonFileLoad>();
    Skeleton_SplitPath(path, load->folder, load->base);
    SkeletonFileLoad* raw = load.get();  // the job's item keeps it alive while the job runs
    return ImageLoad_QueueSkeletonJob(item, load, [raw](std::vector<ImageLoadImage>& pages) {
        raw->built = raw->data->LoadFilesForPages(raw->folder, raw->base, pages);
        return raw->built;
    });
}

// Finishes a queued load by making its textures, then gives the data away. A second call for the
// same load finds the pointer empty and returns null.
std::unique_ptr<CSkeletonSpriteData> Skeleton_TakeLoaded(void* skeleton, const std::vector<ImageLoadImage>& pages) {
    auto* load = static_cast<SkeletonFileLoad*>(skeleton);
    if (!load || !load->built || !load->data || !load->data->IsValid()) return nullptr;
    load->data->CreatePageTextures(pages);
    return std::move(load->data);
}

void CSkeletonSpriteData::FreePageRefs() {
    // Textures made from page files belong to their pages; the sprite's texture pages are only borrowed.
    for (const auto& ref : m_pageRefs)
        if (ref->textureId != -1 && !ref->borrowed && !ref->entry) GR_Texture_FreeGPU(ref->textureId);
    m_pageRefs.clear();
}

namespace {

// The extent of the region and mesh attachments the slots show; false when none gives a point.
bool AttachmentExtent(const skel::Skeleton& skeleton, float& minX, float& minY, float& maxX, float& maxY) {
    std::vector<float> points;
    bool any = false;
    for (const skel::Slot& slot : skeleton.slots) {
        const skel::Attachment* a = slot.attachment;
        if (!a || (a->kind != skel::AttachmentKind::Region && a->kind != skel::AttachmentKind::Mesh)) continue;
        // A negative length would turn into a huge size_t, so it is raised to 0 first.
        points.resize(size_t(std::max(0, a->WorldVerticesLength())));
        a->ComputeWorldVertices(*slot.bone, points.data());
        for (size_t i = 0; i + 1 < points.size(); i += 2) {
            if (!any) minX = maxX = points[i], minY = maxY = points[i + 1];
            minX = std::min(minX, points[i]), maxX = std::max(maxX, points[i]);
            minY = std::min(minY, points[i + 1]), maxY = std::max(maxY, points[i + 1]);
            any = true;
        }
    }
    return any;
}

}  // namespace

// Measures on a temporary instance, so no sprite's pose or skin changes. On failure width and
// height are left as they were.
bool CSkeletonSpriteData::ComputeSize(int32_t& width, int32_t& height) const {
    CSkeletonInstance record(this);
    skel::Skeleton* sk = record.Skeleton();
    if (!sk) return false;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    record.UpdateWorld();
    bool found = AttachmentExtent(*sk, minX, minY, maxX, maxY);
    // Nothing shown in the setup pose: the first skin that shows something.
    for (size_t i = 0; !found && i < m_data->skins.size(); ++i) {
        record.SetSkin(m_data->skins[i]->name.c_str());
        record.UpdateWorld();
        found = AttachmentExtent(*sk, minX, minY, maxX, maxY);
    }
    if (!found) return false;
    // Adding 0.5 before the cut rounds to the nearest pixel: an extent from 10.2 to 74.9 is 64.7
    // wide and gives 65.
    width = int32_t(maxX - minX + 0.5f);
    height = int32_t(maxY - minY + 0.5f);
    return true;
}

#include "Graphics_Texture.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "DataFile_Container.h"
#include "DirectX11/Graphics_DisplayM.h"
#include "DirectX11/TexturesM.h"
#include "Game_Load.h"
#include "Image_Decode.h"
#include "Image_Internal.h"
#include "MemoryManager.h"

namespace {

// Records never move: the table holds pointers, and ids are reused only after a run-time
// texture is freed.
std::vector<std::unique_ptr<TextureRecord>> s_textures;
int32_t s_white = -1;
int32_t s_placeholder = -1;
int32_t s_pageCount = 0;

std::vector<const TexturePageEntry*> s_handleEntries;
std::unordered_map<const TexturePageEntry*, int64_t> s_handleOf;

std::vector<EmbeddedImage> s_embedded;
const EmbeddedImage* s_fallback = nullptr;

void SetSizes(TextureRecord* r, int32_t width, int32_t height, int32_t textureWidth, int32_t textureHeight) {
    r->width = int16_t(width);
    r->height = int16_t(height);
    r->textureWidth = int16_t(textureWidth);
    r->textureHeight = int16_t(textureHeight);
    r->inverseWidth = textureWidth > 0 ? 1.0f / float(textureWidth) : 1.0f;
    r->inverseHeight = textureHeight > 0 ? 1.0f / float(textureHeight) : 1.0f;
}

// Decodes any image kind the engine reads into RGBA8 pixels; empty on failure.
// Decodes an image file and hands its RGBA pixels to `use` while they live: they are the
// decoder's own, so a whole page is not copied once more. False when it holds no image.
template <class Use>
bool WithDecodedImage(const uint8_t* data, uint32_t size, bool scale, Use&& use) {
    if (!data || size == 0 || size > 0x7FFFFFFFu) return false;
    const int length = int(size);
    int width = -1, height = -1;
    bool used = false;
    auto take = [&](unsigned char* p, void (*release)(void*)) {
        if (p && width > 0 && height > 0) {
            use(static_cast<const uint8_t*>(p), width, height);
            used = true;
        }
        if (p && release) release(p);
    };
    switch (Image_GetKind(data, length)) {
    case ImageKind::PNG: {
        // A decode of its own, not the kept reader's: a page's pixels may be asked for while
        // another image is being decoded.
        unsigned char* pixels = Image_DecodePNG(data, length, &width, &height);
        if (pixels && scale) Image_ApplyTextureScale(pixels, &width, &height);
        take(pixels, MemoryManager_Free);
        break;
    }
    case ImageKind::QOI:
    case ImageKind::QOIBzip2: take(ReadQOI(data, length, &width, &height), ReadQOI_Free); break;
    case ImageKind::GIF: take(ReadGIF(data, length, &width, &height, false), ReadGIF_Free); break;
    case ImageKind::JPEG: take(ReadJPEG(data, length, &width, &height), ReadJPEG_Free); break;
    case ImageKind::Raw: {
        RawImageInfo info;
        if (RAW_GetInfo(data, length, &info) && info.format == 6 && info.width > 0 && info.height > 0) {
            use(static_cast<const uint8_t*>(info.pixels), int(info.width), int(info.height));
            used = true;
        }
        break;
    }
    default: break;
    }
    return used;
}

// A PNG goes to its texture strip by strip, never held whole beside the texture's own pixels.
struct StripsToTexture final : ImageStripSink {
    GRTexture* object = nullptr;
    bool Begin(int width, int height) override {
        object = GR_Texture_CreateRGBAUnwritten(width, height);
        return object != nullptr;
    }
    void Strip(int top, int rows, const unsigned char* pixels) override {
        GR_Texture_WriteRows(object, top, rows, pixels);
    }
};

// An image file made into a texture of its size (written to *width x *height); null when it holds
// no image or the device refuses it.
GRTexture* DecodeToTexture(const uint8_t* data, uint32_t size, bool scale, int32_t mipLevels, int* width, int* height) {
    if (!scale && mipLevels <= 0 && data && size <= 0x7FFFFFFFu && Image_GetKind(data, int(size)) == ImageKind::PNG) {
        StripsToTexture strips;
        if (Image_DecodePNGStrips(data, int(size), strips)) {
            *width = strips.object->width;
            *height = strips.object->height;
            return strips.object;
        }
        if (strips.object) GR_Texture_Free(strips.object);
        return nullptr;
    }
    GRTexture* object = nullptr;
    WithDecodedImage(data, size, scale, [&](const uint8_t* pixels, int w, int h) {
        *width = w;
        *height = h;
        object = GR_Texture_CreateRGBA(pixels, w, h, mipLevels > 0, mipLevels);
    });
    return object;
}

TextureRecord* Record(int32_t id) {
    return id >= 0 && size_t(id) < s_textures.size() ? s_textures[size_t(id)].get() : nullptr;
}

// On a device that keeps copies only, a page's image is decoded when its pixels are first read,
// not when it is first drawn: most pages are drawn and never read back. Its size is the one its
// header gave; a decode of another size (or none) leaves the page blank.
GRTexture* PageDecodedLater(const TextureRecord* r) {
    if (r->scaleImage) return nullptr;  // the size follows the texture scale: known once decoded
    const uint8_t* image = r->image;
    const uint32_t size = r->imageSize;
    const int32_t width = r->width, height = r->height;
    return GR_Texture_CreateRGBALater(width, height, r->mipLevels > 0, r->mipLevels, [=](const auto& use) {
        WithDecodedImage(image, size, false, [&](const uint8_t* pixels, int w, int h) {
            if (w == width && h == height) use(pixels);
        });
    });
}

}  // namespace

// ---- The table ----

int32_t GR_Texture_Count() { return int32_t(s_textures.size()); }

void GR_Texture_ClearTable() {
    s_textures.clear();
    s_white = -1;
    s_placeholder = -1;
    s_pageCount = 0;
    TPE_ForgetHandles();
}

void GR_Texture_FreeAll() {
    for (const auto& r : s_textures)
        if (TextureRecord_OwnsObject(r.get())) GR_Texture_Free(r->gpuTexture);
    GR_Texture_ClearTable();
}

int32_t GR_Texture_AllocSlot() {
    for (size_t i = 0; i < s_textures.size(); ++i)
        if (!s_textures[i]->inUse) {
            *s_textures[i] = TextureRecord{};
            return int32_t(i);
        }
    if (s_textures.size() >= 0x7FFF) return -1;  // page entries name textures in 16 bits
    s_textures.push_back(std::make_unique<TextureRecord>());
    return int32_t(s_textures.size() - 1);
}

int32_t GR_TexturePage_Create(const uint8_t* image, uint32_t size, bool scale) {
    const int32_t id = GR_Texture_AllocSlot();
    TextureRecord* r = Record(id);
    if (!r) return -1;
    if (image && size > 0) {
        int w = 0, h = 0;
        const int length = size > 0x7FFFFFFFu ? 0 : int(size);
        bool known = false;
        switch (Image_GetKind(image, length)) {
        case ImageKind::PNG: known = PNG_GetSize(image, length, &w, &h); break;
        case ImageKind::QOI:
        case ImageKind::QOIBzip2: known = QOI_GetSize(image, length, &w, &h); break;
        case ImageKind::GIF: known = GIF_GetSize(image, length, &w, &h); break;
        case ImageKind::JPEG: known = JPEG_GetSize(image, length, &w, &h); break;
        case ImageKind::Raw: {
            RawImageInfo info;
            if ((known = RAW_GetInfo(image, length, &info))) w = info.width, h = info.height;
            break;
        }
        default: break;
        }
        r->image = image;
        r->imageSize = size;
        r->scaleImage = scale;
        if (known && w > 0 && h > 0 && w <= kImageMaxSide && h <= kImageMaxSide)
            SetSizes(r, w, h, w, h);
        else {
            SetSizes(r, 1, 1, 1, 1);
            r->loadError = -1;  // examined and refused: never handed to the decoders
        }
    } else {
        SetSizes(r, 1, 1, 1, 1);
    }
    r->inUse = 1;
    r->borrowed = 0;
    r->pageNumber = -1;
    return id;
}

int32_t GR_TexturePage_CreateListed(const uint8_t* image, uint32_t size, bool scale, int32_t width, int32_t height) {
    const int32_t id = GR_TexturePage_Create(image, size, scale);
    TextureRecord* r = Record(id);
    if (!r) return -1;
    r->pageNumber = s_pageCount++;  // a page of the data file keeps its id when unloaded
    if (!image && width > 0 && height > 0 && width <= kImageMaxSide && height <= kImageMaxSide)
        SetSizes(r, width, height, width, height);
    return id;
}

bool GR_TexturePage_Load(TextureRecord* r) {
    if (!r->image || r->loadError != 0) return false;
    if (GRTexture* object = PageDecodedLater(r)) {
        r->gpuTexture = object;
        r->borrowed = 0;
        SetSizes(r, r->width, r->height, object->width, object->height);
        return true;
    }
    int w = 0, h = 0;
    GRTexture* object = DecodeToTexture(r->image, r->imageSize, r->scaleImage, r->mipLevels, &w, &h);
    if (!object) {
        // Remembered either way: a page is decoded once, never again on each draw.
        r->loadError = -1;
        return false;
    }
    r->gpuTexture = object;
    r->borrowed = 0;
    SetSizes(r, w, h, object->width, object->height);
    return true;
}

int32_t GR_Texture_Register(GRTexture* texture, int32_t width, int32_t height) {
    if (!texture) return -1;
    const int32_t id = GR_Texture_AllocSlot();
    TextureRecord* r = Record(id);
    if (!r) return -1;
    r->gpuTexture = texture;
    r->inUse = 1;
    SetSizes(r, width, height, width, height);
    return id;
}

int32_t GR_Texture_CreateFromPixels(const uint8_t* rgba, int32_t width, int32_t height) {
    GRTexture* object = GR_Texture_CreateRGBA(rgba, width, height);
    if (!object) return -1;
    const int32_t id = GR_Texture_Register(object, width, height);
    if (id < 0) GR_Texture_Free(object);
    return id;
}

int32_t GR_Texture_CreateFromImageFile(const uint8_t* data, uint32_t size) {
    // Not an image: no id is handed out, so -1 is never mistaken for a usable texture.
    int w = 0, h = 0;
    GRTexture* object = DecodeToTexture(data, size, false, 0, &w, &h);
    if (!object) return -1;
    const int32_t id = GR_Texture_Register(object, w, h);
    if (id < 0) GR_Texture_Free(object);
    return id;
}

void GR_Texture_FreeGPU(int32_t id) {
    TextureRecord* r = Record(id);
    if (!r) return;
    if (TextureRecord_OwnsObject(r)) {
        GR_Texture_Free(r->gpuTexture);
        r->gpuTexture = nullptr;
    }
    if (r->pageNumber == -1) {
        r->inUse = 0;
        r->gpuTexture = nullptr;
        r->borrowed = 0;
    }
}

bool GR_Texture_FlushPage(int32_t id) {
    const TextureRecord* r = GR_Texture_GetValid(id);
    if (!r || r->pageNumber < 0) return false;
    GR_Texture_FreeGPU(id);
    return true;
}

TextureRecord* GR_Texture_GetValid(int32_t id) {
    TextureRecord* r = Record(id);
    return r && r->inUse ? r : nullptr;
}

bool GR_Texture_SizeWithoutLoad(int32_t id, int32_t* width, int32_t* height) {
    const TextureRecord* r = GR_Texture_GetValid(id);
    if (!r || TextureRecord_OwnsObject(r) || !r->image || r->scaleImage || r->loadError != 0 || r->imageSize > 0x7FFFFFFFu ||
        Image_GetKind(r->image, int(r->imageSize)) != ImageKind::PNG)
        return false;
    return PNG_GetSize(r->image, int(r->imageSize), width, height);
}

bool GR_Texture_OwnsObject(int32_t id) {
    const TextureRecord* r = GR_Texture_GetValid(id);
    return r && TextureRecord_OwnsObject(r);
}

bool GR_Texture_AdoptPixels(int32_t id, const uint8_t* rgba, int32_t width, int32_t height) {
    TextureRecord* r = GR_Texture_GetValid(id);
    if (!r || !rgba || width <= 0 || height <= 0) return false;
    GRTexture* object = GR_Texture_CreateRGBA(rgba, width, height, r->mipLevels > 0, r->mipLevels);
    if (!object) return false;
    if (TextureRecord_OwnsObject(r)) GR_Texture_Free(r->gpuTexture);
    r->gpuTexture = object;
    r->borrowed = 0;
    r->loadError = 0;
    SetSizes(r, width, height, object->width, object->height);
    return true;
}

std::vector<uint8_t> GR_Texture_DecodeToPixels(const uint8_t* data, uint32_t size, bool scale, int* width, int* height) {
    std::vector<uint8_t> out;
    *width = *height = -1;
    WithDecodedImage(data, size, scale, [&](const uint8_t* pixels, int w, int h) {
        *width = w;
        *height = h;
        out.assign(pixels, pixels + size_t(w) * size_t(h) * 4);
    });
    return out;
}

void GR_Texture_SetPlaceholder(int32_t id) { s_placeholder = id; }
int32_t GR_Texture_Placeholder() { return s_placeholder; }
int32_t GR_Texture_White() {
    // Made on first use: the table may be set up before the device exists.
    if (s_white < 0 && GR_D3D_Device) {
        const uint8_t white[4] = {0xFF, 0xFF, 0xFF, 0xFF};
        s_white = GR_Texture_CreateFromPixels(white, 1, 1);
    }
    return s_white;
}

// ---- Page-entry handles ----

int64_t TPE_Handle(const TexturePageEntry* entry) {
    if (!entry) return -1;
    auto found = s_handleOf.find(entry);
    if (found != s_handleOf.end()) return found->second;
    const int64_t handle = kTexturePageHandleBase + int64_t(s_handleEntries.size());
    s_handleEntries.push_back(entry);
    s_handleOf.emplace(entry, handle);
    return handle;
}

const TexturePageEntry* TPE_FromHandle(double value) {
    if (!(value >= double(kTexturePageHandleBase)) || value != std::floor(value)) return nullptr;
    const double index = value - double(kTexturePageHandleBase);
    if (index >= double(s_handleEntries.size())) return nullptr;
    return s_handleEntries[size_t(index)];
}

void TPE_ForgetHandles() {
    s_handleEntries.clear();
    s_handleOf.clear();
}

int32_t Texture_FromValue(double value, const TexturePageEntry** entry) {
    if (entry) *entry = nullptr;
    if (value >= 0 && value < double(s_textures.size()) && value == std::floor(value)) {
        const int32_t id = int32_t(value);
        return GR_Texture_GetValid(id) ? id : -1;
    }
    const TexturePageEntry* e = TPE_FromHandle(value);
    if (!e) return -1;
    if (entry) *entry = e;
    return e->texture;
}

// ---- Embedded images ----

bool EmbeddedImage_LoadChunk(const DataChunk& chunk, const DataFileView& file) {
    EmbeddedImage_FreeAll();
    DataCursor c(file, chunk);
    const int32_t version = c.I32();
    if (!c.Ok() || version != 1) return false;
    const uint32_t count = c.Count(8);
    std::vector<EmbeddedImage> images;
    images.reserve(count);
    for (uint32_t i = 0; i < count && c.Ok(); ++i) {
        const uint32_t nameAt = c.U32(), entryAt = c.U32();
        const char* name = nullptr;
        if (nameAt != 0 && !file.String(nameAt, &name)) return false;
        // The entry is used in place: it must lie whole inside the file, on a 16-bit boundary.
        if (entryAt != 0 && (!file.Contains(entryAt, sizeof(TexturePageEntry)) || (entryAt & 1) != 0)) return false;
        const auto* entry = entryAt ? reinterpret_cast<const TexturePageEntry*>(file.data + entryAt) : nullptr;
        images.push_back({nameAt ? name : nullptr, entry});
    }
    if (!c.Ok()) return false;
    s_embedded = std::move(images);
    return true;
}

const EmbeddedImage* GR_EmbeddedImage_Find(const char* name, bool substring) {
    if (!name) return nullptr;
    for (const EmbeddedImage& image : s_embedded) {
        if (!image.name) continue;
        if (substring ? std::strstr(image.name, name) != nullptr : std::strcmp(image.name, name) == 0) return &image;
    }
    return nullptr;
}

void GR_EmbeddedImage_FindFallback() { s_fallback = GR_EmbeddedImage_Find("fallbacktexture", true); }
const EmbeddedImage* GR_EmbeddedImage_Fallback() { return s_fallback; }
int32_t EmbeddedImage_Count() { return int32_t(s_embedded.size()); }

void EmbeddedImage_FreeAll() {
    s_embedded.clear();
    s_fallback = nullptr;
}

// ---- The data file's pages and embedded images ----

namespace {

int32_t CreateListedPage(const uint8_t* image, uint32_t length, bool scale, int32_t width, int32_t height) {
    return GR_TexturePage_CreateListed(image, length, scale, width, height);
}

bool ReadEmbeddedImages(const DataChunk& chunk, const DataFileView& file) {
    if (!EmbeddedImage_LoadChunk(chunk, file))
        return Game_LoadError("Malformed EMBI chunk: a version other than 1, or an entry outside the file\n");
    GR_EmbeddedImage_FindFallback();
    return true;
}

}  // namespace

void TextureLoadManager_InstallLoaderServices() { Game_Services().textureCreate = CreateListedPage; }

void GR_Texture_NewTable() {
    GR_Texture_FreeAll();
    GR_Texture_White();
    TextureLoadManager_InstallLoaderServices();
    Game_SetChunkReader(GamePass::Second, DataFile_Tag("EMBI"), ReadEmbeddedImages);
}

// A texture as the drawing uses it: a page is loaded on its first use, a page of the data file
// from its image by the table, an external page of a texture group by the group loader, which
// makes its object in the table; until then a stand-in is drawn. The table calls neither, so the
// calls run one way: from here to the loader, and from both to the table.
#include "Graphics_Texture.h"

#include "Console.h"
#include "Graphics_TextureGroup.h"

namespace {

// The texture id of whatever stands in for a page that is not ready.
GRTexture* StandIn(int32_t id, bool acceptPending, bool force) {
    if (id < 0 || !GR_Texture_EnsureLoaded(id, acceptPending, force, false, false)) return nullptr;
    const TextureRecord* r = GR_Texture_GetValid(id);
    return r && TextureRecord_OwnsObject(r) ? r->gpuTexture : nullptr;
}

}  // namespace

bool GR_Texture_EnsureLoaded(int32_t id, bool acceptPending, bool force, bool synchronous, bool allowGroupLoad) {
    TextureRecord* r = GR_Texture_GetValid(id);
    if (!r) return false;
    if (!TextureRecord_OwnsObject(r) && r->image) GR_TexturePage_Load(r);
    // Pages without an image of their own are external files of texture groups.
    if (!TextureRecord_OwnsObject(r) && !r->image && r->pageNumber >= 0)
        return TextureLoadManager_EnsurePage(id, acceptPending, force, synchronous, allowGroupLoad);
    return TextureRecord_OwnsObject(r) || TextureRecord_LendsObject(r) || acceptPending;
}

TextureRecord* GR_Texture_Get(int32_t id, bool acceptPending, bool force, bool synchronous, bool allowGroupLoad) {
    TextureRecord* r = GR_Texture_GetValid(id);
    if (!r) return nullptr;
    // A page with its own object, as nearly every quad's is, has nothing to load or stand in for.
    if (TextureRecord_OwnsObject(r) || TextureRecord_LendsObject(r)) return r;
    if (GR_Texture_EnsureLoaded(id, acceptPending, force, synchronous, allowGroupLoad)) return r;
    if (TextureRecord_OwnsObject(r)) {
        g_ErrorConsole->Output("State error for texture %d\n", id);
        return r;
    }
    const int32_t placeholder = GR_Texture_Placeholder();
    if (placeholder != id)
        if (GRTexture* object = StandIn(placeholder, true, true)) {
            r->gpuTexture = object;
            r->borrowed = 1;
            return r;
        }
    const EmbeddedImage* fallback = GR_EmbeddedImage_Fallback();
    if (fallback && fallback->entry && fallback->entry->texture != id)
        if (GRTexture* object = StandIn(fallback->entry->texture, false, true)) {
            r->gpuTexture = object;
            r->borrowed = 1;
            return r;
        }
    return nullptr;
}

bool TPE_GetUVs(const TexturePageEntry* entry, double uvs[4]) {
    uvs[0] = uvs[1] = 0;
    uvs[2] = uvs[3] = 1;
    const TextureRecord* page = entry ? GR_Texture_Get(entry->texture, false, false, false, true) : nullptr;
    if (!page || page->textureWidth <= 0 || page->textureHeight <= 0) return false;
    const double tw = page->textureWidth, th = page->textureHeight;
    uvs[0] = entry->x / tw;
    uvs[1] = entry->y / th;
    uvs[2] = (entry->x + entry->width) / tw;
    uvs[3] = (entry->y + entry->height) / th;
    return true;
}

float GR_Texture_GetUVWidth(double texture) {
    const TextureRecord* r = GR_Texture_Get(Texture_FromValue(texture, nullptr), true);
    return r ? float(r->width) * r->inverseWidth : 1.0f;
}

float GR_Texture_GetUVHeight(double texture) {
    const TextureRecord* r = GR_Texture_Get(Texture_FromValue(texture, nullptr), true);
    return r ? float(r->height) * r->inverseHeight : 1.0f;
}

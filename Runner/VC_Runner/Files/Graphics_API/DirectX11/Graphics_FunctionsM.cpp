/*
 * Moves rectangles of pixels between device textures and CPU memory, and from one texture to
 * another. Reads, writes and copies first flush VertexBuilder, so that draws still waiting in a
 * batch take effect before pixels are fetched or overwritten. GR_ClipRect then cuts the rectangle,
 * and its dx and dy tie the part on the texture to its place in the caller's block. Reads end in
 * ReadBox, which goes through a staging texture. A copy within one format is a read followed by a
 * write, and one between formats is drawn as two triangles.
 */
#include "Graphics_FunctionsM.h"

#include <algorithm>
#include <cstring>

#include "Graphics_DisplayM.h"
#include "Graphics_View.h"
#include "Matrix.h"
#include "TexturesM.h"
#include "VertexBuilderM.h"

// Keeps the part of the rectangle inside 0..limitW by 0..limitH; an empty result is all zeros, so
// Empty() is true for it. For x = -10, width = 50 and limitW = 32, left is 0 and right is min(40,
// 32) = 32, which gives x0 = 0, width = 32 and dx = 10.
ClippedRect GR_ClipRect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t limitW, int32_t limitH) {
    ClippedRect r{};
    if (width <= 0 || height <= 0) return r;
    // In 64 bits: script rectangles may sit anywhere.
    const int64_t left = std::max<int64_t>(x, 0), top = std::max<int64_t>(y, 0);
    const int64_t right = std::min<int64_t>(int64_t{x} + width, limitW);
    const int64_t bottom = std::min<int64_t>(int64_t{y} + height, limitH);
    if (right <= left || bottom <= top) return r;
    r.x0 = static_cast<int32_t>(left);
    r.y0 = static_cast<int32_t>(top);
    r.width = static_cast<int32_t>(right - left);
    r.height = static_cast<int32_t>(bottom - top);
    // Fits 32 bits even for a far negative x: left is below right, and right is at most x + width,
    // so left - x is less than width.
    r.dx = static_cast<int32_t>(left - x);
    r.dy = static_cast<int32_t>(top - y);
    return r;
}

// The sides are checked first and the product is taken in 64 bits, so it cannot overflow. A 16384
// x 16384 block at 4 bytes a pixel is exactly 1 GiB and passes; at 8 bytes it is refused.
bool GR_ReadBackSizeOk(int32_t width, int32_t height, int32_t pixelSize) {
    return width > 0 && height > 0 && width <= kMaxTextureDimension && height <= kMaxTextureDimension &&
           int64_t{width} * height * pixelSize <= (int64_t{1} << 30);
}

namespace {

// Reads the clipped box of a device texture into a zeroed width x height block.
bool ReadBox(HostTexture2D* texture, HostFormat format, int32_t pixelSize, int32_t x, int32_t y, int32_t width,
             int32_t height, std::vector<uint8_t>& out) {
    // Emptied before any check, so that each failing return leaves no old pixels, and the last
    // line can tell success by whether the block was filled.
    out.clear();
    if (!GR_D3D_Device || !GR_D3D_Context || !texture) return false;
    VertexBuilder::Flush();
    const ClippedRect clip = GR_ClipRect(x, y, width, height, static_cast<int32_t>(texture->desc.width),
                                         static_cast<int32_t>(texture->desc.height));
    // The block is the requested size: refuse sizes no texture can have rather than allocate them.
    if (clip.Empty() || !GR_ReadBackSizeOk(width, height, pixelSize)) return false;
    // The staging texture is only as large as the clipped part, while `out` later gets the full
    // requested size. Its format is the one passed in, which has to suit the source texture for
    // the region copy.
    HostTexture2DDesc desc{};
    desc.width = static_cast<uint32_t>(clip.width);
    desc.height = static_cast<uint32_t>(clip.height);
    desc.mipLevels = 1;
    desc.arraySize = 1;
    desc.format = format;
    desc.sampleCount = 1;
    desc.usage = HostUsage::Staging;
    desc.cpuAccess = HOST_CPU_ACCESS_READ;
    HostTexture2D* staging = nullptr;
    HRESULT hr = GR_D3D_Device->CreateTexture2D(desc, nullptr, 0, &staging);
    GR_D3D_CheckResult(hr, "GR_D3D_Device->CreateTexture2D", __FILE__, __LINE__);
    if (FAILED(hr) || !staging) return false;
    // Right and bottom are one past the last pixel, and the depth range 0 to 1 takes the single
    // slice of a 2D texture.
    const HostBox box{static_cast<uint32_t>(clip.x0), static_cast<uint32_t>(clip.y0), 0,
                      static_cast<uint32_t>(clip.x0 + clip.width), static_cast<uint32_t>(clip.y0 + clip.height), 1};
    GR_D3D_Context->CopySubresourceRegion(staging, 0, 0, 0, 0, texture, 0, &box);
    HostMapped mapped{};
    hr = GR_D3D_Context->Map(staging, 0, HostMap::Read, 0, &mapped);
    GR_D3D_CheckResult(hr, "GR_D3D_Context->Map", __FILE__, __LINE__);
    if (SUCCEEDED(hr) && mapped.data) {
        const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(pixelSize);
        // Zero-filled at the requested size first; the rows copied below cover only the clipped
        // part, so whatever lies outside the texture stays zero.
        out.assign(rowBytes * static_cast<size_t>(height), 0);
        const size_t copyBytes = static_cast<size_t>(clip.width) * static_cast<size_t>(pixelSize);
        // Rows are copied singly because the mapped rows are rowPitch bytes apart, which may be
        // more than the pixels take. With dx = 10, dy = 2 and 4 bytes a pixel, the first row lands
        // 40 bytes into row 2 of the block.
        for (int32_t row = 0; row < clip.height; ++row)
            std::memcpy(out.data() + static_cast<size_t>(row + clip.dy) * rowBytes +
                            static_cast<size_t>(clip.dx) * static_cast<size_t>(pixelSize),
                        static_cast<const uint8_t*>(mapped.data) + static_cast<size_t>(row) * mapped.rowPitch,
                        copyBytes);
        GR_D3D_Context->Unmap(staging, 0);
    }
    // Reached whether or not the map succeeded, so the staging texture is released on both paths.
    staging->Release();
    return !out.empty();
}

// Vertices are written straight into the memory AllocVerts returns for VF_TEXTURED, so the order
// and size of these fields must match that format.
struct CopyVertex {
    float u, v;
    uint32_t colour;
    float x, y, z;
};

}  // namespace

// Flushes before resolving: the resolve must see the batched draws, or a multisampled texture
// would be read without them. ReadBox takes its limits from the device texture's own description.
bool GR_Surface_ReadPixels(GRTexture* texture, int32_t x, int32_t y, int32_t width, int32_t height,
                           std::vector<uint8_t>& out) {
    out.clear();
    if (!texture || !texture->texture) return false;
    VertexBuilder::Flush();
    GR_Texture_Resolve(texture);
    return ReadBox(texture->texture, GR_Texture_FormatToHost(texture->format),
                   GR_Texture_FormatPixelSize(texture->format), x, y, width, height, out);
}

bool GR_Screen_Grab(int32_t x, int32_t y, int32_t width, int32_t height, std::vector<uint8_t>& out,
                    int32_t* format) {
    out.clear();
    GRTexture* target = GR_D3D_ScreenTarget();
    HostTexture2D* screen = target ? target->texture : GR_D3D_BackBuffer();
    if (!screen) return false;
    VertexBuilder::Flush();
    GR_Texture_Resolve(target);
    // Noted before the read is tried, so even a rectangle that misses the screen switches this
    // device to presenting whole frames.
    GR_D3D_NoteBackBufferRead();
    if (format) *format = 6;
    const HostFormat host = screen->desc.format;
    if (!ReadBox(screen, host, 4, x, y, width, height, out)) return false;
    // The caller is promised red first, so bytes 0 and 2 of each pixel change places: B, G, R, A
    // becomes R, G, B, A.
    if (host == HostFormat::B8G8R8A8_UNorm)
        for (size_t i = 0; i + 3 < out.size(); i += 4) std::swap(out[i], out[i + 2]);
    return true;
}

// `pixels` must hold the whole width x height block, tightly packed, even when part of it falls
// outside the texture: clipping moves the start but not the row stride.
void GR_Surface_WritePixels(const uint8_t* pixels, GRTexture* texture, int32_t x, int32_t y, int32_t width,
                            int32_t height) {
    if (!pixels || !texture || !texture->texture || !GR_D3D_Context) return;
    VertexBuilder::Flush();
    const ClippedRect clip = GR_ClipRect(x, y, width, height, texture->width, texture->height);
    if (clip.Empty()) return;
    const size_t pixelSize = static_cast<size_t>(GR_Texture_FormatPixelSize(texture->format));
    const size_t rowBytes = static_cast<size_t>(width) * pixelSize;
    const HostBox box{static_cast<uint32_t>(clip.x0), static_cast<uint32_t>(clip.y0), 0,
                      static_cast<uint32_t>(clip.x0 + clip.width), static_cast<uint32_t>(clip.y0 + clip.height), 1};
    // Skips the rows and pixels cut off at the top and left. At x = -10 with 4 bytes a pixel, each
    // row's upload starts 40 bytes in, and rowBytes remains the distance between rows.
    const uint8_t* first = pixels + static_cast<size_t>(clip.dy) * rowBytes + static_cast<size_t>(clip.dx) * pixelSize;
    // A multisampled target: its texture first holds what was drawn, then the samples take it all.
    GR_Texture_Resolve(texture);
    GR_D3D_Context->UpdateSubresource(texture->texture, 0, &box, first, static_cast<uint32_t>(rowBytes), 0);
    GR_Texture_SpreadToSamples(texture);
}

void GR_Surface_Copy(GRTexture* dest, int32_t x, int32_t y, GRTexture* source, int32_t sourceX, int32_t sourceY,
                     int32_t width, int32_t height) {
    if (!dest || !source || !GR_D3D_Device) return;
    VertexBuilder::Flush();
    if (dest->format == source->format) {
        // Through the CPU: exact pixels, zeros for what lies outside the source, and a texture may
        // be copied onto itself.
        std::vector<uint8_t> block;
        const int32_t pixelSize = GR_Texture_FormatPixelSize(source->format);
        // A read also fails when the source rectangle misses the texture altogether. The block is
        // then made of zeros, so the destination is still overwritten; only a size no block may
        // have leaves it untouched.
        if (!GR_Surface_ReadPixels(source, sourceX, sourceY, width, height, block)) {
            if (!GR_ReadBackSizeOk(width, height, pixelSize)) return;
            block.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(pixelSize), 0);
        }
        GR_Surface_WritePixels(block.data(), dest, x, y, width, height);
        return;
    }
    const ClippedRect clip = GR_ClipRect(sourceX, sourceY, width, height, source->width, source->height);
    if (clip.Empty()) return;
    // The drawn copy needs its own view, so the matrices and view area are saved here and put back
    // after the flush.
    Matrix world, view, projection;
    Graphics_GetMatrix(MATRIX_WORLD, world);
    Graphics_GetMatrix(MATRIX_VIEW, view);
    Graphics_GetMatrix(MATRIX_PROJECTION, projection);
    float area[5];
    Graphics_GetViewArea(area);
    // One unit of the view area is one pixel of the destination, which lets the vertices below be
    // given in pixels.
    Graphics_SetViewArea(0, 0, static_cast<float>(dest->width), static_cast<float>(dest->height), 0);
    auto* v = static_cast<CopyVertex*>(VertexBuilder::AllocVerts(PRIM_TRIANGLELIST, source, VF_TEXTURED, 6));
    if (v) {
        const float l = static_cast<float>(x + clip.dx), t = static_cast<float>(y + clip.dy);
        const float r = l + static_cast<float>(clip.width), b = t + static_cast<float>(clip.height);
        // Texture coordinates are fractions of the source size: a clipped part from 16 to 48 of a
        // source 64 wide runs from 0.25 to 0.75.
        const float u0 = static_cast<float>(clip.x0) / static_cast<float>(source->width);
        const float v0 = static_cast<float>(clip.y0) / static_cast<float>(source->height);
        const float u1 = static_cast<float>(clip.x0 + clip.width) / static_cast<float>(source->width);
        const float v1 = static_cast<float>(clip.y0 + clip.height) / static_cast<float>(source->height);
        const CopyVertex tl{u0, v0, 0xFFFFFFFFu, l, t, 0}, tr{u1, v0, 0xFFFFFFFFu, r, t, 0};
        const CopyVertex br{u1, v1, 0xFFFFFFFFu, r, b, 0}, bl{u0, v1, 0xFFFFFFFFu, l, b, 0};
        v[0] = tl, v[1] = tr, v[2] = br, v[3] = br, v[4] = bl, v[5] = tl;
    }
    // The quad must be drawn before the view is put back, or it would go out under the caller's
    // matrices.
    VertexBuilder::Flush();
    // The view area goes back first and the saved matrices after it, so the matrices in force at
    // the end are exactly those saved.
    Graphics_SetViewArea(area[0], area[1], area[2], area[3], area[4]);
    Graphics_SetMatrices(&world, &view, &projection);
    int32_t vx, vy, vw, vh;
    Graphics_GetViewport(&vx, &vy, &vw, &vh);
    GR_SetViewportAndScissor(vx, vy, vw, vh);
}

bool GR_Surface_FormatSupportedByDevice(int32_t format) {
    const HostFormat host = GR_Texture_FormatToHost(format);
    if (host == HostFormat::Unknown) return false;
    // Without a ready device there is nothing to query, so the answer comes from the code alone;
    // unknown codes were already refused above.
    if (!GR_D3D_Device || !GR_D3D_DeviceReady()) return format != 11;
    uint32_t support = 0;
    if (FAILED(GR_D3D_Device->CheckFormatSupport(host, &support))) return false;
    const uint32_t needed =
        HOST_SUPPORT_TEXTURE2D | HOST_SUPPORT_SHADER_SAMPLE | HOST_SUPPORT_RENDER_TARGET | HOST_SUPPORT_BLENDABLE;
    // All four abilities are required together: a format that can be sampled and drawn into but
    // not blended is refused.
    return (support & needed) == needed;
}

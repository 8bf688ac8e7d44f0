/*
 * Drives libpng's write calls and reports which stage failed. PNG_Write checks the arguments, lays
 * out the row pointers and creates the libpng structs; WriteStages then runs the steps that can
 * jump back on an error. Bytes leave through the caller's PngOutput, which libpng hands back to
 * the callbacks as an opaque pointer. PNG_Encode is the same write with a vector as its output.
 */
#include "PngEncode.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <limits>

namespace {

// A file held whole in memory stays within 2 GiB.
constexpr uint64_t kMaxPackedBytes = 0x7FFFFFFFu;

struct Image {
    const uint8_t* rgba;
    int32_t width, height;
    PngPacking packing;
};

void WriteBytes(png_structp png, png_bytep bytes, size_t size) {
    const auto* output = static_cast<const PngOutput*>(png_get_io_ptr(png));
    // png_error does not return: it jumps to the setjmp armed last, so a refusal is reported as
    // the stage then running.
    if (!output->write(bytes, size)) png_error(png, "the output refused the bytes");
}
// Passed because libpng puts its default flush in place of a null one, and that would treat the
// PngOutput as a FILE.
void FlushNothing(png_structp) {}

png_voidp Allocate(png_structp png, png_alloc_size_t size) {
    const auto* output = static_cast<const PngOutput*>(png_get_mem_ptr(png));
    return output->allocate(output->context, size);
}
void Release(png_structp png, png_voidp block) {
    const auto* output = static_cast<const PngOutput*>(png_get_mem_ptr(png));
    output->release(output->context, block);
}

// libpng's stages, each with its own way back: a failure jumps to the stage it happened in. No
// object with a destructor lives in this frame, which the jumps leave.
PngStage WriteStages(png_structp png, png_infop info, const Image& image, png_bytepp rows, const PngOutput* output) {
    // Tested first because creating the info struct can fail by answering null, without a jump.
    if (!info) return PngStage::InfoStruct;
    if (setjmp(png_jmpbuf(png))) return PngStage::InitIo;
    png_set_write_fn(png, const_cast<PngOutput*>(output), WriteBytes, FlushNothing);
    if (setjmp(png_jmpbuf(png))) return PngStage::Header;
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    const bool small = image.packing == PngPacking::Small;
    png_set_filter(png, PNG_FILTER_TYPE_BASE, small ? PNG_FILTER_UP : PNG_FILTER_NONE);
    png_set_compression_level(png, small ? Z_DEFAULT_COMPRESSION : Z_BEST_SPEED);
    png_set_compression_strategy(png, Z_DEFAULT_STRATEGY);
    // Already sends the signature and the header chunk, so an output that refuses its first bytes
    // fails at Header, not at InitIo.
    png_write_info(png, info);
    if (setjmp(png_jmpbuf(png))) return PngStage::Rows;
    png_write_image(png, rows);
    if (setjmp(png_jmpbuf(png))) return PngStage::End;
    png_write_end(png, nullptr);
    return PngStage::None;
}

}  // namespace

bool PNG_CanEncode(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return false;
    // Each row carries one filter byte before its pixels: 2 x 3 pixels make (2 * 4 + 1) * 3 = 27
    // bytes. The 64-bit product cannot overflow, even with both sides at the int32_t maximum.
    const uint64_t raw = (uint64_t(width) * 4 + 1) * uint64_t(height);
    return raw <= std::numeric_limits<uLong>::max() && compressBound(uLong(raw)) <= kMaxPackedBytes;
}

PngStage PNG_Write(const uint8_t* rgba, int32_t width, int32_t height, PngPacking packing, const PngOutput& output) {
    if (!PNG_CanEncode(width, height)) return PngStage::Header;
    if (!rgba || !output.write) return PngStage::Rows;
    // One pointer a row, made before libpng starts: nothing of this frame is left behind by a jump.
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    // The offset is computed in size_t, so large images do not overflow 32 bits; at width 2, row 1
    // starts at byte 8. The cast is there because libpng's row type is not const.
    for (size_t y = 0; y < rows.size(); ++y) rows[y] = const_cast<png_bytep>(rgba + y * size_t(width) * 4);
    // Both hooks are needed: with just one set, libpng's own allocator does all the work, so a
    // block is never released by the wrong side.
    const bool ownAllocator = output.allocate && output.release;
    png_structp png = ownAllocator ? png_create_write_struct_2(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr,
                                                               const_cast<PngOutput*>(&output), Allocate, Release)
                                   : png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return PngStage::WriteStruct;
    png_infop info = png_create_info_struct(png);
    const PngStage failed = WriteStages(png, info, Image{rgba, width, height, packing}, rows.data(), &output);
    // Reached after success and failure alike, since WriteStages turns each jump into an ordinary
    // return. It must come while output is still alive, as the release hook is called through it.
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return failed;
}

std::vector<uint8_t> PNG_Encode(const uint8_t* rgba, int32_t width, int32_t height, PngPacking packing,
                                PngStage* failed) {
    std::vector<uint8_t> file;
    PngOutput output;
    output.write = [&file](const uint8_t* bytes, size_t size) {
        file.insert(file.end(), bytes, bytes + size);
        return true;
    };
    const PngStage stage = PNG_Write(rgba, width, height, packing, output);
    if (failed) *failed = stage;
    // A failed write may already have delivered some bytes; they are dropped so that the caller
    // never gets a partial file.
    if (stage != PngStage::None) file.clear();
    return file;
}

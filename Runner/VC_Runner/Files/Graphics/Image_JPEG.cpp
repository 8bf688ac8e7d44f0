/*
 * Decodes JPEG data held in memory to RGBA through libjpeg, or reads only its size. JpegDecode
 * owns the library state and buffers of one decode, and JpegDecodeAll and JpegProbe each set the
 * jump target before running the steps. A fatal error stores its text and jumps back there, making
 * the step return false. The JpegDecode destructor then frees what was allocated, and only after
 * that does Image_DecodeJPEG report the text, to the error sink or, for a worker, to the debug
 * console.
 */
#include <csetjmp>
#include <cstdio>
#include <cstring>

// jpeglib.h needs size_t and FILE declared first.
#include <jerror.h>
#include <jpeglib.h>

#include "Console.h"
#include "Image_Decode.h"
#include "Image_Internal.h"
#include "MemoryManager.h"

namespace {

// Huffman-coded data needs at least about a bit per 8 x 8 block (512 pixels per byte); only
// arithmetic-coded flat images could go beyond this.
constexpr int64_t kJpegMaxPixelsPerByte = 1024;
// Progressive files with endless scans would take unbounded time.
constexpr int kJpegMaxScans = 256;

// mgr must stay the first member: libjpeg knows only the jpeg_error_mgr pointer, and JpegFail
// casts it back to the whole struct.
struct JpegErrorManager {
    jpeg_error_mgr mgr;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// The jump skips the frames in between without running destructors, so code below the setjmp calls
// must keep its resources in JpegDecode, not in locals.
[[noreturn]] void JpegFail(j_common_ptr cinfo, const char* message) {
    auto* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    std::snprintf(err->message, sizeof err->message, "%s", message);
    longjmp(err->jump, 1);
}

// Fatal libjpeg errors leave the decode by a jump; the caller frees everything and then reports.
void JpegErrorExit(j_common_ptr cinfo) {
    char message[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, message);
    JpegFail(cinfo, message);
}

void JpegOutputMessage(j_common_ptr cinfo) {
    char message[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, message);
    g_DebugConsole->Output("libjpeg: %s\n", message);
}

// libjpeg calls this repeatedly while it decodes, which makes it a place to stop a long decode.
// Scan 256 still passes, scan 257 fails.
void JpegProgress(j_common_ptr cinfo) {
    if (!cinfo->is_decompressor) return;
    if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kJpegMaxScans) JpegFail(cinfo, "Too many scans in JPEG file");
}

// Memory source: the whole buffer at once; past its end libjpeg is given an end-of-image marker.
void JpegInitSource(j_decompress_ptr) {}
void JpegTermSource(j_decompress_ptr) {}
// Reached only when the buffer is used up. The warning does not stop the decode, so a file cut off
// in its pixel data can still yield an image.
boolean JpegFillInputBuffer(j_decompress_ptr cinfo) {
    static const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};
    WARNMS(cinfo, JWRN_JPEG_EOF);
    cinfo->src->next_input_byte = kEndOfImage;
    cinfo->src->bytes_in_buffer = 2;
    return TRUE;
}
void JpegSkipInputData(j_decompress_ptr cinfo, long count) {
    if (count <= 0) return;
    jpeg_source_mgr* src = cinfo->src;
    // Clamped to the bytes left: skipping 500 with 120 remaining moves 120, and the next read goes
    // to JpegFillInputBuffer.
    const size_t skip = size_t(count) < src->bytes_in_buffer ? size_t(count) : src->bytes_in_buffer;
    src->next_input_byte += skip;
    src->bytes_in_buffer -= skip;
}

// One decode's libjpeg state and buffers, kept outside the frame that calls setjmp.
struct JpegDecode {
    jpeg_decompress_struct cinfo{};
    JpegErrorManager err{};
    jpeg_source_mgr source{};
    jpeg_progress_mgr progress{};
    bool created = false;
    int length = 0;
    unsigned char* scanline = nullptr;
    unsigned char* pixels = nullptr;

    // Only wires up the callbacks and calls nothing that can fail, as no jump target exists yet.
    // cinfo.err has to be set before jpeg_create_decompress, which may already report errors. The
    // struct holds pointers into itself, so it is passed by reference and must not be copied.
    JpegDecode(const void* buffer, int size) : length(size) {
        cinfo.err = jpeg_std_error(&err.mgr);
        err.mgr.error_exit = JpegErrorExit;
        err.mgr.output_message = JpegOutputMessage;
        source.next_input_byte = static_cast<const JOCTET*>(buffer);
        source.bytes_in_buffer = size_t(size);
        source.init_source = JpegInitSource;
        source.fill_input_buffer = JpegFillInputBuffer;
        source.skip_input_data = JpegSkipInputData;
        source.resync_to_restart = jpeg_resync_to_restart;
        source.term_source = JpegTermSource;
        progress.progress_monitor = JpegProgress;
    }
    ~JpegDecode() {
        if (created) jpeg_destroy_decompress(&cinfo);
        MemoryManager_Free(scanline);
        MemoryManager_Free(pixels);
    }
};

// Header and size checks. False when no complete header was found. Runs under setjmp.
bool JpegReadHeader(JpegDecode& d) {
    d.created = true;  // destroying a zeroed, half-created decompressor is safe
    jpeg_create_decompress(&d.cinfo);
    // Set after creation, because jpeg_create_decompress clears the struct apart from its error
    // manager and client data.
    d.cinfo.src = &d.source;
    d.cinfo.progress = &d.progress;
    int result = JPEG_HEADER_TABLES_ONLY;
    // A stream holding only tables can come before the one with the image. Each further try goes
    // on where the last stopped, since JpegInitSource does not rewind, and eight tries bound the
    // loop.
    for (int tries = 0; tries < 8 && result == JPEG_HEADER_TABLES_ONLY; ++tries) result = jpeg_read_header(&d.cinfo, FALSE);
    if (result != JPEG_HEADER_OK) return false;
    // A 1000-byte buffer may describe at most 1,024,000 pixels: 1000 x 1000 passes, 1100 x 1000
    // fails.
    if (!Image_SizeAllowed(d.cinfo.image_width, d.cinfo.image_height, int64_t(d.length) * kJpegMaxPixelsPerByte))
        JpegFail(reinterpret_cast<j_common_ptr>(&d.cinfo), "JPEG image size not allowed for the data length");
    return true;
}

// Scanlines to RGBA by the number of components (1 gray, 3 RGB, 4 copied as they are).
void JpegReadPixels(JpegDecode& d) {
    jpeg_decompress_struct& cinfo = d.cinfo;
    jpeg_start_decompress(&cinfo);
    const int components = cinfo.output_components;
    if (components != 1 && components != 3 && components != 4)
        JpegFail(reinterpret_cast<j_common_ptr>(&cinfo), "Unsupported number of JPEG colour components");
    const size_t width = cinfo.output_width;
    // Both buffers are stored in d at once, so that an error jump during the row loop still leaves
    // them to the destructor.
    d.scanline = static_cast<unsigned char*>(MemoryManager_Alloc(width * components, __FILE__, __LINE__, false));
    d.pixels = static_cast<unsigned char*>(MemoryManager_Alloc(width * cinfo.output_height * 4, __FILE__, __LINE__, true));
    // libjpeg advances output_scanline with each row read, so the output position must be taken
    // before the read.
    while (cinfo.output_scanline < cinfo.output_height) {
        unsigned char* out = d.pixels + size_t(cinfo.output_scanline) * width * 4;
        JSAMPROW row = d.scanline;
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) break;
        const unsigned char* in = d.scanline;
        for (size_t x = 0; x < width; ++x, out += 4, in += components) {
            if (components == 1) out[0] = out[1] = out[2] = in[0], out[3] = 255;
            else if (components == 3) out[0] = in[0], out[1] = in[1], out[2] = in[2], out[3] = 255;
            else std::memcpy(out, in, 4);
        }
    }
    jpeg_finish_decompress(&cinfo);
}

bool JpegDecodeAll(JpegDecode& d) {
    // setjmp returns 0 on the first pass and 1 after JpegFail. It must be called in this frame,
    // which stays active while the steps run.
    if (setjmp(d.err.jump)) return false;
    if (!JpegReadHeader(d)) return false;
    JpegReadPixels(d);
    return true;
}

bool JpegProbe(JpegDecode& d) {
    if (setjmp(d.err.jump)) return false;
    if (!JpegReadHeader(d)) return false;
    // Fills output_width and output_height without starting the decompression, so no pixel buffers
    // are needed.
    jpeg_calc_output_dimensions(&d.cinfo);
    return true;
}

}  // namespace

unsigned char* Image_DecodeJPEG(const void* buffer, int length, int* width, int* height, bool onWorker) {
    if (!buffer || length <= 0) return nullptr;
    char message[JMSG_LENGTH_MAX] = "";
    unsigned char* pixels = nullptr;
    {
        // The inner scope destroys the decoder before anything is reported, so its memory is
        // released even if the report function does not return.
        JpegDecode d(buffer, length);
        if (JpegDecodeAll(d)) {
            pixels = d.pixels;
            // Ownership passes to the caller; without the reset the destructor would free the
            // returned pixels.
            d.pixels = nullptr;
            *width = int(d.cinfo.output_width);
            *height = int(d.cinfo.output_height);
        } else {
            // The text has to be copied out before d is destroyed. It is empty when no complete
            // header was found without a fatal error, and then nothing is reported.
            std::memcpy(message, d.err.message, sizeof message);
        }
    }
    if (message[0]) {
        if (onWorker) g_DebugConsole->Output("ReadJPEG :: %s\n", message);
        else Image_ReportError(message);
    }
    return pixels;
}

unsigned char* ReadJPEG(const void* buffer, int length, int* width, int* height) {
    return Image_DecodeJPEG(buffer, length, width, height, false);
}

void ReadJPEG_Free(void* pixels) { MemoryManager_Free(pixels); }

bool JPEG_GetSize(const void* buffer, int length, int* width, int* height) {
    if (!buffer || length <= 0) return false;
    JpegDecode d(buffer, length);
    if (!JpegProbe(d)) return false;
    *width = int(d.cinfo.output_width);
    *height = int(d.cinfo.output_height);
    return true;
}

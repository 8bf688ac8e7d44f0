/*
 * Decodes PNG, GIF, JPEG and QOI images held in memory, as jobs that report through a callback.
 * The four entry points share one path: the arguments are packed into a heap record, handed to the
 * installed queue function, and unpacked by the worker, which decodes, calls back and frees the
 * record. The source bytes are not copied, so they must stay valid until the callback has run.
 */
#include <atomic>

#include "Image_Decode.h"
#include "Image_Internal.h"
#include "MemoryManager.h"

namespace {

// Until the job manager installs its queue, a job runs at once on the calling thread.
int64_t RunJobNow(ImageJobWork work, void* record, int64_t) {
    // With this default the callback has already run, and the record is freed, before the decode
    // call returns true.
    work(record);
    return 0;
}
std::atomic<ImageJobQueueFn> s_jobQueue{RunJobNow};

enum class DecodeFormat { PNG, GIF, JPEG, QOI };

struct ImageDecodeJob {
    const void* buffer;
    int32_t length;
    bool scale;
    ImageDecodeCallback callback;
    void* user;
    DecodeFormat format;
};

void RunDecodeJob(void* record) {
    auto* job = static_cast<ImageDecodeJob*>(record);
    int width = -1, height = -1;
    unsigned char* pixels = nullptr;
    switch (job->format) {
        case DecodeFormat::PNG:
            pixels = Image_DecodePNG(job->buffer, job->length, &width, &height);
            // Only PNG pixels are scaled here; for the other formats the flag is merely passed on
            // to the callback.
            if (pixels && job->scale) Image_ApplyTextureScale(pixels, &width, &height);
            break;
        case DecodeFormat::GIF: pixels = ReadGIF(job->buffer, job->length, &width, &height, true); break;
        case DecodeFormat::JPEG: pixels = Image_DecodeJPEG(job->buffer, job->length, &width, &height, true); break;
        case DecodeFormat::QOI: pixels = ReadQOI(job->buffer, job->length, &width, &height); break;
    }
    // A failed decode still reaches the callback, with null pixels and -1 for both sizes, whatever
    // the decoder had stored in them.
    if (!pixels) width = height = -1;
    // The pixels are not freed afterwards: the callback takes them over.
    job->callback(pixels, width, height, job->user, job->scale);
    MemoryManager_Free(job);
}

bool QueueDecode(DecodeFormat format, const void* buffer, int length, ImageDecodeCallback callback, void* user,
                 int64_t jobValue, bool scale) {
    if (!buffer || length <= 0 || !callback) return false;
    auto* job = static_cast<ImageDecodeJob*>(MemoryManager_Alloc(sizeof(ImageDecodeJob), __FILE__, __LINE__, true));
    *job = {buffer, length, scale, callback, user, format};
    // -1 means the queue refused the job, so the record is freed here and the callback never runs.
    // After any other result the worker owns the record and may already have freed it.
    if (s_jobQueue.load()(RunDecodeJob, job, jobValue) == -1) {
        MemoryManager_Free(job);
        return false;
    }
    return true;
}

}  // namespace

// Null brings back immediate decoding on the calling thread.
void Image_SetJobQueue(ImageJobQueueFn queue) { s_jobQueue.store(queue ? queue : RunJobNow); }

bool PNG_DecodeAsync(const void* buffer, int length, ImageDecodeCallback callback, void* user, int64_t jobValue, bool scale) {
    return QueueDecode(DecodeFormat::PNG, buffer, length, callback, user, jobValue, scale);
}
bool GIF_DecodeAsync(const void* buffer, int length, ImageDecodeCallback callback, void* user, int64_t jobValue, bool scale) {
    return QueueDecode(DecodeFormat::GIF, buffer, length, callback, user, jobValue, scale);
}
bool JPEG_DecodeAsync(const void* buffer, int length, ImageDecodeCallback callback, void* user, int64_t jobValue, bool scale) {
    return QueueDecode(DecodeFormat::JPEG, buffer, length, callback, user, jobValue, scale);
}
bool QOI_DecodeAsync(const void* buffer, int length, ImageDecodeCallback callback, void* user, int64_t jobValue, bool scale) {
    return QueueDecode(DecodeFormat::QOI, buffer, length, callback, user, jobValue, scale);
}

ImageAsyncDecodeFn Image_AsyncDecoderFor(const void* buffer, int length) {
    switch (Image_GetKind(buffer, length)) {
        case ImageKind::PNG: return PNG_DecodeAsync;
        case ImageKind::QOI:
        case ImageKind::QOIBzip2: return QOI_DecodeAsync;
        case ImageKind::GIF: return GIF_DecodeAsync;
        case ImageKind::JPEG: return JPEG_DecodeAsync;
        // An unrecognised kind gives null, so check before calling the result.
        default: return nullptr;
    }
}

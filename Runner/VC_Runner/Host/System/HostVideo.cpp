// The built-in source over the system's media libraries. Opening reads the container's headers
// and decodes the first picture (a file without one does not open). The first request starts a
// decoder thread: it reads packets, decodes at most kHostVideoPicturesAhead pictures past the one
// shown, converts each to YUY2 and resamples the sound to the rate asked (set up anew whenever the
// sound's frames change form); packets it cannot use yet wait compressed. The play position is
// the caller's: a picture is handed out only once every picture before its time was decoded, so
// that a clip played twice by the same clock shows the same frames, and only once, as the source
// keeps it. The queues are shared under "VIDEOMutex".
#include "HostVideo.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "HostMediaCalls.h"
#include "Mutex.h"

// In host_media, a call of the media libraries goes through the pointer of its name.
namespace host_media {
namespace {

constexpr int64_t kTicksPerSecond = 10000000;  // 100 ns units
const AVRational kTickBase{1, int(kTicksPerSecond)};
// Compressed packets waiting for the decoders: beyond this the reading waits.
constexpr size_t kMaxPackets = 512;
constexpr size_t kMaxPacketBytes = size_t(32) << 20;
// Decoded sound kept ahead of what was taken, in seconds.
constexpr int64_t kSoundSeconds = 4;
// Containers opened; a file of any other kind (a playlist that names further files, say) is not.
constexpr const char* kFormats = "mov,mp4,matroska,webm,ogg,avi,yuv4mpegpipe,mpeg,mpegts,flv,ivf,asf";
// Packets read at open before the first picture has to be there.
constexpr int kOpenPackets = 4096;
constexpr int kMaxRefusals = 64;
constexpr int kMaxSoundRate = 384000;
constexpr int kReadBlock = 64 * 1024;

struct Picture {
    int64_t time = 0;
    uint64_t number = 0;  // from 1, in the order decoded
    std::vector<uint8_t> yuy2;
};

// The clip's bytes come through the descriptor opened for it (reads at the source's own offset).
struct ClipFile {
    int fd = -1;
    int64_t size = 0, at = 0;
};

int ReadClip(void* opaque, uint8_t* out, int length) {
    auto* file = static_cast<ClipFile*>(opaque);
    for (;;) {
        const ssize_t got = ::pread(file->fd, out, size_t(length), off_t(file->at));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return AVERROR(errno);
        if (got == 0) return AVERROR_EOF;
        file->at += got;
        return int(got);
    }
}

int64_t SeekClip(void* opaque, int64_t offset, int whence) {
    auto* file = static_cast<ClipFile*>(opaque);
    whence &= ~AVSEEK_FORCE;
    if (whence == AVSEEK_SIZE) return file->size;
    const int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? file->at : whence == SEEK_END ? file->size : -1;
    if (base < 0 || offset < -base) return AVERROR(EINVAL);
    file->at = base + offset;
    return file->at;
}

// A clip is one file: a container that names further files (external references) gets none.
int RefuseFurtherFiles(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) { return AVERROR(EPERM); }

enum class Step { Got, NeedPacket, Done };

class MediaSource : public IHostVideoSource {
public:
    MediaSource() { Mutex_Init(&m_lock, "VIDEOMutex"); }
    ~MediaSource() override {
        if (m_thread.joinable()) {
            {
                std::lock_guard lock(*m_lock.m_pLock);
                m_stop = true;
            }
            m_changed.notify_all();
            m_thread.join();
        }
        for (AVPacket* p : m_videoPackets) av_packet_free(&p);
        for (AVPacket* p : m_soundPackets) av_packet_free(&p);
        av_frame_free(&m_frame);
        sws_freeContext(m_scale);
        swr_free(&m_resample);
        av_channel_layout_uninit(&m_resampledLayout);
        avcodec_free_context(&m_video);
        avcodec_free_context(&m_sound);
        avformat_close_input(&m_format);
        if (m_io) av_freep(&m_io->buffer);
        avio_context_free(&m_io);
        if (m_file.fd >= 0) ::close(m_file.fd);
        Mutex_Delete(&m_lock);
    }

    // False with the reason, said for a player: what the file is, or what in it cannot be played.
    bool Open(const std::string& path, std::string* why) {
        // Without waiting: a pipe with no writer must not hang the open (O_NONBLOCK does nothing
        // to a regular file's reads).
        m_file.fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (m_file.fd < 0) return Refuse(why, errno == ENOENT ? "no such file" : std::strerror(errno));
        struct stat info;
        if (::fstat(m_file.fd, &info) != 0) return Refuse(why, std::strerror(errno));
        if (!S_ISREG(info.st_mode)) return Refuse(why, S_ISDIR(info.st_mode) ? "a folder, not a file" : "not a regular file");
        m_file.size = int64_t(info.st_size);
        if (m_file.size == 0) return Refuse(why, "the file is empty");
        auto* block = static_cast<uint8_t*>(av_malloc(kReadBlock));
        m_io = block ? avio_alloc_context(block, kReadBlock, 0, &m_file, ReadClip, nullptr, SeekClip) : nullptr;
        if (!m_io) {
            av_free(block);
            return Refuse(why, "out of memory");
        }
        m_format = avformat_alloc_context();
        if (!m_format) return Refuse(why, "out of memory");
        m_format->pb = m_io;
        m_format->flags |= AVFMT_FLAG_CUSTOM_IO;
        m_format->io_open = RefuseFurtherFiles;
        AVDictionary* options = nullptr;
        av_dict_set(&options, "format_whitelist", kFormats, 0);
        const int opened = avformat_open_input(&m_format, path.c_str(), nullptr, &options);
        av_dict_free(&options);
        if (opened < 0) return Refuse(why, "not a container of a known kind, or a damaged one", opened);
        if (const int found = avformat_find_stream_info(m_format, nullptr); found < 0)
            return Refuse(why, "its streams cannot be read (a damaged container)", found);
        m_videoIndex = av_find_best_stream(m_format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (m_videoIndex < 0) return Refuse(why, "no picture stream (a clip of sound only is not played)");
        if (!OpenDecoder(m_videoIndex, &m_video))
            return Refuse(why, std::string("no decoder for its pictures (") +
                                   avcodec_get_name(m_format->streams[m_videoIndex]->codecpar->codec_id) + ")");
        const int32_t width = m_video->width, height = m_video->height;
        if (width <= 0 || height <= 0 || width > kHostVideoMaxSide || height > kHostVideoMaxSide)
            return Refuse(why, "pictures of " + std::to_string(width) + " x " + std::to_string(height) +
                                   " pixels (at most " + std::to_string(kHostVideoMaxSide) + " a side)");
        m_pictureWidth = width;
        // H.264 pictures come in whole macroblocks: the frame is that wide, the columns past the
        // picture black.
        m_width = m_video->codec_id == AV_CODEC_ID_H264 ? std::min((width + 15) & ~15, kHostVideoMaxSide) : width;
        m_height = height;
        m_stride = (m_width + 1) / 2 * 4;
        m_soundIndex = av_find_best_stream(m_format, AVMEDIA_TYPE_AUDIO, -1, m_videoIndex, nullptr, 0);
        if (m_soundIndex >= 0 && !OpenDecoder(m_soundIndex, &m_sound)) m_soundIndex = -1;
        for (unsigned i = 0; i < m_format->nb_streams; ++i)
            if (int(i) != m_videoIndex && int(i) != m_soundIndex) m_format->streams[i]->discard = AVDISCARD_ALL;
        // Time 0 is where the streams start; a start before 0 is the sound encoder's lead-in, which
        // the decoder leaves out.
        m_start = m_format->start_time != AV_NOPTS_VALUE && m_format->start_time > 0
                      ? av_rescale_q(m_format->start_time, AV_TIME_BASE_Q, kTickBase)
                      : 0;
        m_duration = m_format->duration != AV_NOPTS_VALUE && m_format->duration > 0
                         ? av_rescale_q(m_format->duration, AV_TIME_BASE_Q, kTickBase)
                         : 0;
        m_canSeek = m_format->pb && (m_format->pb->seekable & AVIO_SEEKABLE_NORMAL);
        m_frame = av_frame_alloc();
        if (!m_frame) return Refuse(why, "out of memory");
        // The first picture is decoded here: a file that holds none is no video.
        for (int i = 0; i < kOpenPackets; ++i) {
            Picture picture;
            const Step step = VideoStep(&picture);
            if (step == Step::Got) {
                picture.number = ++m_decoded;
                m_pictures.push_back(std::move(picture));
                m_end = m_nextTime;
                return true;
            }
            if (step == Step::Done || !ReadPacket()) break;
        }
        return Refuse(why, "no picture in it could be decoded (damaged or cut short)");
    }

    int32_t Width() const override { return m_width; }
    int32_t Height() const override { return m_height; }
    int64_t Duration() const override { return m_duration; }
    bool CanSeek() const override { return m_canSeek; }

    bool StartSound(int32_t rate) override {
        if (m_thread.joinable() || m_soundIndex < 0 || rate <= 0 || rate > kMaxSoundRate) return false;
        m_rate = rate;
        if (ResampleFrom(m_sound->ch_layout, m_sound->sample_fmt, m_sound->sample_rate)) return true;
        m_rate = 0;
        return false;
    }

    HostVideoFrame FrameAt(int64_t time, HostVideoPicture* out) override {
        time = std::max<int64_t>(time, 0);
        bool back = false;
        {
            std::lock_guard lock(*m_lock.m_pLock);
            back = m_haveShown && time < m_shown.time;
        }
        if (back) Seek(time);  // an earlier time is decoded again from the picture it needs
        Begin();
        std::unique_lock lock(*m_lock.m_pLock);
        m_waiting = true;
        for (;;) {
            bool took = false;
            while (!m_pictures.empty() && m_pictures.front().time <= time) {
                m_shown = std::move(m_pictures.front());
                m_pictures.pop_front();
                m_haveShown = took = true;
            }
            if (took) m_changed.notify_all();
            // A later picture is there, or none will come: the one shown is the one for the time.
            if (!m_pictures.empty() || m_ended) break;
            m_changed.notify_all();  // a decoder held back by the sound's bound may go on
            m_changed.wait(lock);
        }
        m_waiting = false;
        if (m_ended && m_pictures.empty() && (!m_haveShown || time >= m_end)) return HostVideoFrame::End;
        // Before the first picture's time the first picture shows. Either stays where it is until
        // the next call or seek: the decoder only adds behind it.
        const Picture& picture = m_haveShown ? m_shown : m_pictures.front();
        if (picture.number == m_given) return HostVideoFrame::Same;
        m_given = picture.number;
        *out = HostVideoPicture{picture.yuy2.data(), picture.yuy2.size(), m_stride};
        return HostVideoFrame::New;
    }

    void Seek(int64_t time) override {
        time = std::max<int64_t>(time, 0);
        {
            std::lock_guard lock(*m_lock.m_pLock);
            ++m_generation;
            m_seekTo = time;
            m_pictures.clear();
            m_haveShown = false;
            m_given = 0;
            m_ended = false;
            m_soundKept.clear();
            m_soundFirst = m_soundNext = av_rescale(time, m_rate, kTicksPerSecond);
        }
        m_changed.notify_all();
        Begin();
    }

    int32_t TakeSound(int64_t* first, int32_t count, float* stereo) override {
        if (m_rate <= 0 || count <= 0) return 0;
        Begin();
        int32_t written = 0;
        {
            std::lock_guard lock(*m_lock.m_pLock);
            const int64_t kept = int64_t(m_soundKept.size() / 2);
            if (kept == 0 && !m_ended) return 0;
            // Nothing is decoded for the time before what is kept: it is silent.
            if (*first < m_soundFirst) {
                const int32_t silent = int32_t(std::min<int64_t>(count, m_soundFirst - *first));
                std::fill(stereo, stereo + 2 * silent, 0.0f);
                written = silent;
            }
            const int64_t from = *first + written;
            if (from > m_soundFirst) {  // already past: skipped
                const int64_t skip = std::min(kept, from - m_soundFirst);
                m_soundKept.erase(m_soundKept.begin(), m_soundKept.begin() + 2 * skip);
                m_soundFirst += skip;
            }
            if (from == m_soundFirst) {
                const int32_t n = int32_t(std::min<int64_t>(count - written, int64_t(m_soundKept.size() / 2)));
                std::copy(m_soundKept.begin(), m_soundKept.begin() + 2 * n, stereo + 2 * written);
                m_soundKept.erase(m_soundKept.begin(), m_soundKept.begin() + 2 * n);
                m_soundFirst += n;
                written += n;
            }
        }
        *first += written;
        m_changed.notify_all();
        return written;
    }

private:
    // The reason, with the media library's own words for its error when there is one.
    static bool Refuse(std::string* why, const std::string& reason, int error = 0) {
        if (!why) return false;
        *why = reason;
        char words[AV_ERROR_MAX_STRING_SIZE] = {};
        if (error < 0 && av_strerror(error, words, sizeof words) == 0) *why += std::string(": ") + words;
        return false;
    }

    bool OpenDecoder(int index, AVCodecContext** context) {
        const AVStream* stream = m_format->streams[index];
        const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
        if (!codec) return false;
        *context = avcodec_alloc_context3(codec);
        if (!*context || avcodec_parameters_to_context(*context, stream->codecpar) < 0) {
            avcodec_free_context(context);
            return false;
        }
        (*context)->thread_count = 1;  // the decoder thread is the one
        (*context)->pkt_timebase = stream->time_base;
        // No picture of more pixels than a frame may have is decoded at all (a damaged header's).
        (*context)->max_pixels = int64_t(kHostVideoMaxSide) * kHostVideoMaxSide;
        if (avcodec_open2(*context, codec, nullptr) >= 0) return true;
        avcodec_free_context(context);  // a decoder that did not open is none (a sound left out)
        return false;
    }

    // The sound is settled before the thread starts: what was read for it at open goes when it
    // is not wanted.
    void Begin() {
        if (m_thread.joinable()) return;
        m_soundSettled = true;
        if (m_rate <= 0) {
            for (AVPacket* p : m_soundPackets) {
                m_packetBytes -= size_t(p->size);
                av_packet_free(&p);
            }
            m_soundPackets.clear();
        }
        m_thread = std::thread([this] { Run(); });
    }

    // Reads one packet into its decoder's queue; false at the end of the data (or a read error,
    // which ends it as well).
    bool ReadPacket() {
        if (m_readEnd) return false;
        AVPacket* packet = av_packet_alloc();
        if (!packet || av_read_frame(m_format, packet) < 0) {
            av_packet_free(&packet);
            m_readEnd = true;
            return false;
        }
        if (packet->stream_index == m_videoIndex) {
            m_videoPackets.push_back(packet);
            m_packetBytes += size_t(packet->size);
        } else if (packet->stream_index == m_soundIndex && (m_rate > 0 || !m_soundSettled)) {
            m_soundPackets.push_back(packet);
            m_packetBytes += size_t(packet->size);
        } else {
            av_packet_free(&packet);
        }
        return true;
    }

    bool PacketRoom() const {
        return m_videoPackets.size() + m_soundPackets.size() < kMaxPackets && m_packetBytes < kMaxPacketBytes;
    }

    // Feeds the decoder from its queue (the end once the data ended) until it gives a frame.
    // Damaged data the decoder refuses is left out, up to a bound of refusals in a row.
    Step Decode(AVCodecContext* codec, std::deque<AVPacket*>* packets, bool* flushed) {
        for (int refused = 0;;) {
            const int received = avcodec_receive_frame(codec, m_frame);
            if (received >= 0) return Step::Got;
            if (received == AVERROR_EOF || (received != AVERROR(EAGAIN) && ++refused > kMaxRefusals)) return Step::Done;
            if (received != AVERROR(EAGAIN)) continue;
            if (!packets->empty()) {
                AVPacket* packet = packets->front();
                packets->pop_front();
                m_packetBytes -= size_t(packet->size);
                avcodec_send_packet(codec, packet);  // a damaged packet is left out
                av_packet_free(&packet);
            } else if (m_readEnd && !*flushed) {
                avcodec_send_packet(codec, nullptr);
                *flushed = true;
            } else {
                return m_readEnd ? Step::Done : Step::NeedPacket;
            }
        }
    }

    int64_t Ticks(int64_t stamp, int index) const {
        // Rounded down: a picture is shown at the time its stamp names, not a tick later.
        return av_rescale_q_rnd(stamp, m_format->streams[index]->time_base, kTickBase,
                                AVRounding(AV_ROUND_DOWN | AV_ROUND_PASS_MINMAX)) -
               m_start;
    }

    // The next picture, converted; its time from its own stamp (or after the one before).
    Step VideoStep(Picture* picture) {
        const Step step = Decode(m_video, &m_videoPackets, &m_videoFlushed);
        if (step != Step::Got) return step;
        const int64_t stamp = m_frame->best_effort_timestamp;
        const AVStream* stream = m_format->streams[m_videoIndex];
        int64_t length = m_frame->pkt_duration > 0 ? av_rescale_q(m_frame->pkt_duration, stream->time_base, kTickBase) : 0;
        if (length <= 0 && stream->avg_frame_rate.num > 0 && stream->avg_frame_rate.den > 0)
            length = av_rescale_q(1, av_inv_q(stream->avg_frame_rate), kTickBase);
        if (length <= 0) length = kTicksPerSecond / 25;
        picture->time = stamp != AV_NOPTS_VALUE ? Ticks(stamp, m_videoIndex) : m_nextTime;
        m_nextTime = picture->time + length;
        const bool converted = Convert(picture);
        av_frame_unref(m_frame);
        return converted ? Step::Got : Step::NeedPacket;
    }

    // Pictures of any size and pixel format the stream changes to are scaled to the frame's.
    bool Convert(Picture* picture) {
        if (m_frame->width <= 0 || m_frame->height <= 0 || m_frame->width > kHostVideoMaxSide ||
            m_frame->height > kHostVideoMaxSide || m_frame->format < 0)
            return false;
        m_scale = sws_getCachedContext(m_scale, m_frame->width, m_frame->height, AVPixelFormat(m_frame->format),
                                       m_pictureWidth, m_height, AV_PIX_FMT_YUYV422, SWS_BILINEAR | SWS_ACCURATE_RND,
                                       nullptr, nullptr, nullptr);
        if (!m_scale) return false;
        picture->yuy2.resize(size_t(m_stride) * size_t(m_height));
        uint8_t* planes[4] = {picture->yuy2.data(), nullptr, nullptr, nullptr};
        const int strides[4] = {m_stride, 0, 0, 0};
        if (sws_scale(m_scale, m_frame->data, m_frame->linesize, 0, m_frame->height, planes, strides) != m_height)
            return false;
        const int32_t from = (m_pictureWidth + 1) / 2 * 4;
        for (int32_t row = 0; row < m_height && from < m_stride; ++row) {
            uint8_t* pad = picture->yuy2.data() + size_t(row) * size_t(m_stride);
            for (int32_t at = from; at < m_stride; at += 4) pad[at] = 16, pad[at + 1] = 128, pad[at + 2] = 16, pad[at + 3] = 128;
        }
        return true;
    }

    // The resampler takes sound of that form: one set up for another is set up anew (a stream's
    // frames may change their channels, sample format or rate part-way: damaged or spliced
    // data). False, with none, when that form cannot be resampled.
    bool ResampleFrom(const AVChannelLayout& layout, int format, int rate) {
        if (m_resample && m_resampledFormat == format && m_resampledRate == rate &&
            av_channel_layout_compare(&m_resampledLayout, &layout) == 0)
            return true;
        swr_free(&m_resample);
        av_channel_layout_uninit(&m_resampledLayout);
        if (layout.nb_channels <= 0 || format < 0 || rate <= 0 || rate > kMaxSoundRate) return false;
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        // The library's declaration lacks the const it keeps.
        if (swr_alloc_set_opts2(&m_resample, &stereo, AV_SAMPLE_FMT_FLT, m_rate, const_cast<AVChannelLayout*>(&layout),
                                AVSampleFormat(format), rate, 0, nullptr) < 0 ||
            swr_init(m_resample) < 0 || av_channel_layout_copy(&m_resampledLayout, &layout) < 0) {
            swr_free(&m_resample);
            return false;
        }
        m_resampledFormat = format;
        m_resampledRate = rate;
        return true;
    }

    // The next block of sound, resampled, placed at its time; false when there is none to decode
    // now. A block of a form that cannot be resampled is left out.
    Step SoundStep(std::vector<float>* samples, int64_t* at) {
        const Step step = Decode(m_sound, &m_soundPackets, &m_soundFlushed);
        if (step != Step::Got) return step;
        const int64_t stamp = m_frame->best_effort_timestamp;
        if (!ResampleFrom(m_frame->ch_layout, m_frame->format, m_frame->sample_rate)) {
            samples->clear();
            av_frame_unref(m_frame);
            return Step::Got;
        }
        const int out = swr_get_out_samples(m_resample, m_frame->nb_samples);
        samples->resize(size_t(std::max(out, 0)) * 2);
        uint8_t* planes[1] = {reinterpret_cast<uint8_t*>(samples->data())};
        const int made = out > 0 ? swr_convert(m_resample, planes, out, const_cast<const uint8_t**>(m_frame->extended_data),
                                               m_frame->nb_samples)
                                 : 0;
        samples->resize(size_t(std::max(made, 0)) * 2);
        *at = stamp != AV_NOPTS_VALUE ? av_rescale(Ticks(stamp, m_soundIndex), m_rate, kTicksPerSecond) : -1;
        av_frame_unref(m_frame);
        return Step::Got;
    }

    void SeekTo(int64_t time) {
        const int64_t target = av_rescale_q(time + m_start, kTickBase, AV_TIME_BASE_Q);
        av_seek_frame(m_format, -1, target, AVSEEK_FLAG_BACKWARD);
        for (AVPacket* p : m_videoPackets) av_packet_free(&p);
        for (AVPacket* p : m_soundPackets) av_packet_free(&p);
        m_videoPackets.clear();
        m_soundPackets.clear();
        m_packetBytes = 0;
        avcodec_flush_buffers(m_video);
        if (m_sound) avcodec_flush_buffers(m_sound);
        if (m_resample) swr_init(m_resample);
        m_readEnd = m_videoFlushed = m_soundFlushed = m_videoDone = m_soundDone = false;
        m_nextTime = time;
    }

    void Run() {
        std::unique_lock lock(*m_lock.m_pLock);
        while (!m_stop) {
            if (m_seekTo >= 0) {
                const int64_t time = m_seekTo;
                m_seekTo = -1;
                lock.unlock();
                SeekTo(time);
                lock.lock();
                continue;
            }
            const uint64_t generation = m_generation;
            const bool pictureRoom = m_pictures.size() < kHostVideoPicturesAhead;
            const bool soundRoom = int64_t(m_soundKept.size() / 2) < kSoundSeconds * m_rate || m_waiting;
            const bool soundWork = m_rate > 0 && !m_soundDone && soundRoom && (!m_soundPackets.empty() || m_readEnd);
            if (m_videoDone && (m_soundDone || m_rate <= 0)) {
                m_changed.wait(lock);
                continue;
            }
            // Chosen under the lock, so that nothing the other side changes is missed before a wait.
            enum class Work { None, Picture, Sound, Read } work = Work::None;
            if (pictureRoom && !m_videoDone && (!m_videoPackets.empty() || m_readEnd)) work = Work::Picture;
            else if (soundWork) work = Work::Sound;
            else if (!m_readEnd && PacketRoom()) work = Work::Read;
            if (work == Work::None) {
                m_changed.wait(lock);
                continue;
            }
            lock.unlock();
            Picture picture;
            bool gotPicture = false;
            std::vector<float> samples;
            int64_t at = -1;
            bool gotSound = false;
            if (work == Work::Picture) {
                const Step step = VideoStep(&picture);
                gotPicture = step == Step::Got;
                m_videoDone = step == Step::Done;
            } else if (work == Work::Sound) {
                const Step step = SoundStep(&samples, &at);
                gotSound = step == Step::Got;
                m_soundDone = step == Step::Done;
            } else {
                ReadPacket();
            }
            lock.lock();
            if (generation != m_generation) continue;  // a seek came meanwhile: what was made is stale
            if (gotPicture) {
                m_end = m_nextTime;
                picture.number = ++m_decoded;
                m_pictures.push_back(std::move(picture));
            }
            if (gotSound) Keep(samples, at);
            if (m_videoDone && !m_ended) {
                m_end = std::max(m_end, m_nextTime);
                m_ended = true;
            }
            if (gotPicture || m_ended) m_changed.notify_all();
        }
    }

    // Under the lock: a block of sound after what is kept; a gap in the stamps is silence, and
    // past the bound the oldest goes.
    void Keep(const std::vector<float>& samples, int64_t at) {
        const int64_t frames = int64_t(samples.size() / 2);
        if (frames == 0) return;
        if (m_soundKept.empty()) {
            m_soundFirst = at >= 0 ? at : m_soundNext;
        } else if (at > m_soundNext + m_rate / 10) {
            m_soundKept.insert(m_soundKept.end(), size_t(2 * std::min<int64_t>(at - m_soundNext, kSoundSeconds * m_rate)), 0.0f);
        }
        m_soundKept.insert(m_soundKept.end(), samples.begin(), samples.end());
        const int64_t over = int64_t(m_soundKept.size() / 2) - 2 * kSoundSeconds * m_rate;
        if (over > 0) {
            m_soundKept.erase(m_soundKept.begin(), m_soundKept.begin() + 2 * over);
            m_soundFirst += over;
        }
        m_soundNext = m_soundFirst + int64_t(m_soundKept.size() / 2);
    }

    // The decoder thread's own (and Open's, before it runs).
    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_video = nullptr;
    AVCodecContext* m_sound = nullptr;
    AVFrame* m_frame = nullptr;
    SwsContext* m_scale = nullptr;
    SwrContext* m_resample = nullptr;
    AVChannelLayout m_resampledLayout{};  // the form m_resample takes
    int m_resampledFormat = -1, m_resampledRate = 0;
    ClipFile m_file;
    AVIOContext* m_io = nullptr;
    std::deque<AVPacket*> m_videoPackets, m_soundPackets;
    size_t m_packetBytes = 0;
    bool m_readEnd = false, m_videoFlushed = false, m_soundFlushed = false, m_videoDone = false, m_soundDone = false;
    int64_t m_nextTime = 0;
    bool m_soundSettled = false;

    // Fixed once open.
    int m_videoIndex = -1, m_soundIndex = -1;
    int32_t m_width = 0, m_height = 0, m_pictureWidth = 0, m_stride = 0;
    int64_t m_start = 0, m_duration = 0;
    bool m_canSeek = false;
    int32_t m_rate = 0;  // 0: no sound decoded
    std::thread m_thread;

    // Shared under the lock.
    Mutex m_lock{};
    std::condition_variable m_changed;
    std::deque<Picture> m_pictures;
    Picture m_shown;
    bool m_haveShown = false;
    uint64_t m_decoded = 0;  // pictures numbered so far
    uint64_t m_given = 0;    // the picture FrameAt gave last, 0 for none since open or a seek
    bool m_ended = false;  // no picture comes after those queued
    int64_t m_end = 0;     // where the last picture decoded ends
    bool m_waiting = false;
    bool m_stop = false;
    int64_t m_seekTo = -1;
    uint64_t m_generation = 0;
    std::deque<float> m_soundKept;  // stereo frames from m_soundFirst on
    int64_t m_soundFirst = 0, m_soundNext = 0;
};

}  // namespace
}  // namespace host_media

namespace {
HostVideoOpener s_opener = nullptr;
}  // namespace

std::unique_ptr<IHostVideoSource> HostVideo_Open(const std::string& path, std::string* why) {
    if (s_opener) {
        std::unique_ptr<IHostVideoSource> source = s_opener(path);
        if (!source && why) *why = "not a clip this host can play";
        return source;
    }
    if (!host_media::LoadMediaCalls(why)) return nullptr;
    // A damaged file's complaints are not the game's: the reason the open gives is the player's.
    host_media::av_log_set_level(AV_LOG_QUIET);
    auto source = std::make_unique<host_media::MediaSource>();
    if (!source->Open(path, why)) return nullptr;
    return source;
}

void HostVideo_SetOpener(HostVideoOpener opener) { s_opener = opener; }

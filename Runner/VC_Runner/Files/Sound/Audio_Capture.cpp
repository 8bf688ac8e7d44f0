/*
 * Carries recorded sound from a host endpoint to the game, with CaptureRing as the meeting point
 * of the capture thread and the reader. ServicePackets copies or blanks each packet in chunks, has
 * CaptureConverter turn them into samples and writes those to the ring, which CaptureSamples
 * empties. The device list must be enumerated before a device is opened, because opening looks the
 * name up in the list kept from that call. Start and stop only flip a flag; the thread itself runs
 * from open to close.
 */
#include "Audio_Capture.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "HostCapture.h"

// ---- Ring ---------------------------------------------------------------------------------

CaptureRing::CaptureRing(uint64_t capacity) : m_data(size_t(capacity < 2 ? 2 : capacity)), m_capacity(m_data.size()) {}

// Adding the capacity first keeps the unsigned subtraction from wrapping: capacity 8, read 6 and
// write 2 give 4 bytes. Equal positions mean empty.
uint64_t CaptureRing::Available() {
    std::lock_guard lock(m_mutex);
    return (m_capacity + m_write - m_read) % m_capacity;
}

// Does not wait: it returns the bytes copied, which may be fewer than asked, and leaves the rest
// of destination untouched.
uint64_t CaptureRing::Read(uint8_t* destination, uint64_t length) {
    std::lock_guard lock(m_mutex);
    const uint64_t available = (m_capacity + m_write - m_read) % m_capacity;
    const uint64_t n = length < available ? length : available;
    // The part up to the end of the storage, the remainder coming from its start. With capacity 8,
    // read 6 and n 4 that is 2 bytes and 2 bytes.
    const uint64_t first = n < m_capacity - m_read ? n : m_capacity - m_read;
    std::memcpy(destination, m_data.data() + m_read, size_t(first));
    std::memcpy(destination + first, m_data.data(), size_t(n - first));
    m_read = (m_read + n) % m_capacity;
    return n;
}

uint64_t CaptureRing::Write(const uint8_t* source, uint64_t length) {
    std::lock_guard lock(m_mutex);
    // The byte subtracted here stays free, otherwise a full ring would have equal positions and
    // look empty. An empty ring of 8 has 7 free, of which 6 are usable.
    const uint64_t free = (m_capacity + m_read - m_write - 1) % m_capacity;
    // Whole samples only: half of one left at the end of a full ring would shift every later
    // sample by a byte.
    const uint64_t fits = free - free % kCaptureSampleBytes;
    const uint64_t n = length < fits ? length : fits;
    const uint64_t first = n < m_capacity - m_write ? n : m_capacity - m_write;
    std::memcpy(m_data.data() + m_write, source, size_t(first));
    std::memcpy(m_data.data(), source + first, size_t(n - first));
    m_write = (m_write + n) % m_capacity;
    return n;
}

// ---- Conversion ---------------------------------------------------------------------------

namespace {
// A float sample scaled to 16 bits, truncated; out-of-range values saturate and NaN is silence.
int16_t ScaleSample(float scaled) {
    // Must come first: NaN fails both comparisons below and would reach the integer cast, which is
    // undefined for it.
    if (!(scaled == scaled)) return 0;
    if (scaled >= 32767.0f) return 32767;
    if (scaled <= -32767.0f) return -32767;
    return int16_t(scaled);
}
}  // namespace

bool CaptureConverter::Setup(uint32_t frequency, uint32_t channels, uint32_t bits) {
    m_channels = channels;
    m_bits = bits;
    m_position = 0;
    // Input frames per output sample in 1/16384: 48000 Hz gives 49152 (3 frames), 44100 Hz gives
    // 45158 after truncation.
    m_step = uint64_t(double(frequency) / double(kCaptureRate) * double(kCaptureFractionOne()));
    if (channels == 1 && bits == 16) return true;
    // A step of 0 would keep Convert on the same frame until the output is full.
    return (channels == 1 || channels == 2) && bits == 32 && m_step > 0;
}

// The smaller of what the packet buffer holds and what the output can take. Float mono at 8000 Hz
// has step 8192, so 1023 frames are allowed and become 2046 samples.
uint32_t CaptureConverter::MaxFrames() const {
    const uint32_t frameBytes = m_channels * (m_bits / 8);
    uint32_t frames = frameBytes ? kCapturePacketBytes / frameBytes : 0;
    if (m_bits == 16) return frames < kCaptureOutputSamples ? frames : kCaptureOutputSamples;
    const uint64_t fit = (kCaptureOutputSamples - 1) * m_step / kCaptureFractionOne();
    return fit < frames ? uint32_t(fit) : frames;
}

uint32_t CaptureConverter::Convert(const uint8_t* packet, uint32_t frames, int16_t* out) {
    if (m_channels == 1 && m_bits == 16) {
        const uint32_t n = frames < kCaptureOutputSamples ? frames : kCaptureOutputSamples;
        std::memcpy(out, packet, size_t(n) * 2);
        return n;
    }
    const uint64_t end = uint64_t(frames) * kCaptureFractionOne();
    uint32_t count = 0;
    // Every position inside the packet gives one sample; the rest of the step carries over
    // into the next packet.
    while (m_position < end && count < kCaptureOutputSamples) {
        // The fraction is dropped, with no interpolation: at 44100 Hz the first samples come from
        // frames 0, 2, 5 and 8.
        const size_t frame = size_t(m_position / kCaptureFractionOne());
        float sample[2] = {0, 0};
        std::memcpy(sample, packet + frame * m_channels * 4, m_channels * 4);
        out[count++] = m_channels == 1 ? ScaleSample(sample[0] * 32767.0f)
                                       : ScaleSample((sample[0] * 32767.0f + sample[1] * 32767.0f) * 0.5f);
        m_position += m_step;
    }
    // 160 frames at 48000 Hz give 54 samples and leave the position at frame 162, so the next
    // packet starts at its frame 2. Zero is for a call that stopped early on a full output.
    m_position = m_position >= end ? m_position - end : 0;
    return count;
}

// ---- Device -------------------------------------------------------------------------------

namespace {
std::atomic<bool> g_captureThreadless{false};
char g_captureList[1024];
std::vector<std::string> g_captureNames;
}  // namespace

void ALCdevice_capture::SetThreadless(bool threadless) { g_captureThreadless.store(threadless); }

// The thread uses this object's members and must be joined before they go. After
// alcCaptureCloseDevice it is already joined and that part is skipped.
ALCdevice_capture::~ALCdevice_capture() { CloseCapture(); }

void ALCdevice_capture::OpenCapture(uint32_t frequency, uint32_t bufferBytes) {
    if (!endpoint) return;
    HostCaptureFormat want{int32_t(frequency), 1, 32, true};
    HostCaptureFormat got;
    if (!endpoint->Open(endpointName, want, &got)) {
        std::printf("Could not open capture endpoint '%s'\n", endpointName.c_str());
        // The dropped endpoint is how alcCaptureOpenDevice learns of the failure.
        endpoint.reset();
        return;
    }
    // The second test lets through 16-bit integer and 32-bit float only; Setup sees just the bit
    // count and could not tell 32-bit integers from floats.
    m_convertible = m_converter.Setup(uint32_t(got.frequency), uint32_t(got.channels), uint32_t(got.bitsPerSample)) &&
                    (got.bitsPerSample == 16) != got.isFloat;
    if (!m_convertible)
        std::printf("Unhandled input format : %d channels, %d bits per sample\n", got.channels, got.bitsPerSample);
    m_frameBytes = uint32_t(got.channels * got.bitsPerSample / 8);
    // With the 32000 passed by alcCaptureOpenDevice this is 64000 bytes, about two seconds of
    // output.
    m_ring = std::make_unique<CaptureRing>(uint64_t(bufferBytes) * 2);
    m_stop.store(0);
    // Started last, since Run uses the converter, the ring and the stop flag set above.
    if (!g_captureThreadless.load()) m_thread = std::thread(&ALCdevice_capture::Run, this);
}

void ALCdevice_capture::CloseCapture() {
    if (m_thread.joinable()) {
        m_stop.store(1);
        m_thread.join();
        m_stop.store(0);
    }
    // Comes after the join, so the thread is no longer fetching packets when the endpoint closes.
    if (endpoint) endpoint->Close();
}

void ALCdevice_capture::ServicePackets() {
    if (!endpoint || !m_ring) return;
    while (endpoint->NextPacketFrames() > 0) {
        uint32_t frames = 0;
        bool silent = false;
        const uint8_t* data = endpoint->GetPacket(&frames, &silent);
        if (!data) break;
        // Packets of an unhandled layout deliver nothing; larger ones go through in chunks.
        const uint32_t chunk = m_convertible ? m_converter.MaxFrames() : 0;
        for (uint32_t done = 0; chunk > 0 && done < frames;) {
            const uint32_t n = frames - done < chunk ? frames - done : chunk;
            const size_t bytes = size_t(n) * m_frameBytes;
            // Silence goes through the converter as well, so the ring keeps filling at the same
            // pace and the read position keeps advancing.
            if (silent || m_capturing.load() == 0)
                std::memset(m_packet.data(), 0, bytes);
            else
                std::memcpy(m_packet.data(), data + size_t(done) * m_frameBytes, bytes);
            const uint32_t count = m_converter.Convert(m_packet.data(), n, m_output.data());
            m_ring->Write(reinterpret_cast<const uint8_t*>(m_output.data()), uint64_t(count) * 2);
            done += n;
        }
        // Released after the last chunk, because data is read until then, and also when an
        // unhandled layout delivered nothing.
        endpoint->ReleasePacket();
    }
}

void ALCdevice_capture::Run() {
    while (m_stop.load() == 0) {
        ServicePackets();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// When fewer samples are waiting, the end of buffer stays as it was; AvailableSamples tells how
// many can be had.
void ALCdevice_capture::CaptureSamples(void* buffer, int32_t samples) {
    if (m_ring && buffer && samples > 0) m_ring->Read(static_cast<uint8_t*>(buffer), uint64_t(samples) * 2);
}

int32_t ALCdevice_capture::AvailableSamples() { return m_ring ? int32_t(m_ring->Available() / 2) : 0; }

// ---- Calls --------------------------------------------------------------------------------

const char* QBOpenAL_EnumerateCaptureDevices() {
    std::memset(g_captureList, 0, sizeof g_captureList);
    g_captureNames.clear();
    std::unique_ptr<HostAudioCapture> host = HostAudio_CreateCapture();
    if (!host) return g_captureList;
    size_t used = 0;
    const std::vector<std::string> names = host->Devices();
    for (size_t i = 0; i < names.size(); ++i) {
        // Keeps at least one zero byte after the last name to end the list: as first entry a name
        // of 1022 characters fits, one of 1023 does not.
        if (used + names[i].size() + 1 >= sizeof g_captureList) {
            std::printf("out of space for device string %d\n", int32_t(i));
            break;
        }
        std::memcpy(g_captureList + used, names[i].c_str(), names[i].size() + 1);
        used += names[i].size() + 1;
        g_captureNames.push_back(names[i]);
    }
    return g_captureList;
}

// The caller's rate, format and buffer size are ignored; the device is 16000 Hz mono 16-bit. A
// name left out of the last enumeration cannot be opened.
ALCdevice_struct* alcCaptureOpenDevice(const char* name, uint32_t, uint32_t, int32_t) {
    const std::string wanted = name ? name : "";
    bool found = false;
    for (const std::string& n : g_captureNames) found = found || n == wanted;
    if (!found) {
        std::printf("could not find device %s\n", wanted.c_str());
        return nullptr;
    }
    auto* device = new ALCdevice_capture;
    device->frequency = kCaptureRate;
    device->format = AL_FORMAT_MONO16;
    device->endpoint = HostAudio_CreateCapture();
    device->endpointName = wanted;
    device->OpenCapture(kCaptureRate, 32000);
    // Catches a host without capture, an endpoint that refused to open and a ring that was not
    // made.
    if (!device->endpoint || !device->Opened()) {
        delete device;
        return nullptr;
    }
    return device;
}

void alcCaptureStart(ALCdevice_struct* device) {
    if (device) device->StartCapture();
}
void alcCaptureStop(ALCdevice_struct* device) {
    if (device) device->StopCapture();
}
void alcCaptureSamples(ALCdevice_struct* device, void* buffer, int32_t samples) {
    if (device) device->CaptureSamples(buffer, samples);
}
// The pointer is invalid after a true result; false is returned for null alone.
bool alcCaptureCloseDevice(ALCdevice_struct* device) {
    if (!device) return false;
    device->StopCapture();
    device->CloseCapture();
    delete device;
    return true;
}

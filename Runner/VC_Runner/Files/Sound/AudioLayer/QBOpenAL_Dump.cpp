/*
 * Turns mixed blocks into a WAV file that is valid after every block. Opening writes a 44-byte
 * header with a data size of zero and fixes the channel count; each write then converts its block
 * to 16-bit samples, appends them and patches the two size fields. Until an open succeeds the file
 * pointer stays null and writes do nothing. Nothing here locks, so calls on one object must not
 * overlap.
 */
#include "QBOpenAL_Dump.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

#include "Console.h"
#include "QBOpenAL.h"

namespace {
constexpr uint32_t kHeaderBytes = 44;
// The RIFF size field counts the data plus the 36 header bytes after it, and that sum has to fit
// 32 bits.
constexpr uint64_t kMostData = 0xFFFFFFFFull - (kHeaderBytes - 8);

// Low byte first whatever the host's order: 48000 (0xBB80) becomes 80 BB 00 00.
void PutU32(uint8_t* p, uint32_t v) {
    for (int k = 0; k < 4; ++k) p[k] = uint8_t(v >> (8 * k));
}
}  // namespace

ALOutputDump::~ALOutputDump() {
    if (m_file) std::fclose(m_file);
}

bool ALOutputDump::Open(const char* path, uint32_t rate, int32_t channels) {
    // With O_NONBLOCK, opening a pipe that has no reader fails at once instead of hanging.
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0644);
    struct stat st{};
    const char* why = fd < 0 ? std::strerror(errno) : fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ? "not a regular file" : nullptr;
    if (!why && !(m_file = fdopen(fd, "wb"))) why = std::strerror(errno);
    if (why) {
        // Once fdopen succeeds the stream owns the descriptor, so it is closed here only without
        // one.
        if (fd >= 0 && !m_file) close(fd);
        Console_Output("TOLVANE_AUDIO_DUMP: %s cannot be written (%s); no sound is kept\n", path, why);
        return false;
    }
    m_channels = uint32_t(std::max(channels, 1));
    uint8_t header[kHeaderBytes] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0};
    header[22] = uint8_t(m_channels);
    PutU32(header + 24, rate);
    PutU32(header + 28, rate * m_channels * 2);
    header[32] = uint8_t(m_channels * 2);
    header[34] = 16;
    std::memcpy(header + 36, "data", 4);
    PutU32(header + 4, kHeaderBytes - 8);
    std::fwrite(header, 1, sizeof header, m_file);
    std::fflush(m_file);
    return true;
}

void ALOutputDump::Write(const void* samples, uint32_t frames, uint32_t format) {
    const ALFormatInfo info = QBOpenAL_FormatInfo(format);
    if (!m_file || m_full || !samples || info.channels != m_channels || (info.bytes != 2 && info.bytes != 4)) return;
    const size_t count = size_t(frames) * m_channels;
    std::vector<int16_t> pcm(count);
    if (info.bytes == 2) {
        std::memcpy(pcm.data(), samples, count * 2);
    } else {
        const float* f = static_cast<const float*>(samples);
        // Clamping first keeps the result within int16_t: 0.5 gives 16384, 2.0 gives 32767.
        for (size_t i = 0; i < count; ++i) pcm[i] = int16_t(std::lround(std::clamp(f[i], -1.0f, 1.0f) * 32767.0f));
    }
    if (m_bytes + count * 2 > kMostData) {
        // Stays set, so a later, smaller block cannot slip in after a gap.
        m_full = true;
        Console_Output("TOLVANE_AUDIO_DUMP: the file is full (4 GiB); the rest of the sound is not kept\n");
        return;
    }
    std::fwrite(pcm.data(), 2, count, m_file);
    m_bytes += count * 2;
    uint8_t sizes[4];
    // After one block of 1600 stereo frames: 6400 data bytes, so 6436 here and 6400 at offset 40.
    PutU32(sizes, uint32_t(m_bytes + kHeaderBytes - 8));
    std::fseek(m_file, 4, SEEK_SET);
    std::fwrite(sizes, 1, 4, m_file);
    PutU32(sizes, uint32_t(m_bytes));
    std::fseek(m_file, 40, SEEK_SET);
    std::fwrite(sizes, 1, 4, m_file);
    // Back to the end, or the next block would overwrite the first samples.
    std::fseek(m_file, 0, SEEK_END);
    std::fflush(m_file);
}

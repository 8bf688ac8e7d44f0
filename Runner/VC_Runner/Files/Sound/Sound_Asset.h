// Sound records and the tables that name them, the gain ramp shared by sounds, instances and
// groups, the SOND and AUDO chunk readers and the per-sound load step.
#pragma once

#include "NameIndex.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

struct AudioStreamDecoder;
struct DataChunk;
struct DataFileView;

constexpr int32_t kSoundIndexSpan = 100000;
constexpr int32_t kFirstBufferSound = 100000;
constexpr int32_t kFirstPlayQueue = 200000;
constexpr int32_t kFirstStream = 300000;
constexpr int32_t kFirstInstance = 400000;  // instances are above this (400001 is the first)

// A little-endian u32 from data that may be unaligned.
inline uint32_t Sound_ReadU32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// The audio clock in nanoseconds (the audio layer's monotonic clock, which tests can replace).
int64_t Audio_Now();

// A gain that moves linearly to a target over a time.
struct GainRamp {
    float current = 1.0f, start = 1.0f, target = 1.0f, delta = 0.0f;
    int64_t startTime = 0, endTime = 0;
    float inverseDuration = 0.0f;
};
void GainRamp_Init(GainRamp* ramp, float value);
float GainRamp_Get(const GainRamp* ramp);
void GainRamp_Set(GainRamp* ramp, float target, int64_t milliseconds);
// `now` is the audio clock (Audio_Now()), read once by the caller for all its ramps.
void GainRamp_Update(GainRamp* ramp, int64_t now);

struct SoundAsset {
    std::string fileName;
    GainRamp gain;
    float pitch = 1.0f;
    double loopStart = 0.0, loopEnd = 0.0;
    const uint8_t* data = nullptr;  // u32 byte count then the bytes; owned by the file data
    uint32_t sourceBuffer = 0;
    uint32_t audioIndex = 0;
    int32_t deviceBuffer = -1;
    bool streamedFromFile = false;
    bool decodedWhilePlaying = false;
    bool decodedWhenLoaded = false;
    bool deleted = false;
    bool gainRamping = false;  // listed in SoundTables::rampingGains
    const uint8_t* compressedData = nullptr;
    uint32_t compressedSize = 0;
    std::string filePath;  // empty: none
    float length = 0.0f;
    int32_t sampleRate = 0;
    int32_t channels = 1;
    int64_t totalSamples = 0;
    float startPosition = 0.0f;
    int32_t group = 0;
    // A sound library's decoder of a stream the engine cannot read itself; released with the
    // last holder of it. Null for the engine's own.
    std::shared_ptr<const AudioStreamDecoder> decoder;

    // Played through the stream decoder rather than from a device buffer.
    bool Managed() const { return streamedFromFile || decodedWhilePlaying; }
};

struct SoundEntry {
    const char* fileName = "";
    const char* filePath = nullptr;
    int32_t flags = 0;
    float volume = 1.0f;
    int32_t group = 0;
    uint32_t audioIndex = 0;
};

// The four sound tables and the asset names.
struct SoundTables {
    std::vector<SoundAsset*> assets, bufferSounds, playQueues, streams;
    std::vector<std::string> names;
    // The sounds whose gain is ramping: a tick updates these rather than walking every asset.
    // Held by index, so a sound freed meanwhile is skipped (or its slot's new sound updated,
    // which changes nothing: its ramp is settled).
    std::vector<int32_t> rampingGains;
    NameIndex nameIndex{NameIndex::Keep::Last};  // forgotten whenever names change
    size_t firstFreeAsset = 0;  // every asset slot before it is taken: a load adds thousands in turn
};
SoundTables& Sound_Tables();
void Sound_FreeTables();

SoundAsset* Audio_FindSound(int32_t index);
// The same lookup without the range message, for the engine's own walks.
SoundAsset* Sound_TableLookup(int32_t index);
bool Audio_IsPlayQueue(int32_t index);
int32_t Audio_AddSound(const SoundEntry& entry);
// The name of a file name: the text before its last dot.
std::string Sound_NameOf(const std::string& fileName);
SoundAsset* Audio_AttachAudioData(int32_t group, uint32_t audioIndex, const uint8_t* entry);
// Attaches every entry of an AUDO payload at `payload` inside [base, base + size). Entries that
// do not lie whole inside the data are attached as none. False when the count itself runs past.
bool Audio_AttachAudoPayload(int32_t group, const uint8_t* base, size_t size, size_t payload);
void SoundAsset_LoadData(SoundAsset* sound, int32_t group);

bool Sound_LoadChunk(const DataChunk& chunk, const DataFileView& file);
bool AudioData_LoadChunk(const DataChunk& chunk, const DataFileView& file);
// Installs the SOND, AUDO and AGRP readers in the game data loader.
void Sound_InstallChunkReaders();

void* Audio_AlignedAlloc(size_t size, size_t alignment);
void Audio_AlignedFree(void* block);

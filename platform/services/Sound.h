// Sound output: PlaySound from memory, as the click sounds use it.
//
// The image is checked here and handed to the backend: SDL audio in real windows; the headless backend
// records it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "uxkit2/core/Types.h"

namespace plat {

constexpr DWORD SND_SYNC = 0x0000;
constexpr DWORD SND_ASYNC = 0x0001;
constexpr DWORD SND_NODEFAULT = 0x0002;
constexpr DWORD SND_MEMORY = 0x0004;

// Plays a WAV image held in memory (SND_MEMORY is required: this platform has no sound files or
// aliases). FALSE when the data is not a playable WAV image or the backend could not play it; never raises.
BOOL PlaySound(const void* sound, size_t size, DWORD flags);

// The PCM content of a WAV image.
struct WaveData {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    std::vector<uint8_t> samples; // the "data" chunk as stored
};
// False for anything that is not an uncompressed PCM WAV image with a complete "fmt " and "data" chunk.
bool ParseWave(const void* data, size_t size, WaveData& out);

} // namespace plat

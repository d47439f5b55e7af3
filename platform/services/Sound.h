// Sound output: PlaySound from memory, as the click sounds use it.
//
// The platform does not play audio itself: a backend installs a player (SDL audio in real windows).
// Every sound handed to PlaySound is also recorded, so headless runs and tests can see what was played.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "core/Types.h"

namespace plat {

class System;

constexpr DWORD SND_SYNC = 0x0000;
constexpr DWORD SND_ASYNC = 0x0001;
constexpr DWORD SND_NODEFAULT = 0x0002;
constexpr DWORD SND_MEMORY = 0x0004;

// Plays a WAV image held in memory (SND_MEMORY is required: this platform has no sound files or
// aliases). FALSE when the data is not a playable WAV image or no player could take it; never raises.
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

class SoundService {
  public:
    explicit SoundService(System&) {}

    // The backend's player; it returns false when it could not play (no device, for instance).
    using Player = std::function<bool(const WaveData& wave, bool async)>;
    void setPlayer(Player player) { player_ = std::move(player); }

    struct Played {
        WaveData wave;
        DWORD flags = 0;
    };
    const std::vector<Played>& played() const { return played_; }
    void clearPlayed() { played_.clear(); }

  private:
    friend BOOL PlaySound(const void*, size_t, DWORD);
    Player player_;
    std::vector<Played> played_;
};

} // namespace plat

/*
 * Checks WAV images held in memory and hands playable ones to the window manager's backend.
 * ParseWave walks the RIFF chunks that follow the 12-byte header. It takes the format from the
 * "fmt " chunk and copies the bytes of the "data" chunk. PlaySound uses the parse only as a gate:
 * it passes the caller's original bytes to the backend, not the parsed copy.
 */
#include "uxkit2/services/Sound.h"

#include <cstring>

#include "uxkit2/core/System.h"
#include "uxkit2/user/WindowManager.h"

namespace plat {

namespace {

// Reads little-endian. The top byte is widened to unsigned before the shift by 24, so the shift
// never lands in the sign bit of an int.
uint32_t ReadU32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}
uint16_t ReadU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

} // namespace

bool ParseWave(const void* data, size_t size, WaveData& out) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (!bytes || size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return false;
    bool haveFormat = false;
    size_t pos = 12;
    while (size - pos >= 8) {
        // Each chunk starts with an 8-byte header: a four-byte tag, then its little-endian length.
        const uint8_t* chunk = bytes + pos;
        const uint32_t length = ReadU32(chunk + 4);
        // The length is compared with the bytes that remain, rather than added to pos, so a huge
        // length cannot wrap the sum.
        if (length > size - pos - 8) return false; // a chunk running past the end: damaged
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // Format tag 1 is PCM. The 16 required bytes hold the channels at chunk offset 10, the
            // rate at 12 and the bits per sample at 22.
            if (length < 16 || ReadU16(chunk + 8) != 1) return false; // PCM only
            out.channels = ReadU16(chunk + 10);
            out.sampleRate = static_cast<int>(ReadU32(chunk + 12));
            out.bitsPerSample = ReadU16(chunk + 22);
            haveFormat =
                out.channels > 0 && out.sampleRate > 0 && (out.bitsPerSample == 8 || out.bitsPerSample == 16);
            if (!haveFormat) return false;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // Samples that come before any "fmt " chunk cannot be interpreted, so the image is
            // refused.
            if (!haveFormat) return false;
            out.samples.assign(chunk + 8, chunk + 8 + length);
            return true;
        }
        pos += 8 + length + (length & 1); // chunks are padded to even lengths
    }
    return false;
}

BOOL PlaySound(const void* sound, size_t size, DWORD flags) {
    // Without SND_MEMORY the pointer is not taken as a WAV image, and nothing else is supported.
    if (!(flags & SND_MEMORY)) return FALSE;
    WaveData wave;
    if (!ParseWave(sound, size, wave)) return FALSE;
    // Sounds always play asynchronously here: a click must never hold up the interface.
    return System::current().service<user::WindowManager>().backend().playSound(sound, size) ? TRUE : FALSE;
}

} // namespace plat

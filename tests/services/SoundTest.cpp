/*
 * Checks the wave reader and PlaySound on a headless system. Wave builds a small RIFF image: a
 * 16-byte fmt chunk for one channel at 8000 Hz, then a data chunk whose stated length may differ
 * from the bytes really present. The first test feeds good and damaged images to ParseWave, and
 * the second checks that PlaySound hands only a whole in-memory image, flagged SND_MEMORY, to the
 * backend.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "uxkit2/backend/HeadlessBackend.h"
#include "uxkit2/core/System.h"
#include "uxkit2/services/Sound.h"
#include "uxkit2/user/WindowManager.h"

namespace {

std::vector<uint8_t> Wave(uint16_t format, uint16_t bits, uint32_t dataLength, size_t dataPresent) {
    std::vector<uint8_t> w;
    auto put = [&](uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            w.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    w.insert(w.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size counts everything after itself: 4 for "WAVE", 24 for the fmt chunk and 8 for
    // the data header, so 36 plus the data.
    put(36 + dataLength, 4);
    w.insert(w.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(16, 4);
    put(format, 2);
    put(1, 2);
    // Byte rate 16000 and block align 2 stay fixed whatever `bits` says, so only format and bit
    // depth vary between cases.
    put(8000, 4);
    put(16000, 4);
    put(2, 2);
    put(bits, 2);
    w.insert(w.end(), {'d', 'a', 't', 'a'});
    put(dataLength, 4);
    // Only dataPresent filler bytes follow, so a larger dataLength claims data that is not there.
    w.resize(w.size() + dataPresent, 0x11);
    return w;
}

} // namespace

TEST(Sound, ParseWaveAcceptsPcmAndRefusesDamage) {
    auto truncated = Wave(1, 16, 8, 8);
    // Thirty bytes cut the image off inside the fmt chunk's body, which runs from byte 20 to 36.
    truncated.resize(30);
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        bool ok;
    } cases[] = {
        {"pcm 16-bit", Wave(1, 16, 8, 8), true},
        {"compressed", Wave(2, 16, 8, 8), false},
        {"24-bit", Wave(1, 24, 8, 8), false},
        {"data chunk longer than the file", Wave(1, 16, 0x7FFFFFF0, 8), false},
        {"truncated header", truncated, false},
        {"not RIFF", std::vector<uint8_t>(44, 0), false},
    };
    for (const auto& c : cases) {
        plat::WaveData w;
        EXPECT_EQ(plat::ParseWave(c.bytes.data(), c.bytes.size(), w), c.ok) << c.what;
        if (c.ok) {
            // Eight data bytes were present, and the accepted image is expected to yield eight
            // samples.
            EXPECT_EQ(w.samples.size(), 8u);
        }
    }
}

TEST(Sound, PlaySoundNeedsMemoryFlagAndAValidImage) {
    plat::System sys;
    auto& backend = sys.service<plat::HeadlessBackend>();
    const auto good = Wave(1, 16, 8, 8);
    // Without SND_MEMORY the pointer is not taken as an image, so the call fails.
    EXPECT_FALSE(plat::PlaySound(good.data(), good.size(), plat::SND_ASYNC));
    // Dropping the last 4 bytes leaves the data chunk claiming more than the buffer holds.
    EXPECT_FALSE(plat::PlaySound(good.data(), good.size() - 4, plat::SND_MEMORY));
    EXPECT_TRUE(backend.Sounds().empty());
    EXPECT_TRUE(plat::PlaySound(good.data(), good.size(), plat::SND_MEMORY | plat::SND_ASYNC));
    ASSERT_EQ(backend.Sounds().size(), 1u);
    EXPECT_EQ(backend.Sounds()[0].bytes, good.size());
}

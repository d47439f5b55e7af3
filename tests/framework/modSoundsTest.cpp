/*
 * Checks the library's two built-in click sounds. Each resource must parse as 16-bit mono PCM at
 * 22050 Hz with a fixed data length. The button click must be loud early and quiet late, while the
 * page click is softer and longer. PlayResourceSound must hand the whole wave to the headless
 * backend only when told to play. Measure turns a range of parsed samples into the peak and RMS
 * levels the loudness test compares.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "uxkit2/backend/HeadlessBackend.h"
#include "uxkit2/core/System.h"
#include "uxkit2/framework/LibraryResources.h"
#include "uxkit2/framework/modSounds.h"
#include "uxkit2/services/Sound.h"
#include "uxkit2/user/WindowManager.h"

namespace {

struct Loudness {
    double peak = 0, rms = 0;
};

// from and to are sample indices, not bytes. Each sample is two little-endian bytes at 2 * i,
// sign-extended through int16_t and scaled by 32768 into -1..1. to must be greater than from.
Loudness Measure(const plat::WaveData& w, size_t from, size_t to) {
    Loudness l;
    double sum = 0;
    for (size_t i = from; i < to; ++i) {
        const auto v = static_cast<int16_t>(w.samples[2 * i] | (w.samples[2 * i + 1] << 8)) / 32768.0;
        l.peak = std::max(l.peak, std::abs(v));
        sum += v * v;
    }
    l.rms = std::sqrt(sum / static_cast<double>(to - from));
    return l;
}

} // namespace

TEST(ClickSounds, ResourcesAreSixteenBitMonoPcmOfTheirLength) {
    const struct {
        const char* name;
        size_t dataBytes;
    } cases[] = {{"BUTTON_CLICK", 1362}, {"PAGE_CLICK", 9266}, {"page_click", 9266}};
    for (const auto& c : cases) {
        const auto bytes = uxkit2::LoadLibraryResource(uxkit2::kSoundResourceType, c.name);
        plat::WaveData wave;
        ASSERT_TRUE(plat::ParseWave(bytes.data(), bytes.size(), wave)) << c.name;
        EXPECT_EQ(wave.channels, 1);
        EXPECT_EQ(wave.sampleRate, 22050);
        EXPECT_EQ(wave.bitsPerSample, 16);
        EXPECT_EQ(wave.samples.size(), c.dataBytes) << c.name;
        // Each resource is its data plus a 44-byte header, e.g. 1362 + 44 = 1406 bytes for the
        // button click.
        EXPECT_EQ(bytes.size(), c.dataBytes + 44);
    }
    EXPECT_TRUE(uxkit2::LoadLibraryResource(uxkit2::kSoundResourceType, "NO_SUCH").empty());
    // An unknown name or another resource type gives empty bytes.
    EXPECT_TRUE(uxkit2::LoadLibraryResource(99, "BUTTON_CLICK").empty());
}

TEST(ClickSounds, ButtonClickIsCrispAndPageClickSofter) {
    auto wave = [](const char* name) {
        const auto bytes = uxkit2::LoadLibraryResource(uxkit2::kSoundResourceType, name);
        plat::WaveData w;
        plat::ParseWave(bytes.data(), bytes.size(), w);
        return w;
    };
    const auto button = wave("BUTTON_CLICK");
    const auto page = wave("PAGE_CLICK");
    // The button click carries its energy in the first few milliseconds and is quiet by its end.
    const auto attack = Measure(button, 0, 66); // 3 ms
    // 1362 bytes hold 681 samples, so 600..681 are its last 81 samples, about 3.7 ms.
    const auto end = Measure(button, 600, 681);
    EXPECT_GT(attack.peak, 0.3);
    EXPECT_LT(end.peak, 0.02);
    // The page click is quieter at its peak, lasts longer, and is not silent.
    const auto pageAll = Measure(page, 0, 4633);
    const auto pageMiddle = Measure(page, 1100, 2200); // 50 to 100 ms
    EXPECT_LT(pageAll.peak, attack.peak);
    EXPECT_GT(pageMiddle.rms, 0.005);
    EXPECT_LT(Measure(page, 4500, 4633).peak, 0.01);
}

TEST(ClickSounds, PlayResourceSoundHandsTheWaveToTheBackend) {
    plat::System sys;
    auto& backend = sys.service<plat::HeadlessBackend>();

    // With false as the second argument nothing reaches the backend.
    uxkit2::PlayResourceSound("BUTTON_CLICK", false);
    EXPECT_TRUE(backend.Sounds().empty());

    uxkit2::PlayResourceSound("BUTTON_CLICK", true);
    uxkit2::PlayResourceSound("PAGE_CLICK", true);
    ASSERT_EQ(backend.Sounds().size(), 2u);
    EXPECT_FALSE(backend.Sounds()[0].beep);
    // The backend receives the full resource, header included, and it is not played as a beep.
    EXPECT_EQ(backend.Sounds()[0].bytes, 44u + 1362u);
    EXPECT_EQ(backend.Sounds()[1].bytes, 44u + 9266u);

    EXPECT_NO_THROW(uxkit2::PlayResourceSound("NO_SUCH_SOUND", true)); // silent, not an error
    EXPECT_EQ(backend.Sounds().size(), 2u);
}

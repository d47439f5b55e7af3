// The two click sounds, as complete WAV images (PCM, 16-bit, mono, 22 050 Hz).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace uxkit2 {

constexpr int kClickSampleRate = 22050;
constexpr size_t kButtonClickDataBytes = 1362; // 681 samples, about 31 ms
constexpr size_t kPageClickDataBytes = 9266;   // 4 633 samples, about 210 ms

std::vector<uint8_t> MakeButtonClickWave();
std::vector<uint8_t> MakePageClickWave();

} // namespace uxkit2

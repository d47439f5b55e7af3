// The click sounds are synthesised, deterministically, instead of being stored as sample data:
//
// - BUTTON_CLICK is a crisp mechanical tick: a 2.8 kHz partial and a 5.1 kHz partial, both damped
//   within a few milliseconds, over a burst of high-passed noise that dies even faster; a much
//   quieter second tick 11 ms later stands for the key's release.
// - PAGE_CLICK is a softer page turn: low-passed noise swelling over 25 ms and fading over the rest,
//   with a muted 900 Hz thump at its start.
//
// Noise comes from a fixed linear congruential generator, so the same bytes are made on every run.
#include "uxkit2/framework/resClickSounds.h"

#include <algorithm>
#include <cmath>

namespace uxkit2 {

namespace {

constexpr double kPi = 3.14159265358979323846;

class Noise {
  public:
    double next() { // uniform in [-1, 1)
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<double>(state_ >> 8) / 8388608.0 - 1.0;
    }

  private:
    uint32_t state_ = 0x2545F491u;
};

void PutLE(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

std::vector<uint8_t> WaveImage(const std::vector<double>& samples) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    PutLE(out, 36 + dataBytes, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLE(out, 16, 4);
    PutLE(out, 1, 2); // PCM
    PutLE(out, 1, 2); // mono
    PutLE(out, kClickSampleRate, 4);
    PutLE(out, kClickSampleRate * 2, 4); // bytes per second
    PutLE(out, 2, 2);                    // block align
    PutLE(out, 16, 2);                   // bits per sample
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    PutLE(out, dataBytes, 4);
    for (double s : samples) {
        const auto v = static_cast<int16_t>(std::lround(std::clamp(s, -1.0, 1.0) * 32767.0));
        PutLE(out, static_cast<uint16_t>(v), 2);
    }
    return out;
}

double Seconds(size_t i) {
    return static_cast<double>(i) / kClickSampleRate;
}

} // namespace

std::vector<uint8_t> MakeButtonClickWave() {
    std::vector<double> s(kButtonClickDataBytes / 2);
    Noise noise;
    double previous = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = Seconds(i);
        const double white = noise.next();
        const double highPassed = white - previous; // first difference: keeps the crisp top end
        previous = white;
        double v = 0.55 * std::exp(-t / 0.0022) * std::sin(2 * kPi * 2800 * t) +
                   0.25 * std::exp(-t / 0.0012) * std::sin(2 * kPi * 5100 * t) +
                   0.30 * std::exp(-t / 0.0007) * highPassed;
        const double release = t - 0.011;
        if (release >= 0) v += 0.12 * std::exp(-release / 0.0015) * std::sin(2 * kPi * 3300 * release);
        // A short fade at the very end so the sound stops without a step.
        const double tail = static_cast<double>(s.size() - i) / 40.0;
        s[i] = v * std::min(1.0, tail);
    }
    return WaveImage(s);
}

std::vector<uint8_t> MakePageClickWave() {
    std::vector<double> s(kPageClickDataBytes / 2);
    Noise noise;
    double lowPassed = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = Seconds(i);
        lowPassed += 0.18 * (noise.next() - lowPassed); // one-pole low pass: a soft rustle
        const double swell = std::min(1.0, t / 0.025);
        const double fade = std::exp(-std::max(0.0, t - 0.025) / 0.045);
        double v = 0.9 * swell * fade * lowPassed + 0.22 * std::exp(-t / 0.006) * std::sin(2 * kPi * 900 * t);
        const double tail = static_cast<double>(s.size() - i) / 200.0;
        s[i] = v * std::min(1.0, tail);
    }
    return WaveImage(s);
}

} // namespace uxkit2

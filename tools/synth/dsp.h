// Signal basics for the sound and music generator: 22,050 Hz mono float buffers, a seeded noise
// source, a sine table, filters, a small reverb and WAV output.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora::synth {

inline constexpr int kRate = 22050;
inline constexpr double kPi = 3.14159265358979323846;

using Buffer = std::vector<float>;

inline size_t Samples(double seconds) {
    return seconds <= 0 ? 0 : static_cast<size_t>(seconds * kRate + 0.5);
}
inline double MidiToHz(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

// xorshift64*: the same numbers on every machine, so every build makes the same files.
class Rng {
  public:
    explicit Rng(uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {
        if (s_ == 0) s_ = 1;
    }
    uint32_t Next() {
        s_ ^= s_ >> 12;
        s_ ^= s_ << 25;
        s_ ^= s_ >> 27;
        return static_cast<uint32_t>((s_ * 0x2545F4914F6CDD1Dull) >> 32);
    }
    double Uniform() { return Next() / 4294967296.0; }
    double Range(double a, double b) { return a + (b - a) * Uniform(); }
    float Noise() { return static_cast<float>(Uniform() * 2.0 - 1.0); }
    int Int(int n) { return n <= 0 ? 0 : static_cast<int>(Uniform() * n); }
    bool Chance(double p) { return Uniform() < p; }

  private:
    uint64_t s_;
};

uint64_t HashName(const std::string& name);

// One turn of the sine is 2^32 phase units.
float Sine(uint32_t phase);
inline uint32_t PhaseStep(double hz) {
    return static_cast<uint32_t>(static_cast<int64_t>(hz * (4294967296.0 / kRate)));
}

// Transposed direct form II biquad (coefficients after the usual audio cookbook).
struct Biquad {
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    float z1 = 0, z2 = 0;
    static Biquad LowPass(double hz, double q);
    static Biquad HighPass(double hz, double q);
    static Biquad BandPass(double hz, double q);  // 0 dB at the centre
    static Biquad Peak(double hz, double q, double gainDb);
    float Process(float x) {
        float y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// A state-variable filter whose centre can move every sample (sweeps, wind).
struct Svf {
    float low = 0, band = 0, high = 0;
    float f = 0.1f, damp = 1.0f;
    void Set(double hz, double q) {
        double c = std::min(hz, kRate / 6.5);
        f = static_cast<float>(2.0 * std::sin(kPi * c / kRate));
        damp = static_cast<float>(1.0 / q);
    }
    void Process(float x) {
        low += f * band;
        high = x - low - damp * band;
        band += f * high;
    }
};

struct OnePole {
    float a = 0, z = 0;
    void LowPass(double hz) { a = static_cast<float>(std::exp(-2.0 * kPi * hz / kRate)); }
    float Process(float x) { return z = x + a * (z - x); }
};

// A small hall: four damped combs and two all-passes.
class Reverb {
  public:
    explicit Reverb(double size = 0.84, double damping = 0.25);
    float Process(float x);

  private:
    struct Line {
        std::vector<float> data;
        size_t pos = 0;
        float store = 0;
    };
    Line combs_[4];
    Line passes_[2];
    float feedback_, damp_;
};

void MixInto(Buffer& dst, const Buffer& src, size_t offset, float gain = 1.0f);
float PeakOf(const Buffer& b);
void Normalize(Buffer& b, float peak);
void FadeEdges(Buffer& b, double inSeconds, double outSeconds);
// Makes the end flow into the start: the last `seconds` are blended over the first ones and cut,
// so the sound can be played in a loop without a click.
void MakeLoopable(Buffer& b, double seconds);
std::vector<int16_t> ToPcm16(const Buffer& b);
bool WriteWavFile(const std::string& path, const Buffer& b);

}  // namespace velmora::synth

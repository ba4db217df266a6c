/*
 * Low-level signal helpers for the synth: a sine table read with linear interpolation, filter
 * coefficient setup for Biquad, a comb-and-all-pass reverb, buffer utilities (mixing, peak,
 * normalizing, fades, loop blending) and mono 16-bit WAV output. Instruments and the composer
 * render into float Buffers with these. WriteWavFile then turns a buffer into PCM through ToPcm16
 * and passes the bytes to the WAV encoder.
 */
#include "dsp.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "media/wav_file.h"

namespace velmora::synth {

namespace {

constexpr int kTableBits = 12;
constexpr int kTableSize = 1 << kTableBits;

// Built on first use and then reused. The extra entry t[4096] = sin(2π) lets Sine read t[i + 1]
// for the top index 4095 without wrapping.
const std::array<float, kTableSize + 1>& SineTable() {
    static const std::array<float, kTableSize + 1> table = [] {
        std::array<float, kTableSize + 1> t{};
        for (int i = 0; i <= kTableSize; ++i)
            t[static_cast<size_t>(i)] = static_cast<float>(std::sin(2.0 * kPi * i / kTableSize));
        return t;
    }();
    return table;
}

}  // namespace

// Xors each byte into the state and then multiplies, so the result depends on every byte and on
// their order. Equal names give equal values on every machine.
uint64_t HashName(const std::string& name) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : name) h = (h ^ c) * 1099511628211ull;
    return h;
}

// The top 12 phase bits pick the table entry, and the low 20 bits, scaled to [0, 1), interpolate
// towards the next entry. Example: phase 0x40000000 gives i = 1024 and frac 0, a quarter turn, so
// the result is t[1024] = 1.
float Sine(uint32_t phase) {
    static const auto& t = SineTable();
    uint32_t i = phase >> (32 - kTableBits);
    float frac = static_cast<float>(phase & ((1u << (32 - kTableBits)) - 1)) *
                 (1.0f / static_cast<float>(1u << (32 - kTableBits)));
    return t[i] + (t[i + 1] - t[i]) * frac;
}

namespace {
// Divides every coefficient by a0 so that Biquad::Process needs no division. a1 and a2 keep their
// sign because Process subtracts them.
Biquad Make(double b0, double b1, double b2, double a0, double a1, double a2) {
    Biquad q;
    q.b0 = static_cast<float>(b0 / a0);
    q.b1 = static_cast<float>(b1 / a0);
    q.b2 = static_cast<float>(b2 / a0);
    q.a1 = static_cast<float>(a1 / a0);
    q.a2 = static_cast<float>(a2 / a0);
    return q;
}
// Clamps to 10 Hz .. 0.49·kRate before converting to radians per sample. A request for 20000 Hz is
// treated as 10804.5 Hz.
double Omega(double hz) {
    return 2.0 * kPi * std::clamp(hz, 10.0, kRate * 0.49) / kRate;
}
}  // namespace

Biquad Biquad::LowPass(double hz, double q) {
    double w = Omega(hz), c = std::cos(w), alpha = std::sin(w) / (2 * q);
    return Make((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

Biquad Biquad::HighPass(double hz, double q) {
    double w = Omega(hz), c = std::cos(w), alpha = std::sin(w) / (2 * q);
    return Make((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

Biquad Biquad::BandPass(double hz, double q) {
    double w = Omega(hz), c = std::cos(w), alpha = std::sin(w) / (2 * q);
    return Make(alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha);
}

Biquad Biquad::Peak(double hz, double q, double gainDb) {
    double w = Omega(hz), c = std::cos(w), alpha = std::sin(w) / (2 * q);
    // a is the square root of the linear gain: +6 dB gives a ≈ 1.41 and a centre gain of a² ≈ 2.
    // At 0 dB, a = 1 makes numerator and denominator equal, so the filter passes the signal
    // unchanged.
    double a = std::pow(10.0, gainDb / 40.0);
    return Make(1 + alpha * a, -2 * c, 1 - alpha * a, 1 + alpha / a, -2 * c, 1 - alpha / a);
}

// Delay lengths are in samples. At kRate the combs span about 25 to 31 ms and the all-passes about
// 10 to 13 ms.
Reverb::Reverb(double size, double damping)
    : feedback_(static_cast<float>(size)), damp_(static_cast<float>(damping)) {
    const size_t combLengths[4] = {557, 593, 641, 677};
    const size_t passLengths[2] = {277, 211};
    for (int i = 0; i < 4; ++i) combs_[i].data.assign(combLengths[i], 0.0f);
    for (int i = 0; i < 2; ++i) passes_[i].data.assign(passLengths[i], 0.0f);
}

// The four combs read the same input in parallel and their outputs are averaged. The average then
// runs through the two all-passes in series. Each line advances its own position by one, so
// Process must be called once per sample, in order.
float Reverb::Process(float x) {
    // A tiny offset keeps the decaying feedback out of denormal numbers, which are very slow.
    x += 1e-12f;
    float out = 0;
    for (Line& c : combs_) {
        float y = c.data[c.pos];
        // store is a one-pole low-pass inside each comb's feedback. With damp_ 0.25 it keeps a
        // quarter of its old value, so high frequencies die sooner than low ones.
        c.store = y * (1 - damp_) + c.store * damp_;
        c.data[c.pos] = x + c.store * feedback_;
        if (++c.pos == c.data.size()) c.pos = 0;
        out += y;
    }
    out *= 0.25f;
    for (Line& a : passes_) {
        float b = a.data[a.pos];
        a.data[a.pos] = out + b * 0.5f;
        if (++a.pos == a.data.size()) a.pos = 0;
        out = b - out * 0.5f;
    }
    return out;
}

// Grows dst with zeros when src would run past its end, so callers can mix at any offset.
void MixInto(Buffer& dst, const Buffer& src, size_t offset, float gain) {
    if (dst.size() < offset + src.size()) dst.resize(offset + src.size(), 0.0f);
    for (size_t i = 0; i < src.size(); ++i) dst[offset + i] += src[i] * gain;
}

float PeakOf(const Buffer& b) {
    float p = 0;
    for (float s : b) p = std::max(p, std::fabs(s));
    return p;
}

void Normalize(Buffer& b, float peak) {
    float p = PeakOf(b);
    // A silent or empty buffer is left unchanged rather than divided by zero.
    if (p <= 0) return;
    float g = peak / p;
    for (float& s : b) s *= g;
}

// Both ramps are linear and reach exactly 0 at the outer sample. Each is capped at the buffer
// length, so a short buffer is faded across its whole length.
void FadeEdges(Buffer& b, double inSeconds, double outSeconds) {
    size_t in = std::min(Samples(inSeconds), b.size());
    size_t out = std::min(Samples(outSeconds), b.size());
    for (size_t i = 0; i < in; ++i) b[i] *= static_cast<float>(i) / static_cast<float>(in);
    for (size_t i = 0; i < out; ++i)
        b[b.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
}

// Needs at least 2n samples. Example: 0.1 s is 2205 samples, so a 10000-sample buffer blends
// samples 7795..9999 over 0..2204 and ends up 7795 long.
void MakeLoopable(Buffer& b, double seconds) {
    size_t n = Samples(seconds);
    if (n == 0 || b.size() < 2 * n) return;
    size_t tail = b.size() - n;
    for (size_t i = 0; i < n; ++i) {
        // Equal-power blend: the tail fades out over the head fading in.
        double t = (static_cast<double>(i) + 0.5) / static_cast<double>(n);
        float gin = static_cast<float>(std::sin(t * kPi / 2));
        float gout = static_cast<float>(std::cos(t * kPi / 2));
        b[i] = b[i] * gin + b[tail + i] * gout;
    }
    b.resize(tail);
}

std::vector<int16_t> ToPcm16(const Buffer& b) {
    std::vector<int16_t> out(b.size());
    for (size_t i = 0; i < b.size(); ++i) {
        // Clamped before scaling so overloud samples saturate instead of wrapping. lrint rounds to
        // nearest.
        float s = std::clamp(b[i], -1.0f, 1.0f) * 32767.0f;
        out[i] = static_cast<int16_t>(std::lrint(s));
    }
    return out;
}

bool WriteWavFile(const std::string& path, const Buffer& b) {
    std::vector<int16_t> pcm = ToPcm16(b);
    std::vector<uint8_t> le(pcm.size() * 2);
    // Writes the samples byte by byte, low byte first, so the output does not depend on the host's
    // byte order.
    for (size_t i = 0; i < pcm.size(); ++i) {
        auto v = static_cast<uint16_t>(pcm[i]);
        le[2 * i] = static_cast<uint8_t>(v & 0xFF);
        le[2 * i + 1] = static_cast<uint8_t>(v >> 8);
    }
    platform::AudioFormat format;
    format.channels = 1;
    format.sampleRate = kRate;
    format.bitsPerSample = 16;
    std::vector<uint8_t> file = media::EncodeWav(format, le.data(), le.size());
    // Writes to a temporary file first. path is replaced by rename only after the write and the
    // close have both succeeded.
    std::string temp = path + ".tmp";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    ok = std::fclose(f) == 0 && ok;
    return ok && std::rename(temp.c_str(), path.c_str()) == 0;
}

}  // namespace velmora::synth

/*
 * Makes each of the game's sound effects by synthesis and returns it ready to write. A table built
 * on first use maps each file name to a maker that fills an empty buffer, drawing its random
 * choices from the Rng it is handed. The makers are built from a small set of local building
 * blocks: a formant voice, struck metal, a thud, clicks, rumble, a scream and an echo. They also
 * use instruments from instruments.h. MakeSound looks a name up, seeds a fresh Rng from a hash of
 * that name, and runs the maker. It then scales the result to a peak chosen per kind of sound and
 * trims the silent tail, except for the two looping ambiences.
 */
#include "sfx.h"

#include <algorithm>
#include <functional>
#include <map>

#include "instruments.h"

namespace velmora::synth {

namespace {

// Centre frequencies in hertz of a vowel's first three formants; AddVoice glides its band-passes
// from one of these to another.
struct Vowel {
    double f1, f2, f3;
};
constexpr Vowel kA{730, 1100, 2450};
constexpr Vowel kO{500, 850, 2400};
constexpr Vowel kU{330, 750, 2300};
constexpr Vowel kE{560, 1750, 2500};
constexpr Vowel kI{300, 2100, 2900};

// At t = 0 the result is a and at t = 1 it is b; for example Lerp(730, 500, 0.5) = 615, the first
// formant halfway from kA to kO.
double Lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

// New coefficients, same state: the filter moves without a click.
void Retune(Biquad& f, const Biquad& to) {
    f.b0 = to.b0, f.b1 = to.b1, f.b2 = to.b2, f.a1 = to.a1, f.a2 = to.a2;
}

// A voice: a buzzing glottal source through three formant filters that move from one vowel to
// another; pitch follows pitch(t) for t from 0 to 1 over the length.
void AddVoice(Buffer& out, size_t at, double dur, const std::function<double(double)>& pitch,
              Vowel from, Vowel to, float amp, double breath, double rough, Rng& rng) {
    // The buffer only ever grows, so sounds placed at different offsets are summed into one mix
    // instead of overwriting each other.
    size_t n = Samples(dur);
    if (out.size() < at + n) out.resize(at + n, 0.0f);
    double phase = 0, jitter = 0;
    // These start unset but get their coefficients at i = 0, because 0 % 64 == 0 and that happens
    // before the first Process call.
    Biquad f1, f2, f3;
    Biquad lp = Biquad::LowPass(3500, 0.7);
    for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / static_cast<double>(n);
        // Formants are re-aimed every 64 samples instead of on each sample, and hold steady in
        // between.
        if (i % 64 == 0) {
            // k reaches 1 at t = 1/1.2 ≈ 0.83, so the vowel glide ends at 83% of the length and
            // the last sixth holds the target vowel.
            double k = std::clamp(t * 1.2, 0.0, 1.0);
            Retune(f1, Biquad::BandPass(Lerp(from.f1, to.f1, k), 5));
            Retune(f2, Biquad::BandPass(Lerp(from.f2, to.f2, k), 8));
            Retune(f3, Biquad::BandPass(Lerp(from.f3, to.f3, k), 10));
        }
        // A leaky average of noise, keeping 99.5% each sample, gives a slow random drift. Scaled
        // by rough × 8 it wobbles the pitch: rough 0.4 with jitter 0.01 multiplies the pitch by
        // 1.032.
        jitter = jitter * 0.995 + rng.Noise() * 0.005;
        double f = pitch(t) * (1 + rough * jitter * 8);
        // The phase is counted in cycles and wrapped into [0, 1), so the pulse test below sees
        // where the sample falls in the current period.
        phase += f / kRate;
        phase -= std::floor(phase);
        // A glottal pulse: a quick rise and fall once a period, rich in harmonics.
        double g = phase < 0.4 ? std::sin(kPi * phase / 0.4) : 0.0;
        // Over a full period the half-sine pulse averages 0.4 × 2/π ≈ 0.255, so subtracting 0.25
        // removes nearly all of its DC offset. The low-pass at 3500 Hz then softens the top before
        // breath noise is added.
        double src = lp.Process(static_cast<float>(g - 0.25)) + rng.Noise() * breath;
        // Weights of 1, 0.6 and 0.3 let the lower formants dominate the vowel colour.
        double v = f1.Process(static_cast<float>(src)) * 1.0 +
                   f2.Process(static_cast<float>(src)) * 0.6 +
                   f3.Process(static_cast<float>(src)) * 0.3;
        // Fade-in over the first 30 ms and fade-out over the last 120 ms, both linear and measured
        // in seconds: 5 ms into the sound the gain is 0.005/0.03 ≈ 0.17. When dur is shorter than
        // about 0.15 s the two ramps overlap and the peak never reaches 1.
        double e = std::min(1.0, t * dur / 0.03) * std::min(1.0, (1 - t) * dur / 0.12);
        out[at + i] += static_cast<float>(v * e * amp);
    }
}

// Struck metal: inharmonic partials with their own decays, and the hit's noise.
void AddClang(Buffer& out, size_t at, double f0, float amp, double decay, Rng& rng) {
    // The ratios are not whole numbers, which makes the sound inharmonic. Each higher entry gets a
    // lower level and a shorter decay, from decay × 0.8 down to decay × 0.2, so the ring settles
    // onto the fundamental.
    std::vector<Partial> ps = {{1.0f, 1.0f, static_cast<float>(decay)},
                               {1.58f, 0.7f, static_cast<float>(decay * 0.8)},
                               {2.37f, 0.55f, static_cast<float>(decay * 0.6)},
                               {3.12f, 0.4f, static_cast<float>(decay * 0.45)},
                               {4.05f, 0.3f, static_cast<float>(decay * 0.3)},
                               {5.43f, 0.2f, static_cast<float>(decay * 0.2)}};
    Envelope env;
    env.attack = 0.0005;
    // The release and the length passed below are both five decays, so the partials have room to
    // die away.
    env.release = decay * 5;
    // Hertz to MIDI note number, where 440 Hz is 69: for example 1850 Hz gives 69 + 12 ×
    // log2(4.205) ≈ 93.86.
    double midi = 69 + 12 * std::log2(f0 / 440.0);
    AddPartials(out, at, decay * 5, midi, amp * 0.4f, ps, Contour{}, env);
    // A 40 ms burst of noise, high-passed at 2500 Hz, with a 5 ms time constant; by its end it has
    // fallen to e^-8 ≈ 0.0003.
    size_t n = Samples(0.04);
    if (out.size() < at + n) out.resize(at + n, 0.0f);
    Biquad hp = Biquad::HighPass(2500, 0.7);
    for (size_t i = 0; i < n; ++i)
        out[at + i] += hp.Process(rng.Noise()) *
                       static_cast<float>(std::exp(-1.0 * i / (0.005 * kRate))) * amp * 0.8f;
}

// A thud: low sine drop and dull noise.
void AddThud(Buffer& out, size_t at, double fromHz, double toHz, double decay, float amp,
             Rng& rng) {
    // Six time constants long, so the sine body has fallen to e^-6 ≈ 0.25% by the end.
    size_t n = Samples(decay * 6);
    if (out.size() < at + n) out.resize(at + n, 0.0f);
    uint32_t ph = 0;
    Biquad lp = Biquad::LowPass(700, 0.7);
    for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        // The pitch falls from fromHz toward toHz with a 50 ms time constant: for 120 → 55 Hz it
        // is 55 + 65 × 0.368 ≈ 79 Hz at 50 ms.
        ph += PhaseStep(toHz + (fromHz - toHz) * std::exp(-t / 0.05));
        // The low-passed noise layer decays 2.5 times faster than the sine, so the thump's texture
        // goes first and the pitch tail remains.
        double v = Sine(ph) * std::exp(-t / decay) +
                   lp.Process(rng.Noise()) * std::exp(-t / (decay * 0.4)) * 0.8;
        out[at + i] += static_cast<float>(v * amp);
    }
}

// Sparse clicks, for crackle, debris and drops.
void AddCrackle(Buffer& out, size_t at, double dur, double perSecond, double lowHz, double highHz,
                float amp, bool fading, Rng& rng) {
    // The count is truncated: 90 per second over 5.5 s gives 495 clicks, and a product below 1
    // gives none.
    int count = static_cast<int>(perSecond * dur);
    for (int c = 0; c < count; ++c) {
        double t = rng.Range(0, dur);
        double hz = rng.Range(lowHz, highHz);
        double len = rng.Range(0.002, 0.01);
        // With fading on, a click's loudness is scaled by (1 − t/dur)^1.5, so a click at the
        // halfway point plays at 0.35.
        double a = rng.Range(0.2, 1.0) * (fading ? std::pow(1 - t / dur, 1.5) : 1.0);
        // Each click runs five of its own decay constants, so the buffer may grow up to 50 ms past
        // at + dur.
        size_t start = at + Samples(t);
        size_t n = Samples(len * 5);
        if (out.size() < start + n) out.resize(start + n, 0.0f);
        // A random starting phase keeps clicks of the same pitch from sounding identical.
        uint32_t ph = rng.Next();
        for (size_t i = 0; i < n; ++i) {
            ph += PhaseStep(hz);
            out[start + i] +=
                Sine(ph) * static_cast<float>(std::exp(-1.0 * i / (len * kRate)) * a) * amp;
        }
    }
}

// Low rumble: noise through a low band with a slowly wandering loudness.
void AddRumble(Buffer& out, size_t at, double dur, double hz, float amp, double attack, Rng& rng) {
    size_t n = Samples(dur);
    if (out.size() < at + n) out.resize(at + n, 0.0f);
    // Two identical low-passes run in series to give a steeper slope than one, leaving only a dark
    // rumble.
    Biquad lp = Biquad::LowPass(hz, 0.9);
    Biquad lp2 = Biquad::LowPass(hz, 0.9);
    double wander = 1, target = 1;
    for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        // A new loudness target is drawn every 2000 samples, and wander eases toward it by 0.08%
        // of the gap each sample, so the swells stay smooth.
        if (i % 2000 == 0) target = rng.Range(0.4, 1.3);
        wander += (target - wander) * 0.0008;
        // The gain ramps up linearly over attack seconds, then a power curve takes it to exactly
        // zero at the last sample.
        double e = std::min(1.0, t / attack) * std::pow(1 - static_cast<double>(i) / n, 1.2);
        out[at + i] +=
            lp2.Process(lp.Process(rng.Noise())) * static_cast<float>(e * wander) * amp * 3;
    }
}

// A short eagle scream: a bright FM tone whose pitch jumps up and slides down, with a rasp.
void AddScream(Buffer& out, size_t at, double dur, double peakHz, double endHz, float amp,
               double rasp, Rng& rng) {
    size_t n = Samples(dur);
    if (out.size() < at + n) out.resize(at + n, 0.0f);
    uint32_t car = 0, mod = 0, am = 0;
    // Drawn once per scream, this sets how fast the rasp flutters.
    double amRate = rng.Range(45, 75);
    for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / static_cast<double>(n);
        // rise reaches 63% after 35 ms and approaches 1 after that.
        double rise = 1 - std::exp(-t * dur / 0.035);
        // The pitch jumps in at 70% of peak and climbs to the peak: with peakHz 2900 it starts at
        // 2030 Hz.
        double f = (peakHz * 0.7) + (peakHz - peakHz * 0.7) * rise;
        // The slide toward endHz is weighted by t^1.6, so most of the fall comes late; at t = 1,
        // with rise near 1, the pitch equals endHz.
        f += (endHz - peakHz) * std::pow(t, 1.6) * rise;
        mod += PhaseStep(f);
        // The modulator runs at the same frequency as the carrier, which keeps the spectrum
        // harmonic. The index falls from 1.8 to 1.2, so the tone dulls slightly as it fades.
        double index = 1.2 + 0.6 * (1 - t);
        car += PhaseStep(f);
        // Phase modulation of the carrier by the modulator (2^32 / 2 pi units per radian).
        uint32_t pm =
            car + static_cast<uint32_t>(static_cast<int64_t>(Sine(mod) * index * 683565275.6));
        am += PhaseStep(amRate);
        // roughness swings between 1 and 1 − rasp; for example rasp 0.5 dips the amplitude to half
        // on each flutter.
        double roughness = 1 - rasp * 0.5 * (1 + Sine(am));
        // A 20 ms linear onset, then (1 − t)^0.8, which falls to zero at the end.
        double e = std::min(1.0, t * dur / 0.02) * std::pow(1 - t, 0.8);
        out[at + i] += static_cast<float>(Sine(pm) * roughness * e) * amp;
    }
}

// Adds reverb and turns the dry signal down by wet × 0.3: with wet 0.35 the dry part plays at
// 0.895.
void Echo(Buffer& b, double wet, double size = 0.82) {
    Reverb r(size, 0.3);
    // The 1.2 s of padding gives the reverb tail room to ring out; without it the tail would be
    // cut off at the last dry sample.
    b.resize(b.size() + Samples(1.2), 0.0f);
    for (float& s : b)
        s = s * static_cast<float>(1 - wet * 0.3) + r.Process(s) * static_cast<float>(wet);
}

// Trims trailing near-silence so that files stay small.
void TrimTail(Buffer& b, float threshold = 0.0015f) {
    // The loop walks back from the end past every sample quieter than threshold.
    size_t end = b.size();
    while (end > 0 && std::fabs(b[end - 1]) < threshold) --end;
    // At least one sample is kept, so a buffer that is quiet throughout is never emptied.
    b.resize(std::max<size_t>(end, 1));
    FadeEdges(b, 0, 0.01);
}

using Maker = std::function<void(Buffer&, Rng&)>;

// Variants 1 to 5 each have their own shape; any other variant takes the distant scream, and the
// table uses 6 for it.
Buffer Eagle(int variant, Rng& rng) {
    Buffer b;
    switch (variant) {
        case 1:
            AddScream(b, 0, 1.1, 2900, 2100, 0.8f, 0.5, rng);
            break;
        case 2:
            AddScream(b, 0, 0.35, 3100, 2700, 0.8f, 0.4, rng);
            AddScream(b, Samples(0.45), 0.45, 3000, 2400, 0.8f, 0.4, rng);
            break;
        case 3:
            AddScream(b, 0, 1.4, 3200, 1700, 0.8f, 0.6, rng);
            break;
        case 4:
            // Three short screams 0.22 s apart, each one starting and ending a little lower than
            // the one before.
            for (int i = 0; i < 3; ++i)
                AddScream(b, Samples(0.22 * i), 0.18, 3300 - 150 * i, 3000 - 200 * i, 0.7f, 0.3,
                          rng);
            break;
        case 5:
            AddScream(b, 0, 0.9, 2700, 2300, 0.8f, 0.9, rng);
            break;
        default: {
            // Far away: duller and softer.
            Buffer far;
            AddScream(far, 0, 1.2, 2800, 2000, 0.5f, 0.5, rng);
            Biquad lp = Biquad::LowPass(2200, 0.7);
            for (float& s : far) s = lp.Process(s);
            MixInto(b, far, 0);
            break;
        }
    }
    // Variant 6 gets twice the echo of the others, which adds to the sense of distance.
    Echo(b, variant == 6 ? 0.7 : 0.35);
    return b;
}

Buffer Sword(int variant, Rng& rng) {
    Buffer b;
    // Four base pitches: (variant − 1) % 4 maps variants 1 to 4 onto 1850, 2230, 2610 and 1560 Hz.
    static const double kBase[] = {1850, 2230, 2610, 1560};
    double f = kBase[(variant - 1) % 4];
    AddClang(b, 0, f, 0.9f, 0.09, rng);
    // A second clang at 1.37 times the pitch makes the ring less tidy.
    AddClang(b, 0, f * 1.37, 0.5f, 0.05, rng);
    // Variants 3 and 4 add a rebound strike, lower in pitch, 60 to 90 ms after the first.
    if (variant >= 3) AddClang(b, Samples(rng.Range(0.06, 0.09)), f * 0.83, 0.45f, 0.06, rng);
    // Variants 2 and 4 add a falling scrape of noise after the hit.
    if (variant == 2 || variant == 4)
        AddSweptNoise(b, Samples(0.02), 0.2, 5000, 2500, 3, 0.25f, 0.005, rng);
    return b;
}

Buffer Die(int variant, Rng& rng) {
    Buffer b;
    // from[v] and to[v] pair up into the vowel glide for each variant: Die10 goes from kI to kA.
    const Vowel from[] = {kA, kO, kE, kA, kU, kA, kE, kO, kA, kI};
    const Vowel to[] = {kO, kU, kA, kU, kO, kE, kU, kA, kU, kA};
    int v = (variant - 1) % 10;
    // The end pitch is 55% to 80% of the start pitch, so every cry falls.
    double p0 = rng.Range(140, 230), p1 = p0 * rng.Range(0.55, 0.8);
    double dur = rng.Range(0.35, 0.75);
    AddVoice(
        b, 0, dur,
        [=](double t) {
            // A bump of up to +25% peaks at t = 0.25 and is gone by t = 0.5, while the pitch
            // crossfades linearly from p0 to p1. For example, with p0 = 200 and p1 = 130, t = 0.25
            // gives 200 × 1.25 × 0.75 + 130 × 0.25 = 220 Hz, and t = 1 gives 130 Hz.
            return p0 * (1 + 0.25 * std::sin(kPi * std::min(1.0, t * 2))) * (1 - t) + p1 * t;
        },
        from[v], to[v], 0.9f, 0.15 + 0.1 * (v % 3), 0.4 + 0.3 * (v % 2), rng);
    // Die1, Die4, Die7 and Die10 (v = 0, 3, 6, 9) add a falling body thud at 80% of the cry.
    if (v % 3 == 0) AddThud(b, Samples(dur * 0.8), 120, 55, 0.08, 0.5f, rng);
    return b;
}

Buffer Death(int variant, Rng& rng) {
    Buffer b;
    // Odd variants start on kA and even ones on kE; the pitch falls from 1.2 × p0 toward 0.6 × p0
    // with a slow wobble.
    double p0 = rng.Range(120, 170);
    AddVoice(
        b, 0, rng.Range(0.9, 1.2),
        [=](double t) { return p0 * (1.2 - 0.6 * t + 0.15 * std::sin(t * 9)); },
        variant % 2 ? kA : kE, kO, 0.9f, 0.2, 0.6, rng);
    // The fall comes at 0.65 to 0.85 s, inside the 0.9 to 1.2 s cry, so the armour clatter and the
    // thud land while the voice is still sounding.
    double fall = rng.Range(0.65, 0.85);
    for (int i = 0; i < 4; ++i)
        AddClang(b, Samples(fall + 0.04 * i + rng.Range(0, 0.03)), rng.Range(900, 1800), 0.25f,
                 0.03, rng);
    AddThud(b, Samples(fall + 0.05), 110, 45, 0.12, 0.8f, rng);
    return b;
}

Buffer Bow(int variant, Rng& rng) {
    Buffer b;
    Contour c;
    // The string note rises with the variant: 46, 49 and 52 for variants 1 to 3. The swoosh that
    // follows also lengthens with the variant.
    PlayPluck(b, 0, Pluck::kPipa, 43 + 3 * variant, 0.12, 0.9f, c, rng);
    AddSweptNoise(b, Samples(0.02), 0.35 + 0.05 * variant, 2600, 700, 2.5, 0.6f, 0.02, rng);
    return b;
}

Buffer WarCry(int variant, Rng& rng) {
    Buffer b;
    // Six voices with staggered starts (0 to 60 ms) and scattered pitches blend into a crowd.
    // Variant 2 sits 10% higher, and variant 1 opens on kE.
    for (int i = 0; i < 6; ++i) {
        double p = rng.Range(130, 210) * (variant == 2 ? 1.1 : 1.0);
        double start = rng.Range(0, 0.06);
        AddVoice(
            b, Samples(start), rng.Range(0.45, 0.6),
            [=](double t) { return p * (1 + 0.2 * std::sin(kPi * t)); }, variant == 1 ? kE : kA, kA,
            0.35f, 0.25, 0.5, rng);
    }
    Echo(b, 0.2);
    return b;
}

Buffer Horse(int variant, Rng& rng) {
    Buffer b;
    if (variant == 1) {
        // A neigh: a high whinny that trembles and falls.
        AddVoice(
            b, 0, 1.3,
            [](double t) {
                // The pitch rises at 2600 Hz per unit of t from 500 Hz to 890 Hz at t = 0.15, then
                // falls continuously to 533 Hz at t = 1.
                double base = t < 0.15 ? 500 + 2600 * t : 890 - 420 * (t - 0.15);
                // t spans 1.3 s, so 14.3 cycles over that length is an 11 Hz tremble of ±8%.
                return base * (1 + 0.08 * std::sin(2 * kPi * 11 * t * 1.3));
            },
            kI, kE, 0.9f, 0.35, 0.3, rng);
        AddSweptNoise(b, Samples(1.2), 0.35, 900, 400, 1.5, 0.4f, 0.02, rng);
    } else {
        // Hooves at a gallop: three beats and a pause, four times.
        for (int bar = 0; bar < 4; ++bar) {
            // Each bar is 0.36 s long: beats at 0, 70 and 150 ms, then a 210 ms gap.
            double t0 = bar * 0.36;
            for (double d : {0.0, 0.07, 0.15}) {
                AddThud(b, Samples(t0 + d + rng.Range(0, 0.01)), 220, 90, 0.025, 0.6f, rng);
                AddCrackle(b, Samples(t0 + d), 0.05, 200, 1500, 4000, 0.05f, true, rng);
            }
        }
    }
    return b;
}

Buffer Drums(std::initializer_list<double> times, Drum kind, float amp, Rng& rng) {
    Buffer b;
    for (double t : times) PlayDrum(b, Samples(t), kind, amp, rng);
    return b;
}

// The table is built once, on the first call, by the lambda; the language makes that
// initialisation thread-safe.
const std::map<std::string, Maker>& Makers() {
    static const std::map<std::string, Maker> makers = [] {
        std::map<std::string, Maker> m;
        // A 70 ms click: two sines at 1900 and 3150 Hz decaying with a 12 ms time constant, plus a
        // noise tick decaying in 1.5 ms.
        m["Btn.wav"] = [](Buffer& b, Rng& rng) {
            size_t n = Samples(0.07);
            b.assign(n, 0.0f);
            uint32_t p1 = 0, p2 = 0;
            for (size_t i = 0; i < n; ++i) {
                double t = static_cast<double>(i) / kRate;
                p1 += PhaseStep(1900);
                p2 += PhaseStep(3150);
                b[i] = static_cast<float>((Sine(p1) + 0.6 * Sine(p2)) * std::exp(-t / 0.012) +
                                          rng.Noise() * std::exp(-t / 0.0015) * 0.4);
            }
        };
        m["MsgOpen.wav"] = [](Buffer& b, Rng& rng) {
            AddSweptNoise(b, 0, 0.28, 700, 3200, 1.5, 0.5f, 0.05, rng);
            PlayBell(b, Samples(0.08), 79, 0.5f, 0.5);
            PlayBell(b, Samples(0.18), 86, 0.45f, 0.5);
        };
        m["MsgClose.wav"] = [](Buffer& b, Rng& rng) {
            AddSweptNoise(b, 0, 0.24, 3000, 650, 1.5, 0.5f, 0.03, rng);
            PlayBell(b, Samples(0.12), 74, 0.5f, 0.45);
        };
        m["MsgDown.wav"] = [](Buffer& b, Rng&) {
            PlayBell(b, 0, 84, 0.6f, 0.6);
            PlayBell(b, Samples(0.13), 79, 0.5f, 0.7);
        };
        for (int i = 1; i <= 6; ++i)
            m["Eagle" + std::to_string(i) + ".wav"] = [i](Buffer& b, Rng& rng) {
                b = Eagle(i, rng);
            };
        // Rain: band-limited noise with a 0.37 Hz swell between 0.7 and 1.0, plus two layers of
        // drops.
        m["rain.wav"] = [](Buffer& b, Rng& rng) {
            double dur = 5.5;
            size_t n = Samples(dur);
            b.assign(n, 0.0f);
            Biquad lp = Biquad::LowPass(3200, 0.7), hp = Biquad::HighPass(250, 0.7);
            double swell = 1;
            for (size_t i = 0; i < n; ++i) {
                swell = 0.85 + 0.15 * std::sin(2 * kPi * 0.37 * i / kRate);
                b[i] = hp.Process(lp.Process(rng.Noise())) * 0.35f * static_cast<float>(swell);
            }
            AddCrackle(b, 0, dur, 90, 1800, 5200, 0.22f, false, rng);
            AddCrackle(b, 0, dur, 8, 700, 1400, 0.3f, false, rng);
            // Clicks can run past n, so cutting back here keeps the loop exactly 5.5 s long before
            // MakeLoopable joins its ends.
            b.resize(n);
            MakeLoopable(b, 0.5);
        };
        // Wind over snow: the band centre and loudness of the noise drift toward random targets
        // redrawn every 6000 samples.
        m["snow.wav"] = [](Buffer& b, Rng& rng) {
            double dur = 6.5;
            size_t n = Samples(dur);
            b.assign(n, 0.0f);
            Svf svf;
            Biquad hiss = Biquad::HighPass(4000, 0.7);
            double centre = 500, target = 500, loud = 0.5, loudTarget = 0.5;
            for (size_t i = 0; i < n; ++i) {
                if (i % 6000 == 0) target = rng.Range(280, 900), loudTarget = rng.Range(0.3, 0.9);
                centre += (target - centre) * 0.0003;
                loud += (loudTarget - loud) * 0.0002;
                // The filter is re-set on every sample because its centre moves on every sample.
                svf.Set(centre, 2.5);
                float x = rng.Noise();
                svf.Process(x);
                b[i] = svf.band * static_cast<float>(loud) * 0.5f + hiss.Process(x) * 0.02f;
            }
            MakeLoopable(b, 0.8);
        };
        // A gong and a drum figure, then six suona notes rising 0.22 s apart from 0.9 s. Only the
        // last note is long (1.8 s) and gets vibrato, and the cymbal and big drum close the sound
        // at 2.0 s.
        m["Winend.wav"] = [](Buffer& b, Rng& rng) {
            PlayDrum(b, 0, Drum::kBigGong, 0.8f, rng);
            for (double t : {0.0, 0.25, 0.5, 0.62, 0.75})
                PlayDrum(b, Samples(t), Drum::kBigDrum, 0.7f, rng);
            const double notes[] = {67, 69, 72, 74, 76, 79};
            for (int i = 0; i < 6; ++i) {
                Contour c;
                c.startOffset = -1.5, c.startTime = 0.05;
                c.vibDepth = i == 5 ? 0.25 : 0.0, c.vibRate = 6, c.vibDelay = 0.2;
                PlayWind(b, Samples(0.9 + 0.22 * i), Wind::kSuona, notes[i], i == 5 ? 1.8 : 0.2,
                         0.55f, c, rng);
            }
            PlayDrum(b, Samples(2.0), Drum::kCymbal, 0.8f, rng);
            PlayDrum(b, Samples(2.0), Drum::kBigDrum, 0.8f, rng);
            Echo(b, 0.25);
        };
        m["OverLost.wav"] = [](Buffer& b, Rng& rng) {
            PlayDrum(b, 0, Drum::kBigGong, 0.6f, rng);
            // Falling notes played an octave lower, from 57 down to 45; the last one is held for
            // 2.5 s over a sheng drone on 45.
            const double notes[] = {69, 67, 64, 62, 57};
            for (int i = 0; i < 5; ++i) {
                Contour c;
                if (i == 4) c.startOffset = 2, c.startTime = 0.4;
                c.vibDepth = 0.2, c.vibRate = 3.5, c.vibDelay = 0.3;
                PlayPluck(b, Samples(0.6 + 0.55 * i), Pluck::kGuqin, notes[i] - 12,
                          i == 4 ? 2.5 : 0.5, 0.7f, c, rng);
            }
            PlayWind(b, Samples(0.5), Wind::kSheng, 45, 3.5, 0.25f, Contour{}, rng);
            Echo(b, 0.35);
        };
        m["Sword1.wav"] = [](Buffer& b, Rng& rng) { b = Sword(1, rng); };
        m["Sword2.wav"] = [](Buffer& b, Rng& rng) { b = Sword(2, rng); };
        m["Sword3.wav"] = [](Buffer& b, Rng& rng) { b = Sword(3, rng); };
        m["Sword4.wav"] = [](Buffer& b, Rng& rng) { b = Sword(4, rng); };
        // Three big drum hits 0.35 s apart, then a 1.6 s suona call on 62 starting at 1.0 s.
        m["WarBegin1.wav"] = [](Buffer& b, Rng& rng) {
            b = Drums({0.0, 0.35, 0.7}, Drum::kBigDrum, 0.9f, rng);
            Contour c;
            c.startOffset = -3, c.startTime = 0.25, c.endOffset = -2, c.endTime = 0.3,
            c.vibDepth = 0.2;
            PlayWind(b, Samples(1.0), Wind::kSuona, 62, 1.6, 0.6f, c, rng);
            Echo(b, 0.3);
        };
        m["WarBegin2.wav"] = [](Buffer& b, Rng& rng) {
            double t = 0;
            // Each gap is 14 ms shorter than the one before and each hit louder, from 0.5 up to
            // 0.94. After the loop, t = 12 × 0.24 − 0.014 × 66 ≈ 1.96 s, which is where the gong
            // and big drum land.
            for (int i = 0; i < 12; ++i, t += 0.24 - 0.014 * i)
                PlayDrum(b, Samples(t), Drum::kDrum, 0.5f + 0.04f * i, rng);
            PlayDrum(b, Samples(t), Drum::kBigGong, 0.9f, rng);
            PlayDrum(b, Samples(t), Drum::kBigDrum, 0.9f, rng);
            Echo(b, 0.25);
        };
        m["WarBegin3.wav"] = [](Buffer& b, Rng& rng) {
            PlayDrum(b, 0, Drum::kBigGong, 0.9f, rng);
            PlayDrum(b, 0, Drum::kCymbal, 0.7f, rng);
            PlayDrum(b, Samples(0.5), Drum::kBigDrum, 0.9f, rng);
            PlayDrum(b, Samples(0.7), Drum::kBigDrum, 0.9f, rng);
            Echo(b, 0.25);
        };
        // A small gong, three big drums 0.4 s apart, and a cymbal and big gong on the last beat.
        m["compelet.wav"] = [](Buffer& b, Rng& rng) {
            PlayDrum(b, 0, Drum::kSmallGong, 0.7f, rng);
            for (double t : {0.4, 0.8, 1.2}) PlayDrum(b, Samples(t), Drum::kBigDrum, 0.8f, rng);
            PlayDrum(b, Samples(1.2), Drum::kCymbal, 0.7f, rng);
            PlayDrum(b, Samples(1.2), Drum::kBigGong, 0.6f, rng);
            Echo(b, 0.25);
        };
        for (int i = 1; i <= 10; ++i)
            m["Die" + std::to_string(i) + ".wav"] = [i](Buffer& b, Rng& rng) { b = Die(i, rng); };
        for (int i = 1; i <= 3; ++i)
            m["Bow" + std::to_string(i) + ".wav"] = [i](Buffer& b, Rng& rng) { b = Bow(i, rng); };
        for (int i = 1; i <= 2; ++i)
            m["BMan" + std::to_string(i) + ".wav"] = [i](Buffer& b, Rng& rng) {
                b = WarCry(i, rng);
            };
        for (int i = 1; i <= 2; ++i)
            m["Horse" + std::to_string(i) + ".wav"] = [i](Buffer& b, Rng& rng) {
                b = Horse(i, rng);
            };
        for (int i = 1; i <= 4; ++i)
            m["death" + std::to_string(i) + ".wav"] = [i](Buffer& b, Rng& rng) {
                b = Death(i, rng);
            };
        m["BigBow1.wav"] = [](Buffer& b, Rng& rng) {
            // A short metallic snap, a very low pluck, a thud and a long falling whoosh, all
            // starting within 30 ms of each other.
            AddClang(b, 0, 2400, 0.5f, 0.015, rng);
            PlayPluck(b, Samples(0.01), Pluck::kPipa, 33, 0.2, 1.0f, Contour{}, rng);
            AddThud(b, Samples(0.01), 160, 70, 0.06, 0.6f, rng);
            AddSweptNoise(b, Samples(0.03), 0.6, 1400, 300, 2, 0.7f, 0.02, rng);
        };
        m["RockFight1.wav"] = [](Buffer& b, Rng& rng) {
            // Creaking wood as the arm is drawn, the arm striking its stop, the stone's flight.
            size_t n = Samples(0.5);
            b.assign(n, 0.0f);
            Biquad wood = Biquad::BandPass(650, 6);
            double phase = 0;
            for (size_t i = 0; i < n; ++i) {
                double t = static_cast<double>(i) / static_cast<double>(n);
                // The creak's click rate rises from 25 to 65 per second as the arm is drawn; each
                // click lasts 2% of its period.
                phase += (25 + 40 * t) / kRate;
                float pulse = phase - std::floor(phase) < 0.02 ? 1.0f : 0.0f;
                b[i] = wood.Process(pulse + rng.Noise() * 0.05f) * 0.8f;
            }
            // The strike comes at 0.55 s, just after the 0.5 s of creak ends.
            AddThud(b, Samples(0.55), 140, 60, 0.1, 0.9f, rng);
            PlayDrum(b, Samples(0.55), Drum::kWoodBlock, 0.5f, rng);
            AddSweptNoise(b, Samples(0.6), 0.8, 600, 250, 2, 0.5f, 0.05, rng);
        };
        for (int i = 1; i <= 4; ++i) {
            m["StoneDown" + std::to_string(i) + ".wav"] = [i](Buffer& b, Rng& rng) {
                // The thud's start pitch (96 to 114 Hz) and the crackle density (70 to 100 per
                // second) rise with the variant.
                AddThud(b, 0, 90 + 6 * i, 35, 0.25, 0.9f, rng);
                Buffer crash;
                AddSweptNoise(crash, 0, 0.35, 2000, 600, 0.8, 0.7f, 0.002, rng);
                MixInto(b, crash, 0);
                AddCrackle(b, Samples(0.03), 0.5, 60 + 10 * i, 600, 3000, 0.3f, true, rng);
            };
        }
        m["TopStart.wav"] = [](Buffer& b, Rng& rng) {
            // A noise sweep up under twelve bells climbing the five-note steps: i % 5 picks the
            // step and i / 5 the octave, giving 72, 74, 76, 79, 81, 84 … 98.
            AddSweptNoise(b, 0, 1.4, 300, 5000, 2, 0.5f, 0.3, rng);
            const int steps[] = {0, 2, 4, 7, 9};
            for (int i = 0; i < 12; ++i)
                PlayBell(b, Samples(0.08 * i), 72 + steps[i % 5] + 12 * (i / 5), 0.3f, 0.6);
            PlayDrum(b, Samples(1.2), Drum::kSmallGong, 0.7f, rng);
            Echo(b, 0.4);
        };
        // Skill effects: fire, thunder, whirlwind, ice, earthquake, rain of arrows, dragon,
        // holy light, flood, explosion.
        m["TopEnd1.wav"] = [](Buffer& b, Rng& rng) {
            // Fire: a roaring rumble, fading crackle and a rising hiss.
            AddRumble(b, 0, 2.2, 900, 0.6f, 0.3, rng);
            AddCrackle(b, 0, 2.2, 60, 800, 3500, 0.35f, true, rng);
            AddSweptNoise(b, 0, 1.5, 400, 1800, 1.2, 0.4f, 0.2, rng);
        };
        m["TopEnd2.wav"] = [](Buffer& b, Rng& rng) {
            // Thunder: a sharp crack, then a 160 Hz rumble from 0.1 s.
            Buffer crack;
            AddSweptNoise(crack, 0, 0.25, 6000, 1500, 0.7, 1.0f, 0.001, rng);
            MixInto(b, crack, 0);
            AddRumble(b, Samples(0.1), 2.6, 160, 0.9f, 0.15, rng);
        };
        m["TopEnd3.wav"] = [](Buffer& b, Rng& rng) {
            // Whirlwind: a sweep up, then a sweep down overlapping it from 0.8 s, over a steady
            // band of wind.
            AddSweptNoise(b, 0, 1.1, 300, 2200, 6, 0.7f, 0.3, rng);
            AddSweptNoise(b, Samples(0.8), 1.2, 2200, 350, 6, 0.7f, 0.1, rng);
            AddSweptNoise(b, 0, 2.0, 500, 900, 1, 0.3f, 0.5, rng);
        };
        m["TopEnd4.wav"] = [](Buffer& b, Rng& rng) {
            const int steps[] = {0, 2, 4, 7, 9};
            // Ice: fourteen bells at random times in the first second, each on a random five-note
            // step above 86 and in one of two octaves.
            for (int i = 0; i < 14; ++i)
                PlayBell(b, Samples(rng.Range(0, 1.0)), 86 + steps[rng.Int(5)] + 12 * rng.Int(2),
                         0.25f, 0.7);
            AddCrackle(b, 0, 0.8, 80, 2500, 6000, 0.3f, true, rng);
            Echo(b, 0.5);
        };
        m["TopEnd5.wav"] = [](Buffer& b, Rng& rng) {
            // Earthquake: a 90 Hz rumble, a 60 → 30 Hz thud and falling debris.
            AddRumble(b, 0, 2.8, 90, 1.0f, 0.4, rng);
            AddThud(b, Samples(0.2), 60, 30, 0.5, 0.7f, rng);
            AddCrackle(b, Samples(0.4), 1.8, 50, 400, 2000, 0.35f, true, rng);
        };
        m["TopEnd6.wav"] = [](Buffer& b, Rng& rng) {
            // Twenty-four arrows: each 0.3 s whoosh ends in a small thud exactly as it finishes.
            for (int i = 0; i < 24; ++i) {
                double t = rng.Range(0, 1.4);
                AddSweptNoise(b, Samples(t), 0.3, rng.Range(2500, 3500), 700, 2.5, 0.3f, 0.02, rng);
                AddThud(b, Samples(t + 0.3), 200, 90, 0.02, 0.25f, rng);
            }
        };
        m["TopEnd7.wav"] = [](Buffer& b, Rng& rng) {
            // Dragon: a voice at 55 to 85 Hz; 40 radians of wobble over 2 s comes to about 3.2 Hz.
            AddVoice(
                b, 0, 2.0,
                [](double t) { return 55 + 30 * std::sin(kPi * t) + 8 * std::sin(t * 40); }, kO, kA,
                1.0f, 0.6, 1.0, rng);
            AddRumble(b, 0, 2.0, 250, 0.5f, 0.3, rng);
            PlayDrum(b, Samples(0.1), Drum::kBigGong, 0.6f, rng);
            Echo(b, 0.35);
        };
        m["TopEnd8.wav"] = [](Buffer& b, Rng& rng) {
            const double chord[] = {60, 67, 72, 74, 76, 79, 84};
            for (double n : chord) PlayWind(b, 0, Wind::kSheng, n, 1.8, 0.18f, Contour{}, rng);
            // The bells step down the chord from 84 to 67, an octave up, one every 0.3 s over the
            // sustained sheng chord.
            for (int i = 0; i < 6; ++i)
                PlayBell(b, Samples(0.3 * i), chord[6 - i % 7] + 12, 0.25f, 0.8);
            Echo(b, 0.5);
        };
        m["TopEnd9.wav"] = [](Buffer& b, Rng& rng) {
            // Flood: a rising swell, a splash at 1.0 s and spray after it.
            AddSweptNoise(b, 0, 1.6, 180, 1300, 1.2, 0.8f, 0.7, rng);
            Buffer splash;
            AddSweptNoise(splash, 0, 0.9, 4500, 1200, 0.6, 0.7f, 0.01, rng);
            MixInto(b, splash, Samples(1.0));
            AddCrackle(b, Samples(1.0), 1.0, 70, 1000, 4000, 0.2f, true, rng);
        };
        m["TopEnd10.wav"] = [](Buffer& b, Rng& rng) {
            // Explosion: a deep thud and a rumble with a 5 ms attack, plus debris.
            AddThud(b, 0, 110, 30, 0.45, 1.0f, rng);
            AddRumble(b, 0, 1.8, 600, 0.8f, 0.005, rng);
            AddCrackle(b, Samples(0.05), 1.5, 70, 500, 3500, 0.35f, true, rng);
        };
        return m;
    }();
    return makers;
}

// Loudness of each kind of sound relative to full scale.
float PeakFor(const std::string& name) {
    // rfind(prefix, 0) == 0 tests whether the name starts with the prefix. Any name not listed
    // here gets 0.85.
    if (name == "Btn.wav") return 0.45f;
    if (name.rfind("Msg", 0) == 0) return 0.5f;
    if (name == "rain.wav" || name == "snow.wav") return 0.4f;
    if (name.rfind("Eagle", 0) == 0) return 0.55f;
    return 0.85f;
}

}  // namespace

// Names come out in std::map order, which is sorted by name; the call also builds the table if it
// does not exist yet.
std::vector<std::string> SoundNames() {
    std::vector<std::string> names;
    for (const auto& [name, maker] : Makers()) names.push_back(name);
    return names;
}

bool MakeSound(const std::string& name, Buffer* out) {
    auto it = Makers().find(name);
    // For an unknown name, *out is left untouched.
    if (it == Makers().end()) return false;
    // Each call gets its own Rng seeded from the name, so the draws made by one sound cannot shift
    // those of another.
    Rng rng(HashName(name));
    Buffer b;
    it->second(b, rng);
    // The looping ambiences skip trimming, so the length MakeLoopable gave them is kept.
    bool loop = name == "rain.wav" || name == "snow.wav";
    // Normalizing first means TrimTail's threshold is measured against the final loudness.
    Normalize(b, PeakFor(name));
    if (!loop) TrimTail(b);
    *out = std::move(b);
    return true;
}

}  // namespace velmora::synth

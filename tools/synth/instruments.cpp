/*
 * Renders instrument notes into a shared float buffer, growing it as needed. AddPartials is the
 * core: it turns a list of sine partials, each with its own decay, into samples that follow a
 * pitch Contour and an Envelope. PlayPluck, PlayWind and PlayBell each build a partial list and
 * call it, and PlayPluck and PlayWind then add filtered noise for the pluck or breath. PlayDrum
 * and AddSweptNoise drive oscillators and filters directly, sample by sample. All of them add into
 * out at a sample offset and draw noise from the caller's Rng, so the order of calls decides the
 * exact samples.
 */
#include "instruments.h"

#include <algorithm>

namespace velmora::synth {

namespace {

// Clamped smoothstep: 0 → 0, 0.5 → 0.5, 1 → 1, with zero slope at both ends, so glides start and
// stop without a kink.
double Smooth(double x) {
    x = std::clamp(x, 0.0, 1.0);
    return x * x * (3 - 2 * x);
}

void Grow(Buffer& out, size_t end) {
    if (out.size() < end) out.resize(end, 0.0f);
}

}  // namespace

// Sums three independent parts in semitones. Example: startOffset -0.5 and startTime 0.04 at t =
// 0.02 give -0.5·(1 − Smooth(0.5)) = -0.25. Vibrato depth ramps in linearly over 0.3 s after
// vibDelay, and its sine starts at zero phase at vibDelay.
double Contour::Offset(double t, double dur) const {
    double off = 0;
    if (startTime > 0 && t < startTime) off += startOffset * (1 - Smooth(t / startTime));
    if (endTime > 0 && t > dur - endTime)
        off += endOffset * Smooth((t - (dur - endTime)) / endTime);
    if (vibDepth > 0 && t > vibDelay) {
        double ramp = std::min(1.0, (t - vibDelay) / 0.3);
        off += vibDepth * ramp * std::sin(2 * kPi * vibRate * (t - vibDelay));
    }
    return off;
}

// Each partial starts as (x, y) = (1, 0) and outputs y, so every partial begins at zero phase and
// the note starts without a step. Pitch and envelope are evaluated once per 32-sample block.
void AddPartials(Buffer& out, size_t at, double dur, double midi, float amp,
                 const std::vector<Partial>& partials, const Contour& contour,
                 const Envelope& env) {
    // Each partial is a rotating (x, y) pair: one small matrix multiply a sample, done for all
    // partials side by side, which is much cheaper than looking up a sine per partial.
    constexpr size_t kMax = 16;
    alignas(16) float x[kMax] = {}, y[kMax] = {}, a[kMax] = {}, mul[kMax] = {}, c[kMax] = {},
                      sn[kMax] = {}, v[kMax] = {};
    double ratio[kMax] = {};
    const double f0 = MidiToHz(midi);
    // The highest the pitch gets decides which partials stay below the Nyquist limit.
    double top =
        f0 *
        std::pow(2.0, (std::max({contour.startOffset, contour.endOffset, 0.0}) + contour.vibDepth) /
                          12.0);
    size_t count = 0;
    double longest = 0;
    for (const Partial& p : partials) {
        if (count == kMax) break;
        // Partials quieter than 0.002, or above 0.45·kRate at the highest pitch the contour can
        // reach, are dropped. After 16 partials have been kept, the rest of the list is ignored.
        if (p.amp < 0.002f || top * p.ratio > kRate * 0.45) continue;
        x[count] = 1.0f;
        a[count] = p.amp;
        // Per-sample amplitude factor chosen so that after decay seconds the partial has fallen to
        // e^-1. A decay of 0 gives 1, a held partial.
        mul[count] = p.decay > 0 ? static_cast<float>(std::exp(-1.0 / (p.decay * kRate))) : 1.0f;
        ratio[count] = p.ratio;
        // Seven time constants bring a partial to e^-7. A held partial counts as practically
        // endless, so any held partial makes the note last dur + release.
        longest = std::max(longest, p.decay > 0 ? p.decay * 7.0 : 1e9);
        ++count;
    }
    if (count == 0) return;
    // Decaying partials stop when they have died away (about -60 dB).
    double length = std::min(dur + env.release, longest);
    size_t n = Samples(length);
    Grow(out, at + n);
    // Rounds the count up to a multiple of four for the grouped sum below: 10 partials give 12
    // lanes. The extra lanes stay zero from their initialisation, so they add nothing.
    const size_t lanes = (count + 3) & ~size_t{3};
    constexpr size_t kBlock = 32;
    // Linear attack. Swell starts the note at 1 − swell and rises to 1 at dur (0.25 starts at
    // 0.75). After dur a linear release runs to zero. With no release the note is silent after
    // dur.
    auto envAt = [&](double t) {
        double e = env.attack > 0 ? std::min(1.0, t / env.attack) : 1.0;
        if (env.swell > 0)
            e *= 1.0 - env.swell + env.swell * std::min(1.0, t / std::max(dur, 0.01));
        if (t > dur) e *= env.release > 0 ? std::max(0.0, 1.0 - (t - dur) / env.release) : 0.0;
        return e;
    };
    double lastF = -1;
    for (size_t b = 0; b < n; b += kBlock) {
        size_t m = std::min(kBlock, n - b);
        double t0 = static_cast<double>(b) / kRate;
        double t1 = static_cast<double>(b + m) / kRate;
        double f = f0 * std::pow(2.0, contour.Offset(t0, dur) / 12.0);
        // The sine and cosine of each partial's step are recomputed only when the block's
        // frequency has changed, so a note with a steady pitch computes them once.
        if (std::fabs(f - lastF) > 1e-7 * f) {
            for (size_t k = 0; k < count; ++k) {
                double w = 2 * kPi * f * ratio[k] / kRate;
                c[k] = static_cast<float>(std::cos(w));
                sn[k] = static_cast<float>(std::sin(w));
            }
            lastF = f;
        }
        // Keep every pair on the unit circle despite rounding.
        for (size_t k = 0; k < count; ++k) {
            // First-order estimate of 1/|(x, y)|, accurate when the length is close to 1. Applied
            // once per block, it keeps each pair's length from drifting through many rotations.
            float g = 1.5f - 0.5f * (x[k] * x[k] + y[k] * y[k]);
            x[k] *= g;
            y[k] *= g;
        }
        float e0 = static_cast<float>(envAt(t0)) * amp;
        float e1 = static_cast<float>(envAt(t1)) * amp;
        // The envelope is interpolated linearly across the block from its value at the block start
        // to its value at the block end, so it has no steps at block edges.
        float de = (e1 - e0) / static_cast<float>(m);
        float* dst = out.data() + at + b;
        for (size_t i = 0; i < m; ++i) {
            for (size_t k = 0; k < lanes; ++k) {
                float nx = x[k] * c[k] - y[k] * sn[k];
                float ny = x[k] * sn[k] + y[k] * c[k];
                x[k] = nx;
                y[k] = ny;
                v[k] = ny * a[k];
                a[k] *= mul[k];
            }
            // Four separate sums keep the lane additions independent of each other within each
            // group of four.
            float s0 = 0, s1 = 0, s2 = 0, s3 = 0;
            for (size_t k = 0; k < lanes; k += 4) {
                s0 += v[k];
                s1 += v[k + 1];
                s2 += v[k + 2];
                s3 += v[k + 3];
            }
            dst[i] += (s0 + s1 + s2 + s3) * (e0 + de * static_cast<float>(i));
        }
    }
}

// Builds 10 or 12 partials of a string, synthesises them at half of amp, then adds a short noise
// burst for the attack. The burst draws from rng.
void PlayPluck(Buffer& out, size_t at, Pluck kind, double midi, double dur, float amp,
               const Contour& contour, Rng& rng) {
    // Plucked near the bridge: partial k gets sin(pi k p) / k; higher partials die sooner and are
    // slightly sharp, as on a stiff string.
    double pos = 0.13, tau = 1.8, stiff = 0.00012, brightness = 0.9, noise = 0.05, release = 0.25;
    int count = 10;
    switch (kind) {
        case Pluck::kGuqin:
            // The guqin rings shorter as the pitch rises: MIDI 60 gives tau = 2.2 − 0.24 = 1.96 s.
            tau = 2.2 - 0.02 * (midi - 48);
            break;
        case Pluck::kZheng:
            pos = 0.2, tau = 1.2, stiff = 0.0003, brightness = 1.0, noise = 0.08, count = 12;
            release = 0.35;
            break;
        case Pluck::kPipa:
            pos = 0.23, tau = 0.55, stiff = 0.0004, brightness = 1.1, noise = 0.12, count = 12;
            release = 0.12;
            break;
    }
    tau = std::max(tau, 0.4);
    std::vector<Partial> ps;
    for (int k = 1; k <= count; ++k) {
        // Partials with a node at the pluck position vanish. For the zheng (pos 0.2), k = 5 gives
        // sin(π) = 0, and AddPartials then skips that partial. Brightness flattens the 1/k
        // fall-off.
        double a = std::fabs(std::sin(kPi * k * pos)) / std::pow(k, 1.15 - 0.25 * brightness);
        // Stiffness stretches the upper partials: for the zheng, k = 12 gives 12·sqrt(1 +
        // 0.0003·144) ≈ 12.26.
        double ratio = k * std::sqrt(1 + stiff * k * k);
        // The fundamental decays with tau, and each higher partial faster: k = 3 gets tau / 1.9.
        double decay = tau / (1 + 0.45 * (k - 1));
        ps.push_back({static_cast<float>(ratio), static_cast<float>(a), static_cast<float>(decay)});
    }
    Envelope env;
    env.attack = 0.002;
    env.release = release;
    AddPartials(out, at, dur, midi, amp * 0.5f, ps, contour, env);

    // The finger or plectrum on the string.
    size_t n = Samples(0.03);
    Grow(out, at + n);
    // Noise band-passed at six times the fundamental, capped at 4 kHz, with a 6 ms decay over 30
    // ms.
    Biquad bp = Biquad::BandPass(std::min(MidiToHz(midi) * 6, 4000.0), 1.2);
    for (size_t i = 0; i < n; ++i) {
        float e = static_cast<float>(std::exp(-static_cast<double>(i) / (0.006 * kRate)));
        out[at + i] += bp.Process(rng.Noise()) * e * amp * static_cast<float>(noise);
    }
}

// Builds held partials (decay 0) for the chosen instrument plus envelope and breath settings,
// synthesises them at 0.45 of amp, then adds breath noise over the whole note and its release.
void PlayWind(Buffer& out, size_t at, Wind kind, double midi, double dur, float amp,
              const Contour& contour, Rng& rng) {
    std::vector<Partial> ps;
    Envelope env;
    double breath = 0.05;
    double f0 = MidiToHz(midi);
    switch (kind) {
        case Wind::kDizi: {
            // The reed membrane over a hole gives the bamboo flute its bright buzz (upper
            // partials).
            const float h[] = {1, 0.42f, 0.3f, 0.12f, 0.08f, 0.05f, 0.04f, 0.03f, 0.025f, 0.02f};
            for (int k = 0; k < 10; ++k) ps.push_back({static_cast<float>(k + 1), h[k], 0});
            env.attack = 0.035, env.release = 0.08, env.swell = 0.15;
            breath = 0.06;
            break;
        }
        case Wind::kXiao: {
            const float h[] = {1, 0.18f, 0.08f, 0.03f};
            for (int k = 0; k < 4; ++k) ps.push_back({static_cast<float>(k + 1), h[k], 0});
            env.attack = 0.09, env.release = 0.22, env.swell = 0.25;
            breath = 0.11;
            break;
        }
        case Wind::kSuona: {
            // A loud double reed: many partials with a nasal hump near 1.5 kHz.
            for (int k = 1; k <= 16; ++k) {
                double fk = f0 * k;
                // Gaussian boost centred at 1500 Hz: with f0 = 440, partial 3 (1320 Hz) gets 1 +
                // 2.2·e^-0.066 ≈ 3.06 before the 1/k^0.75 fall-off.
                double hump = 1 + 2.2 * std::exp(-std::pow((fk - 1500) / 700, 2));
                ps.push_back({static_cast<float>(k),
                              static_cast<float>(hump / std::pow(k, 0.75) * 0.55), 0});
            }
            env.attack = 0.02, env.release = 0.06, env.swell = 0.1;
            breath = 0.02;
            break;
        }
        case Wind::kSheng: {
            const float h[] = {1, 0.55f, 0.45f, 0.3f, 0.22f, 0.14f, 0.09f, 0.05f};
            for (int k = 0; k < 8; ++k) ps.push_back({static_cast<float>(k + 1), h[k], 0});
            env.attack = 0.3, env.release = 0.45, env.swell = 0.2;
            breath = 0.015;
            break;
        }
        case Wind::kErhu: {
            // A bowed string over a snake-skin body: saw-like partials with two body resonances.
            for (int k = 1; k <= 12; ++k) {
                double fk = f0 * k;
                // The same shaping with two boosts, at 850 Hz and 2600 Hz, over a 1/k saw
                // spectrum.
                double body = 1 + 1.5 * std::exp(-std::pow((fk - 850) / 350, 2)) +
                              0.8 * std::exp(-std::pow((fk - 2600) / 600, 2));
                ps.push_back({static_cast<float>(k), static_cast<float>(body / k * 0.8), 0});
            }
            env.attack = 0.07, env.release = 0.12, env.swell = 0.25;
            breath = 0.025;
            break;
        }
    }
    AddPartials(out, at, dur, midi, amp * 0.45f, ps, contour, env);

    // Breath (or bow) noise around the fundamental, strongest at the start of the note.
    size_t n = Samples(dur + env.release);
    Grow(out, at + n);
    // A narrow band at twice the fundamental (up to 5 kHz), plus a wide band at five times it (up
    // to 6 kHz) mixed in at 0.4.
    Biquad tone = Biquad::BandPass(std::min(f0 * 2, 5000.0), 3.0);
    Biquad air = Biquad::BandPass(std::min(f0 * 5, 6000.0), 0.8);
    const float chiffMul = static_cast<float>(std::exp(-1.0 / (0.05 * kRate)));
    // The chiff adds 2.5 to the noise gain at the start (3.5× in total) and decays with a 50 ms
    // time constant towards plain breath.
    float chiffLeft = 2.5f;
    for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        // Attack of at least 10 ms, then a linear fade over the release after dur, matching the
        // partials' envelope.
        double e = std::min(1.0, t / std::max(env.attack, 0.01));
        if (t > dur) e *= std::max(0.0, 1 - (t - dur) / env.release);
        double chiff = 1 + chiffLeft;
        chiffLeft *= chiffMul;
        float x = rng.Noise();
        float v = tone.Process(x) + 0.4f * air.Process(x);
        out[at + i] += v * static_cast<float>(e * chiff * breath) * amp;
    }
}

// Partial decays scale with decay, and the note lasts 2·decay plus a release of 2·decay. With the
// default 2.5, 10 s is rendered, shorter than the 17.5 s the slowest partial would need.
void PlayBell(Buffer& out, size_t at, double midi, float amp, double decay) {
    // Two-tone bronze bell: a hum below, the strike tone, a minor third, fifth and upper partials
    // that die quickly.
    static const Partial kBell[] = {
        {0.5f, 0.35f, 1.0f},  {1.0f, 1.0f, 0.6f},    {1.19f, 0.5f, 0.45f}, {1.5f, 0.3f, 0.35f},
        {2.0f, 0.35f, 0.25f}, {2.52f, 0.25f, 0.15f}, {3.33f, 0.2f, 0.08f}, {4.2f, 0.15f, 0.05f}};
    std::vector<Partial> ps;
    for (const Partial& p : kBell)
        ps.push_back({p.ratio, p.amp, static_cast<float>(p.decay * decay)});
    Envelope env;
    env.attack = 0.001;
    env.release = decay * 2;
    AddPartials(out, at, decay * 2, midi, amp * 0.35f, ps, Contour{}, env);
}

// Sweeps the centre exponentially from fromHz to toHz over dur. fromHz must be non-zero and of the
// same sign as toHz for the power to be defined. The level rises linearly over attack seconds and
// falls as (1 − t)^1.5 to zero at the end.
void AddSweptNoise(Buffer& out, size_t at, double dur, double fromHz, double toHz, double q,
                   float amp, double attack, Rng& rng) {
    size_t n = Samples(dur);
    Grow(out, at + n);
    Svf svf;
    for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / static_cast<double>(n);
        // Halfway through, the centre is the geometric mean: 200 → 3200 Hz is at 800 Hz. Svf::Set
        // caps the centre near kRate / 6.5.
        double hz = fromHz * std::pow(toHz / fromHz, t);
        svf.Set(hz, q);
        svf.Process(rng.Noise());
        double e = std::min(1.0, t * dur / std::max(attack, 0.001)) * std::pow(1 - t, 1.5);
        out[at + i] += svf.band * static_cast<float>(e) * amp;
    }
}

// Each kind renders a fixed length from the start offset. The noise parts draw from rng on every
// sample.
void PlayDrum(Buffer& out, size_t at, Drum kind, float amp, Rng& rng) {
    switch (kind) {
        case Drum::kBigDrum:
        case Drum::kDrum: {
            bool big = kind == Drum::kBigDrum;
            double low = big ? 52 : 115, high = big ? 95 : 190, len = big ? 1.1 : 0.5;
            double tau = big ? 0.32 : 0.14;
            size_t n = Samples(len);
            Grow(out, at + n);
            uint32_t phase = 0, phase2 = 0;
            Biquad skin = Biquad::BandPass(big ? 600 : 1100, 1.0);
            Biquad thump = Biquad::LowPass(big ? 300 : 600, 0.7);
            for (size_t i = 0; i < n; ++i) {
                double t = static_cast<double>(i) / kRate;
                // The pitch drops from high to low with a 40 ms time constant. The big drum is at
                // 95 Hz at the strike and about 67.8 Hz at 40 ms, approaching 52 Hz.
                double f = low + (high - low) * std::exp(-t / 0.04);
                // The phase accumulators wrap at 2^32, which is one full turn for Sine.
                phase += PhaseStep(f);
                phase2 += PhaseStep(f * 1.58);
                double body =
                    (Sine(phase) + 0.3 * Sine(phase2) * std::exp(-t / 0.06)) * std::exp(-t / tau);
                float x = rng.Noise();
                // Strike noise: a skin band that decays in 12 ms and a low thump that decays in 50
                // ms.
                double hit = skin.Process(x) * std::exp(-t / 0.012) * 0.6 +
                             thump.Process(x) * std::exp(-t / 0.05) * 0.5;
                out[at + i] += static_cast<float>((body + hit) * amp * 0.8);
            }
            break;
        }
        case Drum::kWoodBlock: {
            size_t n = Samples(0.12);
            Grow(out, at + n);
            uint32_t p1 = 0, p2 = 0;
            for (size_t i = 0; i < n; ++i) {
                double t = static_cast<double>(i) / kRate;
                p1 += PhaseStep(1520);
                p2 += PhaseStep(2380);
                // Two fixed tones decaying in 18 ms, plus a 2 ms noise click, in a 120 ms buffer.
                double v = (Sine(p1) + 0.5 * Sine(p2)) * std::exp(-t / 0.018) +
                           rng.Noise() * std::exp(-t / 0.002) * 0.3;
                out[at + i] += static_cast<float>(v * amp * 0.5);
            }
            break;
        }
        case Drum::kSmallGong:
        case Drum::kBigGong: {
            // The small opera gong rises in pitch after the strike; the big gong sinks and blooms.
            bool big = kind == Drum::kBigGong;
            double f0 = big ? 96 : 640, len = big ? 4.5 : 1.4, glide = big ? -0.04 : 0.18;
            static const double kRatios[] = {1, 1.47, 2.09, 2.56, 3.21, 4.13, 5.3};
            static const double kAmps[] = {1, 0.7, 0.55, 0.45, 0.35, 0.25, 0.18};
            size_t n = Samples(len);
            Grow(out, at + n);
            uint32_t ph[7] = {};
            OnePole lp;
            lp.LowPass(big ? 1200 : 5000);
            for (size_t i = 0; i < n; ++i) {
                double t = static_cast<double>(i) / kRate;
                // bend moves towards 1 + glide with a 250 ms time constant: the small gong ends
                // about 18 % sharp and the big one 4 % flat.
                double bend = 1 + glide * (1 - std::exp(-t / 0.25));
                double v = 0;
                for (int k = 0; k < 7; ++k) {
                    // Higher partials decay faster: partial 6 of the big gong uses 1.6 / 3.1 ≈
                    // 0.52 s.
                    double decay = (big ? 1.6 : 0.5) / (1 + 0.35 * k);
                    // Upper partials of a big gong swell a moment after the strike.
                    double bloom = big ? (1 - std::exp(-t / (0.05 + 0.08 * k))) : 1.0;
                    ph[k] += PhaseStep(f0 * kRatios[k] * bend);
                    v += Sine(ph[k]) * kAmps[k] * std::exp(-t / decay) * bloom;
                }
                // The strike itself: noise through a one-pole low-pass, decaying in 30 ms.
                v += lp.Process(rng.Noise()) * std::exp(-t / 0.03) * 0.8;
                out[at + i] += static_cast<float>(v * amp * 0.3);
            }
            break;
        }
        case Drum::kCymbal: {
            size_t n = Samples(1.3);
            Grow(out, at + n);
            Biquad hp = Biquad::HighPass(2800, 0.7);
            Biquad ring = Biquad::BandPass(5200, 4);
            uint32_t p1 = 0, p2 = 0;
            for (size_t i = 0; i < n; ++i) {
                double t = static_cast<double>(i) / kRate;
                float x = rng.Noise();
                p1 += PhaseStep(3710);
                p2 += PhaseStep(5430);
                // Product of two fixed tones, which gives their sum and difference frequencies for
                // a metallic ring.
                double metal = (Sine(p1) * Sine(p2)) * 0.3;
                double v = (hp.Process(x) + ring.Process(x) * 0.8 + metal) * std::exp(-t / 0.35);
                out[at + i] += static_cast<float>(v * amp * 0.45);
            }
            break;
        }
    }
}

}  // namespace velmora::synth

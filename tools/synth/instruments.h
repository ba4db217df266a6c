// Instrument voices for the music and the sounds, all made by adding sine partials (plucked and
// blown strings and pipes) or by frequency modulation (bells, gongs), plus filtered noise for
// breath and drums.
#pragma once

#include <vector>

#include "dsp.h"

namespace velmora::synth {

// How a note's pitch moves, in semitones around its written pitch.
struct Contour {
    double startOffset = 0;  // slides from here to the written pitch over startTime
    double startTime = 0;
    double endOffset = 0;  // slides from the written pitch to here over the last endTime
    double endTime = 0;
    double vibDepth = 0;
    double vibRate = 5.0;
    double vibDelay = 0.25;
    double Offset(double t, double dur) const;
};

struct Partial {
    float ratio;  // to the fundamental
    float amp;
    float decay;  // time constant in seconds; 0 = held
};

struct Envelope {
    double attack = 0.005;
    double release = 0.1;  // after the note's length
    double swell = 0;      // rise over the held part (winds breathe into a note)
};

// Adds the partials for dur seconds and then their release, at `at` samples into out.
void AddPartials(Buffer& out, size_t at, double dur, double midi, float amp,
                 const std::vector<Partial>& partials, const Contour& contour, const Envelope& env);

enum class Pluck { kGuqin, kZheng, kPipa };
enum class Wind { kDizi, kXiao, kSuona, kSheng, kErhu };
enum class Drum { kBigDrum, kDrum, kWoodBlock, kSmallGong, kBigGong, kCymbal };

void PlayPluck(Buffer& out, size_t at, Pluck kind, double midi, double dur, float amp,
               const Contour& contour, Rng& rng);
void PlayWind(Buffer& out, size_t at, Wind kind, double midi, double dur, float amp,
              const Contour& contour, Rng& rng);
void PlayDrum(Buffer& out, size_t at, Drum kind, float amp, Rng& rng);
// A bronze chime bell struck once.
void PlayBell(Buffer& out, size_t at, double midi, float amp, double decay = 2.5);

// Filtered noise whose band sweeps from lowHz to highHz and back, for whooshes and wind.
void AddSweptNoise(Buffer& out, size_t at, double dur, double fromHz, double toHz, double q,
                   float amp, double attack, Rng& rng);

}  // namespace velmora::synth

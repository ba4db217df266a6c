/*
 * Generates the music tracks from per-track plans. ComposeTrack seeds a Composer from the track
 * index. Compose builds four pentatonic phrases (question and answer for themes A and B) from
 * rhythm cells and a weighted step walk. It then plays an intro, the sections and a coda: melody
 * and accompaniment go through the instrument voices into mix_, drum strokes into drums_. The two
 * buffers get separate reverbs and are summed, scaled to the plan's loudness, soft-limited and
 * faded. Every random choice draws from the single rng_, so the order of calls fixes the whole
 * track.
 */
#include "music.h"

#include <algorithm>
#include <array>
#include <vector>

#include "instruments.h"

namespace velmora::synth {

namespace {

// The five notes: gong, shang, jue, zhi, yu, in semitones above gong.
constexpr int kPenta[5] = {0, 2, 4, 7, 9};

// Division that rounds towards negative infinity for positive b: FloorDiv(-1, 5) = -1 and
// FloorDiv(-6, 5) = -2, where plain / would give 0 and -1.
int FloorDiv(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// Pitch of a scale step counted from gong (5 steps an octave).
double PitchOf(int gong, int step) {
    // Steps may be negative or above 4. Step -1 is octave -1, index 4: gong − 12 + 9 = gong − 3.
    // Step 7 is gong + 12 + 4.
    int octave = FloorDiv(step, 5);
    return gong + 12 * octave + kPenta[step - 5 * octave];
}

// Jue (the third step) carries no open fifth, so no chord is built on it.
bool CanCarryChord(int step) {
    // The double modulo maps negative steps into 0..4 first: step -3 gives 2 and is refused.
    return ((step % 5) + 5) % 5 != 2;
}

enum class Mood { kStately, kFlowing, kDriving, kGentle };
enum class Voice { kGuqin, kDizi, kXiao, kErhu, kSuona, kPipa, kZheng };

// lead[0] and lead[1] alternate over the A sections by variant parity, lead[2] plays every B
// section, and lead[0] also holds the closing note. ostinato plays the broken chords or driving
// bass. loudness is the target RMS of the finished track.
struct Plan {
    const char* title;
    Mood mood;
    int gong;  // MIDI pitch of gong
    int home;  // the mode: step on which the music rests (0 gong, 1 shang, 3 zhi, 4 yu)
    double bpm;
    Voice lead[3];  // melody of sections A, the repeat of A, and B
    Voice ostinato;
    bool bells, pad, drums, woodblock;
    float loudness;
};

// Track n plays the file n (the game's track n + 1). The main menu uses track 2, the strategic map
// tracks 3 to 6, battles 7 to 9 and the staff screen track 10.
const Plan kPlans[kTrackCount] = {
    {"Prelude: the Han in dusk",
     Mood::kStately,
     62,
     0,
     60,
     {Voice::kGuqin, Voice::kXiao, Voice::kGuqin},
     Voice::kGuqin,
     true,
     true,
     false,
     false,
     0.10f},
    {"Audience hall",
     Mood::kStately,
     65,
     0,
     66,
     {Voice::kDizi, Voice::kGuqin, Voice::kXiao},
     Voice::kGuqin,
     true,
     true,
     true,
     false,
     0.11f},
    {"River roads",
     Mood::kFlowing,
     60,
     3,
     92,
     {Voice::kDizi, Voice::kErhu, Voice::kDizi},
     Voice::kZheng,
     false,
     false,
     false,
     false,
     0.11f},
    {"Mulberry fields",
     Mood::kFlowing,
     63,
     1,
     84,
     {Voice::kErhu, Voice::kDizi, Voice::kErhu},
     Voice::kPipa,
     false,
     true,
     false,
     false,
     0.11f},
    {"Mountain passes",
     Mood::kFlowing,
     60,
     4,
     76,
     {Voice::kXiao, Voice::kGuqin, Voice::kXiao},
     Voice::kGuqin,
     false,
     true,
     false,
     false,
     0.10f},
    {"Market day",
     Mood::kFlowing,
     62,
     0,
     104,
     {Voice::kDizi, Voice::kPipa, Voice::kDizi},
     Voice::kZheng,
     false,
     false,
     false,
     true,
     0.11f},
    {"Drums at the pass",
     Mood::kDriving,
     65,
     4,
     132,
     {Voice::kSuona, Voice::kDizi, Voice::kSuona},
     Voice::kPipa,
     false,
     false,
     true,
     false,
     0.13f},
    {"Iron cavalry",
     Mood::kDriving,
     58,
     1,
     120,
     {Voice::kErhu, Voice::kDizi, Voice::kErhu},
     Voice::kZheng,
     false,
     false,
     true,
     false,
     0.13f},
    {"Fire on the river",
     Mood::kDriving,
     60,
     3,
     144,
     {Voice::kSuona, Voice::kErhu, Voice::kDizi},
     Voice::kPipa,
     false,
     false,
     true,
     false,
     0.13f},
    {"Moon over the camp",
     Mood::kGentle,
     63,
     0,
     58,
     {Voice::kGuqin, Voice::kXiao, Voice::kGuqin},
     Voice::kGuqin,
     false,
     true,
     false,
     false,
     0.09f},
};

// beat counts from 0 to 16 across four bars of four beats. step is in scale steps from gong, as
// PitchOf takes it.
struct Note {
    double beat;  // from the start of the phrase
    double len;   // beats
    int step;
};
using Phrase = std::vector<Note>;

// Each cell lasts exactly four beats, one bar. The cadence sets end every cell on a note of at
// least two beats, so the last bar of a phrase closes on a long note.
const std::vector<std::vector<double>>& Cells(Mood mood, bool cadence) {
    static const std::vector<std::vector<double>> kSlow = {
        {4}, {2, 2}, {3, 1}, {2, 1, 1}, {1, 1, 2}, {1.5, 0.5, 2}, {3, 0.5, 0.5}};
    static const std::vector<std::vector<double>> kSlowEnd = {
        {4}, {2, 2}, {1, 1, 2}, {1.5, 0.5, 2}};
    static const std::vector<std::vector<double>> kFlow = {
        {1, 1, 1, 1},           {2, 1, 1},        {1, 1, 2},
        {1.5, 0.5, 1, 1},       {0.5, 0.5, 1, 2}, {1, 0.5, 0.5, 2},
        {0.5, 0.5, 0.5, 0.5, 2}};
    static const std::vector<std::vector<double>> kFlowEnd = {
        {2, 2}, {1, 1, 2}, {0.5, 0.5, 1, 2}, {4}};
    static const std::vector<std::vector<double>> kDrive = {
        {1, 1, 1, 1},       {0.5, 0.5, 1, 0.5, 0.5, 1}, {1.5, 0.5, 1, 1},
        {0.75, 0.25, 1, 2}, {0.5, 0.5, 0.5, 0.5, 1, 1}, {1, 0.5, 0.5, 2}};
    static const std::vector<std::vector<double>> kDriveEnd = {{1, 1, 2}, {0.5, 0.5, 1, 2}, {2, 2}};
    switch (mood) {
        case Mood::kStately:
        case Mood::kGentle:
            return cadence ? kSlowEnd : kSlow;
        case Mood::kFlowing:
            return cadence ? kFlowEnd : kFlow;
        case Mood::kDriving:
            return cadence ? kDriveEnd : kDrive;
    }
    return kSlow;
}

// Steps for the given rhythm: a walk that mostly moves by one step, follows an arch from the
// start up to the peak and down to the end, and lands on the end by a step.
void FillSteps(Rng& rng, std::vector<Note>& notes, size_t from, int start, int peak, int end) {
    // Preference by step size: 0, 1, 2 and 3 steps get 0.2, 1.0, 0.55 and 0.2.
    static const double kStepWeight[4] = {0.2, 1.0, 0.55, 0.2};
    size_t count = notes.size() - from;
    int cur = from == 0 ? start : notes[from - 1].step;
    int repeats = 0;
    for (size_t i = 0; i < count; ++i) {
        // Example: 8 notes, i = 3 gives progress 3/7 ≈ 0.43, so the target lies 0.43/0.6 ≈ 71 % of
        // the way from start to peak.
        double progress = count > 1 ? static_cast<double>(i) / static_cast<double>(count - 1) : 1;
        double target = progress < 0.6 ? start + (peak - start) * progress / 0.6
                                       : peak + (end - peak) * (progress - 0.6) / 0.4;
        int step;
        if (i == count - 1) {
            step = end;
        } else if (i == count - 2) {
            // The second-to-last note is next to the end step, above it 65 % of the time, so the
            // phrase lands by a step.
            step = end + (rng.Chance(0.65) ? 1 : -1);
        } else if (i == 0 && from == 0) {
            step = start;
        } else {
            double weights[7];
            double total = 0;
            for (int d = -3; d <= 3; ++d) {
                double w = kStepWeight[std::abs(d)] * std::exp(-std::fabs(cur + d - target) * 0.8);
                // repeats counts how many times the step has repeated in a row. Once one repeat
                // has happened, staying is forbidden, so the walk never holds one step for three
                // notes.
                if (d == 0 && repeats > 0) w = 0;
                weights[d + 3] = w;
                total += w;
            }
            // Walks the cumulative weights until r is used up. If rounding leaves r positive after
            // six subtractions, the loop ends with d = 3.
            double r = rng.Uniform() * total;
            int d = -3;
            for (; d < 3; ++d) {
                r -= weights[d + 3];
                if (r <= 0) break;
            }
            step = cur + d;
        }
        repeats = step == cur ? repeats + 1 : 0;
        notes[from + i].step = step;
        cur = step;
    }
}

// A four-bar phrase. With `echo`, its first two bars are taken over (moved by `shift` steps),
// so that an answer begins like its question.
Phrase MakePhrase(Rng& rng, Mood mood, int start, int peak, int end, const Phrase* echo,
                  int shift) {
    // With echo, notes before beat 8 are copied with shifted steps and only bars 2 and 3 are new.
    // Their step walk then continues from the last copied note.
    Phrase p;
    int firstNew = 0;
    if (echo) {
        for (const Note& n : *echo) {
            if (n.beat < 8) p.push_back({n.beat, n.len, n.step + shift});
        }
        firstNew = 2;
    }
    // One motif rhythm per phrase. Bars 0 and 1 always use it.
    const auto& motif = Cells(
        mood, false)[static_cast<size_t>(rng.Int(static_cast<int>(Cells(mood, false).size())))];
    size_t from = p.size();
    for (int bar = firstNew; bar < 4; ++bar) {
        // bar 3 draws from the cadence cells. Bar 2 uses the motif with 40 % chance, otherwise a
        // random cell; that chance is drawn only on bar 2.
        const auto& cells = Cells(mood, bar == 3);
        // The second bar repeats the first bar's rhythm, which holds the phrase together.
        const auto& cell =
            (bar == 1 || (bar == 2 && rng.Chance(0.4)))
                ? motif
                : (bar == 0 ? motif
                            : cells[static_cast<size_t>(rng.Int(static_cast<int>(cells.size())))]);
        double beat = bar * 4;
        for (double len : cell) {
            p.push_back({beat, len, 0});
            beat += len;
        }
    }
    int from0 = echo ? p[from - 1].step : start;
    // The start argument matters only when nothing was echoed. Otherwise FillSteps continues from
    // the note before from.
    FillSteps(rng, p, from, from == 0 ? start : from0, peak, end);
    return p;
}

// Elaborates a phrase for its repeat: some long notes are split with a neighbour.
Phrase Vary(Rng& rng, const Phrase& src, double chance) {
    Phrase p;
    for (size_t i = 0; i < src.size(); ++i) {
        const Note& n = src[i];
        bool last = i + 1 == src.size();
        // The split keeps the total length. A note at beat 4 of two beats on step 3 becomes (4, 1,
        // 3), (5, 0.5, 2 or 4) and (5.5, 0.5, 3). The final note is never split, so phrases still
        // end on their goal.
        if (!last && n.len >= 2 && rng.Chance(chance)) {
            int neighbour = n.step + (rng.Chance(0.5) ? 1 : -1);
            p.push_back({n.beat, n.len - 1, n.step});
            p.push_back({n.beat + n.len - 1, 0.5, neighbour});
            p.push_back({n.beat + n.len - 0.5, 0.5, n.step});
        } else {
            p.push_back(n);
        }
    }
    return p;
}

// variant selects the lead voice by parity. Above 0 it turns on ornaments and variation, and in A
// from 2 up it adds the doubling voice.
struct Section {
    char kind;  // 'A' or 'B'
    int variant;
};

// Renders a whole track from one Plan. beat_ is seconds per beat (120 bpm gives 0.5 s, a 2 s bar).
// Melody and accompaniment go into mix_ and drums into drums_, so the two can get different
// amounts of reverb.
class Composer {
  public:
    Composer(const Plan& plan, uint64_t seed)
        : plan_(plan), rng_(seed), beat_(60.0 / plan.bpm), bar_(4 * beat_) {}

    Buffer Compose();

  private:
    double Jitter(double amount) { return rng_.Range(-amount, amount); }
    void PlayMelody(const Phrase& phrase, double start, Voice voice, int octave, float amp,
                    bool ornate);
    void PlayNote(Voice voice, double time, double dur, double pitch, double prevPitch, float amp,
                  bool ornate, bool longNote);
    void Accompany(int firstBar, int bars, const std::vector<int>& roots, char kind, bool intro);
    std::vector<int> Progression(int bars, bool endHome);
    // Drum strokes come from a few rendered variants of each drum, mixed in at their loudness.
    void Hit(Drum kind, double time, float amp);

    const Plan& plan_;
    Rng rng_;
    double beat_, bar_;
    Buffer mix_, drums_;
    // Rendered drum variants, indexed by the Drum enumerator value.
    std::vector<Buffer> kit_[6];
};

// The first stroke of each drum renders three variants at unit loudness from rng_ and keeps them.
// Later strokes pick one at random and scale it. Times below zero, from jitter, land on sample 0.
void Composer::Hit(Drum kind, double time, float amp) {
    constexpr int kVariants = 3;
    auto& variants = kit_[static_cast<int>(kind)];
    if (variants.empty()) {
        for (int i = 0; i < kVariants; ++i) {
            Buffer b;
            PlayDrum(b, 0, kind, 1.0f, rng_);
            variants.push_back(std::move(b));
        }
    }
    MixInto(drums_, variants[static_cast<size_t>(rng_.Int(kVariants))],
            Samples(std::max(0.0, time)), amp);
}

std::vector<int> Composer::Progression(int bars, bool endHome) {
    const int home = plan_.home;
    std::vector<int> choices;
    // Candidate roots are filtered by CanCarryChord. With home 4 they are 7, 5, 3, 2 and 8; 7 and
    // 2 fall on jue and are dropped, leaving 5, 3 and 8.
    for (int s : {home + 3, home + 1, home - 1, home - 2, home + 4})
        if (CanCarryChord(s)) choices.push_back(s);
    std::vector<int> roots(static_cast<size_t>(bars), home);
    // Flowing tracks change chord every bar, the others every two bars.
    int per = plan_.mood == Mood::kFlowing ? 1 : 2;
    for (int b = 0; b < bars; b += per) {
        int root = (b % 8 == 0)
                       ? home
                       : choices[static_cast<size_t>(rng_.Int(static_cast<int>(choices.size())))];
        // With two bars per chord, b is always even, so only b % 8 == 2 matches here and bars 2
        // and 3 share that root.
        if (b % 8 == 2 || b % 8 == 3) root = home + 3;  // the question ends on the fifth
        for (int k = 0; k < per && b + k < bars; ++k) roots[static_cast<size_t>(b + k)] = root;
    }
    if (endHome && bars > 0) roots.back() = home;
    return roots;
}

void Composer::PlayNote(Voice voice, double time, double dur, double pitch, double prevPitch,
                        float amp, bool ornate, bool longNote) {
    size_t at = Samples(std::max(0.0, time));
    Contour c;
    switch (voice) {
        case Voice::kGuqin:
        case Voice::kZheng:
        case Voice::kPipa: {
            Pluck kind = voice == Voice::kGuqin
                             ? Pluck::kGuqin
                             : (voice == Voice::kZheng ? Pluck::kZheng : Pluck::kPipa);
            // The slide happens only when rising from the previous note. It starts at most 3
            // semitones below and smooths in over 150 ms.
            if (voice == Voice::kGuqin) {
                // Slides into the note and the slow "yin" vibrato of the left hand.
                if (ornate && prevPitch > 0 && prevPitch < pitch && rng_.Chance(0.35))
                    c.startOffset = std::max(-3.0, prevPitch - pitch), c.startTime = 0.15;
                if (longNote) c.vibDepth = 0.22, c.vibRate = 3.8, c.vibDelay = 0.45;
            }
            // The held pipa note is replaced by plucks 1/14 s apart. The first is at full level,
            // the rest at 45 to 60 %.
            if (voice == Voice::kPipa && longNote && dur > 0.5) {
                // Tremolo of the plucking fingers on a held note.
                for (double t = 0; t < dur; t += 1.0 / 14) {
                    float a = amp * static_cast<float>(t == 0 ? 1.0 : rng_.Range(0.45, 0.6));
                    PlayPluck(mix_, Samples(time + t), kind, pitch, 1.0 / 14, a, c, rng_);
                }
                return;
            }
            PlayPluck(mix_, at, kind, pitch, dur, amp, c, rng_);
            return;
        }
        case Voice::kDizi:
        case Voice::kXiao:
        case Voice::kSuona:
        case Voice::kErhu: {
            Wind kind = voice == Voice::kDizi    ? Wind::kDizi
                        : voice == Voice::kXiao  ? Wind::kXiao
                        : voice == Voice::kSuona ? Wind::kSuona
                                                 : Wind::kErhu;
            // The random draw happens only when the other conditions hold, so the voice and
            // duration decide whether rng_ advances here.
            bool grace = (voice == Voice::kDizi || voice == Voice::kSuona) && ornate && dur > 0.3 &&
                         rng_.Chance(0.3);
            if (grace) {
                // A quick upper neighbour before the note.
                double g = 0.07;
                PlayWind(mix_, Samples(std::max(0.0, time - g)), kind,
                         pitch + (rng_.Chance(0.5) ? 2 : 3), g, amp * 0.8f, Contour{}, rng_);
            }
            // The erhu may slide from a previous pitch within 5 semitones. Otherwise every voice
            // but the xiao scoops up from half a semitone flat over 40 ms.
            if (voice == Voice::kErhu && prevPitch > 0 && std::fabs(prevPitch - pitch) <= 5 &&
                rng_.Chance(0.5))
                c.startOffset = prevPitch - pitch, c.startTime = 0.09;
            else if (voice != Voice::kXiao)
                c.startOffset = -0.5, c.startTime = 0.04;
            if (dur > 0.45) {
                c.vibDepth = voice == Voice::kErhu ? 0.28 : (voice == Voice::kXiao ? 0.12 : 0.17);
                c.vibRate = voice == Voice::kSuona ? 6.5 : 5.5;
                c.vibDelay = std::min(0.3, dur * 0.4);
            }
            // Notes are released slightly before their written length, the suona more so, leaving
            // a small gap before the next note.
            double held = voice == Voice::kSuona ? dur * 0.88 : dur * 0.96;
            PlayWind(mix_, at, kind, pitch, held, amp, c, rng_);
            return;
        }
    }
}

void Composer::PlayMelody(const Phrase& phrase, double start, Voice voice, int octave, float amp,
                          bool ornate) {
    double prev = 0;
    for (const Note& n : phrase) {
        double pitch = PitchOf(plan_.gong, n.step) + 12 * octave;
        // Onsets vary by up to ±8 ms and levels between 85 and 100 %. Notes on beats 0 and 8,
        // which open each half of the phrase, are accented by 10 %.
        double t = start + n.beat * beat_ + Jitter(0.008);
        float a = amp * static_cast<float>(rng_.Range(0.85, 1.0));
        if (n.beat == 0 || n.beat == 8) a *= 1.1f;
        PlayNote(voice, t, n.len * beat_, pitch, prev, a, ornate, n.len >= 2);
        prev = pitch;
    }
}

// Octave added to the melody: dizi one up, guqin one down.
int OctaveFor(Voice v) {
    switch (v) {
        case Voice::kDizi:
            return 1;
        case Voice::kSuona:
            return 0;
        case Voice::kGuqin:
            return -1;
        default:
            return 0;
    }
}

// Base level of each voice for melodies and ostinatos.
float LevelFor(Voice v) {
    switch (v) {
        case Voice::kSuona:
            return 0.5f;
        case Voice::kGuqin:
            return 0.9f;
        case Voice::kPipa:
            return 0.8f;
        case Voice::kZheng:
            return 0.8f;
        default:
            return 0.7f;
    }
}

// Renders bars firstBar .. firstBar + bars − 1 with roots[b] as each bar's chord step. kind is
// 'A', 'B', 'I' for the intro or 'C' for the coda, and intro thins out the drums and bass.
void Composer::Accompany(int firstBar, int bars, const std::vector<int>& roots, char kind,
                         bool intro) {
    const Mood mood = plan_.mood;
    for (int b = 0; b < bars; ++b) {
        double t0 = (firstBar + b) * bar_;
        int root = roots[static_cast<size_t>(b)];
        // Bass register: the root between MIDI 38 and 50.
        double bass = PitchOf(plan_.gong, root);
        while (bass > 50) bass -= 12;
        while (bass < 38) bass += 12;

        // Stately tracks get a guqin bass every bar and a fifth on beat 3 half the time. Gentle
        // tracks get one bass note every second bar, held two bars.
        if (mood == Mood::kStately || mood == Mood::kGentle) {
            if (mood == Mood::kStately || b % 2 == 0)
                PlayNote(Voice::kGuqin, t0 + Jitter(0.01), bar_ * (mood == Mood::kGentle ? 2 : 1),
                         bass, 0, 0.55f, false, false);
            if (mood == Mood::kStately && rng_.Chance(0.5))
                PlayNote(Voice::kGuqin, t0 + 2 * beat_ + Jitter(0.01), 2 * beat_, bass + 7, 0, 0.4f,
                         false, false);
        }
        // Sheng root, fifth and octave an octave above the bass, started every second bar and held
        // two bars. Flowing tracks use the pad only in B.
        if (plan_.pad && (b % 2 == 0) && (mood != Mood::kFlowing || kind == 'B')) {
            double pad = bass + 12;
            float a = mood == Mood::kGentle ? 0.09f : 0.12f;
            for (double p : {pad, pad + 7, pad + 12})
                PlayWind(mix_, Samples(t0), Wind::kSheng, p, 2 * bar_ + 0.2, a, Contour{}, rng_);
        }
        // Every fourth bar: the home pitch an octave up, then its fifth one beat later.
        if (plan_.bells && b % 4 == 0) {
            double bell = PitchOf(plan_.gong, plan_.home) + 12;
            PlayBell(mix_, Samples(t0), bell, 0.5f, 2.2);
            PlayBell(mix_, Samples(t0 + beat_), bell + 7, 0.35f, 2.0);
        }
        if (mood == Mood::kFlowing) {
            // Broken chords in eighths across the scale from the root.
            static const int kPatterns[3][8] = {
                {0, 1, 2, 3, 4, 3, 2, 1}, {0, 2, 3, 5, 3, 2, 1, 2}, {0, 3, 2, 4, 3, 5, 4, 2}};
            // The pattern changes every two bars and is offset by one in B. The base step is then
            // folded by whole octaves (5 steps) into MIDI 48..57.
            const int* pat = kPatterns[(b / 2 + (kind == 'B' ? 1 : 0)) % 3];
            int base = root;
            while (PitchOf(plan_.gong, base) > 57) base -= 5;
            while (PitchOf(plan_.gong, base) < 48) base += 5;
            for (int e = 0; e < 8; ++e) {
                float a = (e == 0 || e == 4) ? 0.42f : 0.32f;
                PlayNote(plan_.ostinato, t0 + e * beat_ / 2 + Jitter(0.006), beat_ / 2 * 1.6,
                         PitchOf(plan_.gong, base + pat[e]), 0, a * LevelFor(plan_.ostinato), false,
                         false);
            }
            PlayNote(Voice::kGuqin, t0, bar_, bass, 0, 0.5f, false, false);
            if (plan_.woodblock) {
                Hit(Drum::kWoodBlock, t0 + beat_, 0.35f);
                Hit(Drum::kWoodBlock, t0 + 3 * beat_, 0.35f);
                if (!intro) Hit(Drum::kDrum, t0, 0.35f);
            }
        }
        if (mood == Mood::kDriving) {
            // The bass keeps eighths on the root, its octave and fifth.
            static const int kBass[8] = {0, 0, 12, 0, 7, 0, 12, 7};
            // In the intro the driving bass enters only in its second half.
            if (!intro || b >= bars / 2) {
                for (int e = 0; e < 8; ++e)
                    PlayNote(plan_.ostinato, t0 + e * beat_ / 2 + Jitter(0.004), beat_ / 2 * 0.9,
                             bass + 12 + kBass[e], 0, (e % 2 == 0 ? 0.45f : 0.33f), false, false);
            }
            bool half = kind == 'B';
            for (int e = 0; e < 8; ++e) {
                double t = t0 + e * beat_ / 2 + Jitter(0.003);
                // Big drum on eighths 0, 3 and 6 in A-type bars and on 0 and 4 in B. The small
                // drum fills the other eighths, except in the first intro bar.
                bool big = half ? (e == 0 || e == 4) : (e == 0 || e == 3 || e == 6);
                if (big)
                    Hit(Drum::kBigDrum, t, e == 0 ? 0.9f : 0.7f);
                else if (!intro || b > 0)
                    Hit(Drum::kDrum, t, (e == 2 || e == 6) ? 0.45f : 0.22f);
            }
            if (b % 2 == 0 && !intro) Hit(Drum::kCymbal, t0, 0.5f);
            // Every fourth bar ends with a small gong on the last half beat.
            if (b % 4 == 3) Hit(Drum::kSmallGong, t0 + 3.5 * beat_, 0.35f);
            if (b == bars - 1 && !intro) {
                // A fill into the next section.
                for (int s = 0; s < 4; ++s)
                    Hit(Drum::kDrum, t0 + 3 * beat_ + s * beat_ / 4, 0.3f + 0.1f * s);
            }
        }
        if (plan_.drums && mood == Mood::kStately && b % 4 == 0) Hit(Drum::kBigDrum, t0, 0.35f);
    }
    // Stately and driving tracks mark the start of each call with the big gong.
    if (plan_.mood != Mood::kGentle && plan_.mood != Mood::kFlowing)
        Hit(Drum::kBigGong, firstBar * bar_, mood == Mood::kDriving ? 0.7f : 0.4f);
}

Buffer Composer::Compose() {
    const Mood mood = plan_.mood;
    const int home = plan_.home;
    // Sections: as many as fit in two minutes, always ending with A.
    static const Section kLong[] = {{'A', 0}, {'A', 1}, {'B', 0}, {'A', 2}, {'B', 1}, {'A', 3}};
    static const Section kSlowOrder[] = {{'A', 0}, {'B', 0}, {'A', 2}};
    bool slow = mood == Mood::kStately || mood == Mood::kGentle;
    std::vector<Section> order;
    const int introBars = 2, codaBars = 2;
    if (slow) {
        order.assign(std::begin(kSlowOrder), std::end(kSlowOrder));
    } else {
        // Takes the first section count whose length fits 116 s, falling back to 2. At 92 bpm a
        // bar is about 2.61 s: 6 sections give 135.7 s, 4 give 93.9 s, so A0 A1 B0 A2 is played.
        for (size_t count : {6u, 4u, 2u}) {
            double seconds = (introBars + codaBars + 8.0 * count) * bar_;
            if (seconds <= 116 || count == 2) {
                order.assign(kLong, kLong + count);
                break;
            }
        }
    }

    // The themes: A is a question ending on the fifth and an answer ending at home; B climbs
    // higher and ends open.
    Phrase aQ =
        MakePhrase(rng_, mood, home + rng_.Int(2), home + 4 + rng_.Int(2), home + 3, nullptr, 0);
    // The answer echoes the question's first two bars unshifted, peaks lower and comes home.
    Phrase aA = MakePhrase(rng_, mood, home, home + 3, home, &aQ, 0);
    Phrase bQ = MakePhrase(rng_, mood, home + 3, home + 6 + rng_.Int(2), home + 4, nullptr, 0);
    // The B answer echoes the B question one step lower and ends on the fifth, leaving B open.
    Phrase bA = MakePhrase(rng_, mood, home + 2, home + 5, home + 3, &bQ, -1);

    int bar = 0;
    Accompany(bar, introBars, Progression(introBars, false), 'I', true);
    bar += introBars;
    for (const Section& s : order) {
        const Phrase& q = s.kind == 'A' ? aQ : bQ;
        const Phrase& a = s.kind == 'A' ? aA : bA;
        // A sections alternate lead[0] and lead[1] by variant, and B always uses lead[2]. Each
        // section is eight bars, the answer starting four bars after the question.
        Voice voice = s.kind == 'B' ? plan_.lead[2] : plan_.lead[s.variant % 2];
        bool ornate = s.variant > 0;
        Phrase q2 = ornate ? Vary(rng_, q, 0.5) : q;
        Phrase a2 = ornate ? Vary(rng_, a, 0.5) : a;
        double start = bar * bar_;
        PlayMelody(q2, start, voice, OctaveFor(voice), LevelFor(voice), ornate);
        PlayMelody(a2, start + 4 * bar_, voice, OctaveFor(voice), LevelFor(voice), ornate);
        // The last return of A is doubled by a second voice.
        if (s.kind == 'A' && s.variant >= 2) {
            // The doubling uses lead[1], or lead[0] when lead[1] is already leading, and plays the
            // unvaried phrases at half level.
            Voice other = plan_.lead[1] == voice ? plan_.lead[0] : plan_.lead[1];
            PlayMelody(q, start, other, OctaveFor(other), LevelFor(other) * 0.5f, false);
            PlayMelody(a, start + 4 * bar_, other, OctaveFor(other), LevelFor(other) * 0.5f, false);
        }
        Accompany(bar, 8, Progression(8, true), s.kind, false);
        bar += 8;
    }
    // Coda: home held long over the bass, then the last ring.
    double t = bar * bar_;
    Voice last = plan_.lead[0];
    // The home pitch in the first lead's octave, held for 1.8 bars over two home-root bars.
    PlayNote(last, t, 2 * bar_ * 0.9, PitchOf(plan_.gong, home) + 12 * OctaveFor(last), 0,
             LevelFor(last) * 0.9f, false, true);
    Accompany(bar, codaBars, std::vector<int>(codaBars, home), 'C', false);
    if (mood == Mood::kDriving) {
        for (double k : {0.0, 0.5, 1.0}) Hit(Drum::kBigDrum, t + bar_ + k * beat_, 0.9f);
        Hit(Drum::kBigGong, t + bar_ + beat_, 0.8f);
    }
    bar += codaBars;

    // Mix: the music and the drums through their own amounts of hall.
    size_t total = Samples(bar * bar_ + 2.5);
    // Total length adds 2.5 s after the last bar so that the reverb and ringing notes can die
    // away.
    mix_.resize(total, 0.0f);
    drums_.resize(total, 0.0f);
    // Driving tracks get the least hall and stately or gentle ones the most. The drums always get
    // a fixed 15 % of a smaller room.
    double wet = mood == Mood::kDriving ? 0.22 : (mood == Mood::kFlowing ? 0.3 : 0.42);
    Reverb hall(mood == Mood::kDriving ? 0.8 : 0.86, 0.3);
    Reverb room(0.7, 0.4);
    Buffer out(total);
    for (size_t i = 0; i < total; ++i) {
        float m = mix_[i], d = drums_[i];
        out[i] = m + hall.Process(m) * static_cast<float>(wet) + d + room.Process(d) * 0.15f;
    }
    // Even loudness from track to track, then a soft ceiling for the peaks.
    double sum = 0;
    for (float s : out) sum += static_cast<double>(s) * s;
    double rms = std::sqrt(sum / static_cast<double>(out.size()));
    // Scales the track so its RMS equals the plan's loudness. A silent track is left at gain 1.
    float gain = rms > 0 ? static_cast<float>(plan_.loudness / rms) : 1.0f;
    for (float& s : out) {
        float x = s * gain;
        float ax = std::fabs(x);
        // Above 0.8 the level bends into a tanh curve, so magnitudes stay below 0.99. An input of
        // 1.0 comes out at about 0.949.
        if (ax > 0.8f) x = std::copysign(0.8f + 0.19f * std::tanh((ax - 0.8f) / 0.19f), x);
        s = x;
    }
    FadeEdges(out, 0.3, 3.0);
    return out;
}

}  // namespace

const char* TrackTitle(int index) {
    // Out-of-range indices get an empty title.
    return index >= 0 && index < kTrackCount ? kPlans[index].title : "";
}

bool ComposeTrack(int index, Buffer* out) {
    if (index < 0 || index >= kTrackCount) return false;
    // The seed depends only on the index, so the same index always composes the same track.
    Composer composer(kPlans[index], 0x5EED0000u + static_cast<uint64_t>(index) * 7919u);
    *out = composer.Compose();
    return true;
}

}  // namespace velmora::synth

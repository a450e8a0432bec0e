/*
 * Builds short tunes as mono float buffers by summing decaying sine mixtures, and packs such a
 * buffer into a constant-bit-rate MP3 with LAME. synthesise sizes the buffer, lets addNote mix
 * notes into it or writes samples itself, and scales the result last, so levels inside a tune
 * matter only relative to one another. encodeMp3 works on any sample vector and keeps nothing
 * between calls. The random generators are local and have constant seeds.
 */
#include "assets/generator/sound.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "assets/generator/canvas.h"

namespace gen {
namespace {

constexpr float kTwoPi = 6.28318531f;

// Equal temperament around note 69 at 440 Hz: 12 steps double the frequency, so 81 gives 880 Hz
// and 57 gives 220 Hz.
float midiToHz(float midi) { return 440.f * std::pow(2.f, (midi - 69) / 12); }

enum class Timbre { Bell, Soft, Pluck, Buzz };

struct Note {
    float start;     // seconds
    float length;    // seconds; the note has faded to nothing at its end
    float hz;
    float level;
    Timbre timbre;
    float decay = 0.25f;  // seconds for the level to fall to 1/e
};

// Adds to what is already in `out`, so overlapping notes mix and the sum may pass 1 until
// normalise runs. The start must not be negative, because it becomes an index; a note that runs
// past the end of the buffer is cut there.
void addNote(std::vector<float>& out, const Note& n) {
    const int first = static_cast<int>(n.start * kSampleRate);
    const int count = static_cast<int>(n.length * kSampleRate);
    const float attack = n.timbre == Timbre::Soft ? 0.012f : 0.004f;
    // The closing fade takes 50 ms, or 30% of a short note: a 0.06 s note fades over its last
    // 0.018 s.
    const float release = std::min(0.05f, n.length * 0.3f);
    for (int i = 0; i < count && first + i < static_cast<int>(out.size()); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        float env = std::exp(-t / n.decay);
        if (t < attack) env *= t / attack;
        // The exponential decay alone does not reach zero, so this linear ramp brings the note to
        // silence and prevents a click where it stops.
        if (t > n.length - release) env *= std::max(0.f, (n.length - t) / release);
        const float phase = kTwoPi * n.hz * t;
        float v = 0;
        switch (n.timbre) {
        case Timbre::Bell:
            // The upper partials die within their own 80 and 50 ms whatever n.decay is, which
            // leaves a bright strike and then a nearly pure tone. The factor 3.01 keeps the top
            // partial slightly out of tune.
            v = std::sin(phase) + 0.45f * std::sin(2 * phase) * std::exp(-t / 0.08f) +
                0.25f * std::sin(3.01f * phase) * std::exp(-t / 0.05f);
            break;
        case Timbre::Soft:
            v = std::sin(phase) + 0.3f * std::sin(2 * phase) + 0.12f * std::sin(3 * phase);
            break;
        case Timbre::Pluck:
            v = std::sin(phase) + 0.5f * std::sin(2 * phase) * std::exp(-t / 0.1f);
            break;
        case Timbre::Buzz: {
            // A band-limited sawtooth with a slow wobble.
            const float wobble = phase + 0.6f * std::sin(kTwoPi * 7 * t);
            // Fourteen harmonics at strength 1/k; for a 116.5 Hz note the highest lies near 1631
            // Hz, far below half the sample rate, so nothing aliases.
            for (int k = 1; k <= 14; ++k) v += std::sin(k * wobble) / k;
            v *= 0.6f;
            break;
        }
        }
        out[first + i] += n.level * env * v;
    }
}

// Scales up as well as down: a top of 1.6 with a peak of 0.8 halves the samples. A silent buffer
// stays as it is, which avoids dividing by zero.
void normalise(std::vector<float>& out, float peak) {
    float top = 0;
    for (float v : out) top = std::max(top, std::fabs(v));
    if (top > 0)
        for (float& v : out) v *= peak / top;
}

// A gentle eight-bar tune in C major (C, Am, F, G twice) that fits `seconds` exactly and dies
// away at the end so that it loops without a click.
void theme(std::vector<float>& out, float seconds) {
    // Eight bars of four beats; a 16 s theme has beats of 0.5 s.
    const float beat = seconds / 32;
    struct Tone { float at, beats, midi; };
    static constexpr Tone kMelody[] = {
        {0, 1, 76}, {1, 1, 79}, {2, 1.5f, 84}, {3.5f, 0.5f, 83},
        {4, 1, 81}, {5, 1, 76}, {6, 2, 72},
        {8, 1, 77}, {9, 1, 81}, {10, 1, 84}, {11, 1, 81},
        {12, 1.5f, 79}, {13.5f, 0.5f, 77}, {14, 1, 76}, {15, 1, 74},
        {16, 1, 72}, {17, 1, 76}, {18, 1, 79}, {19, 1, 84},
        {20, 1.5f, 83}, {21.5f, 0.5f, 81}, {22, 2, 76},
        {24, 1, 77}, {25, 1, 76}, {26, 1, 74}, {27, 1, 77},
        {28, 2, 79}, {30, 1, 74}, {31, 1, 71},
    };
    for (const Tone& t : kMelody)
        addNote(out, {t.at * beat, t.beats * beat, midiToHz(t.midi), 0.5f, Timbre::Soft, 0.6f});
    static constexpr float kRoots[4] = {48, 45, 41, 43};
    static constexpr float kChords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    static constexpr int kArpeggio[8] = {0, 1, 2, 1, 0, 1, 2, 1};
    // Roots and chords share the index, so bar 5 starts at beat 20 and uses entry 1 of both. A bar
    // gets two bass notes of two beats and eight arpeggio notes of half a beat.
    for (int bar = 0; bar < 8; ++bar) {
        const int chord = bar % 4;
        const float barStart = bar * 4 * beat;
        for (int half = 0; half < 2; ++half)
            addNote(out, {barStart + half * 2 * beat, 2 * beat, midiToHz(kRoots[chord]), 0.45f, Timbre::Pluck, 0.5f});
        for (int i = 0; i < 8; ++i)
            addNote(out, {barStart + i * beat / 2, beat / 2, midiToHz(kChords[chord][kArpeggio[i]]), 0.16f,
                          Timbre::Bell, 0.15f});
    }
}

}  // namespace

std::vector<float> synthesise(assets::Tune tune, float seconds) {
    std::vector<float> out(static_cast<std::size_t>(std::max(0.05f, seconds) * kSampleRate), 0.f);
    // Taken from the real sample count, after the 0.05 s minimum and the rounding down, so that
    // fades end where the buffer ends.
    const float length = static_cast<float>(out.size()) / kSampleRate;
    using assets::Tune;
    switch (tune) {
    case Tune::Theme:
        theme(out, length);
        break;
    case Tune::Click: {
        addNote(out, {0, std::min(length, 0.06f), 1800, 1, Timbre::Bell, 0.008f});
        Random noise(1);
        // A 10 ms noise burst, 441 samples, with a 2 ms decay; it has dropped below 1% when the
        // loop stops, so its end is not heard as a step.
        for (int i = 0; i < kSampleRate / 100 && i < static_cast<int>(out.size()); ++i)
            out[i] += noise.uniform(-0.4f, 0.4f) * std::exp(-i / (0.002f * kSampleRate));
        break;
    }
    case Tune::Confirm:
        // The first note lasts until 42% of the length and the second begins at 40%, so they
        // overlap briefly and leave no gap.
        addNote(out, {0, length * 0.42f, midiToHz(76), 1, Timbre::Bell, 0.12f});
        addNote(out, {length * 0.4f, length * 0.6f, midiToHz(81), 1, Timbre::Bell, 0.15f});
        break;
    case Tune::Press:
        // A sine that drops in pitch as it fades: a soft thump.
        for (std::size_t i = 0; i < out.size(); ++i) {
            const float t = static_cast<float>(i) / kSampleRate;
            // Integral of 70 + 90 e^(-t/0.03) Hz.
            const float phase = kTwoPi * (70 * t + 90 * 0.03f * (1 - std::exp(-t / 0.03f)));
            float env = std::exp(-t / 0.04f) * std::min(1.f, t / 0.003f);
            env *= std::max(0.f, std::min(1.f, (length - t) / 0.02f));
            out[i] = env * std::sin(phase);
        }
        break;
    case Tune::Right: {
        static constexpr float kRising[4] = {84, 88, 91, 96};
        for (int i = 0; i < 4; ++i) {
            // The spacing is 0.07 s at a length of 0.45 s and stretches in proportion. All four
            // notes ring on to the end of the buffer.
            const float at = i * 0.07f * length / 0.45f;
            addNote(out, {at, length - at, midiToHz(kRising[i]), i == 3 ? 1.f : 0.8f, Timbre::Bell, 0.16f});
        }
        break;
    }
    case Tune::Wrong:
        // The two pitches lie about a semitone apart and beat roughly 6.5 times a second, which
        // makes the sound rough.
        addNote(out, {0, length, 110, 1, Timbre::Buzz, 2});
        addNote(out, {0, length, 116.5f, 0.7f, Timbre::Buzz, 2});
        break;
    case Tune::Hint: {
        static constexpr float kHigh[5] = {96, 98, 100, 103, 105};  // pentatonic, two octaves up
        Random r(7);
        for (int i = 0; i < 9; ++i) {
            const float at = i * length * 0.08f + r.uniform(0, length * 0.03f);
            if (at >= length) break;
            addNote(out, {at, std::min(0.25f, length - at), midiToHz(kHigh[r.below(5)]), r.uniform(0.5f, 1),
                          Timbre::Bell, 0.06f});
        }
        break;
    }
    case Tune::Pause:
        addNote(out, {0, length * 0.45f, midiToHz(79), 1, Timbre::Bell, 0.1f});
        addNote(out, {length * 0.43f, length * 0.57f, midiToHz(74), 1, Timbre::Bell, 0.12f});
        break;
    }
    normalise(out, tune == Tune::Theme ? 0.7f : 0.8f);
    return out;
}

std::vector<std::uint8_t> encodeMp3(const std::vector<float>& samples, const std::string& name) {
    std::vector<std::uint8_t> mp3;
    lame_global_flags* lame = lame_init();
    if (!lame) {
        std::fprintf(stderr, "asset generator: LAME does not start for %s\n", name.c_str());
        return mp3;
    }
    lame_set_in_samplerate(lame, kSampleRate);
    lame_set_out_samplerate(lame, kSampleRate);
    lame_set_num_channels(lame, 1);
    lame_set_mode(lame, MONO);
    lame_set_VBR(lame, vbr_off);
    lame_set_brate(lame, kBitRate);
    lame_set_quality(lame, 5);
    // No Xing frame: it would have to be patched in after the stream is written.
    lame_set_bWriteVbrTag(lame, 0);
    // Must come after the setters and before encoding, since it fixes the settings.
    if (lame_init_params(lame) < 0) {
        std::fprintf(stderr, "asset generator: LAME refuses 44.1 kHz mono %d kbit/s for %s\n", kBitRate, name.c_str());
        lame_close(lame);
        return mp3;
    }
    std::vector<short> pcm(samples.size());
    // Clamping first keeps the product within short: 1 becomes 32767 and -1 becomes -32767.
    for (std::size_t i = 0; i < samples.size(); ++i)
        pcm[i] = static_cast<short>(std::lround(std::clamp(samples[i], -1.f, 1.f) * 32767));
    // Room for LAME's worst case, 1.25 bytes a sample plus 7200: 44100 samples reserve 62325
    // bytes. The vector is cut to the real size at the end.
    mp3.resize(pcm.size() * 5 / 4 + 7200);
    const int written = lame_encode_buffer(lame, pcm.data(), pcm.data(), static_cast<int>(pcm.size()), mp3.data(),
                                           static_cast<int>(mp3.size()));
    // Stays negative when encoding fails, so the flush is skipped. Otherwise the flush appends the
    // frames LAME still holds after the `written` bytes.
    int flushed = -1;
    if (written >= 0)
        flushed = lame_encode_flush(lame, mp3.data() + written, static_cast<int>(mp3.size()) - written);
    lame_close(lame);
    if (written < 0 || flushed < 0) {
        std::fprintf(stderr, "asset generator: LAME fails on %s (%d)\n", name.c_str(), written < 0 ? written : flushed);
        mp3.clear();
        return mp3;
    }
    mp3.resize(static_cast<std::size_t>(written + flushed));
    return mp3;
}

}  // namespace gen

// Synthesises the game's sounds listed in content/sounds/sounds.json into 16-bit mono 44.1 kHz WAV
// files. Everything is made from oscillators and noise here; no recordings are involved.
//
// usage: synth_sounds <sounds.json> <out-dir>
//
// Kinds: blip (notes one after another), arpeggio (staggered notes that ring on), sweep (a pitch
// glide), noise (filtered burst, optionally crackling), bell (inharmonic partials), whoosh (a noise
// band sweeping in pitch), mix (layers of the other kinds) and music (a looping melody, bass and drums).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <numbers>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using json = nlohmann::json;
using Samples = std::vector<float>;

// Turns each entry of a JSON sound list into one WAV file. main reads the list, seeds each sound
// from its name and hands the entry to music or to render, which picks a generator by its kind.
// The generators build float buffers from oscillators, noise, filters and envelopes without regard
// to level, since normalise scales the sum afterwards. mix calls render again for its layers.
// Effects are then trimmed, levelled and faded in that order, while music is only levelled, so
// that its loop still joins. Bad input throws, which fails that entry and lets the rest go on.
constexpr double kRate = 44100.0;
constexpr double kTau = 2.0 * std::numbers::pi;

// Carries a message meant for the person editing the sound list; main catches it as a
// std::exception and adds the entry's label.
struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Rounds to the nearest sample, so 0.2 s gives 8820. Negative times count as zero, which keeps the
// cast to an unsigned type valid.
size_t samplesFor(double seconds) { return static_cast<size_t>(std::max(0.0, seconds) * kRate + 0.5); }

// ---- reading the list ----

double number(const json& spec, const char* key, double fallback) {
    // A missing key takes the fallback, but a key that is present with another type, null
    // included, is an error rather than a silent default.
    auto it = spec.find(key);
    if (it == spec.end()) return fallback;
    if (!it->is_number()) throw Error(std::string("field \"") + key + "\" must be a number");
    return it->get<double>();
}

double positive(const json& spec, const char* key, double fallback) {
    double v = number(spec, key, fallback);
    // Written as a negated test so that NaN is refused along with zero and negatives. The fallback
    // passes through the same test.
    if (!(v > 0)) throw Error(std::string("field \"") + key + "\" must be above zero");
    return v;
}

std::string text(const json& spec, const char* key, const std::string& fallback) {
    auto it = spec.find(key);
    if (it == spec.end()) return fallback;
    if (!it->is_string()) throw Error(std::string("field \"") + key + "\" must be a string");
    return it->get<std::string>();
}

// "A4" is 440 Hz; sharps as "C#5", flats as "Bb3". Returns 0 for a rest ("-").
double noteFrequency(const std::string& name) {
    // Zero works as the rest marker because the callers that allow rests skip frequencies of zero
    // or below.
    if (name == "-") return 0;
    static const int semitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    // The length test guarantees that name[1] exists before it is looked at for a sharp or flat.
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') throw Error("bad note \"" + name + "\"");
    // The table counts semitones up from C, because octave numbers change at C and not at A. A
    // flat may take it to -1: "Cb4" gives 59, the same as "B3".
    int semitone = semitones[name[0] - 'A'];
    size_t pos = 1;
    if (name[pos] == '#')
        ++semitone, ++pos;
    else if (name[pos] == 'b')
        --semitone, ++pos;
    int octave = 0;
    try {
        // stoi stops at the first character it can't use, so the count of characters read is
        // compared with the end of the name to refuse "A4x".
        size_t used = 0;
        octave = std::stoi(name.substr(pos), &used);
        if (pos + used != name.size()) throw Error("");
    } catch (const std::exception&) {
        // Replaces both stoi's own exceptions and the empty Error above with one message that
        // names the note. "A#" ends here too, as no digits are left after the sharp.
        throw Error("bad note \"" + name + "\"");
    }
    // "A4" gives 12 * 5 + 9 = 69, which makes the exponent below zero and the result exactly 440.
    // "C4" gives 60, about 261.6 Hz.
    int midi = 12 * (octave + 1) + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// Numbers pass through unchecked, so zero or a negative can reach the generators; blip, arpeggio
// and bell treat it as a rest, sweep and whoosh refuse it.
double noteValue(const json& v) {
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) return noteFrequency(v.get<std::string>());
    throw Error("a note must be a frequency in Hz or a name like \"A4\"");
}

std::vector<double> notes(const json& spec) {
    auto it = spec.find("notes");
    if (it == spec.end() || !it->is_array() || it->empty()) throw Error("field \"notes\" must be a non-empty array");
    std::vector<double> out;
    for (const json& v : *it) out.push_back(noteValue(v));
    return out;
}

// Sequencer tracks are written as one token a step: a note, "-" for silence, "." to hold the note.
std::vector<std::string> steps(const json& spec, const char* key) {
    // A missing track is empty rather than an error, since music needs just one of its three
    // tracks.
    auto it = spec.find(key);
    if (it == spec.end()) return {};
    std::vector<std::string> out;
    if (it->is_string()) {
        std::istringstream in(it->get<std::string>());
        for (std::string tok; in >> tok;) out.push_back(tok);
    } else if (it->is_array()) {
        // An element that is not a string makes get throw the JSON library's own exception, which
        // main reports like any other.
        for (const json& v : *it) out.push_back(v.get<std::string>());
    } else {
        throw Error(std::string("field \"") + key + "\" must be a string of steps");
    }
    return out;
}

// ---- building blocks ----

// PolyBLEP smooths the square's jumps so high notes do not alias into a harsh buzz.
double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

enum class Wave { Sine, Square, Triangle, Saw };

Wave parseWave(const std::string& name) {
    if (name == "sine") return Wave::Sine;
    if (name == "square") return Wave::Square;
    if (name == "triangle") return Wave::Triangle;
    if (name == "saw") return Wave::Saw;
    throw Error("unknown wave \"" + name + "\"");
}

// Keeps its phase in cycles and advances it by the current frequency on each call. A gliding or
// vibrating pitch therefore bends the wave without a click, which sin(freq * t) would not do once
// freq changes. Use one instance per note and call next once per sample.
class Oscillator {
public:
    explicit Oscillator(Wave wave) : wave_(wave) {}
    float next(double freq) {
        double dt = freq / kRate;
        double t = phase_;
        double v = 0;
        switch (wave_) {
            case Wave::Sine:
                v = std::sin(kTau * t);
                break;
            case Wave::Square:
                // The square jumps twice a cycle: up at phase 0 and down at 0.5. The second
                // correction is shifted by half a cycle and subtracted to match the downward jump.
                // At t = 0.5 this gives -1 - 0 + 1 = 0.
                v = (t < 0.5 ? 1.0 : -1.0) + polyBlep(t, dt) - polyBlep(std::fmod(t + 0.5, 1.0), dt);
                v *= 0.6;  // a square is much louder than a sine at the same peak
                break;
            case Wave::Triangle:
                // Runs from -1 at phase 0 to 1 at 0.5 and back. It has corners but no jumps, so it
                // needs no correction.
                v = 1.0 - 4.0 * std::fabs(t - 0.5);
                break;
            case Wave::Saw:
                // The saw falls from 1 to -1 at the wrap, the opposite way to the square's jump
                // there, so the correction is subtracted.
                v = (2.0 * t - 1.0 - polyBlep(t, dt)) * 0.6;
                break;
        }
        phase_ += dt;
        // Brings the phase back into 0 to 1, the range polyBlep and the wave formulas rely on.
        phase_ -= std::floor(phase_);
        return static_cast<float>(v);
    }

private:
    Wave wave_;
    double phase_ = 0;
};

// Moves y_ a fixed share of the way to each input, and the high-pass is what that leaves over. The
// cutoff is capped at 19845 Hz, below half the sample rate; 7000 Hz gives a share of about 0.63.
class OnePole {
public:
    explicit OnePole(double cutoff) : a_(1.0 - std::exp(-kTau * std::min(cutoff, kRate * 0.45) / kRate)) {}
    float low(float x) { return y_ += static_cast<float>(a_) * (x - y_); }
    // Calls low, so it advances the same state. Use one instance either as a low-pass or as a
    // high-pass, once per sample, not as both.
    float high(float x) { return x - low(x); }

private:
    double a_;
    float y_ = 0;
};

// Chamberlin state-variable filter; its band output is the whoosh's moving resonance.
class StateVariable {
public:
    float band(float x, double centre, double q) {
        // The centre is capped near 6785 Hz, which holds f at about 0.93; this form of filter
        // becomes unstable when f grows too large. A sweep above the cap stays at it.
        double f = 2.0 * std::sin(std::numbers::pi * std::min(centre, kRate / 6.5) / kRate);
        low_ += f * band_;
        // A larger q takes away less of the band signal, so the resonance is narrower and rings
        // longer. The order matters: low_ is updated first, and high uses the new low_ with the
        // old band_.
        double high = x - low_ - band_ / q;
        band_ += f * high;
        return static_cast<float>(band_);
    }

private:
    double low_ = 0, band_ = 0;
};

// Both draws come from one generator, so adding, removing or reordering a call changes all the
// noise that follows it in that sound.
class Noise {
public:
    explicit Noise(uint32_t seed) : rng_(seed) {}
    float next() { return dist_(rng_); }
    double uniform() { return unit_(rng_); }

private:
    std::mt19937 rng_;
    std::uniform_real_distribution<float> dist_{-1.0f, 1.0f};
    std::uniform_real_distribution<double> unit_{0.0, 1.0};
};

// A struck envelope: a short linear attack, then an exponential decay; never a sudden start.
double strike(double t, double attack, double decay) {
    if (t < 0) return 0;
    // Both branches give 1 at t = attack, so the curve has no step there. After a further `decay`
    // seconds the level is about 37%.
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

// Linear fade over the last `release` seconds of a span of `length` seconds.
double tail(double t, double length, double release) {
    if (t >= length) return 0;
    double left = length - t;
    // With length 0.2 and release 0.02, t = 0.19 leaves 0.01 and gives 0.5.
    return left < release ? left / release : 1.0;
}

// Grows the buffer to fit and fills any gap with silence, so sounds can be placed in any order.
// Overlaps simply add and may pass 1.0 until normalise scales them.
void addAt(Samples& out, size_t at, const Samples& in, float gain) {
    if (out.size() < at + in.size()) out.resize(at + in.size(), 0.0f);
    for (size_t i = 0; i < in.size(); ++i) out[at + i] += in[i] * gain;
}

// One note of a tonal effect: oscillator, optional vibrato, softened by a low-pass.
struct Voice {
    // voiceFrom fills these by position, so a change of member order must be made there too.
    Wave wave;
    double attack, decay, lowpass, vibratoRate, vibratoDepth;
};

Voice voiceFrom(const json& spec, const std::string& defaultWave, double defaultDecay) {
    return {parseWave(text(spec, "wave", defaultWave)),
            positive(spec, "attack", 0.004),
            positive(spec, "decay", defaultDecay),
            positive(spec, "lowpass", 7000),
            number(spec, "vibrato", 0),
            number(spec, "vibrato_depth", 0.02)};
}

// Renders `length` seconds of a voice whose frequency follows freqAt(t).
template <typename FreqFn> Samples renderVoice(const Voice& v, double length, FreqFn freqAt) {
    Samples out(samplesFor(length));
    Oscillator osc(v.wave);
    OnePole lp(v.lowpass);
    // Capping the fade at a third of the note leaves short notes some body: a 0.03 s note fades
    // over 0.01 s.
    const double release = std::min(0.02, length / 3);
    for (size_t i = 0; i < out.size(); ++i) {
        double t = i / kRate;
        double f = freqAt(t);
        if (v.vibratoRate > 0) f *= 1.0 + v.vibratoDepth * std::sin(kTau * v.vibratoRate * t);
        double env = strike(t, v.attack, v.decay) * tail(t, length, release);
        // The filter comes after the envelope, so it rounds off the envelope's corners as well as
        // the wave.
        out[i] = lp.low(static_cast<float>(osc.next(f) * env));
    }
    return out;
}

// ---- effect kinds ----

Samples render(const json& spec, uint32_t seed);
// mix uses this and render ahead of their definitions; render calls mix in turn, so mixes can
// nest.
void normalise(Samples& s, double peak);

// Notes in turn, each cut off as the next begins; the last rings to the end.
Samples blip(const json& spec) {
    auto ns = notes(spec);
    double duration = positive(spec, "duration", 0.2);
    // By default the notes share the duration equally: 0.3 s over three notes gives 0.1 s each.
    double step = positive(spec, "note", duration / static_cast<double>(ns.size()));
    Voice v = voiceFrom(spec, "square", step * 2);
    Samples out;
    for (size_t i = 0; i < ns.size(); ++i) {
        // A rest adds nothing but still takes its time, because start is worked out from the
        // index. If every note is a rest the buffer stays empty, and normalise later reports
        // silence.
        if (ns[i] <= 0) continue;
        double start = i * step;
        // With three notes of 0.1 s and a duration of 0.5, the last starts at 0.2 and gets the 0.3
        // s left. It never gets less than a full step, even when the notes overrun the duration.
        double length = i + 1 == ns.size() ? std::max(step, duration - start) : step;
        double f = ns[i];
        addAt(out, samplesFor(start), renderVoice(v, length, [f](double) { return f; }), 1.0f);
    }
    return out;
}

// Notes start `step` apart and each rings on, decaying; step 0 strikes a chord.
Samples arpeggio(const json& spec) {
    auto ns = notes(spec);
    double step = number(spec, "step", 0.08);
    if (step < 0) throw Error("field \"step\" must not be negative");
    Voice v = voiceFrom(spec, "triangle", 0.25);
    // After four decay times the level is under 2%, so the closing fade is hardly heard. The
    // default decay of 0.25 gives a ring of one second.
    double ring = positive(spec, "ring", v.decay * 4);
    Samples out;
    for (size_t i = 0; i < ns.size(); ++i) {
        if (ns[i] <= 0) continue;
        double f = ns[i];
        addAt(out, samplesFor(i * step), renderVoice(v, ring, [f](double) { return f; }), 1.0f);
    }
    return out;
}

// An exponential glide from the first note to the last.
Samples sweep(const json& spec) {
    auto ns = notes(spec);
    if (ns.size() != 2 || ns[0] <= 0 || ns[1] <= 0) throw Error("a sweep needs \"notes\": [from, to]");
    double duration = positive(spec, "duration", 0.2);
    Voice v = voiceFrom(spec, "sine", duration);
    double from = ns[0], ratio = ns[1] / ns[0];
    // Equal times cover equal musical intervals: from 200 to 800 Hz the ratio is 4, and halfway
    // through the pitch is 200 * 2 = 400, one octave of the two.
    return renderVoice(v, duration, [=](double t) { return from * std::pow(ratio, std::min(1.0, t / duration)); });
}

Samples noise(const json& spec, uint32_t seed) {
    double duration = positive(spec, "duration", 0.3);
    double attack = positive(spec, "attack", 0.005);
    double decay = positive(spec, "decay", duration);
    double crackle = number(spec, "crackle", 0);  // pops per second on top of the hiss
    double hiss = number(spec, "hiss", 1.0);
    // The low-pass and high-pass run in series and leave a band between the two cutoffs.
    OnePole lp(positive(spec, "lowpass", 12000)), hp(positive(spec, "highpass", 30));
    OnePole popLp(positive(spec, "crackle_lowpass", 6000));
    Noise rng(seed);
    Samples out(samplesFor(duration));
    const double release = std::min(0.03, duration / 3);
    double pop = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = i / kRate;
        // The rate becomes a chance per sample: 20 pops a second is about one in 2205. A new pop
        // sets the level to between 0.6 and 1.5, replacing what is left of the last one. With
        // crackle at 0, uniform is not called at all.
        if (crackle > 0 && rng.uniform() < crackle / kRate) pop = 0.6 + 0.9 * rng.uniform();
        float popSample = popLp.low(static_cast<float>(pop * rng.next()));
        pop *= 0.9985;  // each pop dies out within a few milliseconds
        // Setting hiss to 0 leaves the pops alone, though its random number is still drawn.
        double x = hiss * rng.next() + popSample * 2.0;
        double env = strike(t, attack, decay) * tail(t, duration, release);
        out[i] = hp.high(lp.low(static_cast<float>(x * env)));
    }
    return out;
}

// Struck metal: partials at non-integer ratios, the higher ones dying sooner.
Samples bell(const json& spec) {
    auto ns = notes(spec);
    double step = number(spec, "step", 0.25);
    double decay = positive(spec, "decay", 0.9);
    std::vector<double> ratios = {1.0, 2.0, 2.76, 5.40, 8.93};
    std::vector<double> levels = {1.0, 0.45, 0.35, 0.18, 0.08};
    if (auto it = spec.find("partials"); it != spec.end()) {
        // Custom partials replace the built-in set as a whole. Each is a [ratio, level] pair, and
        // at() throws if either is missing.
        ratios.clear(), levels.clear();
        for (const json& p : *it) {
            ratios.push_back(p.at(0).get<double>());
            levels.push_back(p.at(1).get<double>());
        }
    }
    double ring = positive(spec, "ring", decay * 5);
    Samples out;
    for (size_t n = 0; n < ns.size(); ++n) {
        if (ns[n] <= 0) continue;
        Samples one(samplesFor(ring));
        for (size_t p = 0; p < ratios.size(); ++p) {
            double f = ns[n] * ratios[p];
            // Partials above 19845 Hz are dropped, as they would come close to or pass half the
            // sample rate and fold back as false tones. For a 4000 Hz note, 5.40 gives 21600 and
            // goes, while 2.76 gives 11040 and stays.
            if (f > kRate * 0.45) continue;
            // With a decay of 0.9 the first partial keeps 0.9 s and the fifth gets 0.9 / 3.8,
            // about 0.24 s.
            double d = decay / (1.0 + 0.7 * p);
            double phase = 0.13 * p;  // staggered so the partials do not all peak together
            for (size_t i = 0; i < one.size(); ++i) {
                double t = i / kRate;
                one[i] += static_cast<float>(levels[p] * strike(t, 0.002, d) * std::sin(kTau * (f * t + phase)));
            }
        }
        // Fades the summed partials together over the last 0.05 s, so cutting the ring short does
        // not click.
        for (size_t i = 0; i < one.size(); ++i) one[i] *= static_cast<float>(tail(i / kRate, ring, 0.05));
        addAt(out, samplesFor(n * step), one, 1.0f);
    }
    return out;
}

// The two notes are the start and end of the filter's centre frequency, not pitches that are
// played. The centre glides by equal ratios over time, as in sweep.
Samples whoosh(const json& spec, uint32_t seed) {
    auto ns = notes(spec);
    if (ns.size() != 2 || ns[0] <= 0 || ns[1] <= 0) throw Error("a whoosh needs \"notes\": [from Hz, to Hz]");
    double duration = positive(spec, "duration", 0.4);
    double q = positive(spec, "q", 2.5);
    Noise rng(seed);
    StateVariable svf;
    Samples out(samplesFor(duration));
    for (size_t i = 0; i < out.size(); ++i) {
        double u = i / kRate / duration;
        double centre = ns[0] * std::pow(ns[1] / ns[0], u);
        double env = std::sin(std::numbers::pi * u);  // swells in and out
        // Squaring the half sine makes both ends flatter, so the sound emerges from silence and
        // returns to it gently.
        out[i] = static_cast<float>(svf.band(rng.next(), centre, q) * env * env);
    }
    return out;
}

Samples mix(const json& spec, uint32_t seed) {
    auto it = spec.find("layers");
    if (it == spec.end() || !it->is_array() || it->empty()) throw Error("a mix needs \"layers\"");
    Samples out;
    uint32_t n = 0;
    for (const json& layer : *it) {
        // Each layer gets its own seed, so two identical noise layers do not copy each other and
        // merely sound louder. Unsigned overflow just wraps.
        Samples part = render(layer, seed + 7919 * ++n);
        // A silent layer makes this throw, which fails the whole mix.
        normalise(part, 1.0);  // so a layer's gain means the same whatever its kind
        addAt(out, samplesFor(number(layer, "at", 0)), part, static_cast<float>(number(layer, "gain", 1)));
    }
    return out;
}

// ---- music ----

// Adds `in` into the loop at `at`, wrapping round the end so that tails ring into the start
// and the loop joins without a seam.
void addWrapped(Samples& loop, size_t at, const Samples& in, float gain) {
    // With a loop of 1000 samples, 300 samples placed at 900 fill the last 100 and then the first
    // 200. The loop's size is fixed here, unlike in addAt, and must not be zero.
    for (size_t i = 0; i < in.size(); ++i) loop[(at + i) % loop.size()] += in[i] * gain;
}

// Unlike renderVoice, this holds: the level drops from full towards `sustain` and stays there
// until `length`. The release comes on top, so the buffer is 0.07 s longer than the length asked
// for.
Samples tone(Wave wave, double freq, double length, double lowpass, double sustain) {
    const double attack = 0.008, release = 0.07;
    Samples out(samplesFor(length + release));
    Oscillator osc(wave);
    OnePole lp(lowpass);
    for (size_t i = 0; i < out.size(); ++i) {
        double t = i / kRate;
        // At sustain 0.55 the level is 0.55 + 0.45 * 0.37, about 0.72, at 0.12 s after the attack.
        double env = t < attack ? t / attack : sustain + (1 - sustain) * std::exp(-(t - attack) / 0.12);
        if (t > length) env *= std::max(0.0, 1.0 - (t - length) / release);
        out[i] = lp.low(static_cast<float>(osc.next(freq) * env));
    }
    return out;
}

// Snare and hat draw from the caller's generator, so repeated hits differ slightly. The kick uses
// no noise.
Samples drum(char kind, Noise& rng) {
    switch (kind) {
        case 'k': {  // kick: a sine dropping fast in pitch
            Samples out(samplesFor(0.3));
            double phase = 0;
            for (size_t i = 0; i < out.size(); ++i) {
                double t = i / kRate;
                // The pitch falls from 160 Hz towards 50. The phase is summed step by step because
                // the frequency changes with every sample.
                phase += (50 + 110 * std::exp(-t / 0.04)) / kRate;
                out[i] = static_cast<float>(std::sin(kTau * phase) * strike(t, 0.001, 0.09));
            }
            return out;
        }
        case 's': {  // snare: a body tone under a burst of bright noise
            Samples out(samplesFor(0.2));
            OnePole hp(1500);
            for (size_t i = 0; i < out.size(); ++i) {
                double t = i / kRate;
                double body = std::sin(kTau * 185 * t) * strike(t, 0.001, 0.03);
                out[i] = static_cast<float>(0.5 * body + 0.6 * hp.high(rng.next()) * strike(t, 0.001, 0.05));
            }
            return out;
        }
        case 'h': {  // hat: a tick of high noise
            Samples out(samplesFor(0.06));
            OnePole hp(7000);
            for (size_t i = 0; i < out.size(); ++i)
                out[i] = static_cast<float>(0.35 * hp.high(rng.next()) * strike(i / kRate, 0.0005, 0.015));
            return out;
        }
        default:
            throw Error(std::string("unknown drum \"") + kind + "\" (k, s, h or -)");
    }
}

// One sequencer track: each note lasts from its step through any "." steps after it.
void sequence(Samples& loop, const std::vector<std::string>& track, size_t loopSteps, double stepSeconds, Wave wave,
              double lowpass, double sustain, float gain) {
    if (track.empty()) return;
    // A track of 8 steps in a loop of 32 plays four times; one of 12 is refused, since its last
    // pass would be cut off.
    if (loopSteps % track.size()) throw Error("each track's length must divide the loop's length");
    for (size_t rep = 0; rep < loopSteps / track.size(); ++rep)
        for (size_t i = 0; i < track.size(); ++i) {
            // Held steps are skipped because the note before them has already been rendered at its
            // full length.
            if (track[i] == "." || track[i] == "-") continue;
            // Counts the steps the note covers: "C4 . . -" gives 3. The search wraps, so dots at
            // the start of a track continue its last note, and the bound stops it after one full
            // pass.
            size_t held = 1;
            while (held < track.size() && track[(i + held) % track.size()] == ".") ++held;
            double f = noteFrequency(track[i]);
            // The 0.92 starts the release a little before the next step, so repeated notes are
            // heard apart. At 0.25 s a step, one step holds for 0.23 s.
            Samples t = tone(wave, f, held * stepSeconds * 0.92, lowpass, sustain);
            addWrapped(loop, samplesFor((rep * track.size() + i) * stepSeconds), t, gain);
        }
}

Samples music(const json& spec, uint32_t seed) {
    double bpm = positive(spec, "bpm", 120);
    double stepsPerBeat = positive(spec, "steps_per_beat", 2);
    // 120 bpm with 2 steps a beat gives 0.25 s, so 16 steps make a loop of 4 s or 176400 samples.
    double stepSeconds = 60.0 / bpm / stepsPerBeat;
    auto melody = steps(spec, "melody"), bass = steps(spec, "bass"), drums = steps(spec, "drums");
    std::string drumLine;
    // Drum tokens are joined and read one character a step, so "k-h-" and "k - h -" mean the same.
    // There is no hold here: a "." would reach drum and be refused.
    for (const auto& d : drums) drumLine += d;
    // The longest track sets the loop's length, and the others must repeat a whole number of times
    // within it.
    size_t loopSteps = std::max({melody.size(), bass.size(), drumLine.size()});
    if (loopSteps == 0) throw Error("music needs a melody, a bass or drums");
    // The loop is a whole number of samples long; steps are placed by rounding so none drifts.
    Samples loop(samplesFor(loopSteps * stepSeconds), 0.0f);

    sequence(loop, melody, loopSteps, stepSeconds, parseWave(text(spec, "lead", "triangle")),
             positive(spec, "lead_lowpass", 4000), 0.55, static_cast<float>(number(spec, "lead_gain", 0.5)));
    sequence(loop, bass, loopSteps, stepSeconds, parseWave(text(spec, "bass_wave", "triangle")),
             positive(spec, "bass_lowpass", 900), 0.7, static_cast<float>(number(spec, "bass_gain", 0.55)));
    if (!drumLine.empty()) {
        if (loopSteps % drumLine.size()) throw Error("the drum line's length must divide the loop's length");
        Noise rng(seed);
        float gain = static_cast<float>(number(spec, "drum_gain", 0.5));
        for (size_t i = 0; i < loopSteps; ++i) {
            char d = drumLine[i % drumLine.size()];
            if (d != '-') addWrapped(loop, samplesFor(i * stepSeconds), drum(d, rng), gain);
        }
    }

    // A feedback echo, run round the loop a few times so its steady state is what gets written.
    double echo = number(spec, "echo", 0);
    if (echo > 0) {
        size_t delay = samplesFor(positive(spec, "echo_delay", stepSeconds * 3));
        // The untouched copy is what each lap reads, so the dry signal goes in once rather than
        // building up from lap to lap.
        Samples dry = loop, wet(loop.size(), 0.0f);
        for (int lap = 0; lap < 4; ++lap)
            for (size_t i = 0; i < loop.size(); ++i) {
                // Steps back by the delay round the loop. Reducing the delay first keeps the
                // unsigned sum from going below zero when the delay is longer than the loop.
                size_t from = (i + loop.size() - delay % loop.size()) % loop.size();
                // Reading wet as well as dry is the feedback: at echo 0.3 the repeats come at 0.3,
                // 0.09, 0.027. In the first lap the start of the loop finds no echo yet from its
                // end; later laps supply it.
                wet[i] = static_cast<float>(echo * (dry[from] + wet[from]));
            }
        for (size_t i = 0; i < loop.size(); ++i) loop[i] = dry[i] + wet[i];
    }
    return loop;
}

Samples render(const json& spec, uint32_t seed) {
    const std::string kind = text(spec, "kind", "");
    if (kind == "blip") return blip(spec);
    if (kind == "arpeggio") return arpeggio(spec);
    if (kind == "sweep") return sweep(spec);
    if (kind == "noise") return noise(spec, seed);
    if (kind == "bell") return bell(spec);
    if (kind == "whoosh") return whoosh(spec, seed);
    if (kind == "mix") return mix(spec, seed);
    // main sends top-level music elsewhere before calling render, so this is reached only from a
    // mix.
    if (kind == "music") throw Error("music cannot be a layer");
    throw Error("unknown kind \"" + kind + "\"");
}

// ---- finishing and writing ----

void normalise(Samples& s, double peak) {
    float top = 0;
    for (float v : s) top = std::max(top, std::fabs(v));
    // An empty buffer also lands here, and the test prevents a division by zero. With a top of
    // 0.35 and a peak of 0.7, all samples are doubled.
    if (top <= 0) throw Error("the sound is silent");
    float g = static_cast<float>(peak) / top;
    for (float& v : s) v *= g;
}

// Effects start and end at exact silence, whatever their kind did.
void fadeEnds(Samples& s) {
    // The fades are 88 and 441 samples at most, and a quarter of the sound each when it is short,
    // so they never overlap. Under four samples both are zero and the loops do nothing.
    size_t in = std::min(s.size() / 4, samplesFor(0.002)), out = std::min(s.size() / 4, samplesFor(0.01));
    for (size_t i = 0; i < in; ++i) s[i] *= static_cast<float>(i) / static_cast<float>(in);
    for (size_t i = 0; i < out; ++i) s[s.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
}

// Compares the raw level, since main calls it before normalise. It leaves at least one sample, so
// an empty sound becomes a single zero that normalise then reports as silent.
void trimSilence(Samples& s) {
    size_t end = s.size();
    while (end > 0 && std::fabs(s[end - 1]) < 1e-4f) --end;
    s.resize(std::max<size_t>(end, 1));
}

void writeWav(const Samples& s, const std::filesystem::path& path) {
    std::ofstream out(path, std::ios::binary);
    if (!out) throw Error("cannot write " + path.string());
    // Writes the bytes lowest first by shifting, as WAV requires, so the result does not depend on
    // the machine's byte order.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](uint16_t v) {
        out.put(static_cast<char>(v & 0xFF));
        out.put(static_cast<char>(v >> 8));
    };
    const auto dataBytes = static_cast<uint32_t>(s.size() * 2);
    out.write("RIFF", 4);
    // The header is 44 bytes, and this size leaves out the first 8, the tag and the size itself.
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(static_cast<uint32_t>(kRate));
    // Bytes per second, followed by the bytes per sample frame and the bits per sample. With one
    // channel of 16 bits, a frame is 2 bytes.
    u32(static_cast<uint32_t>(kRate) * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    for (float v : s) {
        // Clamping comes before the conversion because a volume above 1 gives samples that would
        // not fit in 16 bits. Full scale is 32767 both ways, so -32768 is not used.
        long q = std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
        u16(static_cast<uint16_t>(static_cast<int16_t>(q)));
    }
    // Stream errors stick, so this one test covers any failure recorded during the writes above.
    if (!out) throw Error("cannot write " + path.string());
}

// The name becomes the file name, so dots, slashes and capitals are refused, and it must begin
// with a letter.
bool validName(const std::string& name) {
    if (name.empty() || !(name[0] >= 'a' && name[0] <= 'z')) return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; });
}

// A seed from the name, so every build writes the same bytes.
uint32_t seedFor(const std::string& name) {
    // An FNV-1a hash, relying on 32-bit wrap-around. Renaming a sound changes its seed and so its
    // noise.
    uint32_t h = 2166136261u;
    for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

}  // namespace

int main(int argc, char** argv) {
    // Exit codes: 2 for wrong usage, 1 if the list or any sound fails, 0 when all are written.
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <sounds.json> <out-dir>\n", argv[0]);
        return 2;
    }
    const std::string listPath = argv[1];
    const std::filesystem::path outDir = argv[2];
    try {
        std::ifstream in(listPath);
        if (!in) throw Error("cannot open " + listPath);
        json list = json::parse(in);
        auto it = list.find("sounds");
        if (it == list.end() || !it->is_array()) throw Error("\"sounds\" must be an array");
        std::filesystem::create_directories(outDir);

        std::set<std::string> seen;
        int failures = 0;
        for (size_t i = 0; i < it->size(); ++i) {
            const json& spec = (*it)[i];
            // Identifies the entry by its position until the name has been read, so one without a
            // usable name can still be found.
            std::string label = "entry " + std::to_string(i);
            // The inner try keeps a failure to its own entry. Sounds already written stay on disk
            // even though the run ends with an error.
            try {
                const std::string name = spec.at("name").get<std::string>();
                label = "\"" + name + "\"";
                if (!validName(name)) throw Error("the name must be snake_case");
                // The name is taken before rendering starts, so a second use is refused even if
                // the first one fails.
                if (!seen.insert(name).second) throw Error("the name is used twice");
                Samples s;
                if (text(spec, "kind", "") == "music") {
                    s = music(spec, seedFor(name));
                    // Music skips trimming and fading: trimming would change the loop's length,
                    // and fades would put a dip at the join.
                    normalise(s, number(spec, "volume", 0.6));
                } else {
                    s = render(spec, seedFor(name));
                    // Order matters: trimming first lets fadeEnds shape the real end of the sound
                    // rather than silence after it, and the fades come last so nothing alters the
                    // ends afterwards.
                    trimSilence(s);
                    normalise(s, number(spec, "volume", 0.7));
                    fadeEnds(s);
                }
                writeWav(s, outDir / (name + ".wav"));
            } catch (const std::exception& e) {
                std::fprintf(stderr, "synth_sounds: %s: %s: %s\n", listPath.c_str(), label.c_str(), e.what());
                ++failures;
            }
        }
        if (failures) {
            std::fprintf(stderr, "synth_sounds: %d of %zu sounds failed\n", failures, it->size());
            return 1;
        }
        std::printf("synth_sounds: wrote %zu sounds to %s\n", it->size(), outDir.string().c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "synth_sounds: %s\n", e.what());
        return 1;
    }
    return 0;
}

#include "scenes/GeneratedSounds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Assets.h"

namespace {

constexpr double kRate = engine::AudioClip::kSampleRate;
constexpr double kTwoPi = 6.283185307179586;

int Samples(double seconds) { return static_cast<int>(std::lround(seconds * kRate)); }

double Frequency(int midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0); }

// A sine oscillator that turns a unit vector by a fixed angle each sample: no table and no
// std::sin per sample. Its cosine comes for free, which gives the second and third harmonics
// of the same phase (sin 2x = 2 sin x cos x, sin 3x = 3 sin x - 4 sin^3 x).
class Oscillator {
 public:
  // Keeps the phase, so a slowly changing frequency (vibrato) glides without a jump.
  void SetFrequency(double frequency) {
    const double w = kTwoPi * frequency / kRate;
    _stepCos = static_cast<float>(std::cos(w));
    _stepSin = static_cast<float>(std::sin(w));
  }
  float sine() const { return _sin; }
  float cosine() const { return _cos; }
  void Advance() {
    const float c = _cos * _stepCos - _sin * _stepSin;
    _sin = _sin * _stepCos + _cos * _stepSin;
    _cos = c;
  }
  // Float rounding slowly changes the vector's length; called once a block it stays at 1.
  void Renormalise() {
    const float k = 1.0f / std::sqrt(_cos * _cos + _sin * _sin);
    _cos *= k;
    _sin *= k;
  }

 private:
  float _cos = 1.0f, _sin = 0.0f;
  float _stepCos = 1.0f, _stepSin = 0.0f;
};

// Levels of the first three harmonics of a note.
struct Harmonics {
  float first = 1.0f, second = 0.0f, third = 0.0f;
};

struct Vibrato {
  double depth = 0.0;  // share of the frequency
  double rate = 0.0;   // Hz
};

// Adds notes of `length` seconds at `start` into the buffer, one per frequency, all with the
// same loudness `env` (at time t into the note) and harmonics; a chord is rendered in one pass
// with its oscillators side by side. With `wrap` the notes carry on round from the buffer's
// end to its start (for loops); without, they are cut at the end. The envelope and the
// vibrato are taken every kBlock samples (0.7 ms) and drawn straight in between, far finer
// than anyone hears.
template <std::size_t N, class Envelope>
void AddNotes(std::vector<float>& buffer, bool wrap, double start, double length,
              const std::array<double, N>& frequencies, float level, Harmonics h, Envelope env,
              Vibrato vibrato = {}) {
  constexpr int kBlock = 32;
  const int n = static_cast<int>(buffer.size());
  const int first = Samples(start);
  int count = Samples(length);
  if (!wrap) count = std::min(count, n - first);
  if (n == 0 || count <= 0) return;
  const double taper = std::min(0.030, length * 0.5);  // every note ends at zero, never a click
  const auto loudness = [&](int i) {
    const double t = i / kRate;
    return level * static_cast<float>(env(t) * std::clamp((length - t) / taper, 0.0, 1.0));
  };
  std::array<Oscillator, N> osc;
  for (std::size_t v = 0; v < N; ++v) osc[v].SetFrequency(frequencies[v]);
  int at = first % n;
  float e0 = loudness(0);
  for (int block = 0; block < count; block += kBlock) {
    const int end = std::min(count, block + kBlock);
    const float e1 = loudness(end);
    const float slope = (e1 - e0) / static_cast<float>(end - block);
    if (vibrato.depth != 0.0) {
      const double bend = 1.0 + vibrato.depth * std::sin(kTwoPi * vibrato.rate * (block / kRate));
      for (std::size_t v = 0; v < N; ++v) osc[v].SetFrequency(frequencies[v] * bend);
    }
    for (int i = block; i < end; ++i) {
      float tone = 0.0f;
      for (Oscillator& o : osc) {
        const float s = o.sine();
        tone += s * (h.first + 2.0f * h.second * o.cosine() + h.third * (3.0f - 4.0f * s * s));
        o.Advance();
      }
      buffer[static_cast<std::size_t>(at)] += (e0 + slope * static_cast<float>(i - block)) * tone;
      if (++at == n) at = 0;
    }
    for (Oscillator& o : osc) o.Renormalise();
    e0 = e1;
  }
}

template <class Envelope>
void AddNote(std::vector<float>& buffer, bool wrap, double start, double length, double frequency,
             float level, Harmonics h, Envelope env, Vibrato vibrato = {}) {
  AddNotes<1>(buffer, wrap, start, length, {frequency}, level, h, env, vibrato);
}

// xorshift32: the game's own random numbers stay untouched and every run sounds the same.
class Noise {
 public:
  float Next() {
    _state ^= _state << 13;
    _state ^= _state >> 17;
    _state ^= _state << 5;
    return static_cast<float>(_state) / 2147483648.0f - 1.0f;
  }

 private:
  std::uint32_t _state = 0x9E3779B9u;
};

// Scales the buffer so that its largest sample is `peak` of full scale and converts it.
// `fadeMs` ramps the very start and end so a one-shot never starts or stops with a click.
engine::AudioClip Finish(const char* name, std::vector<float> buffer, float peak, double fadeMs) {
  float largest = 0.0f;
  for (float v : buffer) largest = std::max(largest, std::fabs(v));
  const float gain = largest > 0.0f ? peak / largest : 0.0f;
  const int fade = Samples(fadeMs / 1000.0);
  const int n = static_cast<int>(buffer.size());
  std::vector<std::int16_t> samples(buffer.size());
  for (int i = 0; i < n; ++i) {
    float v = buffer[static_cast<std::size_t>(i)] * gain;
    if (fade > 0) {
      const int edge = std::min(i, n - 1 - i);
      if (edge < fade) v *= static_cast<float>(edge) / static_cast<float>(fade);
    }
    const float scaled = std::clamp(v, -1.0f, 1.0f) * 32767.0f;
    samples[static_cast<std::size_t>(i)] =
        static_cast<std::int16_t>(scaled < 0.0f ? scaled - 0.5f : scaled + 0.5f);
  }
  return engine::AudioClip(name, std::move(samples));
}

// Attack then exponential decay, the envelope of every struck sound here.
double Strike(double t, double attack, double decay) {
  if (t < 0.0) return 0.0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

// Lets a tail die away inside the clip: a quadratic fade over its last `seconds`.
void FadeOut(std::vector<float>& b, double seconds) {
  const int n = static_cast<int>(b.size());
  const int tail = std::min(n, Samples(seconds));
  for (int i = n - tail; i < n; ++i) {
    const float u = static_cast<float>(n - i) / static_cast<float>(tail);
    b[static_cast<std::size_t>(i)] *= u * u;
  }
}

// A soft knock: a low sine gliding down, a short woody partial and a tick of filtered noise.
engine::AudioClip MakeDrop() {
  const int n = Samples(0.080);
  std::vector<float> b(static_cast<std::size_t>(n));
  Noise noise;
  double phase = 0.0;
  float low = 0.0f;
  for (int i = 0; i < n; ++i) {
    const double t = i / kRate;
    const double f = 120.0 + 110.0 * std::exp(-t / 0.018);
    phase += f / kRate;
    const double body = std::sin(kTwoPi * phase) * Strike(t, 0.002, 0.024);
    const double knock = std::sin(kTwoPi * 690.0 * t) * Strike(t, 0.001, 0.009) * 0.28;
    low += 0.25f * (noise.Next() - low);  // one-pole low-pass takes the hiss off the tick
    const double tick = low * Strike(t, 0.0005, 0.003) * 0.9;
    b[static_cast<std::size_t>(i)] = static_cast<float>(body + knock + tick);
  }
  return Finish("brixa.drop", std::move(b), 0.55f, 1.0);
}

// Four bell-like notes up a major pentatonic, each a little brighter than the last, with a
// quickly fading inharmonic partial for the strike.
engine::AudioClip MakeClear() {
  std::vector<float> b(static_cast<std::size_t>(Samples(0.350)));
  const std::array<int, 4> notes = {79, 84, 88, 91};  // G5 C6 E6 G6
  for (std::size_t k = 0; k < notes.size(); ++k) {
    const double start = 0.045 * static_cast<double>(k);
    const double f = Frequency(notes[k]);
    const double decay = k + 1 == notes.size() ? 0.11 : 0.07;
    const auto level = static_cast<float>(0.7 + 0.1 * static_cast<double>(k));
    AddNote(b, false, start, 1.0, f, level, {1.0f, 0.30f, 0.10f},
            [decay](double t) { return Strike(t, 0.003, decay); });
    AddNote(b, false, start, 0.15, 4.2 * f, level * 0.05f, {},
            [](double t) { return Strike(t, 0.003, 0.03); });
  }
  FadeOut(b, 0.060);
  return Finish("brixa.clear", std::move(b), 0.60f, 1.0);
}

// Noise swept up through a resonant band-pass, swelling and fading, with a light pluck as the
// pieces land.
engine::AudioClip MakeDeal() {
  const int n = Samples(0.150);
  std::vector<float> b(static_cast<std::size_t>(n));
  Noise noise;
  double low = 0.0, band = 0.0;  // state-variable filter
  const double length = n / kRate;
  for (int i = 0; i < n; ++i) {
    const double t = i / kRate;
    const double u = t / length;
    const double cutoff = 500.0 * std::pow(7.0, u);
    const double fc = 2.0 * std::sin(kTwoPi * 0.5 * cutoff / kRate);
    const double q = 0.35;
    const double high = noise.Next() - low - q * band;
    band += fc * high;
    low += fc * band;
    const double swell = std::sin(3.14159265358979 * std::pow(u, 0.7));
    const double whoosh = band * swell * swell * 0.8;
    const double tp = t - 0.085;
    const double pluck =
        tp > 0.0 ? (std::sin(kTwoPi * 1318.5 * tp) * 0.6 + std::sin(kTwoPi * 659.25 * tp)) *
                       Strike(tp, 0.002, 0.022) * 0.35
                 : 0.0;
    b[static_cast<std::size_t>(i)] = static_cast<float>(whoosh + pluck);
  }
  return Finish("brixa.deal", std::move(b), 0.50f, 2.0);
}

// G4 E4 D4 C4, soft and a little slower towards the end, the last note with a slow vibrato.
engine::AudioClip MakeGameOver() {
  std::vector<float> b(static_cast<std::size_t>(Samples(0.900)));
  struct Note {
    int midi;
    double start, decay;
    float level;
    Vibrato vibrato;
  };
  const std::array<Note, 4> notes = {{{67, 0.00, 0.16, 0.90f, {}},
                                      {64, 0.16, 0.16, 0.85f, {}},
                                      {62, 0.33, 0.18, 0.80f, {}},
                                      {60, 0.52, 0.22, 0.90f, {0.004, 5.0}}}};
  for (const Note& note : notes) {
    const double decay = note.decay;
    AddNote(
        b, false, note.start, 1.0, Frequency(note.midi), note.level, {1.0f, 0.25f, 0.08f},
        [decay](double t) { return Strike(t, 0.015, decay); }, note.vibrato);
  }
  FadeOut(b, 0.120);
  return Finish("brixa.gameOver", std::move(b), 0.55f, 2.0);
}

// A short bright tick that drops a little in pitch.
engine::AudioClip MakeClick() {
  const int n = Samples(0.050);
  std::vector<float> b(static_cast<std::size_t>(n));
  double phase = 0.0;
  for (int i = 0; i < n; ++i) {
    const double t = i / kRate;
    phase += (1400.0 + 500.0 * std::exp(-t / 0.004)) / kRate;
    const double v = std::sin(kTwoPi * phase) * Strike(t, 0.0008, 0.007) +
                     0.35 * std::sin(kTwoPi * 2.0 * phase) * Strike(t, 0.0005, 0.003);
    b[static_cast<std::size_t>(i)] = static_cast<float>(v);
  }
  return Finish("brixa.click", std::move(b), 0.45f, 1.0);
}

// The music: four bars of four beats at 80 beats a minute (12 s), one chord a bar:
// Cmaj7, Am7, Fmaj7, G6. Every note is added round a circle of the loop's length, so a
// note still ringing at the end carries on at the start and the loop has no seam.
engine::AudioClip MakeMusic() {
  constexpr double kBeat = 0.75;
  constexpr double kBar = 4.0 * kBeat;
  std::vector<float> b(static_cast<std::size_t>(Samples(4.0 * kBar)));

  struct Chord {
    int bass;
    std::array<int, 3> pad;
    std::array<int, 4> arp;
  };
  const std::array<Chord, 4> chords = {{
      {48, {64, 67, 71}, {72, 76, 79, 83}},  // Cmaj7
      {45, {60, 64, 67}, {69, 72, 76, 79}},  // Am7
      {41, {57, 60, 64}, {65, 69, 72, 76}},  // Fmaj7
      {43, {59, 62, 64}, {67, 71, 74, 76}},  // G6
  }};
  // Eighth-note slots of one bar; -1 rests. Sparse, so it stays in the background.
  const std::array<int, 8> pattern = {0, -1, 2, 1, -1, 3, 2, -1};

  // Pad: slow swell, held through the bar, then released under the next chord.
  constexpr double kRelease = 1.0;
  const auto padEnv = [](double t) {
    const double rise = std::min(1.0, t / 0.9);
    const double fall =
        t < kBar ? 1.0 : 0.5 + 0.5 * std::cos(3.14159265358979 * (t - kBar) / kRelease);
    return rise * rise * (3.0 - 2.0 * rise) * fall;
  };
  const auto bassEnv = [](double t) { return Strike(t, 0.04, 1.6); };
  const auto pluckEnv = [](double t) { return Strike(t, 0.006, 0.30); };

  for (std::size_t bar = 0; bar < chords.size(); ++bar) {
    const Chord& chord = chords[bar];
    const double start = kBar * static_cast<double>(bar);
    // Each pad note as two slightly detuned voices, for a soft chorus.
    std::array<double, 6> pad{};
    for (std::size_t v = 0; v < pad.size(); ++v) {
      pad[v] = Frequency(chord.pad[v / 2]) * (v % 2 == 0 ? 0.9985 : 1.0015);
    }
    AddNotes(b, true, start, kBar + kRelease, pad, 0.10f, {1.0f, 0.22f, 0.07f}, padEnv);
    AddNote(b, true, start, kBar + 0.6, Frequency(chord.bass), 0.22f, {1.0f, 0.15f, 0.0f}, bassEnv);
    for (std::size_t slot = 0; slot < pattern.size(); ++slot) {
      if (pattern[slot] < 0) continue;
      const int note = chord.arp[static_cast<std::size_t>(pattern[slot])];
      AddNote(b, true, start + 0.5 * kBeat * static_cast<double>(slot), 1.1, Frequency(note), 0.11f,
              {1.0f, 0.12f, 0.0f}, pluckEnv);
    }
  }
  return Finish("brixa.music", std::move(b), 0.30f, 0.0);
}

// The clip of that name in the engine's asset store, made there on the first call.
template <class Make>
const engine::AudioClip* Kept(const char* name, Make make) {
  if (const engine::AudioClip* clip = engine::Assets::FindAudioClip(name)) return clip;
  return engine::Assets::AddAudioClip(make());
}

// A clip synthesised the first time it plays: the scenes that hold the sounds are built before
// the window's first picture, and no sound is heard before it.
const engine::AudioClip* OnFirstPlay(const char* name, engine::AudioClip (*make)()) {
  return Kept(
      name, [name, make] { return engine::AudioClip(name, [make] { return make().samples(); }); });
}

}  // namespace

GameSounds MakeGameSounds() {
  GameSounds s;
  s.drop = OnFirstPlay("brixa.drop", MakeDrop);
  s.clear = OnFirstPlay("brixa.clear", MakeClear);
  s.deal = OnFirstPlay("brixa.deal", MakeDeal);
  s.gameOver = OnFirstPlay("brixa.gameOver", MakeGameOver);
  s.click = OnFirstPlay("brixa.click", MakeClick);
  s.music = OnFirstPlay("brixa.music", MakeMusic);
  return s;
}

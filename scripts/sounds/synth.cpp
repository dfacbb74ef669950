// Makes the game's sounds and music loops from nothing but arithmetic, so every sound in
// assets/sounds/ can be made again (and changed) from this file: scripts/make-sounds.sh builds it,
// runs it into a scratch folder and encodes what it writes. Standard C++ only; no build system.
//
//   synth OUTPUT_FOLDER      writes one 16-bit mono WAV per sound
//
// Effects are made at 22050 Hz, music at 8000 Hz (mono, short loops: the page's download budget
// has room for little more). The noise generator is seeded per sound, so the output is the same
// on every run and machine.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kEffectRate = 22050;
constexpr int kMusicRate = 8000;

struct Noise {
  std::uint32_t state;
  double next() {  // white noise in -1..1
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
  }
};

double midiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// A sound being made: samples at a rate, with helpers that add voices into it.
struct Track {
  int rate;
  std::vector<double> s;
  bool wrap = false;  // music loops: what runs past the end continues at the start

  Track(int r, double seconds, bool loops = false) : rate(r), s(static_cast<std::size_t>(seconds * r)), wrap(loops) {}

  void add(std::size_t i, double v) {
    if (i < s.size()) s[i] += v;
    else if (wrap) s[i % s.size()] += v;
  }

  // A tone from `start` for `length` seconds: frequency glides from f0 to f1 (exponentially),
  // `shape` gives the wave from the phase, the envelope is a short attack and an exponential fall.
  void tone(double start, double length, double f0, double f1, double gain, double decay,
            const std::function<double(double)>& shape, double attack = 0.004) {
    const auto first = static_cast<std::size_t>(start * rate);
    const auto n = static_cast<std::size_t>(length * rate);
    double phase = 0;
    for (std::size_t k = 0; k < n; ++k) {
      const double t = static_cast<double>(k) / rate;
      const double f = f0 * std::pow(f1 / f0, t / length);
      phase += f / rate;
      const double env = std::min(1.0, t / attack) * std::exp(-t * decay) * std::min(1.0, (length - t) / 0.01);
      add(first + k, gain * env * shape(phase - std::floor(phase)));
    }
  }

  // Noise through a one-pole low-pass whose corner moves from c0 to c1 (0..1 of the rate).
  void noise(double start, double length, double gain, double decay, double c0, double c1, std::uint32_t seed,
             double attack = 0.002) {
    Noise nz{seed};
    const auto first = static_cast<std::size_t>(start * rate);
    const auto n = static_cast<std::size_t>(length * rate);
    double low = 0;
    for (std::size_t k = 0; k < n; ++k) {
      const double t = static_cast<double>(k) / rate;
      const double c = c0 + (c1 - c0) * t / length;
      low += c * (nz.next() - low);
      const double env = std::min(1.0, t / attack) * std::exp(-t * decay) * std::min(1.0, (length - t) / 0.01);
      add(first + k, gain * env * low);
    }
  }

  // Scales the peak to `peak`.
  void normalise(double peak) {
    double m = 0;
    for (double v : s) m = std::max(m, std::abs(v));
    if (m > 0)
      for (double& v : s) v *= peak / m;
  }
};

double sine(double p) { return std::sin(2 * kPi * p); }
double triangle(double p) { return 4 * std::abs(p - 0.5) - 1; }
double softSquare(double p) { return std::tanh(3 * sine(p)); }
double pluck(double p) { return 0.7 * sine(p) + 0.3 * sine(2 * p); }

bool writeWav(const std::string& path, const Track& t) {
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  auto u16 = [&](std::uint16_t v) {
    out.put(static_cast<char>(v & 0xFF));
    out.put(static_cast<char>(v >> 8));
  };
  const auto bytes = static_cast<std::uint32_t>(t.s.size() * 2);
  out.write("RIFF", 4);
  u32(36 + bytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(static_cast<std::uint32_t>(t.rate));
  u32(static_cast<std::uint32_t>(t.rate) * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(bytes);
  for (double v : t.s)
    u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767))));
  return static_cast<bool>(out);
}

// --- effects ------------------------------------------------------------------------------

// A red member punched flat: a wet slap and a bright pop that falls.
Track redKill() {
  Track t(kEffectRate, 0.32);
  t.noise(0, 0.12, 0.9, 30, 0.6, 0.1, 11);
  t.tone(0, 0.3, 880, 220, 0.7, 12, softSquare);
  t.tone(0, 0.18, 1760, 660, 0.25, 20, sine);
  t.normalise(0.9);
  return t;
}

// A blue member punched by mistake: a dull low "bonk" falling a minor third.
Track blueKill() {
  Track t(kEffectRate, 0.5);
  t.tone(0, 0.2, 330, 300, 0.7, 9, triangle);
  t.tone(0.16, 0.34, 277, 200, 0.7, 7, triangle);
  t.noise(0, 0.05, 0.4, 60, 0.3, 0.1, 12);
  t.normalise(0.85);
  return t;
}

// One coin reaching the counter: a short bell; the game raises its pitch along a flight.
Track coin() {
  Track t(kEffectRate, 0.22);
  t.tone(0, 0.22, 1568, 1568, 0.6, 18, sine, 0.001);
  t.tone(0, 0.22, 3136, 3136, 0.3, 30, sine, 0.001);
  t.tone(0, 0.22, 4704, 4704, 0.12, 45, sine, 0.001);
  t.normalise(0.7);
  return t;
}

// The treasure box bursting: a crash of wood and a sparkle running up.
Track treasureBox() {
  Track t(kEffectRate, 0.9);
  t.noise(0, 0.35, 1.0, 12, 0.5, 0.05, 21);
  t.tone(0, 0.25, 160, 60, 0.8, 14, sine);
  const double notes[] = {76, 79, 83, 88, 91};
  for (int i = 0; i < 5; ++i) t.tone(0.08 + i * 0.07, 0.5, midiHz(notes[i]), midiHz(notes[i]), 0.35, 9, pluck, 0.002);
  t.normalise(0.9);
  return t;
}

// A stage cleared: a quick rising major arpeggio.
Track stageCleared() {
  Track t(kEffectRate, 0.75);
  const double notes[] = {72, 76, 79, 84};
  for (int i = 0; i < 4; ++i) t.tone(i * 0.09, 0.45, midiHz(notes[i]), midiHz(notes[i]), 0.5, 6, pluck);
  t.normalise(0.8);
  return t;
}

// The cloud gate opening: a swelling whoosh under a bright open chord.
Track gateOpen() {
  Track t(kEffectRate, 1.3);
  t.noise(0, 1.3, 0.9, 1.5, 0.02, 0.25, 31, 0.7);
  const double chord[] = {67, 74, 79, 86};
  for (double n : chord) t.tone(0.25, 1.05, midiHz(n), midiHz(n) * 1.01, 0.22, 2.5, triangle, 0.35);
  t.normalise(0.8);
  return t;
}

// A tick of the win panel's count-up: a tiny high blip.
Track countTick() {
  Track t(kEffectRate, 0.05);
  t.tone(0, 0.05, 2093, 1900, 0.6, 70, sine, 0.001);
  t.normalise(0.5);
  return t;
}

// The win panel: a short fanfare.
Track win() {
  Track t(kEffectRate, 1.2);
  const double notes[] = {67, 72, 76, 79};
  const double at[] = {0, 0.12, 0.24, 0.36};
  for (int i = 0; i < 4; ++i)
    t.tone(at[i], i == 3 ? 0.84 : 0.3, midiHz(notes[i]), midiHz(notes[i]), 0.45, i == 3 ? 2.5 : 6, softSquare);
  t.tone(0.36, 0.84, midiHz(48), midiHz(48), 0.4, 2.5, triangle);
  t.normalise(0.85);
  return t;
}

// The fail panel: three falling notes and a sag.
Track fail() {
  Track t(kEffectRate, 1.2);
  t.tone(0, 0.25, midiHz(67), midiHz(66.6), 0.5, 4, triangle);
  t.tone(0.25, 0.25, midiHz(66), midiHz(65.6), 0.5, 4, triangle);
  t.tone(0.5, 0.7, midiHz(65), midiHz(60), 0.5, 2.5, triangle);
  t.normalise(0.75);
  return t;
}

// A tap that did nothing: a quiet dull double knock (the game plays it soft as well).
Track refused() {
  Track t(kEffectRate, 0.14);
  t.tone(0, 0.06, 200, 150, 0.6, 40, triangle);
  t.tone(0.07, 0.06, 180, 130, 0.5, 40, triangle);
  t.normalise(0.45);
  return t;
}

// A button press: a short clean click.
Track button() {
  Track t(kEffectRate, 0.07);
  t.noise(0, 0.01, 0.6, 200, 0.8, 0.4, 41, 0.0005);
  t.tone(0, 0.07, 1200, 900, 0.6, 55, sine, 0.001);
  t.normalise(0.6);
  return t;
}

// --- music --------------------------------------------------------------------------------

// One level theme: four bars of bass, chords and a plucked figure over a soft beat. Everything
// is written into a buffer that wraps, so a note ringing past the end sounds at the start: the
// loop repeats without a seam.
struct Theme {
  double bpm;
  int root;                 // midi note of the key
  std::vector<int> chords;  // four chord roots, semitones above the key
  bool minor;
  std::vector<int> figure;  // eight steps of the plucked figure (scale degrees, -1: rest)
  std::uint32_t seed;
};

Track music(const Theme& th) {
  const double beat = 60.0 / th.bpm;
  Track t(kMusicRate, 16 * beat, true);
  const int third = th.minor ? 3 : 4;
  const int scale[] = {0, 2, th.minor ? 3 : 4, 5, 7, th.minor ? 8 : 9, th.minor ? 10 : 11, 12};
  for (int bar = 0; bar < 4; ++bar) {
    const double at = bar * 4 * beat;
    const int c = th.root + th.chords[static_cast<std::size_t>(bar)];
    // Bass on beats 1 and 3, a fifth on the off-beats.
    for (int b = 0; b < 4; ++b) {
      const int note = c - 24 + (b % 2 ? 7 : 0);
      t.tone(at + b * beat, beat * 0.95, midiHz(note), midiHz(note), b % 2 ? 0.35 : 0.5, 3, triangle, 0.01);
    }
    // A soft pad of the chord across the bar.
    for (int iv : {0, third, 7}) t.tone(at, 4 * beat, midiHz(c + iv), midiHz(c + iv) * 1.002, 0.09, 0.4, triangle, 0.2);
    // The figure on eighth notes.
    for (int step = 0; step < 8; ++step) {
      const int deg = th.figure[static_cast<std::size_t>(step)];
      if (deg < 0) continue;
      const int note = c + 12 + scale[deg % 8];
      t.tone(at + step * beat / 2, beat * 0.9, midiHz(note), midiHz(note), 0.16, 5, pluck, 0.003);
    }
    // Kick on every beat, a noise hat on the off-beats.
    for (int b = 0; b < 4; ++b) {
      t.tone(at + b * beat, 0.15, 110, 45, 0.45, 18, sine, 0.002);
      t.noise(at + b * beat + beat / 2, 0.06, 0.12, 50, 0.9, 0.9, th.seed + static_cast<std::uint32_t>(bar * 4 + b));
    }
  }
  t.normalise(0.6);
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: synth OUTPUT_FOLDER\n");
    return 2;
  }
  const std::string dir = argv[1];
  struct Made {
    const char* name;
    Track track;
  };
  const Theme themes[] = {
      {112, 60, {0, 7, 9, 5}, false, {0, 2, 4, 2, 7, 4, 2, -1}, 101},  // bright street
      {104, 57, {0, 5, 7, 3}, true, {0, -1, 2, 4, 2, -1, 4, 7}, 202},  // dusk
      {120, 62, {0, 5, 9, 7}, false, {4, 2, 0, 2, 4, 4, 4, -1}, 303},  // busy square
      {96, 55, {0, 8, 3, 10}, true, {0, 4, 7, 4, 2, 4, 0, -1}, 404},   // night
      {126, 64, {0, 9, 5, 7}, false, {0, 2, 4, 7, 4, 2, 0, 2}, 505},   // rings
  };
  std::vector<Made> made = {
      {"red_kill", redKill()},
      {"blue_kill", blueKill()},
      {"coin", coin()},
      {"treasure_box", treasureBox()},
      {"stage_cleared", stageCleared()},
      {"gate_open", gateOpen()},
      {"count_tick", countTick()},
      {"win", win()},
      {"fail", fail()},
      {"refused", refused()},
      {"button", button()},
  };
  for (int i = 0; i < 5; ++i)
    made.push_back({i == 0   ? "music_1"
                    : i == 1 ? "music_2"
                    : i == 2 ? "music_3"
                    : i == 3 ? "music_4"
                             : "music_5",
                    music(themes[i])});
  for (const Made& m : made) {
    const std::string path = dir + "/" + m.name + ".wav";
    if (!writeWav(path, m.track)) {
      std::fprintf(stderr, "synth: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}

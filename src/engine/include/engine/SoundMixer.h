#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/MusicLoop.h"

namespace engine {

// The window's mixer: one-shot sounds and one looping music, all mono 16-bit clips at the
// clips' rate, summed into an interleaved 16-bit stream of that rate (the audio device
// converts it to its own format where it must). Each voice plays straight from its samples,
// so nothing is copied or converted per play, and mixing makes no allocation. No codec
// library is involved: the game's sounds are made by code.
//
// Not locked: the owner changes it only while the audio device's callback cannot run.
class SoundMixer {
 public:
  static constexpr int kVoices = 15;  // one-shots at once; a crowd beyond would not be heard
  static constexpr int kMaxVolume = MusicLoop::kMaxVolume;

  // Starts a one-shot on a free voice; false when every voice is busy (or nothing to play).
  bool Play(const std::int16_t* samples, std::size_t count, int volume) {
    if (samples == nullptr || count == 0) return false;
    for (Voice& v : _voices) {
      if (v.samples == nullptr) {
        v = {samples, count, 0, Clamp(volume)};
        return true;
      }
    }
    return false;
  }
  // Stops every one-shot playing from these samples (they are about to go).
  void Stop(const std::int16_t* samples) {
    for (Voice& v : _voices) {
      if (v.samples == samples) v = {};
    }
  }
  // The looping music from its first sample; null stops it.
  void SetMusic(const std::int16_t* samples, std::size_t count) {
    _music = {samples, samples != nullptr ? count : 0, 0};
  }
  void SetMusicVolume(int volume) { _musicVolume = Clamp(volume); }
  const std::int16_t* music() const { return _music.count > 0 ? _music.samples : nullptr; }
  int musicVolume() const { return _musicVolume; }
  int voicesPlaying() const {
    int n = 0;
    for (const Voice& v : _voices) n += v.samples != nullptr ? 1 : 0;
    return n;
  }
  void StopAll() {
    _voices = {};
    _music = {};
  }

  // Fills `frames` frames of `channels` interleaved samples: the music and every voice summed,
  // at their volumes, clipped to 16 bits; a voice that reaches its end is freed.
  void Mix(std::int16_t* out, std::size_t frames, int channels) {
    if (channels <= 0) return;
    const auto width = static_cast<std::size_t>(channels);
    if (_music.count > 0) {
      _music.Fill(out, frames, channels, _musicVolume);
    } else {
      for (std::size_t i = 0; i < frames * width; ++i) out[i] = 0;
    }
    for (Voice& v : _voices) {
      if (v.samples == nullptr) continue;
      const std::size_t n = v.count - v.position < frames ? v.count - v.position : frames;
      std::int16_t* o = out;
      for (std::size_t f = 0; f < n; ++f) {
        const int s = v.samples[v.position + f] * v.volume / kMaxVolume;
        for (std::size_t c = 0; c < width; ++c, ++o) {
          const int sum = *o + s;
          *o = static_cast<std::int16_t>(sum > 32767 ? 32767 : (sum < -32768 ? -32768 : sum));
        }
      }
      v.position += n;
      if (v.position >= v.count) v = {};
    }
  }

 private:
  struct Voice {
    const std::int16_t* samples = nullptr;
    std::size_t count = 0;
    std::size_t position = 0;
    int volume = 0;
  };
  static int Clamp(int volume) {
    return volume < 0 ? 0 : (volume > kMaxVolume ? kMaxVolume : volume);
  }

  std::array<Voice, kVoices> _voices{};
  MusicLoop _music;
  int _musicVolume = kMaxVolume;
};

}  // namespace engine

#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

// A looping clip of mono 16-bit samples played straight from the clip: each call fills the
// next frames of an interleaved 16-bit stream, every channel of a frame the same sample at the
// volume, and goes round to the start at the clip's end. Keeps nothing but its place, so the
// music costs no copy in the device's format; makes no allocation.
struct MusicLoop {
  static constexpr int kMaxVolume = 128;  // the mixer's full volume

  const std::int16_t* samples = nullptr;  // outlives the playing
  std::size_t count = 0;
  std::size_t position = 0;  // the next sample to play

  void Fill(std::int16_t* out, std::size_t frames, int channels, int volume) {
    if (samples == nullptr || count == 0 || channels <= 0) {
      for (std::size_t i = 0; i < frames * static_cast<std::size_t>(channels > 0 ? channels : 0);
           ++i) {
        out[i] = 0;
      }
      return;
    }
    volume = volume < 0 ? 0 : (volume > kMaxVolume ? kMaxVolume : volume);
    for (std::size_t f = 0; f < frames; ++f) {
      if (position >= count) position = 0;
      const auto s = static_cast<std::int16_t>(samples[position++] * volume / kMaxVolume);
      for (int c = 0; c < channels; ++c) *out++ = s;
    }
  }
};

}  // namespace engine

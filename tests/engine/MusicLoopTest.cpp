/*
 * Checks that a looping clip fills an output buffer with the right samples for a channel count, a
 * volume and a starting point, and that a loop without a clip writes silence.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/MusicLoop.h"

namespace {

using Samples = std::vector<std::int16_t>;

// Frames played from a loop of {1000, -2000, 3000} after `skip` frames already played.
Samples Play(std::size_t frames, int channels, int volume, std::size_t skip = 0) {
  static const Samples clip{1000, -2000, 3000};
  engine::MusicLoop loop{clip.data(), clip.size(), 0};
  Samples ignored(skip * static_cast<std::size_t>(channels));
  loop.Fill(ignored.data(), skip, channels, volume);
  // The buffer starts as sevens, so a sample that Fill leaves alone shows up as a wrong value. The
  // same loop object served the skipped frames, which is how the second call starts further on:
  // after a skip of 2 the first frame is 3000.
  Samples out(frames * static_cast<std::size_t>(channels), 7);
  loop.Fill(out.data(), frames, channels, volume);
  return out;
}

}  // namespace

TEST(MusicLoop, PlaysEveryChannelAtTheVolumeAndGoesRoundAtTheEnd) {
  struct Case {
    const char* label;
    std::size_t frames;
    int channels;
    int volume;
    std::size_t skip;
    Samples expected;
  };
  const Case cases[] = {
      {"mono, full", 5, 1, 128, 0, {1000, -2000, 3000, 1000, -2000}},
      {"stereo, full", 4, 2, 128, 0, {1000, 1000, -2000, -2000, 3000, 3000, 1000, 1000}},
      {"half volume", 3, 1, 64, 0, {500, -1000, 1500}},
      {"silent", 2, 2, 0, 0, {0, 0, 0, 0}},
      {"too loud is full", 2, 1, 500, 0, {1000, -2000}},
      {"goes on where the last call stopped", 3, 1, 128, 2, {3000, 1000, -2000}},
      {"round the end more than once", 7, 1, 128, 0, {1000, -2000, 3000, 1000, -2000, 3000, 1000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(Play(c.frames, c.channels, c.volume, c.skip), c.expected);
  }
}

TEST(MusicLoop, NoClipPlaysSilence) {
  engine::MusicLoop loop;
  // Sevens again, so the zeros must come from Fill.
  Samples out(6, 7);
  loop.Fill(out.data(), 3, 2, 128);
  EXPECT_EQ(out, Samples(6, 0));
}

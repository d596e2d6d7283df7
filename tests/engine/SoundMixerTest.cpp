#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/SoundMixer.h"

namespace {
using Samples = std::vector<std::int16_t>;
using engine::SoundMixer;

Samples Mix(SoundMixer& m, std::size_t frames, int channels) {
  Samples out(frames * static_cast<std::size_t>(channels), 7);
  m.Mix(out.data(), frames, channels);
  return out;
}
}  // namespace

// The music and the one-shots add up, each at its volume, clipped to 16 bits; a one-shot that
// ends frees its voice in the middle of a buffer.
TEST(SoundMixer, SumsTheMusicAndTheSoundsAtTheirVolumesAndFreesEndedVoices) {
  const Samples tune{1000, -1000};
  const Samples knock{30000, 30000, -30000};
  const Samples tick{100};
  SoundMixer m;
  m.SetMusic(tune.data(), tune.size());
  m.SetMusicVolume(64);
  ASSERT_TRUE(m.Play(knock.data(), knock.size(), 128));
  ASSERT_TRUE(m.Play(tick.data(), tick.size(), 64));
  EXPECT_EQ(m.voicesPlaying(), 2);
  EXPECT_EQ(Mix(m, 2, 2), (Samples{30550, 30550, 29500, 29500}));
  EXPECT_EQ(m.voicesPlaying(), 1) << "the tick has ended";
  // The knock's last sample, then the music alone (it loops); the knock ran out and is freed.
  EXPECT_EQ(Mix(m, 3, 1), (Samples{-29500, -500, 500}));
  EXPECT_EQ(m.voicesPlaying(), 0);

  // Louder than 16 bits is clipped, both ways.
  const Samples loud{32000, -32000};
  m.SetMusic(nullptr, 0);
  m.Play(loud.data(), loud.size(), 128);
  m.Play(loud.data(), loud.size(), 128);
  EXPECT_EQ(Mix(m, 2, 1), (Samples{32767, -32768}));

  // No music and nothing playing is silence, whatever the buffer held.
  EXPECT_EQ(Mix(m, 2, 2), (Samples{0, 0, 0, 0}));
}

TEST(SoundMixer, ABusyMixerRefusesMoreAndStopsWhatIsAboutToGo) {
  const Samples a{1, 1, 1};
  const Samples b{2, 2, 2};
  SoundMixer m;
  EXPECT_FALSE(m.Play(a.data(), 0, 128)) << "nothing to play";
  for (int i = 0; i < SoundMixer::kVoices - 1; ++i) ASSERT_TRUE(m.Play(a.data(), a.size(), 128));
  ASSERT_TRUE(m.Play(b.data(), b.size(), 128));
  EXPECT_FALSE(m.Play(a.data(), a.size(), 128)) << "every voice is busy";
  m.Stop(a.data());
  EXPECT_EQ(m.voicesPlaying(), 1);
  EXPECT_EQ(Mix(m, 1, 1), (Samples{2}));
  m.StopAll();
  EXPECT_EQ(m.voicesPlaying(), 0);
  EXPECT_EQ(m.music(), nullptr);
}

// A sound player: one-shots and the looping music go to the backend.
#include "engine/AudioSource.h"

#include <algorithm>

#include "engine/Engine.h"

namespace engine {

void AudioSource::Record(const AudioClip* c, float scale) {
  constexpr std::size_t kKept = 64;
  // The log keeps the latest 64 plays, so the 65th pushes out the first, while _playCount goes on
  // counting.
  if (_plays.size() == kKept) _plays.erase(_plays.begin());
  if (_plays.capacity() < kKept) _plays.reserve(kKept);
  _plays.push_back({c, scale, mute});
  ++_playCount;
}

void AudioSource::PlayOneShot(const AudioClip* oneShot, float volumeScale) {
  // Recorded before the checks, so muted, null and backendless plays are logged too.
  Record(oneShot, volumeScale);
  if (mute || oneShot == nullptr || Engine::backend() == nullptr) return;
  // The product is clamped: 0.8 times 1.5 gives 1.
  Engine::backend()->PlaySound(*oneShot, std::clamp(volume * volumeScale, 0.0f, 1.0f));
}

void AudioSource::Play() {
  Record(clip, 1.0f);
  _playing = clip != nullptr;
  if (Engine::backend() == nullptr || clip == nullptr) return;
  if (loop) {
    // A muted loop sends null yet still counts as playing, which lets SetMute start the music
    // later.
    Engine::backend()->PlayMusic(mute ? nullptr : clip, volume);
  } else if (!mute) {
    Engine::backend()->PlaySound(*clip, volume);
  }
}

void AudioSource::Stop() {
  // Only a playing loop clears the music; one-shots run out by themselves.
  if (_playing && loop && Engine::backend() != nullptr) Engine::backend()->PlayMusic(nullptr, 0.0f);
  _playing = false;
}

void AudioSource::SetMute(bool m) {
  mute = m;
  if (_playing && loop && Engine::backend() != nullptr) {
    Engine::backend()->PlayMusic(mute ? nullptr : clip, volume);
  }
}

void AudioSource::OnEnable() {
  if (playOnEnable) Play();
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace engine

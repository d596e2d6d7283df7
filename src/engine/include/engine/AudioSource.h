#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Behaviour.h"

namespace engine {

// A sound made by code: mono 16-bit samples at 44100 Hz.
class AudioClip {
 public:
  AudioClip(std::string name, std::vector<std::int16_t> samples)
      : _name(std::move(name)), _samples(std::move(samples)) {}
  // A clip made the first time its samples are asked for (long music costs a program that
  // never plays it nothing).
  AudioClip(std::string name, std::function<std::vector<std::int16_t>()> make)
      : _name(std::move(name)), _make(std::move(make)) {}
  static constexpr int kSampleRate = 44100;
  const std::string& name() const { return _name; }
  const std::vector<std::int16_t>& samples() const {
    if (_make) {
      _samples = _make();
      _make = nullptr;
    }
    return _samples;
  }
  float length() const { return static_cast<float>(samples().size()) / kSampleRate; }

 private:
  std::string _name;
  mutable std::vector<std::int16_t> _samples;
  mutable std::function<std::vector<std::int16_t>()> _make;
};

// Plays clips. Headless it only records what it was asked to play; with a window backend the
// backend makes it heard. A muted source records the request but plays nothing.
class AudioSource : public Behaviour {
 public:
  ENGINE_CLONEABLE(AudioSource)
  const AudioClip* clip = nullptr;
  float volume = 1.0f;
  bool mute = false;
  bool loop = false;
  bool playOnEnable = false;  // plays its own clip each time it becomes live (music)

  struct PlayRecord {
    const AudioClip* clip;
    float volumeScale;
    bool muted;
  };

  void PlayOneShot(const AudioClip* oneShot, float volumeScale = 1.0f);
  void Play();  // the source's own clip (looping when loop is set)
  void Stop();
  bool isPlaying() const { return _playing; }
  void SetMute(bool m);

  // Every request so far (tests read it; bounded so a long session does not grow it).
  const std::vector<PlayRecord>& plays() const { return _plays; }
  int playCount() const { return _playCount; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  void Record(const AudioClip* c, float scale);
  std::vector<PlayRecord> _plays;
  int _playCount = 0;
  bool _playing = false;
};

}  // namespace engine

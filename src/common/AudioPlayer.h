#pragma once

#include "common/DataManager.h"
#include "common/PersistentSingleton.h"
#include "engine/AudioSource.h"
#include "engine/Object.h"

// What the music player and the sound-effect player share: the audio source on their own
// object, one-shot plays at volume scale 0.6 and the mute rule of the one sound switch. A
// player sits in the scene next to its audio source and is reached through Instance(); its own
// creation step replaces the singleton registration, so it lives with its scene and Instance()
// finds the one of the scene now loaded.
template <class T>
class AudioPlayer : public PersistentSingleton<T> {
 public:
  // The audio source on this object, taken when the player is created.
  engine::Ref<engine::AudioSource> audioSource;

  // Plays the clip once at volume scale 0.6; calls may overlap.
  void PlaySound(const engine::AudioClip* sound) {
    // A player made on demand by Instance() has no audio source of its own: it stays silent.
    if (engine::AudioSource* source = audioSource.Get()) source->PlayOneShot(sound, 0.6f);
  }

  // Mutes the source exactly when the sound switch is off.
  void RefreshSound() {
    if (engine::AudioSource* source = audioSource.Get()) {
      source->SetMute(!DataManager::IsSoundOn());
    }
  }

  void Awake() override {
    audioSource = this->gameObject()->template GetComponent<engine::AudioSource>();
    RefreshSound();
  }
};

#pragma once

#include "common/PersistentSingleton.h"
#include "engine/AudioSource.h"
#include "engine/Object.h"

// The sound-effect player of a scene. It sits in the scene next to its own audio source and is
// reached through Instance(); it lives with its scene and is never carried across a scene
// change, so Instance() finds the one of the scene now loaded.
class SoundManager : public PersistentSingleton<SoundManager> {
 public:
  ENGINE_CLONEABLE(SoundManager)
  static const char* SingletonName() { return "SoundManager"; }

  // The audio source on this object, taken when the player is created.
  engine::Ref<engine::AudioSource> audioSource;

  // Plays the clip once at volume scale 0.6; calls may overlap.
  void PlaySound(const engine::AudioClip* sound);
  // Mutes the source exactly when the sound switch is off.
  void RefreshSound();

  // Own creation step in place of the singleton registration.
  void Awake() override;
};

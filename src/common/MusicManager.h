#pragma once

#include "common/PersistentSingleton.h"
#include "engine/AudioSource.h"
#include "engine/Object.h"

// The music player of a scene. It sits in the scene next to its own audio source and is
// reached through Instance(); it lives with its scene and is never carried across a scene
// change, so Instance() finds the one of the scene now loaded. The music is the clip its audio
// source plays as the scene set it up; only the mute rule is the player's own.
class MusicManager : public PersistentSingleton<MusicManager> {
 public:
  ENGINE_CLONEABLE(MusicManager)
  static const char* SingletonName() { return "MusicManager"; }

  // The audio source on this object, taken when the player is created.
  engine::Ref<engine::AudioSource> audioSource;

  // Plays the clip once at volume scale 0.6; calls may overlap.
  void PlaySound(const engine::AudioClip* sound);
  // Mutes the source exactly when the sound switch is off.
  void RefreshSound();

  // Own creation step in place of the singleton registration.
  void Awake() override;
};

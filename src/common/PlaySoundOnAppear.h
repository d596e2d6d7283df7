#pragma once

#include "engine/AudioSource.h"
#include "engine/Behaviour.h"

// Plays a sound effect each time its object appears.
class PlaySoundOnAppear : public engine::Behaviour {
 public:
  ENGINE_CLONEABLE(PlaySoundOnAppear)
  const engine::AudioClip* soundClip = nullptr;  // set by the scene

  void OnEnable() override;
};

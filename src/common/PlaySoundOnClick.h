#pragma once

#include "engine/AudioSource.h"
#include "engine/Behaviour.h"
#include "engine/Button.h"
#include "engine/Object.h"

// Adds a sound effect to the presses of the button on the same object, on top of whatever
// else the button does.
class PlaySoundOnClick : public engine::Behaviour {
 public:
  ENGINE_CLONEABLE(PlaySoundOnClick)
  engine::Ref<engine::Button> button;            // taken at start
  const engine::AudioClip* soundClip = nullptr;  // set by the scene

  void PlaySoundClick();

  void Start() override;
};

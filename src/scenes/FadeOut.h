#pragma once

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/SpriteDisplay.h"

// Fades a sprite out (and stretches it a little) over `duration` seconds of game time from
// each enable: the streak of a cleared line flares and dies away while its burst flies.
class FadeOut : public engine::Behaviour {
 public:
  ENGINE_CLONEABLE(FadeOut)

  float duration = 0.35f;
  float startAlpha = 0.9f;
  engine::Vector3 startScale{1.0f, 1.0f, 1.0f};
  engine::Vector3 endScale{1.0f, 1.0f, 1.0f};

  void OnEnable() override;
  void Update() override;

 private:
  void Apply(float t);
  float _elapsed = 0.0f;
};

#pragma once

#include <vector>

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/SpriteDisplay.h"
#include "engine/TextLabel.h"

// A panel shown for a moment (a streak, a combo, a new best): from each enable it grows in
// with a small overshoot, and over the last `fadeSeconds` of its `AutoVisible` count it fades
// out, its sprites and texts together. Animates only while it shows.
class Moment : public engine::Behaviour {
 public:
  ENGINE_CLONEABLE(Moment)

  float growSeconds = 0.22f;
  float fadeSeconds = 0.3f;

  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  void Apply();

  engine::Vector3 _scale{1.0f, 1.0f, 1.0f};
  float _elapsed = 0.0f;
  std::vector<engine::Ref<engine::SpriteDisplay>> _sprites;
  std::vector<engine::Ref<engine::TextLabel>> _texts;
};

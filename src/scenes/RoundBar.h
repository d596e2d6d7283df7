#pragma once

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/ImageWidget.h"
#include "engine/Object.h"

// Draws the fill of a progress bar with round ends at every length: `source` is the image
// whose fill amount the loading sets (itself drawn clear), and the fill is shown as a round
// cap at each end of a body `width` times the amount long, `height` high, growing from the
// left of this object.
class RoundBar : public engine::Behaviour {
 public:
  ENGINE_CLONEABLE(RoundBar)

  engine::Ref<engine::ImageWidget> source;
  engine::Ref<engine::GameObject> startCap;
  engine::Ref<engine::GameObject> body;
  engine::Ref<engine::GameObject> endCap;
  float width = 1.0f;
  float height = 0.1f;

  void OnEnable() override;
  void Update() override;

 private:
  void Apply(float amount);
  float _shown = -1.0f;
};

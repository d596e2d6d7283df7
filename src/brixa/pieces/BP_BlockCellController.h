#pragma once

#include "engine/Behaviour.h"
#include "engine/Math.h"

// A piece cell: remembers its scale when made, and can play a short grow-then-shrink that
// ends by destroying the cell.
class BP_BlockCellController : public engine::Behaviour {
 public:
  ENGINE_CLONEABLE(BP_BlockCellController)

  float timeScaleUp = 0.0f;
  float timeScaleDown = 0.0f;
  float speedScaleUp = 0.0f;
  float speedScaleDown = 0.0f;
  bool _isScaling = false;
  engine::Vector3 _originScale{1.0f, 1.0f, 1.0f};
  float _timeOutScaleUp = 0.0f;
  float _timeOutScaleDown = 0.0f;

  void Init();
  void Scaling();
  void Update() override;
};

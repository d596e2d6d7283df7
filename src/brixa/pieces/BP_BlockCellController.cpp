#include "brixa/pieces/BP_BlockCellController.h"

#include "engine/GameObject.h"
#include "engine/Time.h"

void BP_BlockCellController::Init() { _originScale = gameObject()->localScale(); }

void BP_BlockCellController::Scaling() {
  gameObject()->SetLocalScale(_originScale);
  _timeOutScaleUp = timeScaleUp;
  _timeOutScaleDown = timeScaleDown;
  _isScaling = true;
}

void BP_BlockCellController::Update() {
  if (!_isScaling) return;
  engine::GameObject* self = gameObject();
  const float dt = engine::Time::deltaTime();
  // The grow phase lasts timeScaleDown at speedScaleUp, the shrink phase timeScaleUp at
  // speedScaleDown: each field is used so, although its name reads the other way.
  if (_timeOutScaleDown > 0.0f) {
    _timeOutScaleDown -= dt;
    self->SetLocalScale(self->localScale() + engine::Vector3::One() * (speedScaleUp * dt));
  } else if (_timeOutScaleUp > 0.0f) {
    _timeOutScaleUp -= dt;
    self->SetLocalScale(self->localScale() - engine::Vector3::One() * (speedScaleDown * dt));
  } else {
    engine::Destroy(self);
  }
}

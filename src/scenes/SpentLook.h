#pragma once

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Object.h"

// On the mark an item shows once its use is spent: while the mark is up, the item's video
// badge is down (a spent item offers no video), and it comes back with the next game's items.
class SpentLook : public engine::Behaviour {
 public:
  ENGINE_CLONEABLE(SpentLook)

  engine::Ref<engine::GameObject> badge;

  void OnEnable() override;
  void OnDisable() override;
};

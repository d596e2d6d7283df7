#pragma once

#include "engine/Behaviour.h"
#include "engine/Object.h"
#include "engine/TextLabel.h"

// The combo number panel; the streak panels are panels of the same kind whose texts the scene
// sets.
class BP_PanelCombo : public engine::Behaviour {
 public:
  ENGINE_CLONEABLE(BP_PanelCombo)

  engine::Ref<engine::TextLabel> textCombo;

  void SetCombo(int combo);  // shows the number, then the panel
  void Disable();            // hides the panel

  void RemapReferences(const engine::CloneMap& map) override { map.Remap(textCombo); }
};

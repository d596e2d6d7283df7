/*
 * Shows and hides a number panel; without a label the panel still appears.
 */
#include "brixa/board/BP_PanelCombo.h"

#include <string>

#include "engine/GameObject.h"

void BP_PanelCombo::SetCombo(int combo) {
  if (engine::TextLabel* label = textCombo.Get()) label->SetText(std::to_string(combo));
  // Runs even when no text label is set.
  gameObject()->SetActive(true);
}

void BP_PanelCombo::Disable() { gameObject()->SetActive(false); }

#include "scenes/SpentLook.h"

void SpentLook::OnEnable() {
  if (engine::GameObject* b = badge.Get()) b->SetActive(false);
}

void SpentLook::OnDisable() {
  // Only a mark taken down on its own brings the badge back, not a bar that is hidden.
  if (gameObject()->activeSelf()) return;
  if (engine::GameObject* b = badge.Get()) b->SetActive(true);
}

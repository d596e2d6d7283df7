/*
 * Changes how one board cell looks; SetSprite also remembers its sprite for Reset, while
 * SetSpriteAndColor changes only what is shown, so a temporary look can be undone.
 */
#include "brixa/board/BP_BoardCellController.h"

void BP_BoardCellController::SetSprite(const engine::Sprite* sprite) {
  // Remembered even when there is no display to show it.
  spriteOrigin = sprite;
  if (spriteRender != nullptr) spriteRender->sprite = sprite;
}

void BP_BoardCellController::SetColor(engine::Color color) {
  if (spriteRender != nullptr) spriteRender->color = color;
}

void BP_BoardCellController::SetSpriteAndColor(const engine::Sprite* sprite, engine::Color color) {
  if (spriteRender == nullptr) return;
  spriteRender->sprite = sprite;
  spriteRender->color = color;
}

void BP_BoardCellController::Reset() {
  if (spriteRender == nullptr) return;
  spriteRender->color = engine::Color::White();
  spriteRender->sprite = spriteOrigin;
}

void BP_BoardCellController::ResetColor() {
  if (spriteRender != nullptr) spriteRender->color = engine::Color::White();
}

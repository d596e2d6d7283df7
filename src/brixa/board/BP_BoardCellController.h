#pragma once

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/Sprite.h"
#include "engine/SpriteDisplay.h"

// The view of one board cell: its sprite display, and the empty-cell sprite of its box shade
// that Reset brings back.
class BP_BoardCellController : public engine::Behaviour {
 public:
  ENGINE_CLONEABLE(BP_BoardCellController)

  engine::SpriteDisplay* spriteRender = nullptr;  // on the same object; set in the template
  const engine::Sprite* spriteOrigin = nullptr;

  void SetSprite(const engine::Sprite* sprite);
  void SetColor(engine::Color color);
  void SetSpriteAndColor(const engine::Sprite* sprite, engine::Color color);
  void Reset();
  void ResetColor();

  void RemapReferences(const engine::CloneMap& map) override { map.Remap(spriteRender); }
};

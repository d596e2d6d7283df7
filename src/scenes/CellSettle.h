#pragma once

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/SpriteDisplay.h"

// On a board cell: when the cell takes a piece's colour it settles into place, a little large
// at first and back to its size in a short ease. Only the cell's scale moves, for a fifth of a
// second; the cell's colours and sprites stay the board's.
class CellSettle : public engine::Behaviour {
 public:
  ENGINE_CLONEABLE(CellSettle)

  float seconds = 0.18f;
  float startScale = 1.16f;

  void Update() override;

 private:
  // The cell's own display, found once (a copy made from a template finds its own), and the
  // colour it showed last frame: an unchanged, resting cell costs one comparison a frame.
  engine::Ref<engine::SpriteDisplay> _display;
  engine::Color _seen{-1.0f, -1.0f, -1.0f, -1.0f};
  bool _filled = false;
  float _elapsed = -1.0f;  // below 0: not settling
  engine::Vector3 _scale{1.0f, 1.0f, 1.0f};
};

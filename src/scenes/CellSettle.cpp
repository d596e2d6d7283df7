/*
 * Watches the displayed colour and starts a scale ease when it changes from a non-palette colour
 * to a palette one.
 */
#include "scenes/CellSettle.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SpriteDisplay.h"
#include "engine/Time.h"
#include "scenes/Theme.h"

void CellSettle::Update() {
  engine::SpriteDisplay* display = _display.Get();
  if (display == nullptr || display->gameObject() != gameObject()) {
    display = gameObject()->GetComponent<engine::SpriteDisplay>();
    _display = display;
    if (display == nullptr) return;
  }
  const engine::Color c = display->color;
  if (c == _seen && _elapsed < 0.0f) return;
  _seen = c;
  bool filled = false;
  for (const engine::Color& p : PiecePalette()) filled |= p == c;
  if (filled && !_filled) {
    // Taken only at rest: a restart in mid-ease would otherwise save the enlarged scale as the
    // resting size.
    if (_elapsed < 0.0f) _scale = gameObject()->localScale();
    _elapsed = 0.0f;
  }
  _filled = filled;
  if (_elapsed < 0.0f) return;
  _elapsed += engine::Time::deltaTime();
  const float t = seconds > 0.0f ? std::min(1.0f, _elapsed / seconds) : 1.0f;
  const float u = 1.0f - t;
  // With the default startScale, halfway gives 1 + 0.16 * 0.125 = 1.02; at t = 1 the saved scale
  // returns exactly.
  const float s = 1.0f + (startScale - 1.0f) * u * u * u;  // eases out
  gameObject()->SetLocalScale({_scale.x * s, _scale.y * s, _scale.z});
  if (t >= 1.0f) {
    _elapsed = -1.0f;
  } else {
    engine::Engine::UpdateWithin(0.0f);
  }
}

/*
 * Drives alpha and scale from one clamped progress value, which each enable restarts.
 */
#include "scenes/FadeOut.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Time.h"

void FadeOut::OnEnable() {
  _elapsed = 0.0f;
  Apply(0.0f);
}

void FadeOut::Update() {
  _elapsed += engine::Time::deltaTime();
  Apply(duration > 0.0f ? std::min(1.0f, _elapsed / duration) : 1.0f);
}

void FadeOut::Apply(float t) {
  if (auto* sprite = gameObject()->GetComponent<engine::SpriteDisplay>()) {
    engine::Color c = sprite->color;
    // Alpha falls quickly at first: by default, halfway leaves 0.9 * 0.25 = 0.225, with the scale
    // already three quarters along.
    c.a = startAlpha * (1.0f - t) * (1.0f - t);
    sprite->color = c;
  }
  const float u = 1.0f - (1.0f - t) * (1.0f - t);  // eases out
  gameObject()->SetLocalScale(startScale + (endScale - startScale) * u);
}

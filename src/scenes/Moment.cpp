/*
 * Scales a panel in and fades it out from two clocks: the time since it was enabled drives the
 * scale, and the AutoVisible count drives the alpha. Awake must run first, as it stores the scale
 * and the parts that Apply writes to. Apply also asks the engine for the next update, and asks for
 * none once the panel has grown and has no countdown.
 */
#include "scenes/Moment.h"

#include <algorithm>
#include <cmath>

#include "common/AutoVisible.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"

namespace {
// Grows from 0.6 past 1 and settles back: an ease-out with a little overshoot.
float Grow(float t) {
  const float u = std::clamp(t, 0.0f, 1.0f) - 1.0f;
  constexpr float kOvershoot = 1.9f;
  // Gives 0 at t = 0 and 1 at t = 1; at t = 0.5, u = -0.5 gives 1.1125, which Apply turns into
  // about 1.045 of the full scale.
  return 1.0f + u * u * ((kOvershoot + 1.0f) * u + kOvershoot);
}

template <class T>
void Collect(engine::GameObject* o, std::vector<engine::Ref<T>>& out) {
  if (T* c = o->GetComponent<T>()) out.emplace_back(c);
  for (int i = 0; i < o->childCount(); ++i) Collect(o->GetChild(i), out);
}
}  // namespace

void Moment::Awake() {
  // Taken before Apply first shrinks the object, or the shrunken size would become the full one.
  _scale = gameObject()->localScale();
  Collect(gameObject(), _sprites);
  Collect(gameObject(), _texts);
}

void Moment::OnEnable() {
  _elapsed = 0.0f;
  Apply();
}

void Moment::Update() {
  _elapsed += engine::Time::deltaTime();
  Apply();
}

void Moment::Apply() {
  const float t = growSeconds > 0.0f ? _elapsed / growSeconds : 1.0f;
  const float s = 0.6f + 0.4f * Grow(t);
  gameObject()->SetLocalScale({_scale.x * s, _scale.y * s, _scale.z});
  float alpha = 1.0f;
  float next = t < 1.0f ? 0.0f : -1.0f;  // growing: every frame
  if (const auto* countdown = gameObject()->GetComponent<AutoVisible>()) {
    const float left = countdown->to;
    if (fadeSeconds > 0.0f && left < fadeSeconds) {
      alpha = std::clamp(left / fadeSeconds, 0.0f, 1.0f);
      next = 0.0f;
    } else if (next < 0.0f) {
      // With 1.5 s left and a 0.3 s fade, the next update is asked for within 1.2 s.
      next = left - fadeSeconds;  // still until the fade begins
    }
  }
  if (next >= 0.0f) engine::Engine::UpdateWithin(next);
  for (const auto& ref : _sprites) {
    if (engine::SpriteDisplay* d = ref.Get()) {
      engine::Color c = d->color;
      // Replaces the colour's own alpha, so a faded part is back at 1 when the panel is next
      // shown.
      c.a = alpha;
      d->color = c;
    }
  }
  for (const auto& ref : _texts) {
    if (engine::TextLabel* l = ref.Get()) {
      engine::Color c = l->color;
      c.a = alpha;
      l->color = c;
    }
  }
}

/*
 * Turns an image's fill amount into the position and scale of two caps and a body. Update polls
 * the source and calls Apply only when the clamped amount has changed; a missing source counts as
 * 0. Positions are local, with the track centred on this object.
 */
#include "scenes/RoundBar.h"

#include <algorithm>

void RoundBar::OnEnable() {
  // A clamped amount can't equal -1, so the Update below is sure to apply it.
  _shown = -1.0f;
  Update();
}

void RoundBar::Update() {
  const engine::ImageWidget* image = source.Get();
  const float amount = image != nullptr ? std::clamp(image->fillAmount.get(), 0.0f, 1.0f) : 0.0f;
  if (amount != _shown) Apply(amount);
}

void RoundBar::Apply(float amount) {
  _shown = amount;
  // The shortest fill is one round dot; from there it grows to the whole track.
  const bool any = amount > 0.0f;
  // With width 3.2, height 0.22 and amount 0.5 the length is 1.71: the start cap sits at -1.49,
  // the end cap at 0, and the body spans the 1.49 between their centres.
  const float length = height + (width - height) * amount;
  const float left = -width * 0.5f;
  const float r = height * 0.5f;
  for (const auto* part : {&startCap, &body, &endCap}) {
    if (engine::GameObject* o = part->Get()) o->SetActive(any);
  }
  if (!any) return;
  if (engine::GameObject* o = startCap.Get()) {
    o->SetLocalPosition({left + r, 0.0f, 0.0f});
    o->SetLocalScale({height, height, 1.0f});
  }
  if (engine::GameObject* o = endCap.Get()) {
    o->SetLocalPosition({left + length - r, 0.0f, 0.0f});
    o->SetLocalScale({height, height, 1.0f});
  }
  if (engine::GameObject* o = body.Get()) {
    o->SetLocalPosition({left + length * 0.5f, 0.0f, 0.0f});
    o->SetLocalScale({std::max(0.0f, length - height), height, 1.0f});
  }
}

#include "common/AutoDestroy.h"

#include "common/SimplePool.h"
#include "engine/Engine.h"
#include "engine/Time.h"

void AutoDestroy::OnEnable() {
  _temp_del = engine::Time::time() + DelTime;
  isDestroy = false;
}

void AutoDestroy::Update() {
  if (engine::Time::time() > _temp_del) {
    isDestroy = true;
    SimplePool::Despawn(gameObject());
  } else {
    engine::Engine::UpdateWithin(_temp_del - engine::Time::time());
  }
}

void AutoDestroy::OnDisable() {
  if (isDestroy) return;
  isDestroy = true;
  // An object going away with its scene has nothing to give back.
  if (gameObject()->IsDestroying()) return;
  SimplePool::Despawn(gameObject());
}

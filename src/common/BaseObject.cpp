#include "common/BaseObject.h"

#include "common/SimplePool.h"
#include "engine/GameObject.h"

void BaseObject::Disable() { gameObject()->SetActive(false); }

void BaseObject::Destroy() { engine::Destroy(gameObject()); }

void BaseObject::OnDisable() {
  // An object going away with its scene (or by Destroy) has nothing to give back.
  if (gameObject()->IsDestroying()) return;
  SimplePool::Despawn(gameObject());
}

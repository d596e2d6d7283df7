/*
 * Turns a paid amount into text and passes tasks to the engine's main-thread queue.
 */
#include "common/ads/AdNetworkA.h"

#include <cstdio>
#include <utility>

#include "engine/Engine.h"

std::string AdNetworkA::AdValue::ToString() const {
  char text[64];
  std::snprintf(text, sizeof text, "%lld micros", static_cast<long long>(valueMicros));
  return text;
}

void AdNetworkA::RunOnMainThread(std::function<void()> task) {
  engine::Engine::Post(std::move(task));
}

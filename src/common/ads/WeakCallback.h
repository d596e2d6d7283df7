#pragma once

#include <functional>

#include "engine/Object.h"

// A callback into a scene object that holds its target weakly: a result that arrives after the
// object went with its scene does nothing. For the callbacks handed to the ads, whose results
// can come long after the call.
//
//   Context::ShowVideoAds("continue", WeakCallback(board, &BP_GameController::OnVideoCompleted),
//                         WeakCallback(board, &BP_GameController::OnVideoFailed));
template <class T>
std::function<void()> WeakCallback(T* target, void (T::*method)()) {
  return [ref = engine::Ref<T>(target), method] {
    if (T* t = ref.Get()) (t->*method)();
  };
}

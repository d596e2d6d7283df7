#pragma once

#include <functional>

#include "engine/Object.h"

// A callback into a scene object that holds its target weakly: a call that arrives after the
// object went with its scene does nothing. For callbacks that can come long after they were
// handed over (a button's press, a popup's answer, a video's result).
//
//   button->AddListener(WeakCallback(this, &BP_PanelItem::OnClickItem));
template <class T>
std::function<void()> WeakCallback(T* target, void (T::*method)()) {
  return [ref = engine::Ref<T>(target), method] {
    if (T* t = ref.Get()) (t->*method)();
  };
}

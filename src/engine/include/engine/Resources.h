#pragma once

#include <string>
#include <string_view>

#include "engine/Behaviour.h"

namespace engine {

// Templates loaded by resource path ("Popup/ConfirmPopup").
class Resources {
 public:
  static void Register(std::string path, GameObject* templateObject);
  static GameObject* Load(std::string_view path);
  static void Reset();
};

}  // namespace engine

#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "engine/Drawn.h"
#include "engine/Math.h"

namespace engine {

// A line (or lines, split at "\n") of text centred on its object.
class TextLabel : public Behaviour {
 public:
  ENGINE_CLONEABLE(TextLabel)
  enum class Align { Left, Center, Right };

  const std::string& text() const { return _text; }
  void SetText(std::string text);
  int revision() const { return _revision; }  // grows with every change of text

  Drawn<float> fontSize{0.4f};  // world units from baseline to cap, roughly
  Drawn<Color> color{Color::White()};
  Drawn<Align> align{Align::Center};
  Drawn<bool> bold{false};
  Drawn<int> sortingOrder{20};

 private:
  std::string _text;
  int _revision = 0;
};

}  // namespace engine

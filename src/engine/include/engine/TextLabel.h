#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "engine/Drawn.h"
#include "engine/Math.h"

namespace engine {

// A line (or lines, split at "\n") of text centred on its object. A label given a width keeps
// within it: with `wrap` its words go on as many lines as they need, otherwise (and for a word
// longer than the width) the font is drawn smaller until the widest line fits.
class TextLabel : public Behaviour {
 public:
  ENGINE_CLONEABLE(TextLabel)
  TextLabel() : Behaviour(Draws::Text) {}
  enum class Align { Left, Center, Right };

  const std::string& text() const { return _text; }
  void SetText(std::string text);
  int revision() const { return _revision; }  // grows with every change of text

  Drawn<float> fontSize{0.4f};  // world units from baseline to cap, roughly
  Drawn<Color> color{Color::White()};
  Drawn<Align> align{Align::Center};
  Drawn<bool> bold{false};
  Drawn<int> sortingOrder{20};
  Drawn<float> maxWidth{0.0f};  // world units before the object's scale; 0: as wide as it is
  Drawn<bool> wrap{false};

 private:
  std::string _text;
  int _revision = 0;
};

}  // namespace engine

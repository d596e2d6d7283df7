// A text shown at its object.
#include "engine/TextLabel.h"

#include <utility>

namespace engine {

void TextLabel::SetText(std::string text) {
  if (text == _text) return;
  _text = std::move(text);
  ++_revision;
  DrawRevision::Bump();
}

}  // namespace engine

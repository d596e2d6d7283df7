#pragma once

#include <string>

#include "engine/Math.h"

namespace engine {
class TextLabel;
}

// The size in pixels a label's text covers when drawn on a screen of `pixelsPerUnit`, before
// its object's scale, as the drawing backend sets it; false when it cannot be measured.
using TextMeasure = bool (*)(const engine::TextLabel& label, float pixelsPerUnit,
                             engine::Vector2& size);

// One line of JSON of everything the player sees to read or press: every shown text, every
// button and every hand piece, each with its name, kind ("text", "button" or "piece"), its
// text, its box [x, y, w, h] in screen pixels from the top left and `in`, the name and box of
// what holds it (the button a label is on, else the card or backdrop of the panel it is part
// of, else the screen). A button and a piece also say whether a press on their centre reaches
// them (`reachable`: not under a panel's shade or another button).
std::string ScreenLayoutJson(TextMeasure measure);

#pragma once

#include <string>

// One line of JSON describing the running game, as the script runner's `state` command and
// the window's --print-state print it: scene, score, high score, board text, hand, which hand
// pieces can be picked up, pieces placed, continue right, game over shown, current panel,
// popup, item counts. With the layout it also tells where the board cells and the hand
// pieces are on the screen, in pixels, for a driver that moves a real pointer.
std::string GameStateJson(bool withLayout = false);

// Every stored preference with its value, as one line of JSON.
std::string PreferencesJson();

#pragma once

#include <functional>

// The calls the board makes out to the rest of the game, wired by the scene. An empty one is
// skipped.
struct BoardEvents {
  // 1.5 seconds after no remaining piece fits: the continue offer or the end of the game.
  std::function<void()> onGameOver;
  // The continue was not bought (its video failed or was not watched): the game ends.
  std::function<void()> onEndGame;
  // The continue video was watched and the top rows are empty: the game goes on.
  std::function<void()> onContinueGranted;
  // The item counts are back to 1 (a new game, or a start without a saved game).
  std::function<void()> onItemsReset;
  // The item counts are those of a restored game.
  std::function<void()> onItemsRestored;

  static void Fire(const std::function<void()>& event) {
    if (event) event();
  }
};

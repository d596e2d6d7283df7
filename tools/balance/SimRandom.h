#pragma once

#include "engine/Random.h"

namespace balance {

// One game's own random source: the game's generator with its state as a value, so every game
// of a run has its own and the games can be played on any number of threads with the same
// results. Seeded with the same number, it gives exactly the draws of the game's Random.
using SimRandom = engine::RandomSource;

}  // namespace balance

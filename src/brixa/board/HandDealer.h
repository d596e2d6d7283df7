#pragma once

#include <string>
#include <vector>

#include "engine/Random.h"

// Where a game's hands come from: the shape texts of a new hand at a score, drawn from the
// game's own random source. The list returned is the dealer's and is valid until its next deal.
class HandDealer {
 public:
  virtual const std::vector<std::string>& DealHand(int score, engine::RandomSource& random) = 0;

 protected:
  HandDealer() = default;
  HandDealer(const HandDealer&) = default;
  HandDealer& operator=(const HandDealer&) = default;
  ~HandDealer() = default;
};

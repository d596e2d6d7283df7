#pragma once

#include <string>
#include <vector>

#include "engine/Random.h"

// One numbered group of the catalogue: the shape texts the dealer picks from.
struct ListGroup {
  std::vector<std::string> patterns;

  // One of the texts, each with the same chance. An empty group has nothing to give: it logs an
  // error and returns an empty text.
  const std::string& GetRandomPattern() const;
  // The same choice drawn from the given source.
  const std::string& GetRandomPattern(engine::RandomSource& random) const;
};

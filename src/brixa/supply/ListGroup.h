#pragma once

#include <string>
#include <vector>

// One numbered group of the catalogue: the shape texts the dealer picks from.
struct ListGroup {
  std::vector<std::string> patterns;

  // One of the texts, each with the same chance. An empty group has nothing to give: it logs an
  // error and returns an empty text.
  const std::string& GetRandomPattern() const;
};

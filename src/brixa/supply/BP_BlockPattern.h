#pragma once

#include <string>
#include <utility>

// One shape of the flat pattern list: its shape text and its grade. A shape of grade g is dealt
// from group g - 1 of the catalogue.
struct BP_BlockPattern {
  int score = 1;
  std::string text;

  BP_BlockPattern() = default;
  explicit BP_BlockPattern(std::string data) : score(1), text(std::move(data)) {}
};

#pragma once

#include <memory>

#include "brixa/supply/BP_BlockPatterns.h"
#include "engine/Behaviour.h"

// Authoring aid: when its object starts, writes the text of every pattern of the list to the
// log, one line each, in list order.
class CreatePattern : public engine::Behaviour {
 public:
  std::shared_ptr<BP_BlockPatterns> pattern;

  void Start() override;
};

#pragma once

#include <memory>

#include "brixa/supply/BP_BlockPatternGroup.h"
#include "brixa/supply/BP_BlockPatterns.h"
#include "engine/Behaviour.h"

// Authoring aid: when its object starts, sorts the flat pattern list into the catalogue's five
// groups by grade (grade g into group g - 1, in list order).
class BP_GroupPattern : public engine::Behaviour {
 public:
  std::shared_ptr<BP_BlockPatternGroup> group;
  std::shared_ptr<BP_BlockPatterns> patterns;

  void Start() override;
};

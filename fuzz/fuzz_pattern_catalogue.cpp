// Pattern catalogue file: any bytes give a list of well-formed shapes graded 1 to 5 (damaged
// entries are left out), and sorting it into groups keeps every shape.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "brixa/pieces/ShapeText.h"
#include "brixa/supply/PatternCatalogue.h"
#include "engine/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Log::SetQuiet(true);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const BP_BlockPatterns flat = PatternCatalogue::ParsePatterns(text);
  PieceGrid grid;
  for (const BP_BlockPattern& p : flat.blockPatterns) {
    Check(p.score >= 1 && p.score <= PatternCatalogue::GROUP_COUNT);
    Check(ParseShapeText(p.text, grid));
  }
  BP_BlockPatternGroup group;
  PatternCatalogue::GroupPatterns(flat, group);
  std::size_t total = 0;
  for (const ListGroup& g : group.listBlockGroup) total += g.patterns.size();
  Check(group.listBlockGroup.size() == static_cast<std::size_t>(PatternCatalogue::GROUP_COUNT));
  Check(total == flat.blockPatterns.size());
  return 0;
}

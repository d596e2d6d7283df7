// Stored dealing table text: any bytes are either refused or give a table that deals only from
// groups that have shapes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "brixa/supply/BP_BlockPatternGroup.h"
#include "brixa/supply/DealingTable.h"
#include "brixa/supply/RandomBlock.h"
#include "common/ShellSession.h"
#include "engine/HeadlessBackend.h"
#include "engine/Log.h"

namespace {

// Groups 0 to 3 hold a shape, group 4 is empty, there is no group 5.
const BP_BlockPatternGroup& Catalogue() {
  // Built on the first call and kept for the whole run, so the address handed to the table reader
  // stays good for every input.
  static const BP_BlockPatternGroup catalogue = [] {
    BP_BlockPatternGroup c;
    c.listBlockGroup.resize(5);
    for (int k = 0; k < 4; ++k) c.listBlockGroup[static_cast<std::size_t>(k)].patterns = {"1"};
    return c;
  }();
  return catalogue;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Log::SetQuiet(true);
  // The weighted choice keeps its working state with the session's dealer.
  static engine::HeadlessBackend backend(1080, 1920);
  // Static like the backend and made after it, so it is also destroyed before it.
  static ShellSession session;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const DealingTableRead read = DealingTable::Read(text, &Catalogue());
  if (read.outcome != DealingTableRead::Outcome::Accepted) {
    Check(read.table.scoreTarget.empty() && read.table.dictScoreGroup.empty());
    // The reason goes with a refusal alone: an outcome that is neither accepted nor refused must
    // leave the error empty.
    Check((read.outcome == DealingTableRead::Outcome::Refused) == !read.error.empty());
    return 0;
  }
  const DealingTable& table = read.table;
  Check(!table.scoreTarget.empty());
  Check(table.scoreTarget.size() == table.dictScoreGroup.size());

  std::vector<std::string> split;
  // Scores below zero or far past the last target must still choose a rule.
  for (const int score : {-1000000, -1, 0, 29, 30, 149, 150, 1000000}) {
    const int a = table.ChooseRule(score);
    Check(a >= 0 && a < static_cast<int>(table.scoreTarget.size()));
    // Rates are keyed by the target written in decimal, so a target of 30 is looked up as "30".
    const std::string* rates =
        table.Find(std::to_string(table.scoreTarget[static_cast<std::size_t>(a)]));
    Check(rates != nullptr);
    split.clear();
    std::size_t start = 0;
    // "5:0:2" splits into "5", "0" and "2"; a text with no colon gives one piece, so the list is
    // never empty.
    while (true) {
      const std::size_t colon = rates->find(':', start);
      split.emplace_back(*rates, start,
                         colon == std::string::npos ? std::string::npos : colon - start);
      if (colon == std::string::npos) break;
      start = colon + 1;
    }
    for (const int g : RandomBlock::GetBlock(split)) {
      Check(g >= 0 && g < static_cast<int>(split.size()));
      // A rate's position is its group's number: a drawn 4 would mean the empty group and stop the
      // run here.
      Check(!Catalogue().listBlockGroup[static_cast<std::size_t>(g)].patterns.empty());
    }
  }
  return 0;
}

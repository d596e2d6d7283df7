/*
 * Deals hands of shape texts. GetBlockSpawnData finds the rate string for the score, splits it,
 * lets RandomBlock pick groups from it, draws one shape per group and shuffles them. One random
 * source runs through all three steps, so changing their order or adding a draw changes the hand a
 * seed gives. The returned reference is to a member that the next call refills.
 */
#include "brixa/supply/BP_BlockSpawnController.h"

#include "brixa/replay/ReplayText.h"
#include "brixa/supply/DealingTable.h"
#include "brixa/supply/RandomBlock.h"
#include "common/DataManager.h"
#include "engine/Log.h"

namespace {

// What a slot gets when its group cannot give a shape (no catalogue, or a group without
// shapes): a single cell always fits somewhere the others might.
constexpr const char* kSingleCell = "1";

}  // namespace

BP_BlockSpawnController::BP_BlockSpawnController() {
  DealingTable table = DealingTable::BuiltIn();
  // Copied before the moves below empty `table`. These copies stay as they are when a stored table
  // replaces the other pair, so callers can still choose the built-in rules.
  builtInScoreTarget = table.scoreTarget;
  builtInScoreGroup = table.dictScoreGroup;
  scoreTarget = std::move(table.scoreTarget);
  dictScoreGroup = std::move(table.dictScoreGroup);
  result.reserve(3);
}

// The table is read once per process: the first hand may be asked for before this start.
void BP_BlockSpawnController::Start() {
  if (!hasGetConfig) GetConfigData();
}

void BP_BlockSpawnController::GetConfigData() {
  // Set before the read, so a refused or empty table isn't read and logged again on each deal.
  hasGetConfig = true;
  const std::string stored = DataManager::ListBlockGroup();
  engine::Log::Info("Load Config Data " + engine::Excerpt(stored));

  DealingTableRead read = DealingTable::Read(stored, blockGroup.get());
  switch (read.outcome) {
    case DealingTableRead::Outcome::Accepted:
      scoreTarget = std::move(read.table.scoreTarget);
      dictScoreGroup = std::move(read.table.dictScoreGroup);
      break;
    case DealingTableRead::Outcome::Refused:
      engine::Log::Error("Dealing table refused: " + read.error +
                         "; the built-in table stays in force");
      break;
    case DealingTableRead::Outcome::Empty:
    case DealingTableRead::Outcome::NotAnObject:
      break;  // the built-in table stays in force
  }
}

std::uint32_t BP_BlockSpawnController::Fingerprint(bool builtInTable) {
  // Loads the table first, so the fingerprint covers the rules that deals will really use.
  if (!hasGetConfig) GetConfigData();
  const auto& groups = builtInTable ? builtInScoreGroup : dictScoreGroup;
  std::string table = "{";
  // Rebuilds one fixed text from the entries, such as {"0":"1:2","50":"3:1"}, so spacing in the
  // stored table has no influence on the hash.
  for (const auto& [threshold, rates] : groups) {
    if (table.size() > 1) table += ',';
    table += '"' + threshold + "\":\"" + rates + '"';
  }
  table += '}';
  std::string catalogue;
  if (blockGroup != nullptr) {
    for (const ListGroup& group : blockGroup->listBlockGroup) {
      if (!catalogue.empty()) catalogue += ';';
      for (std::size_t i = 0; i < group.patterns.size(); ++i) {
        if (i > 0) catalogue += '|';
        catalogue += group.patterns[i];
      }
    }
  }
  return ReplayText::Fingerprint(table, catalogue);
}

std::vector<std::string>& BP_BlockSpawnController::GetBlockSpawnData(int currentScore,
                                                                     bool builtInTable) {
  return GetBlockSpawnData(currentScore, engine::Random::Source(), builtInTable);
}

std::vector<std::string>& BP_BlockSpawnController::GetBlockSpawnData(int currentScore,
                                                                     engine::RandomSource& random,
                                                                     bool builtInTable) {
  if (!hasGetConfig) GetConfigData();
  result.clear();

  const std::vector<int>& targets = builtInTable ? builtInScoreTarget : scoreTarget;
  const auto& groups = builtInTable ? builtInScoreGroup : dictScoreGroup;
  // An index into `targets`; it is used only once the list is known not to be empty. The threshold
  // found there is turned into text, since the rates are looked up by it.
  const int a = DealingTable::ChooseRule(targets, currentScore);
  const std::string* rates =
      targets.empty()
          ? nullptr
          : DealingTable::Find(groups, std::to_string(targets[static_cast<std::size_t>(a)]));
  if (rates == nullptr) {
    engine::Log::Error("BP_BlockSpawnController: the table has no entry for the score " +
                       std::to_string(currentScore) + "; dealing from group 0");
    // A list of one rate, so the steps below run unchanged.
    config = "1";
  } else {
    config = *rates;
  }
  if (engine::Log::InfoWanted()) engine::Log::Info(engine::Excerpt(config));

  configSplit.clear();
  std::size_t start = 0;
  while (true) {
    const std::size_t colon = config.find(':', start);
    if (colon == std::string::npos) {
      // The last part has no colon after it. Empty parts are kept, so each rate stays at its
      // group's position: "3::2" gives "3", "" and "2".
      configSplit.emplace_back(config, start);
      break;
    }
    configSplit.emplace_back(config, start, colon - start);
    start = colon + 1;
  }

  for (const int g : RandomBlock::GetBlock(configSplit, random)) {
    // The order matters: the catalogue must exist and g be in range before the group is indexed.
    const bool exists = blockGroup != nullptr && g >= 0 &&
                        g < static_cast<int>(blockGroup->listBlockGroup.size()) &&
                        !blockGroup->listBlockGroup[static_cast<std::size_t>(g)].patterns.empty();
    if (exists) {
      result.push_back(
          blockGroup->listBlockGroup[static_cast<std::size_t>(g)].GetRandomPattern(random));
    } else {
      engine::Log::Error("BP_BlockSpawnController: group " + std::to_string(g) +
                         " has no shape to deal; dealing a single cell");
      // Adds a shape in this case too, so the hand has one entry for each group picked.
      result.emplace_back(kSingleCell);
    }
  }
  Shuffle(result, random);
  return result;
}

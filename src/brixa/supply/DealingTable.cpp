/*
 * Turns a stored JSON text into a checked dealing table and looks up rules in it. Read takes the
 * members in text order: a name must pass ReadThreshold and its rates CheckRateList before both
 * are appended, so the table's two lists stay in step. The first bad entry ends the read with a
 * reason and an empty table. ChooseRule gives a position in the threshold list, while Find
 * searches by threshold text.
 */
#include "brixa/supply/DealingTable.h"

#include <charconv>
#include <exception>
#include <nlohmann/json.hpp>

#include "brixa/supply/BP_BlockPatternGroup.h"
#include "brixa/supply/RandomBlock.h"
#include "common/BoundedJson.h"
#include "engine/Log.h"

namespace {

using Outcome = DealingTableRead::Outcome;

// An outside text as it appears in a refusal: in quotes, a short escaped excerpt, so that a
// long or binary entry cannot flood or garble the log.
std::string Quoted(std::string_view text) { return '"' + engine::Excerpt(text, 32) + '"'; }

// Which entry a refusal is about, counting members from 1 in text order.
std::string Entry(int position) { return "entry " + std::to_string(position) + ": "; }

// True when name is an int written exactly as it prints: no sign for positive values, no
// leading zeros, no "-0", nothing around it.
bool ReadThreshold(const std::string& name, int& value) {
  const char* first = name.data();
  const char* last = name.data() + name.size();
  // from_chars alone would take "007" as 7 and "-0" as 0; printing the value back and comparing
  // rejects both. A number too large for int fails through ec.
  const auto [end, ec] = std::from_chars(first, last, value);
  return ec == std::errc() && end == last && std::to_string(value) == name;
}

// Checks one rate list: every rate a number, every group it names present and not empty.
bool CheckRateList(const std::string& threshold, const std::string& rates,
                   const BP_BlockPatternGroup* catalogue, std::string& error) {
  std::size_t group = 0;
  std::size_t start = 0;
  // One rate per pass: "0.67:0.33" gives 0.67 for group 0, then 0.33 for group 1. A trailing
  // colon, as in "1:", leaves an empty last rate, which is refused as not a number.
  while (true) {
    const std::size_t colon = rates.find(':', start);
    const std::size_t end = colon == std::string::npos ? rates.size() : colon;
    const std::string_view text(rates.data() + start, end - start);
    float value = 0.0f;
    if (!RandomBlock::TryParseRate(text, value)) {
      error = "rate " + Quoted(text) + " of " + Quoted(threshold) + " is not a number";
      return false;
    }
    const std::size_t groupCount = catalogue == nullptr ? 0 : catalogue->listBlockGroup.size();
    // A rate of 0 still names its group, so "1:0" needs two groups that hold shapes.
    if (group >= groupCount) {
      error = "the rate list of " + Quoted(threshold) + " names group " + std::to_string(group) +
              ", which the catalogue does not have";
      return false;
    }
    if (catalogue->listBlockGroup[group].patterns.empty()) {
      error = "the rate list of " + Quoted(threshold) + " names group " + std::to_string(group) +
              ", which is empty";
      return false;
    }
    if (colon == std::string::npos) return true;
    start = colon + 1;
    ++group;
  }
}

}  // namespace

DealingTable DealingTable::BuiltIn() {
  DealingTable table;
  table.scoreTarget = {0, 30, 60, 90, 120, 150};
  // Entry i here and entry i below describe the same rule, so a threshold must be changed in both
  // lists.
  table.dictScoreGroup = {
      {"0", "1"},
      {"30", "0.67:0.33"},
      {"60", "0.33:0.67"},
      {"90", "0.33:0.33:0.33"},
      {"120", "0.25:0.25:0.25:0.25"},
      {"150", "0.2:0.2:0.2:0.2:0.2"},
  };
  return table;
}

int DealingTable::ChooseRule(const std::vector<int>& thresholds, int currentScore) {
  int a = 0;
  for (int i = 0; i < static_cast<int>(thresholds.size()); ++i) {
    // No early exit, because the last match wins even in an unsorted table. With the built-in
    // thresholds, 95 reaches 0, 30, 60 and 90 and gives 3. An empty list also gives 0, which is
    // then no valid index.
    if (currentScore >= thresholds[static_cast<std::size_t>(i)]) a = i;
  }
  return a;
}

const std::string* DealingTable::Find(
    const std::vector<std::pair<std::string, std::string>>& entries, std::string_view threshold) {
  for (const auto& [name, rates] : entries) {
    // Points into the caller's list, so it holds only while that list is alive and unchanged. Of
    // two equal names, the first wins.
    if (name == threshold) return &rates;
  }
  return nullptr;
}

DealingTableRead DealingTable::Read(std::string_view text, const BP_BlockPatternGroup* catalogue) {
  DealingTableRead result;
  if (text.empty()) return result;

  bool tooDeep = false;
  const nlohmann::ordered_json json = ParseBoundedJson<nlohmann::ordered_json>(text, tooDeep);
  if (tooDeep) {
    result.outcome = Outcome::Refused;
    result.error = "it is " + JsonTooDeepReason();
    return result;
  }
  if (!json.is_object()) {
    result.outcome = Outcome::NotAnObject;
    return result;
  }

  // Set in advance so that each early return below reports a refusal; only the end of the loop
  // turns it into Accepted.
  result.outcome = Outcome::Refused;
  if (json.empty()) {
    result.error = "it has no members";
    return result;
  }
  DealingTable& table = result.table;
  int position = 0;
  for (const auto& member : json.items()) {
    ++position;
    const std::string& name = member.key();
    const nlohmann::ordered_json& value = member.value();
    int threshold = 0;
    if (!ReadThreshold(name, threshold)) {
      result.error =
          Entry(position) + "threshold " + Quoted(name) + " is not an integer as it prints";
      // Entries before the bad one are already in the table; dropping them keeps a refused read
      // from handing over half a table.
      result.table = DealingTable();
      return result;
    }
    std::string rates;
    if (value.is_string()) {
      rates = value.get_ref<const std::string&>();
    } else if (value.is_number()) {
      rates = value.dump();  // a number stands for its own decimal text
    } else {
      result.error =
          Entry(position) + "the value of " + Quoted(name) + " is neither a string nor a number";
      result.table = DealingTable();
      return result;
    }
    if (!CheckRateList(name, rates, catalogue, result.error)) {
      result.error = Entry(position) + result.error;
      result.table = DealingTable();
      return result;
    }
    table.scoreTarget.push_back(threshold);
    table.dictScoreGroup.emplace_back(name, std::move(rates));
  }
  result.outcome = Outcome::Accepted;
  result.error.clear();
  return result;
}

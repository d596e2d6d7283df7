/*
 * Fills the pattern asset with the shapes that walks of one to four steps trace. SaveData takes
 * digit strings from GenerateNextString, turns each into a cropped grid with ConvertToArray, and
 * stores its text unless that text was met before. ConvertToArray returns a member that its next
 * call overwrites, so the grid must be used at once.
 */
#include "brixa/supply/BP_BlockPatternGenerator.h"

#include <algorithm>

#include "engine/Expect.h"
#include "engine/Log.h"

namespace {

char Opposite(char digit) {
  switch (digit) {
    case '1':
      return '3';
    case '3':
      return '1';
    case '2':
      return '4';
    case '4':
      return '2';
    default:
      return '\0';
  }
}

void Move(DIRECTION direction, int& row, int& col) {
  switch (direction) {
    case DIRECTION::LEFT:
      --col;
      break;
    case DIRECTION::TOP:
      --row;
      break;
    case DIRECTION::RIGHT:
      ++col;
      break;
    case DIRECTION::DOWN:
      ++row;
      break;
    default:
      break;  // not a direction: stay
  }
}

}  // namespace

std::vector<std::string> BP_BlockPatternGenerator::GenerateNextString(int depth) const {
  std::vector<std::string> walks = {"1", "2", "3", "4"};
  if (depth <= 1) return walks;
  for (int step = 1; step < depth; ++step) {
    std::vector<std::string> longer;
    longer.reserve(walks.size() * 3);
    for (const std::string& walk : walks) {
      // Leaving out the step back gives three ways on from each walk: 4, 12, 36 and 108 walks for
      // depths 1 to 4.
      const char back = Opposite(walk.back());
      for (char digit = '1'; digit <= '4'; ++digit) {
        if (digit != back) longer.push_back(walk + digit);
      }
    }
    walks = std::move(longer);
  }
  return walks;
}

const PieceGrid& BP_BlockPatternGenerator::ConvertToArray(
    const std::vector<DIRECTION>& directions) {
  row = 0;
  col = 0;
  // The start cell counts too, so the minimums are never above 0 and the shift below is never
  // negative.
  minR = maxR = minC = maxC = 0;
  for (DIRECTION direction : directions) {
    Move(direction, row, col);
    minR = std::min(minR, row);
    maxR = std::max(maxR, row);
    minC = std::min(minC, col);
    maxC = std::max(maxC, col);
  }

  resultConvert.rows = maxR - minR + 1;
  resultConvert.cols = maxC - minC + 1;
  resultConvert.cells.assign(static_cast<std::size_t>(resultConvert.rows * resultConvert.cols), 0);
  // The second pass starts where the shift puts the first cell. For the walk "12", left then up,
  // both minimums are -1: the start is (1, 1), then (1, 0) and (0, 0) are set, giving "1-0\n1-1".
  row = -minR;
  col = -minC;
  resultConvert.cells[static_cast<std::size_t>(row * resultConvert.cols + col)] = 1;
  for (DIRECTION direction : directions) {
    Move(direction, row, col);
    resultConvert.cells[static_cast<std::size_t>(row * resultConvert.cols + col)] = 1;
  }
  return resultConvert;
}

std::string BP_BlockPatternGenerator::GetBlockString(const PieceGrid& data) {
  std::string text;
  for (int i = 0; i < data.rows; ++i) {
    if (i > 0) text += '\n';
    for (int j = 0; j < data.cols; ++j) {
      if (j > 0) text += '-';
      text += std::to_string(data.At(i, j));
    }
  }
  return text;
}

void BP_BlockPatternGenerator::SaveData() {
  if (!ENGINE_EXPECT(blockPatterns != nullptr,
                     "BP_BlockPatternGenerator: no pattern asset to fill")) {
    return;
  }
  blockPatterns->ClearData(BP_BlockPatternController::GROUP_COUNT);
  // No walk has zero steps, so the single cell is added by hand.
  blockPatterns->AddData(1, BP_BlockPattern("1"));
  listBlockString = {};

  std::vector<DIRECTION> directions;
  for (int depth = 1; depth <= 4; ++depth) {
    for (const std::string& walk : GenerateNextString(depth)) {
      directions.clear();
      for (char digit : walk) directions.push_back(static_cast<DIRECTION>(digit - '0'));
      std::string text = GetBlockString(ConvertToArray(directions));
      // Shallow depths must run first: the closed walk "1234" returns to its start and covers only
      // four cells, but its square is already listed from depth 3 and so stays out of group 5.
      if (std::find(listBlockString.begin(), listBlockString.end(), text) !=
          listBlockString.end()) {
        continue;
      }
      listBlockString.push_back(text);
      blockPatterns->AddData(depth + 1, BP_BlockPattern(std::move(text)));
    }
  }
}

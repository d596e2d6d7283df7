#pragma once

#include <memory>
#include <string>
#include <vector>

#include "brixa/pieces/ShapeText.h"
#include "brixa/supply/BP_BlockPatternController.h"
#include "engine/Behaviour.h"

// One step of a walk over the cells of a shape; a walk is written as a string of these digits.
enum class DIRECTION : int {
  LEFT = 1,   // column - 1
  TOP = 2,    // row - 1 (row 0 is the top row)
  RIGHT = 3,  // column + 1
  DOWN = 4,   // row + 1
};

// Authoring tool: lists every shape of 1 to 5 cells that a walk covers without visiting a cell
// twice, in every orientation, and stores them by cell count in a BP_BlockPatternController.
// Its texts separate cells with "-", not ":", since the game never reads them. Nothing happens
// when its object starts or on any frame: the author runs SaveData (tools/pattern_generator).
class BP_BlockPatternGenerator : public engine::Behaviour {
 public:
  // The asset to fill.
  std::shared_ptr<BP_BlockPatternController> blockPatterns;
  // The texts written so far in this run.
  std::vector<std::string> listBlockString;
  // Working values of the last ConvertToArray.
  int row = 0;
  int col = 0;
  int minR = 0;
  int maxR = 0;
  int minC = 0;
  int maxC = 0;
  PieceGrid resultConvert;

  // Regenerates the whole content of `blockPatterns`.
  void SaveData();
  // All walks of `depth` steps that never step straight back, as digit strings.
  std::vector<std::string> GenerateNextString(int depth) const;
  // The cells visited by a walk from one start cell, cropped to their bounding box.
  const PieceGrid& ConvertToArray(const std::vector<DIRECTION>& directions);
  // Rows joined by "\n", cells "0" or "1" joined by "-".
  static std::string GetBlockString(const PieceGrid& data);
};

// Board controller: layout of the board and the controller's own lifecycle.
#include "brixa/board/BP_GameController.h"

#include <cstddef>
#include <string>

#include "brixa/pieces/BP_BlockController.h"
#include "common/Context.h"
#include "common/DataManager.h"
#include "common/SimplePool.h"
#include "engine/Expect.h"
#include "engine/Log.h"
#include "engine/SpriteDisplay.h"

namespace {

// Room for the working lists of a drop on the 9 by 9 board, so that the first drags of a game
// do not grow them piecemeal. They grow further if a larger board or piece needs it.
constexpr std::size_t kCellListCapacity = 128;
constexpr std::size_t kHighlightCapacity = 512;

// Sets an object's scale in world terms, whatever its parent's scale.
void SetWorldScale(engine::GameObject* object, engine::Vector3 scale) {
  engine::Vector3 parentScale = engine::Vector3::One();
  if (object->parent() != nullptr) parentScale = object->parent()->lossyScale();
  auto div = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
  object->SetLocalScale(
      {div(scale.x, parentScale.x), div(scale.y, parentScale.y), div(scale.z, parentScale.z)});
}

}  // namespace

void BP_GameController::Awake() {
  // The scene's board: Instance() gives it even while it is inactive. It is not kept across
  // scene changes, so the handle reads as none once its scene is gone.
  if (Existing() == nullptr) SetInstance(this);
  _hScore = DataManager::HScore();
  if (_hScore < 0) {
    engine::Log::Error("BP_GameController: the stored high score is below 0; it counts as 0");
    _hScore = 0;
  }
  // The item buttons show these counts from their creation, before any game is restored.
  for (std::size_t i = 0; i < items.size(); ++i) {
    items[i] = DataManager::ItemCount(static_cast<int>(i) + 1);
  }
  listCellCheck.reserve(kCellListCapacity);
  listCellScore.reserve(kCellListCapacity);
  listCol.reserve(16);
  listRow.reserve(16);
  listCellSprite.reserve(kCellListCapacity);
  listCellEat.reserve(kHighlightCapacity);
  listCheck.reserve(kCellListCapacity);
}

void BP_GameController::OnEnable() {
  Init();
  DrawBoard();
  const bool modeChanged = session.TakeModeChanged();
  if (session.IsReplay()) {
    // A replay sets up its own board and hands.
    ResetForNewGame();
    ShowReplayHand({});
    patterns.clear();
    return;
  }
  if (!RestoreSavedGame()) {
    if (modeChanged || session.IsDaily()) {
      // Nothing of another mode's game, nor of an earlier daily, stays on the board.
      ResetForNewGame();
      patterns.clear();
    } else {
      // A new game, or the pieces and score of the game last played.
      session.librarySlot = -1;
      session.recorder.BeginFrom(session.Header(), _score, _boardCells);
      if (!patterns.empty()) RecordHand();
    }
  }
  if (patterns.empty()) SpawnBlocks(-1);
  ScheduleGameOverCheck();
}

void BP_GameController::OnDisable() {
  // The routines end with the board's deactivation; none of them is pending any more.
  StopGameOverRoutines();
  Store().WriteHighScore(_hScore);
}

void BP_GameController::Init() {
  if (!Context::isInit) Context::Init();
  _screenW = Context::screenW;
  _screenH = Context::screenH;
  // The views of an earlier layout go back to the pool before their grid is replaced.
  DespawnBoardViews();
  // The rules know one board: nine 3 by 3 boxes. A scene that sets another size is wired wrong.
  if (!ENGINE_EXPECT(boardSize == BoardRules::kSize,
                     "BP_GameController: boardSize " + std::to_string(boardSize) +
                         " is not a board of nine boxes; the board is 9 by 9")) {
    boardSize = BoardRules::kSize;
  }
  _boardCells.Clear();
  _cellObjs.Reset(boardSize, boardSize);
  if (engine::TextLabel* label = textHScore.Get()) {
    label->SetText(std::to_string(DataManager::HScore()));
  }
}

void BP_GameController::DrawBoard() {
  DespawnBoardViews();
  const int n = boardSize;
  const float nf = static_cast<float>(n);

  _cellSize = BoardRules::CellSize(_screenW, _screenH, percentBoardSizeHorizontal,
                                   percentBoardSizeVertical);

  BP_BoardCellController* cellTemplate = cellBoardTemplate.Get();
  if (!ENGINE_EXPECT(cellTemplate != nullptr,
                     "BP_GameController: no board cell template; the board is not laid out")) {
    return;
  }
  engine::SpriteDisplay* templateDisplay = cellTemplate->spriteRender;
  // The width of the template's sprite at scale 1: the template's own scale is set below at
  // every layout and must not feed back into the next one.
  const engine::Sprite* templateSprite =
      templateDisplay != nullptr && templateDisplay->sprite != nullptr ? templateDisplay->sprite
                                                                       : spriteBoard;
  const float spriteWidth = templateSprite != nullptr ? 2.0f * templateSprite->extents().x : 0.0f;
  if (ENGINE_EXPECT(spriteWidth > 0.0f,
                    "BP_GameController: the board cell template shows no sprite; scale 1")) {
    _cellScale = _cellSize / spriteWidth;
  } else {
    _cellScale = 1.0f;
  }

  paddingLeft = (_cellSize * static_cast<float>(n - 1)) * -0.5f;
  paddingTop = offset + _cellSize * (nf * 0.5f - 0.5f);

  const engine::Vector3 scale{_cellScale, _cellScale, 1.0f};
  cellTemplate->gameObject()->SetLocalScale(scale);
  if (templateDisplay != nullptr) {
    templateDisplay->color = boardColor;
    templateDisplay->sprite = spriteBoard;
  }
  engine::GameObject* markTemplate = cellBorderTemplate.Get();
  if (markTemplate != nullptr) markTemplate->SetLocalScale(scale);

  engine::GameObject* board = gameObject();
  for (int r = 0; r < n; ++r) {
    for (int c = 0; c < n; ++c) {
      const float x = paddingLeft + _cellSize * static_cast<float>(c);
      const float y = paddingTop - _cellSize * static_cast<float>(r);
      BP_BoardCellController* view =
          SimplePool::Spawn(cellTemplate, {x, y, 0.0f}, engine::Rotation::Identity());
      _cellObjs(r, c) = view;
      engine::GameObject* viewObject = view->gameObject();
      viewObject->SetParent(board, true);
      // A view that comes back from the pool still carries the scale and tint of its last
      // use; it gets the template's settings like a fresh copy.
      SetWorldScale(viewObject, scale);
      if (view->spriteRender != nullptr) view->spriteRender->color = boardColor;
      viewObject->SetName("C_" + std::to_string(r) + "_" + std::to_string(c));
      view->SetSprite((r / 3) % 2 == (c / 3) % 2 ? spriteBoard : spriteBoard2);

      if (r % 3 == 1 && c % 3 == 1 && markTemplate != nullptr) {
        engine::GameObject* mark =
            SimplePool::Spawn(markTemplate, {x, y, -1.0f}, engine::Rotation::Identity());
        mark->SetParent(board, true);
        SetWorldScale(mark, scale);
        _boxMarks.emplace_back(mark);
      }
    }
  }
}

void BP_GameController::DespawnBoardViews() {
  for (int r = 0; r < _cellObjs.rows(); ++r) {
    for (int c = 0; c < _cellObjs.cols(); ++c) {
      if (BP_BoardCellController* view = _cellObjs(r, c).Get()) {
        SimplePool::Despawn(view->gameObject());
      }
      _cellObjs(r, c) = nullptr;
    }
  }
  for (const engine::Ref<engine::GameObject>& mark : _boxMarks) {
    if (engine::GameObject* object = mark.Get()) SimplePool::Despawn(object);
  }
  _boxMarks.clear();
  // The preview lists name views of the old layout; the pool may hand those views out again
  // for other cells, so nothing of the old preview may be reset later.
  listCellSprite.clear();
  listCellEat.clear();
  listCheck.clear();
}

void BP_GameController::RemapReferences(const engine::CloneMap& map) {
  map.Remap(cellBoardTemplate);
  map.Remap(cellBorderTemplate);
  map.Remap(effectScore);
  map.Remap(effectLine);
  map.Remap(blockController);
  for (auto& block : spawnedBlocks) map.Remap(block);
  map.Remap(currentBlock);
  map.Remap(lastBlock);
  map.Remap(textPoint);
  map.Remap(textGameOver);
  map.Remap(textScore);
  map.Remap(textScoreGameOver);
  map.Remap(textHScore);
  map.Remap(panelHighScore);
  map.Remap(panelCombo);
  for (auto& panel : panelTurnCount) map.Remap(panel);
}

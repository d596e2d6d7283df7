/*
 * Runs one piece from its deal to its drop. SetData builds the cells from a shape text, enabling
 * the piece starts a timed slide to its slot, and the hit area opens when the slide ends.
 * Selecting claims the board's currentBlock; dragging or MoveToCell then places the piece and
 * stores in _canDrop whether it fits. OnUnSelectBlock uses that answer either to send the piece
 * back to its slot or to hand it to the board. Cells come from a pool and are returned to it.
 */
#include "brixa/pieces/BP_BlockController.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "brixa/board/BP_GameController.h"
#include "brixa/pieces/BP_BlockCellController.h"
#include "common/SimplePool.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Expect.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Time.h"

namespace {

constexpr float kSlideInSeconds = 0.4f;
constexpr float kSlideInSpeed = 10.0f;  // world units per second
constexpr float kLift = 0.5f;           // world units above the finger, besides half the piece
constexpr float kHitBoxWidthFactor = 1.5f;
constexpr float kHitBoxHeightFactor = 2.0f;
constexpr float kHitBoxMin = 1.2f;
constexpr float kHitBoxMax = 5.0f;
constexpr engine::Color kGreyed{0.5f, 0.5f, 0.5f, 1.0f};

// Straight-line movement by at most maxDelta, landing exactly on the target when that close.
engine::Vector3 MoveTowards(engine::Vector3 current, engine::Vector3 target, float maxDelta) {
  const engine::Vector3 d = target - current;
  const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // Returning on a zero distance keeps the division below from dividing by zero.
  if (distance <= maxDelta || distance == 0.0f) return target;
  return current + d * (maxDelta / distance);
}

float ClampHitBox(float extent) { return std::min(kHitBoxMax, std::max(kHitBoxMin, extent)); }

}  // namespace

void BP_BlockController::Awake() {
  _gameController = engine::FindObjectOfType<BP_GameController>();
  hitArea = gameObject()->GetComponent<engine::HitArea>();
}

BP_GameController* BP_BlockController::Board() {
  // Looks the board up again when the reference from Awake is empty.
  if (!_gameController) _gameController = engine::FindObjectOfType<BP_GameController>();
  return _gameController.Get();
}

void BP_BlockController::OnEnable() {
  // Each enabling restarts the slide, so a reused piece slides in like a new one. It cannot be
  // touched until Update turns the hit area back on.
  _timeOut = kSlideInSeconds;
  _isSelected = false;
  _isEnable = false;
  if (hitArea != nullptr) hitArea->SetEnabled(false);
}

void BP_BlockController::OnDisable() {
  // OnUnSelectBlock clears _isSelected before it deactivates the piece, so a normal drop ends
  // here. The rest handles a piece disabled while held: it gives up its claim on the board, which
  // would otherwise block the next selection.
  if (!_isSelected) return;
  _isSelected = false;
  gameObject()->SetLocalScale(engine::Vector3::One());
  BP_GameController* board = _gameController.Get();
  if (board != nullptr && board->currentBlock == this) board->currentBlock = nullptr;
}

void BP_BlockController::Update() {
  if (_isEnable) return;
  engine::GameObject* self = gameObject();
  if (_timeOut > 0.0f) {
    const float dt = engine::Time::deltaTime();
    _timeOut -= dt;
    // 0.4 seconds at 10 units per second covers about 4 units; a longer way ends with the jump
    // below.
    self->SetPosition(MoveTowards(self->position(), _originPos, dt * kSlideInSpeed));
    engine::Engine::UpdateWithin(0.0f);  // it moves on in the next frame
  } else {
    // The slide lasts its time whatever the distance: a piece not there yet jumps.
    self->SetPosition(_originPos);
    if (hitArea != nullptr) hitArea->SetEnabled(true);
    _isEnable = true;
  }
}

void BP_BlockController::ReleaseCells() {
  for (std::size_t k = listCell.size(); k-- > 0;) {
    if (engine::GameObject* cell = listCell[k].Get()) {
      // Detached first, so that the pool does not get back a cell still parented to this piece.
      cell->SetParent(nullptr, true);
      SimplePool::Despawn(cell);
    }
  }
  listCell.clear();
  listCellSprite.clear();
}

void BP_BlockController::SetData(int index, const std::string& data, engine::Vector3 pos) {
  BP_GameController* board = Board();
  const int colorCount = board != nullptr ? static_cast<int>(board->cellColors.size()) : 0;
  // A caller that needs a particular colour passes it to the other overload.
  SetData(index, data, pos, engine::Random::Range(0, colorCount));
}

void BP_BlockController::SetData(int index, const std::string& data, engine::Vector3 pos,
                                 int colorCode) {
  id = index;
  _originPos = pos;
  // Starts at the slot's x and z but at startPosY, so the slide to _originPos is purely vertical.
  gameObject()->SetPosition({pos.x, startPosY, pos.z});
  _data = data;

  BP_GameController* board = Board();
  const int colorCount = board != nullptr ? static_cast<int>(board->cellColors.size()) : 0;
  _colorCode = colorCode;
  // Without a board colorCount is 0, so the range test also guards the dereference; a code out of
  // range gives white.
  const engine::Color color = _colorCode >= 0 && _colorCode < colorCount
                                  ? board->cellColors[static_cast<std::size_t>(_colorCode)]
                                  : engine::Color::White();
  ENGINE_EXPECT(colorCount > 0, "BP_BlockController: the board has no colours");

  engine::GameObject* cellObject = cellTemplate.Get();
  const engine::SpriteDisplay* templateDisplay =
      cellObject != nullptr ? cellObject->GetComponent<engine::SpriteDisplay>() : nullptr;
  // Extents are half sizes, hence the factor 2. A sprite 1.2 wide with a cellSize of 0.6 gives a
  // scale of 0.5.
  const float spriteWidth = templateDisplay != nullptr && templateDisplay->sprite != nullptr
                                ? 2.0f * templateDisplay->sprite->extents().x
                                : 0.0f;
  _cellScale = spriteWidth > 0.0f ? cellSize / spriteWidth : 1.0f;

  // A malformed text is refused by the parser (and logged): the piece then has no cells and
  // an empty grid, and the dealer's caller decides what to deal instead.
  ParseShapeText(data, _value);
  _row = _value.rows;
  _col = _value.cols;
  // Centre of the top left cell, measured from the middle of the piece. With 2 rows, 3 columns and
  // a cellSize of 1, the top is 0.5 and the left is -1, so the columns lie at -1, 0 and 1 and the
  // rows at 0.5 and -0.5.
  _paddingTop = (static_cast<float>(_row) * 0.5f - 0.5f) * cellSize;
  _paddingLeft = (0.5f - static_cast<float>(_col) * 0.5f) * cellSize;

  // A piece taken back by the pool without being dropped still holds the cells of its last
  // shape: they go back to the pool before the new ones are made.
  ReleaseCells();

  engine::GameObject* self = gameObject();
  for (int i = 0; i < _row; ++i) {
    for (int j = 0; j < _col; ++j) {
      if (_value.At(i, j) != 1 || cellObject == nullptr) continue;
      engine::GameObject* cell = SimplePool::Spawn(cellObject);
      cell->SetLocalScale({_cellScale, _cellScale, 1.0f});
      if (auto* sprite = cell->GetComponent<engine::SpriteDisplay>()) {
        sprite->color = color;
        listCellSprite.emplace_back(sprite);
      }
      // Init remembers the scale the cell has at this moment, and Scaling goes back to it, so it
      // must follow SetLocalScale.
      if (auto* animation = cell->GetComponent<BP_BlockCellController>()) animation->Init();
      cell->SetActive(true);
      cell->SetParent(self, true);
      _cellPos = {_paddingLeft + cellSize * static_cast<float>(j),
                  _paddingTop - cellSize * static_cast<float>(i), 0.0f};
      // Local positions count from the parent, so this comes after SetParent.
      cell->SetLocalPosition(_cellPos);
      listCell.emplace_back(cell);
    }
  }

  // The touch area is larger than the piece but bounded: a single cell of size 0.5 asks for 0.75
  // by 1.0 and gets 1.2 by 1.2.
  size = {ClampHitBox(cellSize * static_cast<float>(_col) * kHitBoxWidthFactor),
          ClampHitBox(cellSize * static_cast<float>(_row) * kHitBoxHeightFactor)};
  if (hitBox != nullptr) hitBox->size = size;
}

void BP_BlockController::SetCanSelected(bool canSelected) {
  if (hitArea != nullptr) hitArea->SetEnabled(canSelected);
  const engine::Color tint = canSelected ? engine::Color::White() : kGreyed;
  for (const auto& sprite : listCellSprite) {
    if (engine::SpriteDisplay* s = sprite.Get()) s->color = tint;
  }
}

void BP_BlockController::OnSelectBlock() {
  BP_GameController* board = Board();
  // A piece already held on the board blocks a second one from being picked up.
  if (_isSelected || board == nullptr || board->currentBlock || !board->PiecesTakeInput()) return;
  _isSelected = true;
  board->currentBlock = this;
  // Released before any drag or move, the piece goes back to its slot.
  _canDrop = false;
  // Brings the piece from its own cell size to the board's: 0.8 against 0.5 gives 1.6, which
  // vectorScale then adjusts for each axis.
  const float r = board->GetCellSize() / cellSize;
  gameObject()->SetLocalScale({r * vectorScale.x, r * vectorScale.y, r * vectorScale.z});
}

void BP_BlockController::OnPointerDrag() {
  if (!_isSelected) return;
  BP_GameController* board = _gameController.Get();
  const engine::Camera* camera = engine::Camera::main();
  if (board == nullptr || camera == nullptr) return;
  const engine::Vector2 screen = engine::Input::pointerPosition();
  const engine::Vector3 p = camera->ScreenToWorldPoint({screen.x, screen.y, 0.0f});
  const float c = board->_cellSize;
  const float rows = static_cast<float>(_row);
  const float cols = static_cast<float>(_col);
  // Half the height plus kLift puts the lower edge of a piece at board size 0.5 above the pointer,
  // where the finger does not cover it.
  _pos = {p.x, p.y + c * (rows * 0.5f) + kLift, _originPos.z};
  gameObject()->SetPosition(_pos);
  // The board is asked about the centre of the top left cell, not the middle of the piece. For 2
  // by 3 cells of size 1 that is 1 to the left and 0.5 up.
  _posToSend = {_pos.x + (0.5f - cols * 0.5f) * c, _pos.y + (rows * 0.5f - 0.5f) * c, _pos.z};
  _canDrop = board->CheckBoardAtPos(_posToSend, _value, _row, _col);
}

engine::Vector3 BP_BlockController::PointerForTopLeftCell(engine::Vector3 cellCentre,
                                                          float boardCellSize) const {
  const float c = boardCellSize;
  const float rows = static_cast<float>(_row);
  const float cols = static_cast<float>(_col);
  // The inverse of OnPointerDrag; change the two together. For 2 by 3 cells of size 1 and a target
  // at (0, 0) it gives (1, -2): dragging there puts the piece at (1, -0.5) and its top left cell
  // back at (0, 0).
  return {cellCentre.x - (0.5f - cols * 0.5f) * c,
          cellCentre.y - (rows * 0.5f - 0.5f) * c - c * (rows * 0.5f) - kLift, 0.0f};
}

void BP_BlockController::MoveToCell(int r, int c) {
  // Works on a selected piece, like a drag, and leaves its answer in _canDrop for OnUnSelectBlock.
  // There is no lift, as no finger is in the way.
  if (!_isSelected) return;
  BP_GameController* board = _gameController.Get();
  if (board == nullptr) return;
  const float cs = board->_cellSize;
  const float rows = static_cast<float>(_row);
  const float cols = static_cast<float>(_col);
  const engine::Vector3 cell = board->CellCentre(r, c);
  _posToSend = {cell.x, cell.y, _originPos.z};
  // Drawn shrunk as while dragged, centred over the cells it would fill.
  _pos = {cell.x - (0.5f - cols * 0.5f) * cs, cell.y - (rows * 0.5f - 0.5f) * cs, _originPos.z};
  gameObject()->SetPosition(_pos);
  _canDrop = board->CheckBoardAtCell(r, c, _value, _row, _col);
}

void BP_BlockController::ReturnToSlot() {
  // Does nothing for a piece that is not held, so a repeated call cannot disturb a slide.
  if (!_isSelected) return;
  _isSelected = false;
  BP_GameController* board = _gameController.Get();
  if (board != nullptr && board->currentBlock == this) board->currentBlock = nullptr;
  gameObject()->SetPosition(_originPos);
  gameObject()->SetLocalScale(engine::Vector3::One());
}

void BP_BlockController::OnUnSelectBlock() {
  if (!_isSelected) return;
  BP_GameController* board = _gameController.Get();
  // The fit is the one found by the last drag or move; it is not tested again on release.
  if (!_canDrop || board == nullptr) {
    ReturnToSlot();
    if (board != nullptr) board->ClearColor();
    return;
  }
  // Cleared before SetActive(false), so that OnDisable finds nothing left to undo.
  _isSelected = false;
  if (board->currentBlock == this) board->currentBlock = nullptr;
  engine::GameObject* self = gameObject();
  ReleaseCells();
  self->SetActive(false);
  self->SetLocalScale(engine::Vector3::One());
  // Comes last: the piece is by now unheld, without cells and inactive, while its colour code,
  // shape grid and _posToSend still hold the values of the drop.
  board->DropBlock(_colorCode, this, id);
}

#include "brixa/pieces/BP_KeyboardController.h"

#include <algorithm>
#include <cstddef>

#include "brixa/board/BP_GameController.h"
#include "brixa/pieces/BP_BlockController.h"
#include "common/BasePopup.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/HitArea.h"

namespace {

constexpr int kSlots = 3;

struct Step {
  int dr = 0;
  int dc = 0;
};

// The cell step of a movement key; none for the others.
Step StepOf(engine::Key key) {
  switch (key) {
    case engine::Key::Up:
    case engine::Key::W:
      return {-1, 0};
    case engine::Key::Down:
    case engine::Key::S:
      return {1, 0};
    case engine::Key::Left:
    case engine::Key::A:
      return {0, -1};
    case engine::Key::Right:
    case engine::Key::D:
      return {0, 1};
    default:
      return {};
  }
}

// The top-left cell of a piece kept so that the whole piece lies on the board.
BoardCell Clamped(BoardCell cell, const BP_BlockController& piece) {
  const int lastRow = std::max(0, BoardRules::kSize - piece._row);
  const int lastCol = std::max(0, BoardRules::kSize - piece._col);
  return {std::clamp(cell.r, 0, lastRow), std::clamp(cell.c, 0, lastCol)};
}

bool Live(const engine::Ref<engine::Button>& button) {
  const engine::Button* b = button.Get();
  return b != nullptr && b->isActiveAndEnabled() && b->interactable;
}

}  // namespace

BP_GameController* BP_KeyboardController::Board() {
  if (!_board) _board = BP_GameController::Instance();
  return _board.Get();
}

BP_BlockController* BP_KeyboardController::Held() {
  BP_GameController* board = Board();
  if (_slot < 0 || board == nullptr) return nullptr;
  BP_BlockController* piece = board->spawnedBlocks[static_cast<std::size_t>(_slot)].Get();
  // Dropped, put back by the game, or taken over by the pointer: no longer the keys' piece.
  if (piece == nullptr || !piece->_isSelected || board->currentBlock.Get() != piece ||
      engine::Input::pressedObject() == piece->gameObject()) {
    _slot = -1;
    return nullptr;
  }
  return piece;
}

BP_BlockController* BP_KeyboardController::Pickable(int slot) {
  BP_GameController* board = Board();
  if (board == nullptr || slot < 0 || slot >= kSlots) return nullptr;
  const auto index = static_cast<std::size_t>(slot);
  BP_BlockController* piece = board->spawnedBlocks[index].Get();
  if (piece == nullptr || !piece->gameObject()->activeInHierarchy()) return nullptr;
  if (index >= board->patterns.size() || board->patterns[index].empty()) return nullptr;
  // As for a tap: not while it slides in or is greyed out.
  if (piece->hitArea == nullptr || !piece->hitArea->isActiveAndEnabled()) return nullptr;
  return piece;
}

void BP_KeyboardController::PickUp(int slot) {
  BP_GameController* board = Board();
  BP_BlockController* piece = Pickable(slot);
  BP_BlockController* held = Held();
  if (board == nullptr || piece == nullptr || piece == held) return;
  if (held == nullptr && board->currentBlock) return;  // the pointer holds a piece
  BoardCell start{(BoardRules::kSize - piece->_row) / 2, (BoardRules::kSize - piece->_col) / 2};
  if (held != nullptr) {
    start = _cell;  // switching pieces keeps the aim
    held->ReturnToSlot();
    _slot = -1;
  }
  piece->OnSelectBlock();
  if (!piece->_isSelected) return;
  _slot = slot;
  _cell = Clamped(start, *piece);
  piece->MoveToCell(_cell.r, _cell.c);
}

void BP_KeyboardController::PickNext() {
  const int from = _slot;
  for (int k = 1; k <= kSlots; ++k) {
    const int slot = ((from < 0 ? -1 : from) + k) % kSlots;
    if (slot == from) return;
    if (Pickable(slot) != nullptr) {
      PickUp(slot);
      return;
    }
  }
}

void BP_KeyboardController::MoveBy(int dr, int dc) {
  BP_BlockController* piece = Held();
  if (piece == nullptr) return;
  const BoardCell next = Clamped({_cell.r + dr, _cell.c + dc}, *piece);
  if (next == _cell) return;  // at the edge: nothing changes
  _cell = next;
  piece->MoveToCell(_cell.r, _cell.c);
}

void BP_KeyboardController::Drop() {
  BP_BlockController* piece = Held();
  if (piece == nullptr) return;
  _slot = -1;
  // Exactly a release: it drops where the latest test said it fits, else it goes back.
  piece->OnUnSelectBlock();
}

void BP_KeyboardController::PutBack() {
  BP_BlockController* piece = Held();
  if (piece == nullptr) return;
  _slot = -1;
  piece->ReturnToSlot();
  if (BP_GameController* board = Board()) board->ClearColor();
}

engine::GameObject* BP_KeyboardController::MenuScope(BasePopup*& popup, bool lookOverBoard) {
  popup = BasePopup::CurrentPopup();
  if (popup != nullptr && popup->gameObject()->activeInHierarchy()) return popup->gameObject();
  popup = nullptr;
  if (hooks.openPanel) {
    engine::GameObject* panel = hooks.openPanel();
    if (panel != nullptr && panel->activeInHierarchy()) return panel;
  }
  // Something over the board keeps taps off it (a shade, a full-screen ad): the buttons of
  // what lies on top take the keys, as they would take a tap.
  if (!lookOverBoard) return nullptr;
  BP_GameController* board = Board();
  const engine::Camera* camera = engine::Camera::main();
  if (board == nullptr || camera == nullptr || !board->isActiveAndEnabled()) return nullptr;
  const int middle = BoardRules::kSize / 2;
  engine::GameObject* top =
      engine::Input::HitTest(camera->WorldToScreenPoint(board->CellCentre(middle, middle)));
  if (top == nullptr || top->GetComponent<BP_BlockController>() != nullptr) return nullptr;
  while (top->parent() != nullptr) top = top->parent();
  return top;
}

void BP_KeyboardController::OnMenuKey(engine::Key key, engine::GameObject* scope,
                                      BasePopup* popup) {
  FocusRing* ring = focusRing.Get();
  if (key == engine::Key::Escape) {
    if (popup != nullptr) {
      if (Live(popup->buttonNo)) {
        popup->buttonNo->Press();
      } else if (Live(popup->buttonClose)) {
        popup->buttonClose->Press();
      } else {
        BasePopup::CloseCurrentPopup();
      }
    } else if (hooks.onPanelBack) {
      hooks.onPanelBack(scope);
    }
    return;
  }
  if (ring == nullptr) return;
  if (key == engine::Key::Return || key == engine::Key::Space) {
    ring->PressFocused();
    return;
  }
  const bool wasShown = ring->shown();
  ring->SetShown(true);
  if (!wasShown) return;  // the first key shows where the focus is
  if (key == engine::Key::Tab) {
    ring->Next();
    return;
  }
  const Step step = StepOf(key);
  if (step.dr < 0) ring->Move(FocusRing::Direction::Up);
  if (step.dr > 0) ring->Move(FocusRing::Direction::Down);
  if (step.dc < 0) ring->Move(FocusRing::Direction::Left);
  if (step.dc > 0) ring->Move(FocusRing::Direction::Right);
}

void BP_KeyboardController::OnKey(engine::Key key) {
  if (key == engine::Key::None) return;
  _keysInUse = true;
  BasePopup* popup = nullptr;
  if (engine::GameObject* scope = MenuScope(popup, true)) {
    FocusRing* ring = focusRing.Get();
    if (ring != nullptr && ring->scope() != scope) {
      ring->SetScope(scope, popup != nullptr ? popup->buttonYes.Get() : nullptr);
    }
    OnMenuKey(key, scope, popup);
    return;
  }
  switch (key) {
    case engine::Key::Digit1:
      PickUp(0);
      break;
    case engine::Key::Digit2:
      PickUp(1);
      break;
    case engine::Key::Digit3:
      PickUp(2);
      break;
    case engine::Key::Tab:
      PickNext();
      break;
    case engine::Key::Return:
    case engine::Key::Space:
      Drop();
      break;
    case engine::Key::Escape:
      if (Held() != nullptr) {
        PutBack();
      } else if (BP_GameController* board = Board(); board != nullptr && !board->currentBlock) {
        if (hooks.onPause) hooks.onPause();
      }
      break;
    default: {
      const Step step = StepOf(key);
      MoveBy(step.dr, step.dc);
      break;
    }
  }
}

void BP_KeyboardController::Update() {
  // A press of the pointer hands the game back to it: the ring hides until the next key.
  if (engine::Input::pointerHeld()) _keysInUse = false;

  for (const engine::Key key : engine::Input::keysDown()) OnKey(key);

  // While the keys are in use the ring follows what is shown: a popup or panel that opens
  // gets its focus at once. Otherwise it stays hidden and nothing is looked for.
  if (FocusRing* ring = focusRing.Get()) {
    engine::GameObject* scope = nullptr;
    if (_keysInUse) {
      // What covers the board is looked for by each key only (OnKey sets the ring's scope to
      // it, and it is kept below): a full-screen ad that comes up between keys shows the
      // ring at the next key.
      BasePopup* popup = nullptr;
      scope = MenuScope(popup, false);
      engine::GameObject* kept = ring->scope();
      if (scope == nullptr && kept != nullptr && kept->activeInHierarchy() &&
          ring->focused() != nullptr && ring->focused()->isActiveAndEnabled()) {
        scope = kept;  // still shown: kept until it goes
      }
      if (scope == nullptr) {
        if (ring->scope() != nullptr) ring->ClearScope();
      } else if (ring->scope() != scope) {
        ring->SetScope(scope, popup != nullptr ? popup->buttonYes.Get() : nullptr);
      }
    }
    if (ring->shown() != (scope != nullptr)) ring->SetShown(scope != nullptr);
  }

  // Tested again every frame, as a drag frame does: a clearing step that has just reset a
  // previewed cell gets its preview back, and a piece still sliding in is held in place. A
  // popup or panel opened over it (by the pointer) sends it back first.
  if (BP_BlockController* piece = Held()) {
    BasePopup* popup = nullptr;
    if (MenuScope(popup, false) != nullptr) {
      PutBack();
    } else {
      piece->MoveToCell(_cell.r, _cell.c);
    }
  }
}

void BP_KeyboardController::OnDisable() {
  _slot = -1;
  if (FocusRing* ring = focusRing.Get()) ring->ClearScope();
}

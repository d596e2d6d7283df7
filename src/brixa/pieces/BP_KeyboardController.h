#pragma once

#include <functional>

#include "brixa/board/BoardRules.h"
#include "common/FocusRing.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Object.h"

class BP_BlockController;
class BP_GameController;
class BasePopup;

// Play without a pointer. While a popup or a panel is shown over the board, the keys act on
// its buttons through the focus ring: arrows or Tab move it, Enter or Space press, Escape is
// No (else close) on a popup and the panel's own way back on a panel. Otherwise they play:
// 1, 2, 3 pick up a hand piece (Tab the next one), the arrows or WASD move it cell by cell
// over the board with the same preview as a drag, Enter or Space drop it as a release there
// would (where it does not fit, it goes back), Escape puts it back or, with nothing held,
// pauses.
class BP_KeyboardController : public engine::Behaviour {
 public:
  ENGINE_CLONEABLE(BP_KeyboardController)

  // What the keys reach beyond the board, set by the scene.
  struct Hooks {
    // The panel shown over the board (pause, continue offer, end of game...), or none.
    std::function<engine::GameObject*()> openPanel;
    // Escape while playing with nothing held.
    std::function<void()> onPause;
    // Escape on a shown panel (the pause panel resumes).
    std::function<void(engine::GameObject* panel)> onPanelBack;
  };

  engine::Ref<FocusRing> focusRing;  // scene
  Hooks hooks;                       // scene

  // The hand slot of the piece held by the keys, or -1.
  int heldSlot() const { return _slot; }
  // Where the held piece's top-left grid cell lies on the board.
  BoardCell heldCell() const { return _cell; }

  // One key, as a frame that delivered it handles it.
  void OnKey(engine::Key key);

  void Update() override;
  void OnDisable() override;

 private:
  BP_GameController* Board();
  // The piece the keys hold, or none (it may have been dropped or taken by the pointer).
  BP_BlockController* Held();
  // A piece in that slot that a tap could pick up now.
  BP_BlockController* Pickable(int slot);
  void PickUp(int slot);
  void PickNext();
  void MoveBy(int dr, int dc);
  void Drop();
  void PutBack();
  // The popup or panel the keys act on now, or none while playing; what covers the board is
  // looked for only when asked (it takes a hit test).
  engine::GameObject* MenuScope(BasePopup*& popup, bool lookOverBoard);
  void OnMenuKey(engine::Key key, engine::GameObject* scope, BasePopup* popup);

  engine::Ref<BP_GameController> _board;
  int _slot = -1;
  BoardCell _cell;
  // Keys were pressed since the pointer was last pressed: the focus ring is shown.
  bool _keysInUse = false;
};

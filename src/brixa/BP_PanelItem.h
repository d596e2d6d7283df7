#pragma once

#include "engine/Behaviour.h"
#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Routine.h"

// The behaviour on an item button: item 1 deals a new hand, item 2 is the bomb. A use is a
// confirmed question and a rewarded video watched to the end. The board's model counts the
// uses left (stored under "Item_" + id, with the saved game): refilled to 1 at every new game,
// kept by a restored game. The button shows the board's count.
class BP_PanelItem : public engine::Behaviour {
 public:
  int id = 0;                                     // set by the scene: 1 new hand, 2 bomb
  engine::Ref<engine::GameObject> objectDisable;  // set by the scene: shown when no use is left
  engine::Ref<engine::Button> buttonItem;         // set by the scene
  int numberItem = 0;                             // uses left, mirrored from the board's count

  // Rereads the board's count and shows the overlay exactly when no use is left.
  void Reset();
  void OnClickItem();
  void OnCallbackYes();
  // Waits for the video the item costs; the item works only when it was watched to the end. The
  // wait goes with the button: a button that is gone uses nothing.
  engine::Routine IEWatchForItem();
  // The video was watched to the end: one use is spent and the item acts.
  void CallBackItem();

  void Awake() override;
};

#pragma once

#include <vector>

#include "engine/Behaviour.h"
#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/SpriteDisplay.h"

// The ring that marks the button the keys act on, on panels and popups. It stands on one of
// the buttons a tap could press now within a scope object (the shown popup or panel): a live,
// interactable button whose live hit area is the topmost under the area's own centre. The
// arrow keys move it to the nearest such button in their direction, Tab through them in
// reading order (rows from the top, then left to right), wrapping; Enter presses it.
//
// It draws itself as one sprite on its own object, fitted around the button's face (the
// sprites of the button's object and its children, else its hit area) and following it.
class FocusRing : public engine::Behaviour {
 public:
  ENGINE_CLONEABLE(FocusRing)

  enum class Direction { Up, Down, Left, Right };

  engine::Color color = engine::Color::White();  // scene: the ring's tint
  int sortingOrder = 100;                        // scene: at least this, and above the face
  float margin = 0.15f;  // world units from a face to the ring's outer edge (gap and band)

  // A ring object in the scene, hidden until it has a button to stand on.
  static FocusRing* Create(engine::Color color, int sortingOrder);

  // The buttons the ring may stand on under `scope` (the scope object itself included), in
  // reading order. `out` is cleared first.
  static void Collect(const engine::GameObject* scope, std::vector<engine::Button*>& out);

  // Works within `scope` from now on, on `preferred` when it can stand there, else on the
  // first button in reading order. A scope that is already the ring's keeps its focus while
  // that button can still be pressed.
  void SetScope(engine::GameObject* scope, engine::Button* preferred = nullptr);
  // No scope, no focus: the ring is hidden.
  void ClearScope();
  engine::GameObject* scope() const { return _scope.Get(); }
  // The button the ring stands on, or none.
  engine::Button* focused() const { return _focused.Get(); }

  // Moves to the nearest button in that direction; false (and no move) when none lies there.
  bool Move(Direction direction);
  // The next button in reading order after the focused one, wrapping.
  void Next();
  // Presses the focused button as a tap does (its listeners run); false when there is none.
  bool PressFocused();

  // Whether the ring is drawn; the focus is kept either way.
  void SetShown(bool shown);
  bool shown() const { return _shown; }

  void Awake() override;
  void Update() override;
  void OnDisable() override;

 private:
  // Drops a focus the ring can no longer stand on and finds another one in the scope.
  void Refresh();
  // Puts the sprite around the focused button, or hides it.
  void Follow();

  engine::Ref<engine::GameObject> _scope;
  engine::Ref<engine::Button> _focused;
  engine::Ref<engine::SpriteDisplay> _display;
  bool _shown = false;
  std::vector<engine::Button*> _buttons;  // reused by every key press
};

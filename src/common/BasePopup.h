#pragma once

#include <functional>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/TextLabel.h"

// The base of every popup. All popups share one process-wide stack: opening a popup covers
// the one below it, closing it brings the one below back. The buttons and texts come with the
// popup's template; the callbacks are set by whoever shows the popup.
class BasePopup : public engine::Behaviour {
 public:
  ENGINE_CLONEABLE(BasePopup)

  engine::Ref<engine::GameObject> mainPanel;  // scale reset to 1 at every enable
  engine::Ref<engine::Button> buttonClose;
  engine::Ref<engine::Button> buttonYes;
  engine::Ref<engine::Button> buttonNo;
  engine::Ref<engine::TextLabel> textYes;
  engine::Ref<engine::TextLabel> textNo;
  std::function<void()> callBackClose;  // runs whenever the popup is hidden
  std::function<void()> callBackYes;    // runs after a yes press
  std::function<void()> callBackNo;     // runs after a no press

  // The open popups, top last. Entries whose popup went with its scene read as none.
  static const std::vector<engine::Ref<BasePopup>>& StackPopup();
  // The popup on top of the stack, or none.
  static BasePopup* CurrentPopup();
  // Closes whatever popup is on top and brings back the next one that still exists.
  static void CloseCurrentPopup();

  void Show();
  void Hide();
  void OnClickClose();
  void OnClickYes();
  void OnClickNo();

  void OnEnable() override;
  void Start() override;
  void RemapReferences(const engine::CloneMap& map) override;

 private:
  static std::vector<engine::Ref<BasePopup>>& Stack();
};

#pragma once

#include <functional>
#include <string>

#include "common/BasePopup.h"
#include "engine/Object.h"
#include "engine/TextLabel.h"

// The game's one question and notice popup: a title, a message, a yes button and optional no
// and close buttons. It is made from its template on first use in a scene and then reused:
// callers take it from Init() and fill it with ShowPopup.
class ConfirmPopup : public BasePopup {
 public:
  ENGINE_CLONEABLE(ConfirmPopup)
  static constexpr const char* path = "Popup/ConfirmPopup";  // resource path of the template

  engine::Ref<engine::TextLabel> textTitle;
  engine::Ref<engine::TextLabel> textMessage;

  // Makes sure the popup exists in the current scene and is shown, and returns it. Without a
  // template under `path` there is nothing to show: it logs an error and returns none.
  static ConfirmPopup* Init();
  // The popup made by the last Init, or none before it and after its scene is gone.
  static ConfirmPopup* Instance();
  // No popup any more, as in a fresh session.
  static void ForgetInstance();

  // Fills the shown popup; texts and callbacks may be empty. Empty button labels read "Yes"
  // and "No". Yes sits across the card from No, or in the middle of the card when it is the
  // only choice.
  void ShowPopup(const std::string& title, const std::string& message, std::function<void()> onYes,
                 std::function<void()> onNo, const std::string& stringYes,
                 const std::string& stringNo, std::function<void()> onClose, bool isShowClose,
                 bool isShowNo);

  // Close and no buttons shown.
  void ShowPopupYesNoWithClose(const std::string& title, const std::string& message,
                               std::function<void()> onYes = {}, std::function<void()> onNo = {},
                               const std::string& stringYes = "", const std::string& stringNo = "",
                               std::function<void()> onClose = {});
  // Close button shown, no button hidden.
  void ShowPopupConfirmWithClose(const std::string& title, const std::string& message,
                                 std::function<void()> onYes = {}, std::function<void()> onNo = {},
                                 const std::string& stringYes = "",
                                 const std::string& stringNo = "",
                                 std::function<void()> onClose = {});
  // Yes button only.
  void ShowConfirmBox(const std::string& title, const std::string& message,
                      std::function<void()> onYes = {}, std::function<void()> onNo = {},
                      const std::string& stringYes = "", const std::string& stringNo = "",
                      std::function<void()> onClose = {});

  void RemapReferences(const engine::CloneMap& map) override;
};

/*
 * Asks one question or shows one notice at a time through a single popup that the shell session
 * remembers. Init finds or builds it and activates it, which stacks it through the base class;
 * ShowPopup then sets its buttons, callbacks and texts, and the three named variants only choose
 * which buttons appear. Each fill replaces the previous one whole, so callers pass everything they
 * need every time.
 */
#include "common/ConfirmPopup.h"

#include <utility>

#include "common/Services.h"
#include "common/ShellSession.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"

ConfirmPopup* ConfirmPopup::Instance() { return Services::Shell().Instance<ConfirmPopup>(); }

void ConfirmPopup::ForgetInstance() { Services::Shell().SetInstance<ConfirmPopup>(nullptr); }

namespace {
void SetText(const engine::Ref<engine::TextLabel>& label, std::string text) {
  if (engine::TextLabel* l = label.Get()) l->SetText(std::move(text));
}
}  // namespace

// Builds the popup only when the session has none, so a second call in the same scene returns the
// same object, even while it is open.
ConfirmPopup* ConfirmPopup::Init() {
  ShellSession& shell = Services::Shell();
  if (shell.Instance<ConfirmPopup>() == nullptr) {
    engine::GameObject* templateObject = engine::Resources::Load(path);
    ConfirmPopup* popup = nullptr;
    if (templateObject != nullptr) {
      engine::GameObject* copy = engine::Instantiate(*templateObject, templateObject->position(),
                                                     templateObject->rotation());
      popup = copy->GetComponent<ConfirmPopup>();
      // A copy without the component is of no use and would stay in the scene, so it goes before
      // the error is reported.
      if (popup == nullptr) engine::Destroy(copy);
    }
    if (popup == nullptr) {
      engine::Log::Error(std::string("No popup template at '") + path + "'.");
      return nullptr;
    }
    // Registered only once the component is found; a failed Init leaves the session without an
    // instance and the next call tries again.
    shell.SetInstance(popup);
  }
  ConfirmPopup* popup = shell.Instance<ConfirmPopup>();
  popup->gameObject()->SetActive(true);  // if it was hidden, its enable step stacks it
  return popup;
}

void ConfirmPopup::ShowPopup(const std::string& title, const std::string& message,
                             std::function<void()> onYes, std::function<void()> onNo,
                             const std::string& stringYes, const std::string& stringNo,
                             std::function<void()> onClose, bool isShowClose, bool isShowNo) {
  engine::Button* no = buttonNo.Get();
  if (no != nullptr) no->gameObject()->SetActive(isShowNo);
  if (engine::Button* b = buttonYes.Get()) {
    // Beside No, Yes takes the place that mirrors No's across the card; alone, the middle.
    engine::GameObject* yes = b->gameObject();
    engine::Vector3 at = yes->localPosition();
    // With No at x = 150, Yes goes to -150; only x changes. A template without a No button centres
    // Yes even when isShowNo is set.
    at.x = isShowNo && no != nullptr ? -no->gameObject()->localPosition().x : 0.0f;
    yes->SetLocalPosition(at);
    // Hide switches Yes off, so each fill has to switch it on again.
    yes->SetActive(true);
  }
  if (engine::Button* b = buttonClose.Get()) b->gameObject()->SetActive(isShowClose);
  // Overwritten without being run: if an earlier question is still open, its callbacks are
  // dropped.
  callBackYes = std::move(onYes);
  callBackNo = std::move(onNo);
  callBackClose = std::move(onClose);
  SetText(textTitle, title);
  SetText(textMessage, message);
  SetText(textYes, stringYes.empty() ? "Yes" : stringYes);
  SetText(textNo, stringNo.empty() ? "No" : stringNo);
}

void ConfirmPopup::ShowPopupYesNoWithClose(const std::string& title, const std::string& message,
                                           std::function<void()> onYes, std::function<void()> onNo,
                                           const std::string& stringYes,
                                           const std::string& stringNo,
                                           std::function<void()> onClose) {
  ShowPopup(title, message, std::move(onYes), std::move(onNo), stringYes, stringNo,
            std::move(onClose), true, true);
}

void ConfirmPopup::ShowPopupConfirmWithClose(const std::string& title, const std::string& message,
                                             std::function<void()> onYes,
                                             std::function<void()> onNo,
                                             const std::string& stringYes,
                                             const std::string& stringNo,
                                             std::function<void()> onClose) {
  // With No hidden there is no press to run onNo, though it is still stored.
  ShowPopup(title, message, std::move(onYes), std::move(onNo), stringYes, stringNo,
            std::move(onClose), true, false);
}

void ConfirmPopup::ShowConfirmBox(const std::string& title, const std::string& message,
                                  std::function<void()> onYes, std::function<void()> onNo,
                                  const std::string& stringYes, const std::string& stringNo,
                                  std::function<void()> onClose) {
  ShowPopup(title, message, std::move(onYes), std::move(onNo), stringYes, stringNo,
            std::move(onClose), false, false);
}

void ConfirmPopup::RemapReferences(const engine::CloneMap& map) {
  BasePopup::RemapReferences(map);
  map.Remap(textTitle);
  map.Remap(textMessage);
}

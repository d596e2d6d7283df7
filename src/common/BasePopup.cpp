/*
 * Keeps the open popups in the shell session's shared list, where enabling a popup is what stacks
 * it. OnEnable hides the popup on top but leaves its entry, then adds itself; CloseCurrentPopup
 * takes the top entry off and shows the nearest one below that still exists. The button presses go
 * through that same close before their own callbacks run.
 */
#include "common/BasePopup.h"

#include <utility>

#include "common/Services.h"
#include "common/ShellSession.h"
#include "engine/Engine.h"

namespace {
// Runs a callback from a copy: the callback may show the popup again and replace the field.
void Run(const std::function<void()>& callback) {
  if (!callback) return;
  std::function<void()> copy = callback;
  copy();
}

void SetShown(const engine::Ref<engine::Button>& button, bool shown) {
  if (engine::Button* b = button.Get()) b->gameObject()->SetActive(shown);
}
}  // namespace

std::vector<engine::Ref<BasePopup>>& BasePopup::Stack() { return Services::Shell().popups; }

const std::vector<engine::Ref<BasePopup>>& BasePopup::StackPopup() { return Stack(); }

BasePopup* BasePopup::CurrentPopup() {
  const auto& stack = Stack();
  return stack.empty() ? nullptr : stack.back().Get();
}

void BasePopup::CloseCurrentPopup() {
  BasePopup* top = CurrentPopup();
  if (top == nullptr) return;
  auto& stack = Stack();
  // Off the stack before Hide, so a close callback no longer finds this popup on top.
  stack.pop_back();
  top->Hide();
  while (!stack.empty()) {
    // Copied out and popped because Show stacks it anew: closing B in [A, B] empties the list,
    // then A's enable step makes it [A].
    engine::Ref<BasePopup> next = stack.back();
    stack.pop_back();
    if (BasePopup* below = next.Get()) {
      below->Show();  // its enable step pushes it again
      return;
    }
  }
}

void BasePopup::Show() { gameObject()->SetActive(true); }

// Also runs when another popup covers this one, so callBackClose does not mean it was closed for
// good.
void BasePopup::Hide() {
  Run(callBackClose);
  gameObject()->SetActive(false);
  SetShown(buttonYes, false);
  SetShown(buttonNo, false);
}

void BasePopup::OnClickClose() { CloseCurrentPopup(); }

void BasePopup::OnClickYes() {
  // Closing first brings back the popup below, so one opened by callBackYes covers it.
  CloseCurrentPopup();
  Run(callBackYes);
}

void BasePopup::OnClickNo() {
  CloseCurrentPopup();
  Run(callBackNo);
}

void BasePopup::OnEnable() {
  BasePopup* current = CurrentPopup();
  if (current != nullptr && current != this) current->Hide();  // covered, it stays stacked
  Stack().emplace_back(this);
  if (engine::GameObject* panel = mainPanel.Get()) panel->SetLocalScale(engine::Vector3::One());
}

void BasePopup::Start() {
  // The buttons may outlive the popup behaviour: the listeners reach it by handle.
  const engine::Ref<BasePopup> self(this);
  if (engine::Button* b = buttonClose.Get()) {
    b->AddListener([self] {
      if (BasePopup* p = self.Get()) p->OnClickClose();
    });
  }
  if (engine::Button* b = buttonYes.Get()) {
    b->AddListener([self] {
      if (BasePopup* p = self.Get()) p->OnClickYes();
    });
  }
  if (engine::Button* b = buttonNo.Get()) {
    b->AddListener([self] {
      if (BasePopup* p = self.Get()) p->OnClickNo();
    });
  }
}

void BasePopup::RemapReferences(const engine::CloneMap& map) {
  map.Remap(mainPanel);
  map.Remap(buttonClose);
  map.Remap(buttonYes);
  map.Remap(buttonNo);
  map.Remap(textYes);
  map.Remap(textNo);
}

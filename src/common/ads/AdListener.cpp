/*
 * Stores one listener per session next to the behaviour that owns it, and hands it out only while
 * that owner exists.
 */
#include "common/ads/AdListener.h"

#include "common/Services.h"
#include "common/ShellSession.h"

namespace {
struct AdListenerSlot {
  engine::Ref<engine::Behaviour> owner;
  AdListener* listener = nullptr;
};

AdListenerSlot& Slot() { return Services::Shell().Service<AdListenerSlot>(); }
}  // namespace

AdListener* AdListener::Current() {
  // A report may arrive when no session exists; going through Slot() would then abort the program.
  ShellSession* shell = Services::TryShell();
  if (shell == nullptr) return nullptr;
  AdListenerSlot& slot = shell->Service<AdListenerSlot>();
  return slot.owner.Get() != nullptr ? slot.listener : nullptr;
}

void AdListener::Listen(engine::Behaviour* owner, AdListener* listener) {
  AdListenerSlot& slot = Slot();
  slot.owner = owner;
  slot.listener = owner != nullptr ? listener : nullptr;
}

#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "engine/Engine.h"
#include "engine/Routine.h"

namespace engine {

namespace detail {
// Suspends a routine until `ready` holds, checked in the routine step of each later frame.
void SuspendUntil(Routine::Handle h, std::function<bool()> ready);
}  // namespace detail

// The result of work finished outside the routine that waits for it (an ad load, a show, a
// download): the routine hands Resolver() to whoever does the work and then co_awaits the
// completion.
//
//   Completion<LoadResult> done;
//   sdk.Load(unit, done.Resolver());
//   LoadResult r = co_await done;
//
// The resolver may be called at once, inside the call that started the work, or much later;
// either way the result travels through the main-thread queue, so the routine goes on between
// frames (in the routine step of the frame whose queue carried it), never inside the caller.
// Only the first result counts. A routine whose behaviour goes away stops as any routine does;
// a result that arrives after that is dropped.
template <class T>
class Completion {
 public:
  Completion() : _state(std::make_shared<State>()) {}

  std::function<void(T)> Resolver() const {
    return [state = _state](T value) {
      Engine::Post([state, value = std::move(value)]() mutable {
        if (!state->value) state->value = std::move(value);
      });
    };
  }

  // The result has arrived (through the queue).
  bool Done() const { return _state->value.has_value(); }

  bool await_ready() const noexcept { return Done(); }
  void await_suspend(Routine::Handle h) const {
    detail::SuspendUntil(h, [state = _state] { return state->value.has_value(); });
  }
  T await_resume() const { return std::move(*_state->value); }

 private:
  struct State {
    std::optional<T> value;
  };
  std::shared_ptr<State> _state;
};

}  // namespace engine

/*
 * Lets code holding a coroutine handle wait on a predicate.
 */
#include "engine/Completion.h"

namespace engine::detail {

void SuspendUntil(Routine::Handle h, std::function<bool()> ready) {
  WaitUntil wait(std::move(ready));
  wait.await_suspend(h);
}

}  // namespace engine::detail

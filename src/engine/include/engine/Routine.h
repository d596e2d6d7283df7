#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "engine/Coroutine.h"

namespace engine {

namespace detail {
enum class WaitKind { None, GameTime, RealTime, NextFrame, EndOfFrame, Until, Child };

struct RoutineWait {
  WaitKind kind = WaitKind::None;
  std::int64_t deadline = 0;    // microseconds, for the two time waits
  std::int64_t frame = 0;       // the frame in which the routine suspended
  int phase = 0;                // the frame phase in which it suspended
  std::function<bool()> until;  // for WaitUntil
  int child = 0;                // for a routine awaited by another
};

// Coroutine frames come from a small free list so that starting the routines of a drop does
// not reach the heap once play is warm.
void* AllocateFrame(std::size_t size);
void FreeFrame(void* frame, std::size_t size) noexcept;
}  // namespace detail

// A timed routine: a C++20 coroutine started on a behaviour with StartRoutine. It waits by
// co_await on WaitForSeconds, WaitForSecondsRealtime, NextFrame, WaitForEndOfFrame, WaitUntil
// or another Routine (which then runs as a child, and the caller goes on when it ends).
// Pass parameters by value and do not capture in coroutine lambdas: the frame outlives the
// caller's temporaries.
class Routine {
 public:
  struct promise_type {
    detail::RoutineWait wait;

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { std::terminate(); }
    static void* operator new(std::size_t size) { return detail::AllocateFrame(size); }
    static void operator delete(void* frame, std::size_t size) noexcept {
      detail::FreeFrame(frame, size);
    }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : _handle(h) {}
  Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      _handle = std::exchange(other._handle, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  Handle Release() { return std::exchange(_handle, {}); }

  // Awaiting a routine inside another runs it as a child of the same behaviour.
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Handle parent);
  void await_resume() const noexcept {}

 private:
  void Reset() {
    if (_handle) _handle.destroy();
    _handle = {};
  }
  Handle _handle;
};

// Waits for seconds of game time (scaled by timeScale).
struct WaitForSeconds {
  explicit WaitForSeconds(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Waits for seconds of real time, whatever the time scale.
struct WaitForSecondsRealtime {
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Goes on in the next frame's routine step.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Goes on at the end of this frame, after rendering.
struct WaitForEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Goes on in the first later frame in which the predicate holds.
struct WaitUntil {
  explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

}  // namespace engine

/*
 * Runs coroutines for behaviours in step with the frame. Start registers a coroutine handle and
 * resumes it at once; an awaiter then notes in the promise, through Suspend, what it waits for,
 * and RunPhase resumes it when Ready agrees. Entries are looked up again by id after a resume,
 * since the vector may grow while a routine runs. Stop destroys a suspended routine directly but
 * only marks a running one, which Resume frees once control returns. Frame memory comes from the
 * free lists at the top.
 */
#include "engine/Routine.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <new>
#include <vector>

#include "World.h"
#include "engine/Behaviour.h"
#include "engine/Time.h"

namespace engine {

// ---------------------------------------------------------------------------------------
// Coroutine frames: size classes of 64 bytes up to 4 KiB, each with an intrusive free list.

namespace detail {
namespace {
constexpr std::size_t kClass = 64;
constexpr std::size_t kClasses = 64;
struct FreeBlock {
  FreeBlock* next;
};
FreeBlock* gFree[kClasses] = {};
}  // namespace

// The size is rounded up to a class: 65 bytes give (65 + 63) / 64 = 2, a block of 128 bytes. Sizes
// of 0 or above 4032 go straight to malloc.
void* AllocateFrame(std::size_t size) {
  const std::size_t c = (size + kClass - 1) / kClass;
  if (c == 0 || c >= kClasses) {
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
  }
  if (FreeBlock* b = gFree[c]) {
    gFree[c] = b->next;
    return b;
  }
  if (void* p = std::malloc(c * kClass)) return p;
  throw std::bad_alloc();
}

// Needs the size given to AllocateFrame, since the class is worked out again from it; a small
// block goes on its list for reuse, not back to the heap.
void FreeFrame(void* frame, std::size_t size) noexcept {
  const std::size_t c = (size + kClass - 1) / kClass;
  if (c == 0 || c >= kClasses) {
    std::free(frame);
    return;
  }
  auto* b = static_cast<FreeBlock*>(frame);
  b->next = gFree[c];
  gFree[c] = b;
}
}  // namespace detail

// ---------------------------------------------------------------------------------------
// Scheduler

namespace {
struct Entry {
  int id = 0;
  Routine::Handle handle;
  Ref<Behaviour> owner;
  const Behaviour* ownerKey = nullptr;  // identity even after the owner is gone
  int parent = 0;
  // Set for the whole resume, also while a child started inside it runs.
  bool running = false;
  bool killed = false;
};
std::vector<Entry> gEntries;
int gNextId = 1;
int gPhase = 0;
int gRunningDepth = 0;
int gCurrent = 0;  // id of the routine being resumed

Entry* Find(int id) {
  for (Entry& e : gEntries) {
    if (e.id == id && e.handle) return &e;
  }
  return nullptr;
}

// Leaves an empty slot, so that the indices of loops in progress still hold; RunPhase(2) removes
// it.
void Finish(std::size_t index) {
  Entry& e = gEntries[index];
  if (e.handle) e.handle.destroy();
  e.handle = {};
}

// Resumes one routine; when it ends, its waiting parent goes on at once (a loop, not a
// chain of nested resumes, so deep chains cannot overflow the stack).
void Resume(int id) {
  while (id != 0) {
    Entry* e = Find(id);
    if (e == nullptr || e->killed) return;
    e->running = true;
    const int previous = gCurrent;
    gCurrent = id;
    ++gRunningDepth;
    Routine::Handle h = e->handle;
    h.resume();
    --gRunningDepth;
    gCurrent = previous;
    // The vector may have grown during the resume: look the entry up again.
    e = Find(id);
    if (e == nullptr) return;
    e->running = false;
    // Still waiting: the entry stays. A killed routine falls through, and can be destroyed now
    // that it is suspended or done.
    if (!e->killed && !h.done()) return;
    const int parent = e->parent;
    const bool finished = !e->killed;
    Finish(static_cast<std::size_t>(e - gEntries.data()));
    // A killed child does not wake its parent here; Ready lets the parent go on in phase 1 when
    // Find no longer sees the child.
    if (!finished) return;
    Entry* p = Find(parent);
    // A running parent may still be inside its own await_suspend, which notices the finished child
    // itself; it must not be resumed a second time from within.
    if (p == nullptr || p->running || p->handle.promise().wait.kind != detail::WaitKind::Child ||
        p->handle.promise().wait.child != id) {
      return;
    }
    p->handle.promise().wait.kind = detail::WaitKind::None;
    id = parent;
  }
}

bool Ready(const detail::RoutineWait& w, int phase) {
  const std::int64_t frame = Time::frameCount();
  switch (w.kind) {
    case detail::WaitKind::None:
      return false;
    case detail::WaitKind::GameTime:
      return phase == 1 && frame > w.frame && Time::GameMicros() >= w.deadline;
    case detail::WaitKind::RealTime:
      return phase == 1 && frame > w.frame && Time::RealMicros() >= w.deadline;
    case detail::WaitKind::NextFrame:
      return phase == 1 && frame > w.frame;
    case detail::WaitKind::EndOfFrame:
      // A wait begun before phase 2 ends in the same frame; one begun in phase 2 waits for a later
      // frame.
      return phase == 2 && (frame > w.frame || w.phase < 2);
    case detail::WaitKind::Until:
      return phase == 1 && frame > w.frame && (!w.until || w.until());
    case detail::WaitKind::Child:
      return phase == 1 && Find(w.child) == nullptr;  // the child was stopped
  }
  return false;
}

// Clears until and child, so callers must set those afterwards.
void Suspend(Routine::Handle h, detail::WaitKind kind, std::int64_t deadline = 0) {
  detail::RoutineWait& w = h.promise().wait;
  w.kind = kind;
  w.deadline = deadline;
  w.frame = Time::frameCount();
  w.phase = gPhase;
  w.until = nullptr;
  w.child = 0;
}

std::int64_t Micros(float seconds) {
  return static_cast<std::int64_t>(std::llround(static_cast<double>(seconds) * 1e6));
}
}  // namespace

int Scheduler::Start(Behaviour* owner, Routine routine, int parent) {
  Routine::Handle h = routine.Release();
  if (!h) return 0;
  const int id = gNextId++;
  Entry e;
  e.id = id;
  e.handle = h;
  e.owner = owner;
  e.ownerKey = owner;
  e.parent = parent;
  gEntries.push_back(e);
  // Runs to the first suspension before the caller has the id, so the routine may already be
  // finished on return. Ids start at 1, and 0 stands for none.
  Resume(id);
  return id;
}

void Scheduler::Stop(int id) {
  Entry* e = Find(id);
  if (e == nullptr) return;
  if (e->running) {
    e->killed = true;  // freed as soon as it suspends
  } else {
    Finish(static_cast<std::size_t>(e - gEntries.data()));
  }
}

void Scheduler::StopOwnedBy(const Behaviour* owner) {
  for (std::size_t i = 0; i < gEntries.size(); ++i) {
    Entry& e = gEntries[i];
    if (!e.handle || e.ownerKey != owner) continue;
    if (e.running) {
      e.killed = true;
    } else {
      Finish(i);
    }
  }
}

std::int64_t Scheduler::NextWakeMicros() {
  std::int64_t next = std::numeric_limits<std::int64_t>::max();
  for (const Entry& e : gEntries) {
    if (!e.handle || e.killed) continue;
    const detail::RoutineWait& w = e.handle.promise().wait;
    switch (w.kind) {
      case detail::WaitKind::None:
      case detail::WaitKind::Child:
        break;  // running, or waiting for another routine
      case detail::WaitKind::GameTime: {
        const float scale = Time::timeScale();
        // 500000 game microseconds left at scale 0.5 take 1000000 real ones. At scale 0 game time
        // stands still, so the wait sets no wake time.
        if (scale > 0.0f) {
          const auto left = static_cast<double>(w.deadline - Time::GameMicros()) / scale;
          next = std::min(next, std::max<std::int64_t>(0, static_cast<std::int64_t>(left)));
        }
        break;
      }
      case detail::WaitKind::RealTime:
        next = std::min(next, std::max<std::int64_t>(0, w.deadline - Time::RealMicros()));
        break;
      case detail::WaitKind::NextFrame:
      case detail::WaitKind::EndOfFrame:
      case detail::WaitKind::Until:
        return 0;
    }
  }
  return next;
}

void Scheduler::RunPhase(int phase) {
  gPhase = phase;
  // New routines started during this pass first ran at once; they wait for a later frame.
  for (std::size_t i = 0; i < gEntries.size(); ++i) {
    // Indexed anew each time, as Resume can grow the vector.
    if (!gEntries[i].handle || gEntries[i].running) continue;
    if (!gEntries[i].owner) {  // the owner is gone: the routine goes with it
      Finish(i);
      continue;
    }
    if (Ready(gEntries[i].handle.promise().wait, phase)) {
      gEntries[i].handle.promise().wait.kind = detail::WaitKind::None;
      Resume(gEntries[i].id);
    }
  }
  // While a routine is being resumed, an outer pass may still hold an index, so the slots stay
  // put.
  if (phase == 2 && gRunningDepth == 0) {
    std::size_t out = 0;
    for (std::size_t i = 0; i < gEntries.size(); ++i) {
      if (gEntries[i].handle) gEntries[out++] = gEntries[i];
    }
    gEntries.resize(out);
  }
  gPhase = 0;
}

int Scheduler::CurrentPhase() { return gPhase; }

int Scheduler::LiveCount() {
  int n = 0;
  for (const Entry& e : gEntries) n += e.handle ? 1 : 0;
  return n;
}

// gNextId is kept, so an id from before the reset does not match a new routine.
void Scheduler::Reset() {
  for (std::size_t i = 0; i < gEntries.size(); ++i) Finish(i);
  gEntries.clear();
  gPhase = 0;
  gCurrent = 0;
  gRunningDepth = 0;
}

// ---------------------------------------------------------------------------------------
// Awaiters

bool Routine::await_suspend(Handle parent) {
  // gCurrent names the routine that awaits. Without a live owner the child is not started and the
  // caller goes straight on.
  Entry* self = Find(gCurrent);
  Behaviour* owner = self != nullptr ? self->owner.Get() : nullptr;
  if (owner == nullptr) return false;
  const int parentId = gCurrent;
  Suspend(parent, detail::WaitKind::Child);
  const int child = Scheduler::Start(owner, std::move(*this), parentId);
  if (Find(child) == nullptr) {  // finished without waiting: the caller goes straight on
    parent.promise().wait.kind = detail::WaitKind::None;
    return false;
  }
  parent.promise().wait.child = child;
  return true;
}

// Ready also asks for a later frame, so zero seconds still wait for one.
void WaitForSeconds::await_suspend(Routine::Handle h) const {
  Suspend(h, detail::WaitKind::GameTime, Time::GameMicros() + Micros(seconds));
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
  Suspend(h, detail::WaitKind::RealTime, Time::RealMicros() + Micros(seconds));
}

void NextFrame::await_suspend(Routine::Handle h) const { Suspend(h, detail::WaitKind::NextFrame); }

void WaitForEndOfFrame::await_suspend(Routine::Handle h) const {
  Suspend(h, detail::WaitKind::EndOfFrame);
}

void WaitUntil::await_suspend(Routine::Handle h) {
  Suspend(h, detail::WaitKind::Until);
  // Set after Suspend, which empties until. The predicate is first tried in phase 1 of a later
  // frame, even if it holds already.
  h.promise().wait.until = std::move(predicate);
}

}  // namespace engine

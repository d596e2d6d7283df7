#pragma once

#include <functional>

#include "engine/Behaviour.h"
#include "engine/Routine.h"

// How a format's failed loads are asked for again: the count of reloads since the last
// successful load, the wait before the next one, and the timed routine that waits and loads.
// It lives inside the adapter that owns it, and its routine runs on that adapter, so a reload
// never outlives the adapter.
class AdReload {
 public:
  enum class Growth {
    Linear,    // the k-th reload waits k × seconds
    Fixed,     // every reload waits seconds
    Doubling,  // seconds, then twice as long each time, up to maxSeconds
  };
  struct Rule {
    Growth growth = Growth::Linear;
    float seconds = 0.0f;
    float maxSeconds = 0.0f;           // Doubling only
    int limit = -1;                    // reloads before the format gives up; -1: never
    const char* reloadLine = nullptr;  // written to the diagnostics before each reload
    const char* giveUp = nullptr;      // written and sent as an analytics event on giving up
  };

  // `load` asks the network again; the reload routine is the shared one below.
  AdReload(engine::Behaviour& owner, Rule rule, std::function<void()> load);
  // `routine` is the format's own named reload routine, given the wait; it runs IEReload.
  AdReload(engine::Behaviour& owner, Rule rule, std::function<engine::Routine(float)> routine);
  AdReload(const AdReload&) = delete;
  AdReload& operator=(const AdReload&) = delete;

  // Reloads since the last successful load (never reset for a format that does not call
  // Succeeded).
  int requests = 0;

  // A load failed: the next one after the rule's wait, or, past the limit, the give-up.
  void Failed();
  // A load succeeded: the next failure waits the first wait again.
  void Succeeded() { requests = 0; }
  // Real-time seconds the next reload would wait.
  float NextWait() const;

  // The body of every reload routine: waits `wait` seconds of real time, writes the rule's
  // reload line and calls `load`.
  engine::Routine IEReload(float wait, std::function<void()> load) const;

 private:
  engine::Behaviour& _owner;
  Rule _rule;
  std::function<engine::Routine(float)> _routine;
};

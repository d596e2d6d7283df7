/*
 * Exercises coroutines that a Behaviour owns: when their parts run, what each kind of wait waits
 * for, and what ends them. StartRoutine runs a routine up to its first wait at once; after that,
 * Step plays the frames that resume it, 60 to a second of real time. Routines leave marks or
 * counts, which the tests read between steps.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Behaviour.h"
#include "engine/Routine.h"
#include "engine/Time.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {
class Timer : public Behaviour {
 public:
  std::vector<float> marks;
  int steps = 0;

  Routine GameWait(float s) {
    co_await WaitForSeconds(s);
    marks.push_back(Time::time());
  }
  Routine RealWait(float s) {
    co_await WaitForSecondsRealtime(s);
    marks.push_back(Time::unscaledTime());
  }
  // Counts before it waits, so steps is one for the start plus one for each frame that resumed it.
  // The loop has no exit: the routine ends only when its owner's object is deactivated or
  // destroyed.
  Routine Frames() {
    for (;;) {
      ++steps;
      co_await NextFrame();
    }
  }
  Routine Child() {
    co_await WaitForSeconds(0.5f);
    marks.push_back(1.0f);
  }
  // The parent goes on in the same frame its child ends, and the second child starts there too: at
  // 0.5 s each, the marks come at frames 30 and 60.
  Routine Parent() {
    co_await Child();
    marks.push_back(2.0f);
    co_await Child();
    marks.push_back(3.0f);
  }
  Routine Immediate() {
    marks.push_back(10.0f);
    co_return;
  }
  Routine ParentOfImmediate() {
    co_await Immediate();
    marks.push_back(11.0f);
  }
  Routine DeactivateSelf() {
    co_await NextFrame();
    gameObject()->SetActive(false);
    // Still recorded, since a routine can be dropped only where it waits, not in the middle of
    // running code.
    marks.push_back(20.0f);
    co_await NextFrame();
    marks.push_back(21.0f);  // never reached
  }
};

class RoutineTest : public EngineFixture {
 protected:
  Timer* MakeTimer() { return GameObject::Create("t")->AddComponent<Timer>(); }
};
}  // namespace

TEST_F(RoutineTest, GameTimeFollowsTimeScaleAndRealTimeDoesNot) {
  Timer* t = MakeTimer();
  // At half speed, 60 frames make 1 s of real time but 0.5 s of game time, so the game wait needs
  // 120.
  Time::SetTimeScale(0.5f);
  t->StartRoutine(t->GameWait(1.0f));
  t->StartRoutine(t->RealWait(1.0f));
  Step(59);
  EXPECT_TRUE(t->marks.empty());
  Step(1);  // one real second
  ASSERT_EQ(t->marks.size(), 1u);
  EXPECT_FLOAT_EQ(t->marks[0], 1.0f);
  Step(59);
  EXPECT_EQ(t->marks.size(), 1u);
  Step(1);  // two real seconds: one second of game time
  ASSERT_EQ(t->marks.size(), 2u);
  EXPECT_NEAR(t->marks[1], 1.0f, 1e-4f);
}

TEST_F(RoutineTest, FirstPartRunsAtOnceAndNextFrameWaitsOneFrame) {
  Timer* t = MakeTimer();
  t->StartRoutine(t->Frames());
  EXPECT_EQ(t->steps, 1);
  Step();
  EXPECT_EQ(t->steps, 2);
  Step(3);
  EXPECT_EQ(t->steps, 5);
}

TEST_F(RoutineTest, StopsWhenObjectIsDeactivatedOrDestroyed) {
  Timer* t = MakeTimer();
  t->StartRoutine(t->Frames());
  Step();
  t->gameObject()->SetActive(false);
  t->gameObject()->SetActive(true);
  Step(3);
  // One for the start and one for the frame before deactivation; switching the object on again
  // adds none.
  EXPECT_EQ(t->steps, 2) << "deactivation ended the routine for good";
  t->StartRoutine(t->Frames());
  EXPECT_EQ(t->steps, 3) << "a new routine may start once active again";
}

TEST_F(RoutineTest, DisabledBehaviourKeepsItsRoutinesUntilItsObjectIsDeactivated) {
  Timer* t = MakeTimer();
  t->StartRoutine(t->Frames());
  t->SetEnabled(false);
  Step(2);
  EXPECT_EQ(t->steps, 3) << "a disabled behaviour's routines go on";
  t->gameObject()->SetActive(false);
  t->gameObject()->SetActive(true);
  Step(3);
  EXPECT_EQ(t->steps, 3) << "its object's deactivation ends them";
}

TEST_F(RoutineTest, StartingOnInactiveObjectDoesNothing) {
  Timer* t = MakeTimer();
  t->gameObject()->SetActive(false);
  // Calling Frames() only makes the routine; its body runs from StartRoutine, which returns 0 here
  // without running even the first part.
  EXPECT_EQ(t->StartRoutine(t->Frames()), 0);
  EXPECT_EQ(t->steps, 0);
}

TEST_F(RoutineTest, RoutineThatDeactivatesItsOwnObjectEndsAtItsNextWait) {
  Timer* t = MakeTimer();
  t->StartRoutine(t->DeactivateSelf());
  Step(3);
  EXPECT_EQ(t->marks, (std::vector<float>{20.0f}));
}

TEST_F(RoutineTest, DestroyedOwnerEndsItsRoutines) {
  // The count lives outside the behaviour, so it can be read after the behaviour is gone.
  struct Counter : Behaviour {
    Routine Count(int* count) {
      for (;;) {
        ++*count;
        co_await NextFrame();
      }
    }
  };
  int resumes = 0;
  auto* c = GameObject::Create("c")->AddComponent<Counter>();
  c->StartRoutine(c->Count(&resumes));
  Step();
  EXPECT_EQ(resumes, 2);
  Destroy(c->gameObject());
  Step(3);  // the frame of the destruction still resumes it; nothing after
  EXPECT_EQ(resumes, 3);
}

TEST_F(RoutineTest, AwaitedRoutinesRunAsChildren) {
  Timer* t = MakeTimer();
  t->StartRoutine(t->Parent());
  Step(30);
  EXPECT_EQ(t->marks, (std::vector<float>{1.0f, 2.0f}));
  Step(30);
  EXPECT_EQ(t->marks, (std::vector<float>{1.0f, 2.0f, 1.0f, 3.0f}));
  t->marks.clear();
  t->StartRoutine(t->ParentOfImmediate());
  EXPECT_EQ(t->marks, (std::vector<float>{10.0f, 11.0f})) << "a child that never waits";
}

TEST_F(RoutineTest, WaitUntilAndEndOfFrame) {
  struct Waiter : Behaviour {
    bool flag = false;
    int done = 0;
    Routine Until() {
      co_await WaitUntil([this] { return flag; });
      ++done;
    }
    Routine EndOfFrame() {
      co_await WaitForEndOfFrame();
      // Adds 10 where Until adds 1, so that done tells which of the two ran.
      done += 10;
    }
  };
  auto* w = GameObject::Create("w")->AddComponent<Waiter>();
  w->StartRoutine(w->Until());
  Step(5);
  EXPECT_EQ(w->done, 0);
  // Setting the flag resumes nothing by itself; the condition is looked at when a frame runs.
  w->flag = true;
  Step();
  EXPECT_EQ(w->done, 1);
  w->StartRoutine(w->EndOfFrame());
  EXPECT_EQ(w->done, 1);
  Step();
  EXPECT_EQ(w->done, 11);
}

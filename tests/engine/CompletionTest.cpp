/*
 * Checks that a routine waiting on a Completion goes on in a later frame and not inside the call
 * that answers it, takes the first answer only, and ignores one that comes after its owner is
 * gone. Waiter::Load hands the completion's resolver to gService, which calls it at once or keeps
 * it for the test to call. The globals outlive the waiter, so SetUp resets them and a test can
 * read them after destroying it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Completion.h"
#include "engine/Engine.h"
#include "engine/Routine.h"
#include "engine/Time.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {
// An outside service that answers a request with a callback, either inside the request (as a
// careless SDK might) or later, when told.
struct Service {
  std::vector<std::function<void(std::string)>> waiting;
  bool answerAtOnce = false;
  void Request(std::function<void(std::string)> done) {
    if (answerAtOnce) {
      done("at once");
    } else {
      waiting.push_back(std::move(done));
    }
  }
};
Service gService;

// What outlives a waiter: the answers any Load went on with, and the routine frames that ended
// (a guard in the frame counts its destruction).
std::vector<std::string> gResumedWith;
int gFramesEnded = 0;
// Its destructor runs both when a routine finishes and when its frame is destroyed while
// suspended. Copying is off so that one frame counts once.
struct FrameGuard {
  FrameGuard() = default;
  FrameGuard(const FrameGuard&) = delete;
  FrameGuard& operator=(const FrameGuard&) = delete;
  ~FrameGuard() { ++gFramesEnded; }
};

class Waiter : public Behaviour {
 public:
  std::vector<std::string> got;
  std::vector<std::int64_t> frames;
  bool inRequest = false;

  Routine Load() {
    const FrameGuard guard;
    Completion<std::string> done;
    inRequest = true;
    gService.Request(done.Resolver());
    inRequest = false;
    const std::string value = co_await done;
    gResumedWith.push_back(value);
    got.push_back(value);
    frames.push_back(Time::frameCount());
  }
};

class CompletionTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    gService = Service{};
    gResumedWith.clear();
    gFramesEnded = 0;
    waiter = GameObject::Create("Waiter")->AddComponent<Waiter>();
  }
  Waiter* waiter = nullptr;
};
}  // namespace

TEST_F(CompletionTest, AnAnswerInsideTheRequestStillArrivesBetweenFrames) {
  gService.answerAtOnce = true;
  const std::int64_t started = Time::frameCount();
  waiter->StartRoutine(waiter->Load());
  EXPECT_TRUE(waiter->got.empty()) << "the routine must not go on inside the request";
  Step();
  ASSERT_EQ(waiter->got, std::vector<std::string>{"at once"});
  EXPECT_EQ(waiter->frames[0], started + 1);
}

TEST_F(CompletionTest, ALaterAnswerResumesInTheFrameThatCarriesItAndOnlyTheFirstCounts) {
  waiter->StartRoutine(waiter->Load());
  Step(5);
  EXPECT_TRUE(waiter->got.empty());
  ASSERT_EQ(gService.waiting.size(), 1u);
  // A copy of the stored resolver; calling it twice tries to answer one completion twice.
  auto resolve = gService.waiting[0];
  resolve("first");
  resolve("second");
  EXPECT_TRUE(waiter->got.empty()) << "delivered through the queue, not in the call";
  const std::int64_t before = Time::frameCount();
  Step();
  ASSERT_EQ(waiter->got, std::vector<std::string>{"first"});
  EXPECT_EQ(waiter->frames[0], before + 1);
  // Three more frames give a wrongly queued second answer time to show.
  Step(3);
  EXPECT_EQ(waiter->got.size(), 1u);
}

TEST_F(CompletionTest, AnAnswerAfterTheOwnerWentIsDropped) {
  waiter->StartRoutine(waiter->Load());
  Step();
  Destroy(waiter->gameObject());
  // Runs the destruction, which ends the routine while it still waits at co_await; the service's
  // resolver is left without a waiter.
  Step();
  EXPECT_EQ(gFramesEnded, 1) << "the routine ended with its owner";
  ASSERT_EQ(gService.waiting.size(), 1u);
  gService.waiting[0]("late");
  Step(2);  // nothing to resume, nothing dangling (the sanitizers watch too)
  EXPECT_TRUE(gResumedWith.empty()) << "the late answer reached no routine";
  // Still 1: the late call did not destroy the frame a second time.
  EXPECT_EQ(gFramesEnded, 1);
}

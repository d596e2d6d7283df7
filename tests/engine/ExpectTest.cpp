/*
 * Checks what a failed ENGINE_EXPECT does under each setting of the stop-on-fault switch: end the
 * process with the message, or log an error, yield false and let the caller carry on. Instantiate
 * is the engine call put through both, with a template holding one behaviour that can be copied
 * and one that cannot. The switch outlives a single test, so the fixture puts it back afterwards.
 */
#include <gtest/gtest.h>

#include "engine/Behaviour.h"
#include "engine/Expect.h"
#include "engine/Log.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {
class Copyable : public Behaviour {
 public:
  ENGINE_CLONEABLE(Copyable)
};
class NotCopyable : public Behaviour {};

class ExpectTest : public EngineFixture {
 protected:
  void TearDown() override {
    Expect::SetStopOnFault(_stops);
    EngineFixture::TearDown();
  }
  // Initialised when the fixture is constructed, before a test body can change the switch, so
  // TearDown restores the value found at the start.
  const bool _stops = Expect::StopsOnFault();
};
}  // namespace

TEST_F(ExpectTest, AHeldCheckYieldsTrueAndReportsNothing) {
  Log::Capture log;
  int built = 0;
  auto message = [&built] {
    ++built;
    return std::string("never");
  };
  EXPECT_TRUE(ENGINE_EXPECT(1 + 1 == 2, message()));
  EXPECT_EQ(built, 0) << "the message is made only for a fault";
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ExpectTest, ADebugBuildStopsAtAWiringFaultNamingTheObject) {
#ifdef NDEBUG
  GTEST_SKIP() << "release build";
#else
  EXPECT_TRUE(Expect::StopsOnFault());
  // The threadsafe style runs the test binary afresh for the dying statement instead of only
  // forking, which matters if threads are already running.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  GameObject* piece = GameObject::CreateTemplate("Piece");
  piece->AddComponent<Copyable>();
  piece->AddComponent<NotCopyable>();
  EXPECT_DEATH(Instantiate(*piece),
               "\\[fault\\] A behaviour of 'Piece' cannot be copied .*GameObject.cpp");
  // Also while a capture would swallow a log line.
  EXPECT_DEATH(
      {
        Log::Capture log;
        ENGINE_EXPECT(false, "Scene reference 'board' of 'Controller' is not set");
      },
      "Scene reference 'board' of 'Controller' is not set");
#endif
}

TEST_F(ExpectTest, AReleaseBuildLogsTheFaultAndTakesTheSafePath) {
  Expect::SetStopOnFault(false);
  Log::Capture log;
  EXPECT_FALSE(ENGINE_EXPECT(false, "Scene reference 'board' of 'Controller' is not set"));
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].level, Log::Level::Error);
  EXPECT_EQ(log.Lines()[0].text, "Scene reference 'board' of 'Controller' is not set");

  // A copy goes without the behaviour that cannot copy itself, and keeps the others.
  GameObject* piece = GameObject::CreateTemplate("Piece");
  piece->AddComponent<Copyable>();
  piece->AddComponent<NotCopyable>();
  GameObject* copy = Instantiate(*piece);
  // Two behaviours went in and one came out: the fault drops that behaviour alone, not the whole
  // copy.
  EXPECT_EQ(copy->componentCount(), 1);
  EXPECT_NE(copy->GetComponent<Copyable>(), nullptr);
  EXPECT_TRUE(log.Contains("A behaviour of 'Piece' cannot be copied"));
}

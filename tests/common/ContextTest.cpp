/*
 * Checks the session state in Context: the launch count, the right to continue, the screen size in
 * world units and the return to starting values. FreshSession stands for a new run of the program;
 * stored preferences outlive it, so a test that needs a key absent deletes it.
 */
#include <gtest/gtest.h>

#include "common/Context.h"
#include "common/DataManager.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "support/EngineFixture.h"

using engine::Preferences;

namespace {
using ContextTest = EngineFixture;
}  // namespace

TEST_F(ContextTest, InitRunsOncePerSession) {
  MakeCamera();
  Context::Init();
  EXPECT_TRUE(Context::isInit);
  EXPECT_EQ(DataManager::NumberPlay(), 1) << "first launch after installation";
  Context::Init();
  EXPECT_EQ(DataManager::NumberPlay(), 1);

  // The next run of the program counts on from the stored number.
  ASSERT_TRUE(Preferences::Flush());
  // Drops the in-memory store, so the second Init can count from 1 to 2 only if Flush wrote the 1.
  Preferences::Reset();
  FreshSession();
  MakeCamera();
  EXPECT_FALSE(Context::isInit);
  Context::Init();
  EXPECT_EQ(DataManager::NumberPlay(), 2);
}

TEST_F(ContextTest, InitTakesTheStoredContinueRight) {
  MakeCamera();
  // Set opposite to the stored value, so the check passes only if Init overwrites it.
  Context::canContinue = true;
  DataManager::SetCanContinue(false);
  Context::Init();
  EXPECT_FALSE(Context::canContinue) << "a saved game that used its continue keeps it used";

  FreshSession();
  Preferences::DeleteKey(DataManager::CONTINUE);
  MakeCamera();
  Context::canContinue = false;
  Context::Init();
  EXPECT_TRUE(Context::canContinue) << "absent means available";
}

TEST_F(ContextTest, ScreenSizeFromCameraHalfHeightAndPixels) {
  MakeCamera(5.0f);
  Context::Init();
  EXPECT_EQ(Context::screenH, 10.0f);
  // Half height 5 gives height 10, and 10 x 9 / 16 = 5.625.
  EXPECT_EQ(Context::screenW, 5.625f);

  backend->SetScreenSize(1080, 2340);
  // Called directly because Init does its work once per session.
  Context::getScreenSize();
  EXPECT_EQ(Context::screenH, 10.0f);
  EXPECT_EQ(Context::screenW, 10.0f * 1080.0f / 2340.0f);
}

TEST_F(ContextTest, ScreenSizeWithoutCameraIsLoggedAndKept) {
  engine::Log::Capture log;
  Context::screenW = 3.0f;
  Context::screenH = 4.0f;
  Context::getScreenSize();
  EXPECT_EQ(Context::screenW, 3.0f);
  EXPECT_EQ(Context::screenH, 4.0f);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].level, engine::Log::Level::Error);
}

TEST_F(ContextTest, ANewSessionStartsFromTheProcessStartValues) {
  MakeCamera();
  Context::Init();
  // Changed after Init, which would overwrite it with the stored right. The other values are also
  // moved off their starting values, so the reset shows.
  Context::canContinue = false;
  Context::timeStartGame = 3.0f;
  Context::dependencyStatus = DependencyStatus::Available;
  Context::firebaseInitialized = true;
  Context::CallbackVideoSuccess = [] {};
  Context::CallbackVideoFailed = [] {};

  FreshSession();
  EXPECT_EQ(Context::screenW, 0.0f);
  EXPECT_EQ(Context::screenH, 0.0f);
  EXPECT_FALSE(Context::isInit);
  EXPECT_TRUE(Context::canContinue);
  EXPECT_EQ(Context::timeStartGame, 0.0f);
  EXPECT_EQ(Context::dependencyStatus, DependencyStatus::NotChecked);
  EXPECT_FALSE(Context::firebaseInitialized);
  EXPECT_FALSE(Context::CallbackVideoSuccess);
  EXPECT_FALSE(Context::CallbackVideoFailed);
}

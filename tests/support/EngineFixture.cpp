/*
 * Gives a test its own engine, session and data folder, and drives time and the pointer on the
 * headless backend. SetUp clears what an earlier test left before building anew, and TearDown
 * takes it apart again. The pointer helpers turn world points into screen pixels and then step one
 * frame for each event.
 */
#include "support/EngineFixture.h"

#include <unistd.h>

#include "engine/Files.h"
#include "engine/Preferences.h"
#include "engine/Random.h"

void EngineFixture::SetUp() {
  engine::Engine::Reset();
  session = std::make_unique<ShellSession>();
  backend = std::make_unique<engine::HeadlessBackend>(1080, 1920);
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // The process id and the test's full name keep parallel runs apart; a leftover folder of the
  // same name is emptied first.
  dataDir =
      std::filesystem::temp_directory_path() / ("brixa-test-" + std::to_string(::getpid()) + "-" +
                                                info->test_suite_name() + "-" + info->name());
  std::filesystem::remove_all(dataDir);
  std::filesystem::create_directories(dataDir);
  engine::Files::SetPersistentDataPath(dataDir);
  engine::Preferences::Reset();
  // A fixed seed makes random draws repeat from run to run.
  engine::Random::InitState(12345);
}

void EngineFixture::TearDown() {
  // The objects go first: their last steps may still reach the session.
  engine::Engine::Reset();
  session.reset();
  backend.reset();
  engine::Preferences::Reset();
  // With an error code, a failed clean-up does not throw.
  std::error_code ec;
  std::filesystem::remove_all(dataDir, ec);
}

void EngineFixture::FreshSession() {
  engine::Engine::Reset();
  session.reset();
  session = std::make_unique<ShellSession>();
}

engine::Camera* EngineFixture::MakeCamera(float halfHeight) {
  engine::GameObject* o = engine::GameObject::Create("Main Camera");
  o->SetPosition({0.0f, 0.0f, -10.0f});
  auto* c = o->AddComponent<engine::Camera>();
  c->orthographicSize = halfHeight;
  return c;
}

void EngineFixture::PointerDown(engine::Vector3 world) {
  backend->PointerDown(engine::HeadlessBackend::WorldToScreen(world));
  Step();
}

void EngineFixture::PointerMove(engine::Vector3 world) {
  backend->PointerMove(engine::HeadlessBackend::WorldToScreen(world));
  Step();
}

void EngineFixture::PointerUp() {
  backend->PointerUp(engine::Input::pointerPosition());
  Step();
}

void EngineFixture::Drag(engine::Vector3 from, engine::Vector3 to, int steps) {
  PointerDown(from);
  for (int i = 1; i <= steps; ++i) {
    // Counting from 1 ends on `to`: with 6 steps t runs from 1/6 to 1, and the whole drag takes 8
    // frames.
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    PointerMove(from + (to - from) * t);
  }
  PointerUp();
}

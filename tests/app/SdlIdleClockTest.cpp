// An idle window sleeps between frames, yet the game's clock keeps up with the real one, so a
// behaviour that counts time in its updates (a panel due after some seconds) is on time.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "engine/Behaviour.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/SdlBackend.h"
#include "engine/Time.h"

using namespace engine;

namespace {
class ClockProbe : public Behaviour {
 public:
  float seen = 0.0f;
  void Update() override { seen = Time::time(); }
};
}  // namespace

TEST(SdlIdleClock, AnIdleWindowsGameTimeKeepsUpWithRealTime) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  Engine::Reset();
  const auto dir =
      std::filesystem::temp_directory_path() / ("brixa-sdl-idle-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  Files::SetPersistentDataPath(dir);
  {
    // Past the two seconds after which an unchanged screen sleeps longest between frames.
    constexpr float kSeconds = 3.5f;
    SdlBackend backend(SdlOptions{.width = 100,
                                  .height = 100,
                                  .audio = false,
                                  .screenshotPath = (dir / "shot.png").string(),
                                  .screenshotAfter = kSeconds});
    ASSERT_TRUE(backend.ok());
    GameObject* c = GameObject::Create("Main Camera");
    c->SetPosition({0.0f, 0.0f, -10.0f});
    c->AddComponent<Camera>();
    auto* probe = GameObject::Create("Probe")->AddComponent<ClockProbe>();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(backend.Run(), 0);
    const float real =
        std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(backend.framesDrawn(), 10) << "the window was idle";
    // A stall of the machine may cost a little; sleeping at most a tenth of a second's worth
    // of game time per wake would leave it near 2.6 s.
    EXPECT_GT(probe->seen, real - 0.4f) << "real " << real;
    EXPECT_LE(probe->seen, real + 0.05f);
  }
  Engine::Reset();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

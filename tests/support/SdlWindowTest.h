// The shared fixture of tests that run the whole game in the window backend, drawn into memory:
// a scratch folder per test, a fresh program session per opening, time stepped by hand and SDL's
// mouse at points of the world.
#pragma once

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "common/ShellSession.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Preferences.h"
#include "engine/SdlBackend.h"
#include "support/SdlPointer.h"

class SdlWindowTest : public ::testing::Test {
 protected:
  // Picks SDL's video driver and the test's scratch folder, named by `prefix` and the test.
  void Prepare(const char* videoDriver, const std::string& prefix) {
    setenv("SDL_VIDEODRIVER", videoDriver, 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    root = std::filesystem::temp_directory_path() /
           (prefix + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
  }

  void TearDown() override {
    engine::Engine::Reset();
    shell.reset();
    backend.reset();
    engine::Preferences::Reset();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }

  // Ends the session before (engine, program session, window) and starts a new program
  // session on a data folder of its own, with empty preferences: the folder to start it on.
  std::filesystem::path NewSession() {
    engine::Engine::Reset();
    shell.reset();
    backend.reset();
    shell = std::make_unique<ShellSession>();
    const std::filesystem::path data = root / std::to_string(++_sessions);
    std::filesystem::create_directories(data);
    engine::Files::SetPersistentDataPath(data);
    engine::Preferences::Reset();
    return data;
  }

  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) backend->Step(16667);
  }

  // One SDL mouse event at `world`, then one frame.
  void Mouse(Uint32 type, engine::Vector3 world) {
    ASSERT_TRUE(PushMouse(type, world)) << SDL_GetError();
    backend->Step(16667);
  }

  std::filesystem::path root;
  std::unique_ptr<engine::SdlBackend> backend;
  std::unique_ptr<ShellSession> shell;

 private:
  int _sessions = 0;
};

#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "common/ShellSession.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/HeadlessBackend.h"
#include "engine/Input.h"

// The shared fixture of every scene test: a fresh engine on the headless backend (1080 by
// 1920 pixels, camera half-height 5 at the origin), its own shell session (the services and
// state above the engine), a private data folder, and helpers that step time and drive the
// real pointer path in world units.
class EngineFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A camera like the game's: orthographic, half-height 5, looking at the origin.
  engine::Camera* MakeCamera(float halfHeight = 5.0f);

  void Step(int frames = 1) { backend->Step(frames); }
  void RunSeconds(float seconds) { backend->RunSeconds(seconds); }

  // The pointer in world units, through the camera, as a finger would move it.
  void PointerDown(engine::Vector3 world);
  void PointerMove(engine::Vector3 world);
  void PointerUp();
  // Press at `from`, move in `steps` frames to `to`, release there (one frame each).
  void Drag(engine::Vector3 from, engine::Vector3 to, int steps = 6);

  // A fresh start of the program in the same test: every object goes, then the shell's state
  // starts over in a new session.
  void FreshSession();

  std::filesystem::path dataDir;
  std::unique_ptr<engine::HeadlessBackend> backend;
  std::unique_ptr<ShellSession> session;
};

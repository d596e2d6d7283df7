#include "app/App.h"

#include <chrono>

#include "engine/Files.h"
#include "engine/Preferences.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "scenes/Scenes.h"

void StartSession(const AppOptions& options) {
  if (!options.dataDir.empty()) engine::Files::SetPersistentDataPath(options.dataDir);
  engine::Preferences::Reset();
  const std::uint64_t seed = options.seed.value_or(
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  engine::Random::InitState(seed);
  RegisterScenes();
  engine::SceneManager::LoadScene(FIRST_SCENE);
}

#include "app/App.h"

#include <chrono>

#include "brixa/GameSession.h"
#include "brixa/daily/DailyClock.h"
#include "common/Analytics.h"
#include "common/DependencyChecker.h"
#include "common/RemoteConfigFile.h"
#include "common/RemoteServices.h"
#include "common/ads/AdPlatform.h"
#include "common/promotion/GetAppPromotion.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/OpenAddress.h"
#include "engine/Preferences.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "scenes/Scenes.h"

namespace {
void UseDataFolder(const AppOptions& options) {
  if (!options.dataDir.empty()) engine::Files::SetPersistentDataPath(options.dataDir);
}

// A run killed in the middle of a save leaves its temporary file behind (in the page, in its
// storage too: removing the file removes its stored copy). Reading the data folder's files
// never looks at one; the next save writes its own.
void RemoveLeftovers() {
  engine::Files::RemoveLeftoverTemporaries(engine::Files::PersistentDataPath());
}

// The seed, the game's clock and the settings of the services: first read by the loading
// scene's start-up and the game scene, never by the loading scene's build.
void SetUpServices(const AppOptions& options) {
  const std::uint64_t seed = options.seed.value_or(
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  engine::Random::InitState(seed);
  GameSession::processSeed = seed;
#ifdef BRIXA_VERSION
  GameSession::build = BRIXA_VERSION;
#endif
  DailyClock::Set(DailyDate::Parse(options.date));
  RemoteServices::SetConfig(std::make_unique<RemoteConfigFile>(options.remoteConfig));
  RemoteServices::SetDependencies(std::make_unique<DependencyChecker>(
      options.remoteDeps == "fixable"       ? DependencyChecker::Mode::Fixable
      : options.remoteDeps == "unavailable" ? DependencyChecker::Mode::Unavailable
                                            : DependencyChecker::Mode::Ok));
  GetAppPromotion::SetInstalledPackages(options.installedApps);
  // Headless sessions only record the addresses they open; the window hands them to the desktop.
  engine::OpenAddress::SetSystemHandler(options.headless ? "" : "xdg-open");
}

// The analytics file and the ad networks: first used by the loading scene's start-up, in the
// first frame, never by its build.
void SetUpAnalyticsAndAds(const AppOptions& options) {
  Analytics::UseFileInDataFolder();
  AdsMode ads = options.headless ? AdsMode::Scripted : AdsMode::Simulated;
  if (!options.ads.empty()) AdPlatform::ParseMode(options.ads, ads);
  SimulatedAdSettings adSettings;
  adSettings.latency = options.adsLatency;
  adSettings.fillRate = options.adsFillRate;
  AdPlatform::Install(StandInAdNetworks(ads, adSettings));
}

void OpenFirstScene() {
  RegisterScenes();
  engine::SceneManager::LoadScene(FIRST_SCENE);
}
}  // namespace

void StartSession(const AppOptions& options) {
  UseDataFolder(options);
  RemoveLeftovers();
  engine::Preferences::Reset();
  SetUpServices(options);
  SetUpAnalyticsAndAds(options);
  OpenFirstScene();
}

void StartSessionSceneFirst(const AppOptions& options) {
  // All that the loading scene's build reads: the data folder and the preferences (the theme).
  UseDataFolder(options);
  engine::Preferences::Reset();
  OpenFirstScene();
  // Ahead of everything else in the first frame, before any of the scene's behaviours starts.
  engine::Engine::Post([options] {
    RemoveLeftovers();
    SetUpServices(options);
    SetUpAnalyticsAndAds(options);
  });
}

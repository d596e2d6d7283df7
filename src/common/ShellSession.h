#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/Pool.h"
#include "common/ads/VideoResult.h"
#include "engine/Behaviour.h"
#include "engine/Object.h"

class BasePopup;

// Outcome of the remote services' dependency check. Nothing has been checked until the remote
// services start.
enum class DependencyStatus {
  NotChecked,
  Available,
  Unavailable,
};

// The size of the visible world, in world units.
struct ScreenMetrics {
  float screenW = 0.0f;
  float screenH = 0.0f;
};

// The once-per-game continue right: the current game may still be continued once by a video.
struct ContinueRight {
  bool canContinue = true;
};

// The rewarded video being watched: what its result runs, and where a waiting routine reads
// it (RewardedVideo).
struct PendingReward {
  std::function<void()> success;  // the video was watched to the end
  std::function<void()> failed;   // it was not
  std::shared_ptr<std::optional<VideoResult>> answer;
};

// The process start-up and the remote services' readiness.
struct StartUp {
  bool isInit = false;         // the start-up has run
  float timeStartGame = 0.0f;  // reference time of the promotion loader
  DependencyStatus dependencyStatus = DependencyStatus::NotChecked;
  bool firebaseInitialized = false;  // the remote services are ready
};

// Preference writes grouped into one flush.
struct WriteBatch {
  int depth = 0;
  bool flushHeld = false;
};

// One run of the shell: the state that is not stored and lives as long as the program (or as
// long as one test). Making one installs it as the current session; destroying it puts the
// one before back. The static facades (Context, DataManager, SimplePool, the singletons'
// Instance()) reach their state here, each concern in its own part.
class ShellSession {
 public:
  ShellSession();
  ~ShellSession();
  ShellSession(const ShellSession&) = delete;
  ShellSession& operator=(const ShellSession&) = delete;

  ScreenMetrics screen;
  ContinueRight continueRight;
  PendingReward reward;
  StartUp start;
  WriteBatch batch;
  // The scene the loading scene opens.
  std::string sceneToLoad = "BrixaGame";
  // What the remote configuration calls to take the banner down; none: the ad policy's own.
  std::function<void()> destroyBanner;
  // The object pools, by their template's identity number.
  std::unordered_map<int, Pool> pools;
  // The open popups, oldest first.
  std::vector<engine::Ref<BasePopup>> popups;

  // The one instance of a single-instance class (PersistentSingleton and its kin).
  engine::Ref<engine::Behaviour>& Singleton(std::type_index type);
  template <class T>
  T* Instance() {
    return static_cast<T*>(Singleton(typeid(T)).Get());
  }
  template <class T>
  void SetInstance(T* instance) {
    Singleton(typeid(T)) = instance;
  }

  // The session's one value of a service's own state (an installed SDK, a table read once),
  // made on first use and destroyed with the session. Each such type needs a name of its own
  // in the whole program: some compilers compare the types of unnamed namespaces by name.
  template <class T>
  T& Service() {
    for (auto& [key, value] : _services) {
      if (key == typeid(T)) return *static_cast<T*>(value.get());
    }
    auto value = std::make_shared<T>();
    T& made = *value;
    _services.emplace_back(typeid(T), std::move(value));
    return made;
  }

 private:
  ShellSession* _previous = nullptr;
  std::vector<std::pair<std::type_index, engine::Ref<engine::Behaviour>>> _singletons;
  std::vector<std::pair<std::type_index, std::shared_ptr<void>>> _services;
};

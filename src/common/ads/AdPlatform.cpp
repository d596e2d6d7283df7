#include "common/ads/AdPlatform.h"

#include <memory>
#include <utility>

#include "common/Services.h"
#include "common/ShellSession.h"
#include "common/ads/SimulatedAdView.h"
#include "common/ads/StandInAdNetworkA.h"
#include "common/ads/StandInAdNetworkB.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace {
struct InstalledAdNetworks {
  AdNetworks networks;
  std::shared_ptr<StandInAdNetworkA> standInA;  // the same objects, when they are stand-ins
  std::shared_ptr<StandInAdNetworkB> standInB;
};

// The networks installed in this session.
InstalledAdNetworks& Current() { return Services::Shell().Service<InstalledAdNetworks>(); }

// One missing network is enough to replace both, so a half-filled pair does not survive the first
// use.
void EnsureInstalled() {
  if (Current().networks.a == nullptr || Current().networks.b == nullptr) {
    AdPlatform::Install(StandInAdNetworks(AdsMode::Scripted));
  }
}

// Off: every request is answered at once (through the queue) with a failure.
void WireOff(StandInAdNetworkA& a, StandInAdNetworkB& b) {
  // These callbacks are stored in the network they call, so a shared pointer here would make the
  // network keep itself alive.
  std::weak_ptr<StandInAdNetworkA> weakA = a.weak_from_this();
  a.onInitRequested = [weakA] {
    if (auto n = weakA.lock()) n->CompleteInit();
  };
  a.onLoadRequested = [weakA](AdNetworkA::Format format) {
    if (auto n = weakA.lock()) n->CompleteLoad(format, false, "Network unavailable.");
  };
  StandInAdNetworkB* pb = &b;
  b.onInitRequested = [pb] { pb->CompleteInit(true); };
  b.onLoadRequested = [pb](const std::string& placement) { pb->CompleteLoad(placement, false); };
}
}  // namespace

AdNetworks StandInAdNetworks(AdsMode mode, const SimulatedAdSettings& settings) {
  AdNetworks networks;
  auto a = std::make_shared<StandInAdNetworkA>();
  auto b = std::make_shared<StandInAdNetworkB>();
  if (mode == AdsMode::Off) WireOff(*a, *b);
  networks.a = std::move(a);
  networks.b = std::move(b);
  networks.mode = mode;
  networks.settings = settings;
  return networks;
}

void AdPlatform::Install(AdNetworks networks) {
  // A view of networks installed before goes with them.
  for (SimulatedAdView* view : engine::FindObjectsOfType<SimulatedAdView>()) {
    view->gameObject()->SetActive(false);
    engine::Destroy(view->gameObject());
  }
  InstalledAdNetworks& now = Current();
  now = InstalledAdNetworks{};
  // Both casts read `networks`, so they must come before the move below empties it.
  now.standInA = std::dynamic_pointer_cast<StandInAdNetworkA>(networks.a);
  now.standInB = std::dynamic_pointer_cast<StandInAdNetworkB>(networks.b);
  now.networks = std::move(networks);
  if (now.networks.mode == AdsMode::Simulated && now.standInA && now.standInB) {
    engine::GameObject* view = engine::GameObject::Create("TestAds");
    engine::DontDestroyOnLoad(view);
    view->AddComponent<SimulatedAdView>()->Wire(*now.standInA, *now.standInB,
                                                now.networks.settings);
  }
}

bool AdPlatform::Installed() {
  return Current().networks.a != nullptr && Current().networks.b != nullptr;
}

// Before anything is installed this gives the default, Vendor, since reading the mode does not
// install the scripted pair.
AdsMode AdPlatform::Mode() { return Current().networks.mode; }
const SimulatedAdSettings& AdPlatform::Settings() { return Current().networks.settings; }

AdNetworkA& AdPlatform::NetworkA() {
  EnsureInstalled();
  return *Current().networks.a;
}

AdNetworkB& AdPlatform::NetworkB() {
  EnsureInstalled();
  return *Current().networks.b;
}

StandInAdNetworkA* AdPlatform::StandInA() {
  EnsureInstalled();
  return Current().standInA.get();
}

StandInAdNetworkB* AdPlatform::StandInB() {
  EnsureInstalled();
  return Current().standInB.get();
}

const char* AdPlatform::ModeName(AdsMode mode) {
  switch (mode) {
    case AdsMode::Simulated:
      return "simulated";
    case AdsMode::Scripted:
      return "scripted";
    case AdsMode::Off:
      return "off";
    case AdsMode::Vendor:
      return "vendor";
  }
  return "?";
}

// "vendor" is not accepted, although ModeName can return it. On failure `mode` keeps the caller's
// value.
bool AdPlatform::ParseMode(std::string_view text, AdsMode& mode) {
  for (AdsMode m : {AdsMode::Simulated, AdsMode::Scripted, AdsMode::Off}) {
    if (text == ModeName(m)) {
      mode = m;
      return true;
    }
  }
  return false;
}

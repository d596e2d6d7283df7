#include "common/ads/AdPlatform.h"

#include <memory>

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
  AdsMode mode = AdsMode::Scripted;
  SimulatedAdSettings settings;
  std::shared_ptr<StandInAdNetworkA> a;
  std::shared_ptr<StandInAdNetworkB> b;
};

// The networks installed in this session.
InstalledAdNetworks& Current() { return Services::Shell().Service<InstalledAdNetworks>(); }

void EnsureInstalled() {
  if (Current().a == nullptr) AdPlatform::Install(AdsMode::Scripted);
}

// Off: every request is answered at once (through the queue) with a failure.
void WireOff(StandInAdNetworkA& a, StandInAdNetworkB& b) {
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

void AdPlatform::Install(AdsMode mode, const SimulatedAdSettings& settings) {
  // A view of networks installed before goes with them.
  for (SimulatedAdView* view : engine::FindObjectsOfType<SimulatedAdView>()) {
    view->gameObject()->SetActive(false);
    engine::Destroy(view->gameObject());
  }
  InstalledAdNetworks& now = Current();
  now = InstalledAdNetworks{};
  now.mode = mode;
  now.settings = settings;
  now.a = std::make_shared<StandInAdNetworkA>();
  now.b = std::make_shared<StandInAdNetworkB>();
  if (mode == AdsMode::Off) WireOff(*now.a, *now.b);
  if (mode == AdsMode::Simulated) {
    engine::GameObject* view = engine::GameObject::Create("TestAds");
    engine::DontDestroyOnLoad(view);
    view->AddComponent<SimulatedAdView>()->Wire(*now.a, *now.b, settings);
  }
}

AdsMode AdPlatform::Mode() { return Current().mode; }
const SimulatedAdSettings& AdPlatform::Settings() { return Current().settings; }

AdNetworkA& AdPlatform::NetworkA() {
  EnsureInstalled();
  return *Current().a;
}

AdNetworkB& AdPlatform::NetworkB() {
  EnsureInstalled();
  return *Current().b;
}

StandInAdNetworkA* AdPlatform::StandInA() {
  EnsureInstalled();
  return Current().a.get();
}

StandInAdNetworkB* AdPlatform::StandInB() {
  EnsureInstalled();
  return Current().b.get();
}

const char* AdPlatform::ModeName(AdsMode mode) {
  switch (mode) {
    case AdsMode::Simulated:
      return "simulated";
    case AdsMode::Scripted:
      return "scripted";
    case AdsMode::Off:
      return "off";
  }
  return "?";
}

bool AdPlatform::ParseMode(std::string_view text, AdsMode& mode) {
  for (AdsMode m : {AdsMode::Simulated, AdsMode::Scripted, AdsMode::Off}) {
    if (text == ModeName(m)) {
      mode = m;
      return true;
    }
  }
  return false;
}

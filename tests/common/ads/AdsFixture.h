#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "common/Analytics.h"
#include "common/BasePopup.h"
#include "common/ConfirmPopup.h"
#include "common/Context.h"
#include "common/ads/AdPlatform.h"
#include "common/ads/Admobs.h"
#include "common/ads/AdsManager.h"
#include "common/ads/GameAdConfig.h"
#include "common/ads/SimulatedAdView.h"
#include "common/ads/StandInAdNetworkA.h"
#include "common/ads/StandInAdNetworkB.h"
#include "common/ads/ZelvoAdvertisement.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/TextLabel.h"
#include "engine/Time.h"
#include "scenes/BrixaGameScene.h"
#include "support/EngineFixture.h"

// The ads on the scripted networks: a scene "Game" (or "Loading") with a camera, network B's
// object and the popup template, the analytics file in the data folder, and helpers that
// complete what the adapters asked for.
class AdsFixture : public EngineFixture {
 protected:
  using Format = AdNetworkA::Format;
  using EventA = StandInAdNetworkA::Event;
  using EventB = StandInAdNetworkB::Event;

  void SetUp() override {
    EngineFixture::SetUp();
    AdPlatform::Install(StandInAdNetworks(AdsMode::Scripted));
    Analytics::UseFileInDataFolder();
    for (const char* name : {"Game", "Loading"}) {
      engine::SceneManager::RegisterScene(name, [] {
        MakeSceneCamera();
        if (ZelvoAdvertisement::Instance() == nullptr) {
          engine::GameObject::Create("ZelvoAdvertisement")->AddComponent<ZelvoAdvertisement>();
        }
        ConfirmPopupTemplate();
      });
    }
  }

  static void MakeSceneCamera() {
    engine::GameObject* o = engine::GameObject::Create("Main Camera");
    o->SetPosition({0.0f, 0.0f, -10.0f});
    o->AddComponent<engine::Camera>()->orthographicSize = 5.0f;
  }

  // Opens the scene and starts the ads as the process start-up does.
  void StartAds(const char* scene = "Game") {
    engine::SceneManager::LoadScene(scene);
    Context::Init();
  }

  // Network A's initialisation completes; its three formats are then requested.
  void InitA() {
    ASSERT_TRUE(a()->CompleteInit());
    Step(2);  // the completion, then the deferred requests
  }
  void InitB() {
    ASSERT_TRUE(b()->CompleteInit(true));
    Step();
  }
  // Completes a pending load of network A and delivers it.
  void LoadA(Format format, bool ok = true) {
    ASSERT_TRUE(a()->CompleteLoad(format, ok)) << StandInAdNetworkA::FormatName(format);
    Step();
  }
  void LoadB(const char* placement, bool ok = true) {
    ASSERT_TRUE(b()->CompleteLoad(placement, ok)) << placement;
    Step();
  }
  void FireA(Format format, EventA event) {
    ASSERT_TRUE(a()->Fire(format, event));
    Step();
  }
  void FireB(const char* placement, EventB event) {
    ASSERT_TRUE(b()->Fire(placement, event));
    Step();
  }

  static StandInAdNetworkA* a() { return AdPlatform::StandInA(); }
  static StandInAdNetworkB* b() { return AdPlatform::StandInB(); }
  static AdsManager* policy() { return AdsManager::Instance(); }
  static Admobs* admobs() { return Admobs::Instance(); }
  static ZelvoAdvertisement* zelvo() { return ZelvoAdvertisement::Instance(); }

  // The full-screen ad network A has on screen, or "".
  static std::string OnScreenA() {
    const AdNetworkA::FullScreenAd* ad = a()->OnScreenAd();
    return ad == nullptr ? "" : StandInAdNetworkA::FormatName(ad->format());
  }

  // Title and message of the popup on top, or "" when none.
  static std::string Popup() {
    auto* popup = dynamic_cast<ConfirmPopup*>(BasePopup::CurrentPopup());
    if (popup == nullptr || !popup->gameObject()->activeInHierarchy()) return "";
    return popup->textTitle->text() + ": " + popup->textMessage->text();
  }

  // The event names in analytics.jsonl, in order.
  std::vector<std::string> AnalyticsEvents() const {
    std::vector<std::string> events;
    std::ifstream in(dataDir / "analytics.jsonl");
    std::string line;
    while (std::getline(in, line)) {
      const auto at = line.find("\"event\": \"");
      if (at == std::string::npos) continue;
      const auto from = at + 10;
      events.push_back(line.substr(from, line.find('"', from) - from));
    }
    return events;
  }
};

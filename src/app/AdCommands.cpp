#include "app/AdCommands.h"

#include <optional>

#include "common/ads/AdPlatform.h"
#include "common/ads/Admobs.h"
#include "common/ads/AdsManager.h"
#include "common/ads/GameAdConfig.h"
#include "common/ads/SimulatedAdView.h"
#include "common/ads/StandInAdNetworkA.h"
#include "common/ads/StandInAdNetworkB.h"
#include "common/ads/ZelvoAdvertisement.h"
#include "engine/Camera.h"
#include "engine/Scene.h"

using Format = AdNetworkA::Format;
using EventA = StandInAdNetworkA::Event;
using EventB = StandInAdNetworkB::Event;

namespace {
constexpr const char* kUsageA =
    "ad a init | ad a banner|interstitial|rewarded|appopen loaded|failed | "
    "ad a interstitial|rewarded|appopen opened|closed|failed|impression|paid | "
    "ad a rewarded reward | ad a interstitial|rewarded cannotshow";
constexpr const char* kUsageB =
    "ad b init ok|failed | ad b interstitial|rewarded "
    "loaded|failed|started|clicked|completed|skipped|other|showfailed";

// Words from the script, echoed back short.
std::string Quote(std::string_view word) {
  std::string out = "'";
  // Control characters become '?' so that a message stays on one line. Where char is signed, bytes
  // from 0x80 up are negative and turn into '?' too. A word of 30 characters is echoed as its
  // first 24 and then three dots; one of exactly 24 has no dots.
  for (const char ch : word.substr(0, 24)) out.push_back(ch < 0x20 ? '?' : ch);
  if (word.size() > 24) out += "...";
  return out + "'";
}

std::optional<Format> ParseFormat(std::string_view w) {
  if (w == "banner") return Format::Banner;
  if (w == "interstitial") return Format::Interstitial;
  if (w == "rewarded") return Format::Rewarded;
  if (w == "appopen") return Format::AppOpen;
  return std::nullopt;
}

// Events of an ad that is on screen. "loaded", "cannotshow" and a load's "failed" are missing
// because RunA deals with them before it asks here.
std::optional<EventA> ParseEventA(std::string_view w) {
  if (w == "opened") return EventA::Opened;
  if (w == "closed") return EventA::Closed;
  if (w == "failed") return EventA::Failed;
  if (w == "impression") return EventA::Impression;
  if (w == "paid") return EventA::Paid;
  if (w == "reward") return EventA::Reward;
  return std::nullopt;
}

std::optional<EventB> ParseEventB(std::string_view w) {
  if (w == "started") return EventB::Started;
  if (w == "clicked") return EventB::Clicked;
  if (w == "completed") return EventB::Completed;
  if (w == "skipped") return EventB::Skipped;
  if (w == "other") return EventB::Other;
  if (w == "showfailed") return EventB::ShowFailed;
  return std::nullopt;
}

// The order of the tests matters: init, loads and cannotshow return first, so that what is left
// can be read as an event of the ad on screen.
std::string RunA(const std::vector<std::string_view>& w) {
  StandInAdNetworkA& a = *AdPlatform::StandInA();
  if (w.size() == 3 && w[2] == "init") {
    return a.CompleteInit() ? "" : "nothing pending: network A's initialisation was not asked for";
  }
  // A stray word after init gets past this test: "ad a init now" has four words and is refused
  // next as the unknown format 'init'.
  if (w.size() != 4) return std::string("usage: ") + kUsageA;
  const std::optional<Format> format = ParseFormat(w[2]);
  if (!format) return "unknown format " + Quote(w[2]) + "; usage: " + kUsageA;
  const char* name = StandInAdNetworkA::FormatName(*format);
  const std::string_view what = w[3];
  // The format has to match too: while an app-open ad is showing, "rewarded failed" still answers
  // a waiting rewarded load.
  const bool onScreen = a.OnScreenAd() != nullptr && a.OnScreenAd()->format() == *format;
  if (what == "loaded" || (what == "failed" && !onScreen)) {
    // "failed" is a present failure while an ad of the format is on screen, else a load's.
    return a.CompleteLoad(*format, what == "loaded", "No fill.")
               ? ""
               : std::string("nothing pending: no ") + name + " load of network A is waiting";
  }
  if (what == "cannotshow") {
    if (*format != Format::Interstitial && *format != Format::Rewarded) {
      return "cannotshow applies to an interstitial or a rewarded ad";
    }
    return a.MarkCannotShow(*format)
               ? ""
               : std::string("nothing loaded: no ") + name + " ad of network A waits to be shown";
  }
  const std::optional<EventA> event = ParseEventA(what);
  // A banner has no full-screen events here, so a valid name such as "opened" is refused for it as
  // if unknown.
  if (!event || *format == Format::Banner) {
    return "unknown event " + Quote(what) + " for " + name + "; usage: " + kUsageA;
  }
  if (*event == EventA::Reward && *format != Format::Rewarded) {
    return "only a rewarded ad earns a reward";
  }
  return a.Fire(*format, *event) ? ""
                                 : std::string("nothing on screen: no ") + name +
                                       " ad of network A is showing (or pending)";
}

std::string RunB(const std::vector<std::string_view>& w) {
  StandInAdNetworkB& b = *AdPlatform::StandInB();
  if (w.size() == 4 && w[2] == "init" && (w[3] == "ok" || w[3] == "failed")) {
    return b.CompleteInit(w[3] == "ok")
               ? ""
               : "nothing pending: network B's initialisation was not asked for";
  }
  if (w.size() >= 3 && w[2] == "init") return "usage: ad b init ok|failed";
  if (w.size() != 4) return std::string("usage: ") + kUsageB;
  // Network B knows its ads by placement name, so the word is mapped to the constant that the
  // state report uses too; nullptr marks a word that is neither.
  const char* placement = w[2] == "interstitial" ? GameAdConfig::INTER_ZELVO
                          : w[2] == "rewarded"   ? GameAdConfig::VIDEO_ZELVO
                                                 : nullptr;
  if (placement == nullptr) return "unknown placement " + Quote(w[2]) + "; usage: " + kUsageB;
  const std::string_view what = w[3];
  // No look at the screen is needed as in RunA: a failure to show has its own word here,
  // "showfailed".
  if (what == "loaded" || what == "failed") {
    return b.CompleteLoad(placement, what == "loaded")
               ? ""
               : std::string("nothing pending: no load of ") + placement + " is waiting";
  }
  const std::optional<EventB> event = ParseEventB(what);
  if (!event) return "unknown event " + Quote(what) + "; usage: " + kUsageB;
  return b.Fire(placement, *event)
             ? ""
             : std::string("nothing on screen: ") + placement + " is not being shown";
}

nlohmann::ordered_json AdStateA(const Admobs::Ad& ad, const StandInAdNetworkA& sdk) {
  if (!ad) return "none";
  // Compared by address, and before CanShowAd, so the ad on screen is reported as showing whatever
  // it answers about being shown again.
  if (sdk.OnScreenAd() == ad.get()) return "showing";
  return ad->CanShowAd() ? "ready" : "notshowable";
}
}  // namespace

std::string RunAdCommand(const std::vector<std::string_view>& words) {
  if (AdPlatform::Mode() != AdsMode::Scripted || AdPlatform::StandInA() == nullptr ||
      AdPlatform::StandInB() == nullptr) {
    return std::string("ad commands drive the scripted networks; this session's ads are ") +
           AdPlatform::ModeName(AdPlatform::Mode());
  }
  if (words.size() >= 2 && words[1] == "a") return RunA(words);
  if (words.size() >= 2 && words[1] == "b") return RunB(words);
  return std::string("usage: ") + kUsageA + " | " + kUsageB;
}

nlohmann::ordered_json AdsStateJson() {
  using json = nlohmann::ordered_json;
  // The page sets its networks up in its first frame: a look before then changes nothing.
  if (!AdPlatform::Installed()) return json{{"mode", nullptr}};
  if (AdPlatform::StandInA() == nullptr || AdPlatform::StandInB() == nullptr) {
    json ads;
    ads["mode"] = AdPlatform::ModeName(AdPlatform::Mode());
    return ads;
  }
  const StandInAdNetworkA& sdkA = *AdPlatform::StandInA();
  const StandInAdNetworkB& sdkB = *AdPlatform::StandInB();
  // Each of these three may be null, and the report then falls back to "none", false or 0, so its
  // members keep their shape before these objects exist.
  const AdsManager* policy = AdsManager::Existing();
  const Admobs* a = Admobs::Existing();
  const ZelvoAdvertisement* b = ZelvoAdvertisement::Instance();

  json ads;
  ads["mode"] = AdPlatform::ModeName(AdPlatform::Mode());
  ads["banner"] = a != nullptr && a->bannerView ? json(sdkA.BannerState()) : json("none");
  if (const AdNetworkA::FullScreenAd* shown = sdkA.OnScreenAd()) {
    ads["onScreen"] = {{"network", "a"},
                       {"format", StandInAdNetworkA::FormatName(shown->format())}};
  } else if (const std::string* placement = sdkB.OnScreen()) {
    ads["onScreen"] = {
        {"network", "b"},
        {"format", *placement == GameAdConfig::VIDEO_ZELVO ? "rewarded" : "interstitial"}};
  } else {
    ads["onScreen"] = nullptr;
  }
  // The simulated networks' test ad and where its close button is on the screen, in pixels.
  if (const SimulatedAdView* view = engine::FindObjectOfType<SimulatedAdView>()) {
    json test;
    test["showing"] = view->Showing();
    test["banner"] = view->BannerShown();
    const engine::Camera* camera = engine::Camera::main();
    const engine::GameObject* close = view->CloseButton();
    // The position is left out unless the button is active and a camera can project it, so a
    // script must expect "close" to be missing.
    if (camera != nullptr && close != nullptr && close->activeInHierarchy()) {
      const engine::Vector2 p = camera->WorldToScreenPoint(close->position());
      test["close"] = {p.x, p.y};
    }
    ads["testAd"] = test;
  }
  ads["pauseByAds"] = policy != nullptr && policy->PauseByAds;
  ads["lastTimeAds"] = policy != nullptr ? policy->lastTimeAds : 0.0f;
  ads["isRate"] = policy != nullptr && policy->IsRate;

  json netA;
  // Pending is tested first, so "done" means asked for and no longer waiting.
  netA["init"] = sdkA.InitPending() ? "pending" : sdkA.InitRequested() ? "done" : "none";
  // A null ad leaves the "ad" member out, as for the banner, whose state is reported above; a
  // pointer to an empty holder gives "none".
  auto format = [&](Format f, const Admobs::Ad* ad, int retries) {
    json j;
    if (ad != nullptr) j["ad"] = AdStateA(*ad, sdkA);
    j["retries"] = retries;
    j["pending"] = sdkA.PendingLoads(f);
    return j;
  };
  netA["banner"] = format(Format::Banner, nullptr, a != nullptr ? a->numReqBanner : 0);
  // Takes the place of Admobs' holders while there is no Admobs, so the three full-screen formats
  // still get an "ad" member.
  static const Admobs::Ad kNone;
  netA["interstitial"] = format(Format::Interstitial, a != nullptr ? &a->interstitialAd : &kNone,
                                a != nullptr ? a->numReqInter : 0);
  netA["rewarded"] = format(Format::Rewarded, a != nullptr ? &a->rewardedAd : &kNone,
                            a != nullptr ? a->numReqVideo : 0);
  netA["appopen"] = format(Format::AppOpen, a != nullptr ? &a->appOpenAd : &kNone,
                           a != nullptr ? a->numReqAppOpen : 0);
  netA["showingAppOpen"] = a != nullptr && a->isShowingAppOpenAd;
  ads["a"] = netA;

  json netB;
  netB["init"] = sdkB.InitPending() ? "pending" : sdkB.InitRequested() ? "done" : "none";
  netB["interstitialReady"] = b != nullptr && b->isInterstitialReady;
  netB["rewardedReady"] = b != nullptr && b->isVideoRewardedReady;
  netB["pending"] = {{"interstitial", sdkB.PendingLoads(GameAdConfig::INTER_ZELVO)},
                     {"rewarded", sdkB.PendingLoads(GameAdConfig::VIDEO_ZELVO)}};
  ads["b"] = netB;
  return ads;
}

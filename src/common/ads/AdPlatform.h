#pragma once

#include <memory>
#include <string_view>

#include "common/ads/AdNetworkA.h"
#include "common/ads/AdNetworkB.h"

class StandInAdNetworkA;
class StandInAdNetworkB;

// How the ad networks behave on this machine.
enum class AdsMode {
  Simulated,  // loads succeed after a short latency with a fill rate; test ads drawn on screen
  Scripted,   // nothing happens until the script says so (`ad a …`, `ad b …`)
  Off,        // every load fails at once, as on a device without network
  Vendor,     // the vendors' own SDKs (a phone build); no stand-in to drive
};

// The simulated networks' knobs.
struct SimulatedAdSettings {
  float latency = 0.5f;    // seconds from a request to its answer
  float fillRate = 1.0f;   // share of loads that succeed, 0 to 1
  float countdown = 5.0f;  // seconds of a test ad before its reward (rewarded) or its end
  unsigned seed = 1;       // of the fill draw, apart from the game's random numbers
};

// The two networks' SDK objects, and how they behave.
struct AdNetworks {
  std::shared_ptr<AdNetworkA> a;
  std::shared_ptr<AdNetworkB> b;
  AdsMode mode = AdsMode::Vendor;
  SimulatedAdSettings settings;  // simulated stand-ins only
};

// Both networks as stand-ins (StandInAdNetworkA/B), wired as `mode` says (not Vendor).
AdNetworks StandInAdNetworks(AdsMode mode, const SimulatedAdSettings& settings = {});

// The SDKs the adapters talk to, installed by the program (or the test) in its session. On
// this machine both networks are stand-ins; a phone build passes the vendors' SDKs. Until
// networks are installed the scripted stand-ins serve, so a test that never mentions ads sees
// none happen.
class AdPlatform {
 public:
  // The one seam for the SDKs. A test-ad view of networks installed before goes with them;
  // simulated stand-ins get a new one, an object that survives scene changes.
  static void Install(AdNetworks networks);
  // Whether networks were installed (or taken as the scripted stand-ins by a first use).
  static bool Installed();
  static AdsMode Mode();
  static const SimulatedAdSettings& Settings();

  static AdNetworkA& NetworkA();
  static AdNetworkB& NetworkB();
  // The installed stand-ins, or none when the networks are the vendors'.
  static StandInAdNetworkA* StandInA();
  static StandInAdNetworkB* StandInB();

  static const char* ModeName(AdsMode mode);
  static bool ParseMode(std::string_view text, AdsMode& mode);
};

#pragma once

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
};

// The simulated networks' knobs.
struct SimulatedAdSettings {
  float latency = 0.5f;    // seconds from a request to its answer
  float fillRate = 1.0f;   // share of loads that succeed, 0 to 1
  float countdown = 5.0f;  // seconds of a test ad before its reward (rewarded) or its end
  unsigned seed = 1;       // of the fill draw, apart from the game's random numbers
};

// The SDKs the adapters talk to. Here both networks are stand-ins (StandInAdNetworkA/B),
// driven as the mode says; a phone build installs the vendors' SDKs instead. Until a mode is
// installed the scripted stand-ins serve, so a test that never mentions ads sees none happen.
// An engine reset forgets the installed networks.
class AdPlatform {
 public:
  // Simulated mode also makes the test-ad view, an object that survives scene changes.
  static void Install(AdsMode mode, const SimulatedAdSettings& settings = {});
  static AdsMode Mode();
  static const SimulatedAdSettings& Settings();

  static AdNetworkA& NetworkA();
  static AdNetworkB& NetworkB();
  static StandInAdNetworkA* StandInA();
  static StandInAdNetworkB* StandInB();

  static const char* ModeName(AdsMode mode);
  static bool ParseMode(std::string_view text, AdsMode& mode);
};

#pragma once

#include "engine/Behaviour.h"

// What the ad networks' adapters tell the ad policy. The adapters know only this interface;
// the policy implements it and listens while it exists, so a report made without a policy
// (or after it went) goes nowhere.
class AdListener {
 public:
  // An interstitial or a rewarded video of an adapter took the screen (true) or left it.
  virtual void OnFullScreenAd(bool onScreen) = 0;
  // The app-open ad is about to take the screen.
  virtual void OnAppOpenAdShowing() = 0;
  // The app-open ad left the screen, shown or not.
  virtual void OnAppOpenAdGone() = 0;

  // The listener of this session, or none.
  static AdListener* Current();
  // Makes `listener` the session's listener while `owner` exists.
  static void Listen(engine::Behaviour* owner, AdListener* listener);

 protected:
  ~AdListener() = default;
};

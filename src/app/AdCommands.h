#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

// The script's `ad` commands, which drive the scripted ad networks:
//   ad a init
//   ad a banner|interstitial|rewarded|appopen loaded|failed
//   ad a interstitial|rewarded|appopen opened|closed|failed|impression|paid
//   ad a rewarded reward
//   ad a interstitial|rewarded cannotshow
//   ad b init ok|failed
//   ad b interstitial|rewarded loaded|failed|started|clicked|completed|skipped|other|showfailed
// `words` is the whole line split at blanks, "ad" first. Returns "" when done, else what is
// wrong (a command naming something with nothing pending or on screen is wrong). The SDK's
// answer travels through the main-thread queue: it reaches the game in the next frame.
std::string RunAdCommand(const std::vector<std::string_view>& words);

// The `ads` member of the state line: the mode, the banner, the full-screen ad on screen, the
// policy's flags, and each network's ads, retry counters and pending loads.
nlohmann::ordered_json AdsStateJson();

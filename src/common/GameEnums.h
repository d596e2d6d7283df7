#pragma once

// Preference keys kept apart from DataManager's own.
struct GameEnums {
  static constexpr const char* APP_PROMOTION = "APP_PROMOTION";
  static constexpr const char* GROUP_BLOCK = "GROUP_BLOCK";
};

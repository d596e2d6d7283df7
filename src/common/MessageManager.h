#pragma once

#include <array>
#include <string>

// Short player-facing texts (reminders and tips), filled when first asked for.
class MessageManager {
 public:
  static constexpr int COUNT = 8;
  // The eight texts; entry 5 carries the high score stored when the table was filled.
  static const std::array<std::string, COUNT>& message();
};

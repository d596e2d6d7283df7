/*
 * Builds the message texts once per session and hands out the same array afterwards. The table
 * sits in the shell session's services, so a new session builds its own.
 */
#include "common/MessageManager.h"

#include <optional>

#include "common/DataManager.h"
#include "common/Services.h"
#include "common/ShellSession.h"
#include "engine/Engine.h"

namespace {
struct MessageTable {
  std::optional<std::array<std::string, MessageManager::COUNT>> table;
};
// Filled at its first use in a session.
std::optional<std::array<std::string, MessageManager::COUNT>>& Table() {
  return Services::Shell().Service<MessageTable>().table;
}
}  // namespace

const std::array<std::string, MessageManager::COUNT>& MessageManager::message() {
  auto& table = Table();
  if (!table) {
    // The high score is read while the table is built, so a record set later in the session does
    // not alter its text. The number of texts must match COUNT: too many fail to compile, too few
    // leave empty messages at the end.
    table = std::array<std::string, COUNT>{
        "Return and clear all block now!!!",
        "Daily Challenge: Can your clear ALL the blocks in the board? ✊ ✊ ✊",
        "✌ A day with Quibbix is a good day. Enjoy it! ✌",
        "Hello my dear ❤. \nLet's play Quibbix now!",
        "⭐ Daily Tip: the more line break the more score you got. Be patient!",
        "Your Hi-Score is " + std::to_string(DataManager::HScore()) + ". Play and break it",
        "Milions people play Puzzle game before sleeping. Do you like them?",
        "Only 50% player can pass 1000 point in the first try.\nCan you pass them?",
    };
  }
  return *table;
}

#pragma once

#include <string>
#include <vector>

#include "brixa/BP_PanelItem.h"
#include "brixa/BP_SceneController.h"
#include "brixa/board/BP_GameController.h"
#include "brixa/pieces/BP_BlockController.h"
#include "common/ads/AdNetworkA.h"
#include "common/ads/StandInAdNetworkA.h"
#include "support/EngineFixture.h"

// The real game scene "BrixaGame" on the headless backend with the scripted ad networks, opened
// as the loading scene hands it over: the start-up has run, the main menu shows. Helpers press
// its buttons by their stable names through the real pointer path, end a game by filling the
// board, and make network A's rewarded video ready.
class ShellScene : public EngineFixture {
 protected:
  void SetUp() override;

  // A new process on the same data folder: everything in memory goes, the stored values are
  // read back, and the scene opens again.
  void ReopenOnTheSameData();

  static BP_SceneController* Scene();
  static BP_GameController* Board();
  static BP_PanelItem* Item(int id);
  static StandInAdNetworkA* NetworkA();

  // Presses and releases on the live button of that name; fails the test when there is none.
  void Press(const std::string& name);
  // The names of the panels shown now, in the scene controller's order.
  static std::vector<std::string> ShownPanels();
  // The name of the panel that is current (shown or not), or "".
  static std::string CurrentPanel();

  // Network A starts and holds a rewarded video that can be shown now.
  void MakeRewardedReady();
  // Every cell of the board filled: no piece fits; the game over comes 1.5 s after the test.
  void FillBoardAndCheck();
  // Fills the board and waits for the game over to reach the scene controller.
  void EndTheGame();
  void Fire(AdNetworkA::Format format, StandInAdNetworkA::Event event);
};

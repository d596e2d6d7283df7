// The scene flow on the real game scene: panel switching, the game over's continue offer or
// end of game, the switches, rating, and the board wiring that keeps a game sane.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/BasePopup.h"
#include "common/ConfirmPopup.h"
#include "common/Context.h"
#include "common/DataManager.h"
#include "common/ads/Admobs.h"
#include "common/ads/AdsManager.h"
#include "engine/Engine.h"
#include "engine/HitArea.h"
#include "engine/Log.h"
#include "engine/OpenAddress.h"
#include "engine/Preferences.h"
#include "support/DrawnSizes.h"
#include "support/ShellScene.h"

namespace {
using Panels = std::vector<std::string>;
using Format = AdNetworkA::Format;
using Event = StandInAdNetworkA::Event;

class BP_SceneControllerTest : public ShellScene {
 protected:
  // A game played to its end with a video ready: the continue is offered.
  bool OfferTheContinue() {
    MakeRewardedReady();
    Press("ButtonPlay");
    EndTheGame();
    return CurrentPanel() == "PanelContinue";
  }
};

}  // namespace

// Every screen of the game, each panel and the popup: nothing on it needs a copy larger than
// twice the screen (the full-screen shades are filled boxes, not a stretched texture, which a
// window would draw at the size it covers: over a hundred megabytes for the pause panel).
TEST_F(BP_SceneControllerTest, NothingOnAnyScreenIsDrawnFromACopyLargerThanTheScreen) {
  const int w = backend->ScreenWidth(), h = backend->ScreenHeight();
  EXPECT_EQ(OversizedCopies(w, h), Panels{}) << "the main menu";
  Press("ButtonPlay");
  EXPECT_EQ(OversizedCopies(w, h), Panels{}) << "the board";
  BP_SceneController* s = Scene();
  for (engine::GameObject* panel :
       {s->panelPause.Get(), s->panelContinue.Get(), s->panelEndGame.Get()}) {
    s->ActivePanel(panel);
    EXPECT_EQ(OversizedCopies(w, h), Panels{}) << panel->name();
  }
  s->ActivePanel(nullptr);
  Press("ButtonItem1");
  EXPECT_EQ(OversizedCopies(w, h), Panels{}) << "the confirm popup";
}

TEST_F(BP_SceneControllerTest, TheSceneOpensOnTheMainMenuWithTheStoredBest) {
  EXPECT_EQ(ShownPanels(), (Panels{"PanelMainMenu"}));
  EXPECT_EQ(CurrentPanel(), "") << "no current panel when the scene starts";
  EXPECT_TRUE(Scene()->scoreMainMenu->gameObject()->activeInHierarchy());

  Press("ButtonPlay");
  EXPECT_EQ(ShownPanels(), (Panels{"PanelBoard", "PanelIngame"}));
  EXPECT_FALSE(Scene()->scoreMainMenu->gameObject()->activeInHierarchy());
  EXPECT_EQ(CurrentPanel(), "") << "Play does not touch the current panel";
}

TEST_F(BP_SceneControllerTest, ActivePanelShowsAtMostOneOverlay) {
  BP_SceneController* s = Scene();
  engine::GameObject* pause = s->panelPause.Get();
  Press("ButtonPlay");

  s->ActivePanel(nullptr);  // none while none is current: nothing happens
  EXPECT_EQ(ShownPanels(), (Panels{"PanelBoard", "PanelIngame"}));
  EXPECT_EQ(CurrentPanel(), "");

  s->ActivePanel(pause);
  s->ActivePanel(pause);  // the current one again: hidden and shown, still current
  EXPECT_EQ(ShownPanels(), (Panels{"PanelBoard", "PanelIngame", "PanelPause"}));
  EXPECT_EQ(CurrentPanel(), "PanelPause");

  s->ActivePanel(s->panelEndGame.Get());  // another: the first one goes
  EXPECT_EQ(ShownPanels(), (Panels{"PanelBoard", "PanelIngame", "PanelEndGame"}));

  s->ActivePanel(nullptr);  // none: hidden, and the hidden panel stays current
  EXPECT_EQ(ShownPanels(), (Panels{"PanelBoard", "PanelIngame"}));
  EXPECT_EQ(CurrentPanel(), "PanelEndGame");

  // Play after the way back to the menu leaves the menu current, hidden; Pause then hides it
  // again harmlessly.
  s->ReturnToMainMenu();
  EXPECT_EQ(ShownPanels(), (Panels{"PanelMainMenu"}));
  s->Play();
  EXPECT_EQ(CurrentPanel(), "PanelMainMenu");
  EXPECT_EQ(ShownPanels(), (Panels{"PanelBoard", "PanelIngame"}));
  Press("ButtonPause");
  EXPECT_EQ(ShownPanels(), (Panels{"PanelBoard", "PanelIngame", "PanelPause"}));
  Press("ButtonResume");
  EXPECT_EQ(ShownPanels(), (Panels{"PanelBoard", "PanelIngame"}));
}

// At game over the continue is offered only with a video ready and the right unspent; the end
// of the game asks for an interstitial (refused here by the pacing, which logs that it was
// asked) and gives the right back for the next game.
TEST_F(BP_SceneControllerTest, GameOverOffersTheContinueOrEndsTheGame) {
  struct Case {
    bool videoReady;
    bool canContinue;
    const char* panel;
    bool interstitialAsked;
  };
  const Case cases[] = {
      {true, true, "PanelContinue", false},
      {false, true, "PanelEndGame", true},
      {true, false, "PanelEndGame", true},
      {false, false, "PanelEndGame", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.panel) + (c.videoReady ? ", video" : ", no video") +
                 (c.canContinue ? ", right" : ", no right"));
    TearDown();
    SetUp();
    if (c.videoReady) MakeRewardedReady();
    Press("ButtonPlay");
    Context::canContinue = c.canContinue;
    FillBoardAndCheck();
    RunSeconds(1.4f);
    EXPECT_EQ(ShownPanels(), (Panels{"PanelBoard", "PanelIngame"})) << "1.5 s after the test";
    engine::Log::Capture log;
    RunSeconds(0.2f);
    EXPECT_EQ(CurrentPanel(), c.panel);
    EXPECT_EQ(log.Contains("Not enough time"), c.interstitialAsked);
    EXPECT_EQ(Context::canContinue, c.canContinue || c.interstitialAsked);
    EXPECT_EQ(Scene()->IsGameEnded(), c.interstitialAsked);
  }
}

// The continue bought with a video: the top rows empty, the right spent, the panel gone; the
// next game over of that game goes straight to the end panel though a video is ready again.
TEST_F(BP_SceneControllerTest, AfterAContinueTheNextGameOverEndsTheGame) {
  ASSERT_TRUE(OfferTheContinue());
  Press("ButtonContinue");
  Fire(Format::Rewarded, Event::Opened);
  Fire(Format::Rewarded, Event::Reward);
  Fire(Format::Rewarded, Event::Closed);
  Step();
  EXPECT_EQ(ShownPanels(), (Panels{"PanelBoard", "PanelIngame"}));
  EXPECT_FALSE(Context::canContinue);
  EXPECT_FALSE(Board()->textGameOver->gameObject()->activeInHierarchy());
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 9; ++c) EXPECT_EQ(Board()->_boardCells(r, c), 0) << r << "," << c;
  }

  ASSERT_TRUE(NetworkA()->CompleteLoad(Format::Rewarded, true));  // the next video is ready
  Step();
  EndTheGame();
  EXPECT_EQ(CurrentPanel(), "PanelEndGame");
  EXPECT_TRUE(Context::canContinue) << "the next game may be continued again";
}

// The continue's video is awaited by the board. A watched video pays one continue, even when
// the network reports the show twice (before the board has taken the first answer, and
// after).
TEST_F(BP_SceneControllerTest, AWatchedContinueVideoPaysOnce) {
  ASSERT_TRUE(OfferTheContinue());
  int continues = 0;
  BoardEvents& events = Board()->events;
  events.onContinueGranted = [&continues, granted = events.onContinueGranted] {
    ++continues;
    granted();
  };
  Press("ButtonContinue");
  Fire(Format::Rewarded, Event::Opened);
  Fire(Format::Rewarded, Event::Reward);
  Fire(Format::Rewarded, Event::Closed);
  Context::HandleVideoReward(VideoResult::Finished);
  Step();
  Context::HandleVideoReward(VideoResult::Finished);
  RunSeconds(1.0f);
  EXPECT_EQ(continues, 1);
  EXPECT_FALSE(Context::canContinue);
  EXPECT_EQ(ShownPanels(), (Panels{"PanelBoard", "PanelIngame"}));
}

// Pressed when the video has gone meanwhile: the notice only; the offer stays up, the game
// has not ended and the right is unspent.
TEST_F(BP_SceneControllerTest, AContinueWithNoVideoReadyKeepsTheOffer) {
  ASSERT_TRUE(OfferTheContinue());
  Admobs::Instance()->RequestAndLoadRewardedAd();  // the held video goes; the next is pending
  Press("ButtonContinue");
  RunSeconds(1.0f);
  auto* popup = dynamic_cast<ConfirmPopup*>(BasePopup::CurrentPopup());
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->textMessage->text(), "Video not available now. Wait a second and Try again!");
  EXPECT_EQ(CurrentPanel(), "PanelContinue");
  EXPECT_FALSE(Scene()->IsGameEnded());
  EXPECT_TRUE(Context::canContinue);
}

// The board goes while its continue video plays: the video's end still ends the show, and
// nothing is delivered to the board that asked.
TEST_F(BP_SceneControllerTest, ABoardGoneDuringItsContinueVideoIsNeverAnswered) {
  ASSERT_TRUE(OfferTheContinue());
  Press("ButtonContinue");
  Fire(Format::Rewarded, Event::Opened);
  engine::Destroy(Board()->gameObject());
  Step();
  ASSERT_EQ(engine::FindObjectOfType<BP_GameController>(), nullptr);
  Fire(Format::Rewarded, Event::Reward);
  Fire(Format::Rewarded, Event::Closed);
  RunSeconds(1.0f);
  EXPECT_TRUE(Context::canContinue) << "no continue was paid";
  EXPECT_EQ(CurrentPanel(), "PanelContinue");
  EXPECT_FALSE(AdsManager::Instance()->PauseByAds);
}

TEST_F(BP_SceneControllerTest, DecliningTheContinueEndsTheGame) {
  ASSERT_TRUE(OfferTheContinue());
  engine::Log::Capture log;
  Press("ButtonNoThanks");
  EXPECT_EQ(CurrentPanel(), "PanelEndGame");
  EXPECT_TRUE(log.Contains("Not enough time")) << "the end of the game asks for an interstitial";
}

// Restart and Play again start a new game on the board, not only a panel switch; Home and
// then Play after an ended game starts a new one too, while after a game that goes on the
// board comes back as it was.
TEST_F(BP_SceneControllerTest, EveryWayBackToTheBoardAfterAnEndedGameIsANewGame) {
  struct Case {
    std::vector<const char*> presses;  // after the game ended on the end panel
  };
  for (const Case& c : {Case{{"ButtonPlayAgain"}}, Case{{"ButtonEndHome", "ButtonPlay"}}}) {
    SCOPED_TRACE(c.presses.back());
    TearDown();
    SetUp();
    Press("ButtonPlay");
    Board()->_score = 800;
    EndTheGame();
    ASSERT_EQ(CurrentPanel(), "PanelEndGame");
    for (const char* name : c.presses) Press(name);
    RunSeconds(0.5f);
    EXPECT_EQ(ShownPanels(), (Panels{"PanelBoard", "PanelIngame"}));
    EXPECT_EQ(Board()->_score, 0);
    EXPECT_EQ(Board()->textScore->text(), "0");
    EXPECT_EQ(Board()->BoardText().find_first_not_of("0:;"), std::string::npos) << "empty board";
    EXPECT_FALSE(Board()->textGameOver->gameObject()->activeInHierarchy());
    EXPECT_FALSE(Scene()->IsGameEnded());
    for (int slot = 0; slot < 3; ++slot) EXPECT_NE(Board()->spawnedBlocks[slot].Get(), nullptr);
  }

  // A game that goes on: Home keeps it, Play brings it back.
  Press("ButtonPause");
  Press("ButtonHome");
  EXPECT_EQ(ShownPanels(), (Panels{"PanelMainMenu"}));
  Press("ButtonPlay");
  RunSeconds(0.3f);
  EXPECT_EQ(ShownPanels(), (Panels{"PanelBoard", "PanelIngame"}));
  EXPECT_FALSE(Scene()->IsGameEnded());

  // Restart from the pause panel: a new game too.
  Board()->_score = 55;
  Press("ButtonPause");
  Press("ButtonRestart");
  EXPECT_EQ(Board()->_score, 0);
  EXPECT_EQ(ShownPanels(), (Panels{"PanelBoard", "PanelIngame"}));
}

// Each press of a switch flips the stored value at once; two presses are back where they began.
TEST_F(BP_SceneControllerTest, TheSwitchesAreStoredAtEveryPressAndShowTheirState) {
  struct Case {
    const char* on;
    const char* off;
    const char* key;
  };
  for (const Case& c : {Case{"ButtonSoundOn", "ButtonSoundOff", DataManager::SOUND},
                        Case{"ButtonLightOn", "ButtonLightOff", DataManager::LIGHT}}) {
    SCOPED_TRACE(c.key);
    auto shown = [](const char* name) {
      for (engine::HitArea* area : engine::FindObjectsOfType<engine::HitArea>()) {
        if (area->gameObject()->name() == name) return true;
      }
      return false;
    };
    EXPECT_TRUE(shown(c.on));
    EXPECT_FALSE(shown(c.off));
    Press(c.on);
    engine::Preferences::Reset();  // what a new process would read
    EXPECT_EQ(engine::Preferences::GetInt(c.key, 1), 0);
    EXPECT_FALSE(shown(c.on));
    EXPECT_TRUE(shown(c.off));
    Press(c.off);
    engine::Preferences::Reset();
    EXPECT_EQ(engine::Preferences::GetInt(c.key, 0), 1);
    EXPECT_TRUE(shown(c.on));
  }
  // The in-game faces follow the same switch.
  Press("ButtonPlay");
  Press("ButtonSoundOnInGame");
  EXPECT_FALSE(DataManager::IsSoundOn());
  Press("ButtonSoundOffInGame");
  EXPECT_TRUE(DataManager::IsSoundOn());
}

// Rating opens the store page of the package identifier setting, and tells the ad policy
// first, so that the return from the store shows no app-open ad.
TEST_F(BP_SceneControllerTest, RateOpensTheStorePageAndTheReturnShowsNoAppOpenAd) {
  Press("ButtonRate");
  ASSERT_EQ(engine::OpenAddress::Opened().size(), 1u);
  EXPECT_EQ(engine::OpenAddress::Opened()[0], "market://details?id=com.brixa.puzzle");
  EXPECT_EQ(std::string(BP_SceneController::RateAddress()), engine::OpenAddress::Opened()[0]);
  EXPECT_TRUE(AdsManager::Instance()->IsRate);
  engine::Engine::SendApplicationPause(true);
  engine::Engine::SendApplicationPause(false);
  EXPECT_FALSE(AdsManager::Instance()->IsRate) << "the return from the store clears it";
}

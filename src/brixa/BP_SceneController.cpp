/*
 * Switches the scene's panels, with currentPanel as the shared state: ActivePanel hides the panel
 * it names before showing the next, while Play and ReturnToMainMenu also switch the board and
 * in-game bar directly. A finished game passes through GameOver or EndGame, which set _gameEnded
 * once the end panel is chosen, and Restart clears it. The sound and light settings live in
 * DataManager: the toggles write them there, and the refresh methods read them back into the
 * scene.
 */
#include "brixa/BP_SceneController.h"

#include <string>

#include "brixa/board/BP_GameController.h"
#include "common/Context.h"
#include "common/DataManager.h"
#include "common/MusicManager.h"
#include "common/SoundManager.h"
#include "common/ads/AdsManager.h"
#include "engine/Camera.h"
#include "engine/OpenAddress.h"

#ifndef BRIXA_PACKAGE_ID
#error "BRIXA_PACKAGE_ID names the app's package (a build setting)"
#endif

namespace {
// A reference that is unset or whose object is gone is skipped, so a scene may lack some of these
// objects.
void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* o = object.Get()) o->SetActive(shown);
}
}  // namespace

const char* BP_SceneController::RateAddress() { return "market://details?id=" BRIXA_PACKAGE_ID; }

// The promotion panel needs at least one active direct child besides being active itself; for
// other panels being active in the hierarchy is enough.
bool BP_SceneController::IsShown(const engine::GameObject* panel) const {
  if (panel == nullptr || !panel->activeInHierarchy()) return false;
  if (panel != panelPromotion.Get()) return true;
  for (int i = 0; i < panel->childCount(); ++i) {
    if (panel->GetChild(i)->activeSelf()) return true;
  }
  return false;
}

// The refreshes bring buttons, players and camera in line with the stored settings before the
// player touches a switch.
void BP_SceneController::Start() {
  StartRoutine(IEShowBanner());
  RefreshSound();
  RefreshLight();
  if (engine::TextLabel* score = scoreMainMenu.Get()) {
    score->SetText(std::to_string(DataManager::HScore()));
  }
}

// Hiding comes first, so passing the panel that is already current leaves it shown. Null only
// hides.
void BP_SceneController::ActivePanel(engine::GameObject* panel) {
  if (engine::GameObject* current = currentPanel.Get()) current->SetActive(false);
  if (panel == nullptr) return;  // the hidden panel stays current
  panel->SetActive(true);
  currentPanel = panel;
}

void BP_SceneController::Play() {
  Show(panelMainMenu, false);
  Show(panelBoard, true);
  Show(panelIngame, true);
  if (engine::TextLabel* score = scoreMainMenu.Get()) score->gameObject()->SetActive(false);
}

// ActivePanel makes the main menu current, which also hides a pause or end panel left open. The
// score is read again because the game just played may have raised it.
void BP_SceneController::ReturnToMainMenu() {
  Show(panelBoard, false);
  ActivePanel(panelMainMenu.Get());
  if (engine::TextLabel* score = scoreMainMenu.Get()) {
    score->gameObject()->SetActive(true);
    score->SetText(std::to_string(DataManager::HScore()));
  }
  Show(panelIngame, false);
}

void BP_SceneController::Pause() { ActivePanel(panelPause.Get()); }

void BP_SceneController::Resume() { ActivePanel(nullptr); }

void BP_SceneController::Restart() {
  ActivePanel(nullptr);
  _gameEnded = false;
}

namespace {
// Items, the continue and interstitials belong to the classic game: a daily and a replay
// being watched have none of them.
bool ClassicGame() {
  const BP_GameController* board = BP_GameController::Instance();
  // With no board in the scene the classic rules apply.
  return board == nullptr || board->session.HelpAllowed();
}
}  // namespace

// Three outcomes: a daily or replay goes straight to the end panel without ads; a classic game
// with a rewarded video ready and canContinue set gets the continue offer; otherwise it ends with
// an interstitial.
void BP_SceneController::GameOver() {
  if (!ClassicGame()) {
    ActivePanel(panelEndGame.Get());
    _gameEnded = true;
    return;
  }
  AdsManager* ads = AdsManager::Instance();
  if (ads->CheckVideoRewardReady() && Context::canContinue) {
    ActivePanel(panelContinue.Get());
    // The game may still go on, so _gameEnded is left alone here.
    return;
  }
  ActivePanel(panelEndGame.Get());
  _gameEnded = true;
  ads->ShowInterstitial({});
  // The next game starts with its continue available again.
  Context::canContinue = true;
}

// Ends the game without looking at the continue conditions.
void BP_SceneController::EndGame() {
  if (ClassicGame()) AdsManager::Instance()->ShowInterstitial({});
  ActivePanel(panelEndGame.Get());
  _gameEnded = true;
}

void BP_SceneController::ShowInterstitial() { AdsManager::Instance()->ShowInterstitial({}); }

void BP_SceneController::Rate() {
  // Coming back from the store page is not a return that calls for an app-open ad.
  AdsManager::Instance()->IsRate = true;
  engine::OpenAddress::Open(RateAddress());
}

void BP_SceneController::ChangeSound() {
  DataManager::SetIsSoundOn(!DataManager::IsSoundOn());
  RefreshSound();
}

void BP_SceneController::RefreshSound() {
  const bool on = DataManager::IsSoundOn();
  Show(buttonSoundOn, on);
  Show(buttonSoundOnInGame, on);
  Show(buttonSoundOff, !on);
  Show(buttonSOundOffInGame, !on);
  if (SoundManager* sound = SoundManager::Instance()) sound->RefreshSound();
  if (MusicManager* music = MusicManager::Instance()) music->RefreshSound();
}

void BP_SceneController::ChangeLight() {
  DataManager::SetIsLightOn(!DataManager::IsLightOn());
  RefreshLight();
}

// The camera takes its colour before the callback runs, so a repaint that reads the background
// sees the new theme.
void BP_SceneController::RefreshLight() {
  const bool on = DataManager::IsLightOn();
  Show(buttonLightOn, on);
  Show(buttonLightOnIngame, on);
  Show(buttonLightOff, !on);
  Show(buttonLightOffIngame, !on);
  if (engine::Camera* camera = engine::Camera::main()) {
    camera->backgroundColor = on ? colorLightOn : colorLightOff;
  }
  if (onRefreshLight) onRefreshLight();
}

engine::Routine BP_SceneController::IEShowBanner() {
  co_await engine::WaitForSecondsRealtime(3.0f);
  AdsManager::Instance()->ShowBanner();
}

/*
 * Opens the game scene on top of the base fixture, with scripted ad networks in place of live
 * ones. The helpers look up the scene controller, board and network afresh on each call instead of
 * keeping pointers, so they still work after a reopening has replaced the objects. Those that act
 * on the scene also step frames, so that the effects have run when they return.
 */
#include "support/ShellScene.h"

#include "common/Context.h"
#include "common/ads/AdPlatform.h"
#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/HitArea.h"
#include "engine/Preferences.h"
#include "engine/Scene.h"
#include "scenes/Scenes.h"

namespace {
void Open() {
  AdPlatform::Install(StandInAdNetworks(AdsMode::Scripted));
  RegisterScenes();
  engine::SceneManager::LoadScene(GAME_SCENE);
  Context::Init();  // as the loading scene's start-up does
}
}  // namespace

void ShellScene::SetUp() {
  EngineFixture::SetUp();
  Open();
  Step();
}

void ShellScene::ReopenOnTheSameData() {
  // The old objects and session go before their backend is replaced. Unlike SetUp, this leaves the
  // data folder's contents alone, so stored values survive.
  FreshSession();
  backend.reset();
  backend = std::make_unique<engine::HeadlessBackend>(1080, 1920);
  engine::Files::SetPersistentDataPath(dataDir);
  engine::Preferences::Reset();
  Open();
  Step();
}

BP_SceneController* ShellScene::Scene() { return engine::FindObjectOfType<BP_SceneController>(); }

BP_GameController* ShellScene::Board() { return BP_GameController::Instance(); }

BP_PanelItem* ShellScene::Item(int id) {
  // The items live in the in-game bar, which may be hidden: reached through its children.
  BP_SceneController* scene = Scene();
  if (scene == nullptr || !scene->panelIngame) return nullptr;
  engine::GameObject* ingame = scene->panelIngame.Get();
  engine::GameObject* bar = ingame->FindChild("ItemBar");
  if (bar == nullptr) return nullptr;
  // An id other than 1 means the second button.
  engine::GameObject* button = bar->FindChild(id == 1 ? "ButtonItem1" : "ButtonItem2");
  return button != nullptr ? button->GetComponent<BP_PanelItem>() : nullptr;
}

StandInAdNetworkA* ShellScene::NetworkA() { return AdPlatform::StandInA(); }

void ShellScene::Press(const std::string& name) {
  for (engine::HitArea* area : engine::FindObjectsOfType<engine::HitArea>()) {
    engine::GameObject* o = area->gameObject();
    // Other objects may share the name, so one without a Button is passed over; only the first
    // match is pressed.
    if (o->name() != name || o->GetComponent<engine::Button>() == nullptr) continue;
    PointerDown(o->position());
    PointerUp();
    return;
  }
  ADD_FAILURE() << "no live button " << name;
}

std::vector<std::string> ShellScene::ShownPanels() {
  std::vector<std::string> shown;
  BP_SceneController* s = Scene();
  if (s == nullptr) return shown;
  // The order of this list is the order of the names returned.
  for (const auto* panel : {&s->panelMainMenu, &s->panelBoard, &s->panelIngame, &s->panelPause,
                            &s->panelContinue, &s->panelEndGame, &s->panelPromotion}) {
    if (const engine::GameObject* o = panel->Get(); s->IsShown(o)) shown.push_back(o->name());
  }
  return shown;
}

std::string ShellScene::CurrentPanel() {
  BP_SceneController* s = Scene();
  const engine::GameObject* current = s != nullptr ? s->currentPanel.Get() : nullptr;
  return current != nullptr ? current->name() : "";
}

void ShellScene::MakeRewardedReady() {
  StandInAdNetworkA* a = NetworkA();
  // Start-up is completed only while it is pending, so a network that has already started goes
  // straight to the load.
  if (a->InitPending()) {
    ASSERT_TRUE(a->CompleteInit());
    Step(2);  // the completion, then the deferred requests
  }
  ASSERT_TRUE(a->CompleteLoad(AdNetworkA::Format::Rewarded, true));
  Step();
}

void ShellScene::FillBoardAndCheck() {
  BP_GameController* board = Board();
  ASSERT_NE(board, nullptr) << "the board is not shown";
  for (int r = 0; r < 9; ++r) {
    // Colours stay within 1 to 7, never the 0 of an empty cell: row 4, column 5 gives 1 + 9 % 7 =
    // 3. Writing straight to the model places no piece, so the full rows are not cleared.
    for (int c = 0; c < 9; ++c) board->_boardCells(r, c) = 1 + (r + c) % 7;
  }
  board->CheckGameOver();
}

void ShellScene::EndTheGame() {
  FillBoardAndCheck();
  // Slightly longer than the 1.5 s delay before the game over.
  RunSeconds(1.6f);
}

void ShellScene::Fire(AdNetworkA::Format format, StandInAdNetworkA::Event event) {
  ASSERT_TRUE(NetworkA()->Fire(format, event));
  Step();
}

#include "app/GameState.h"

#include <nlohmann/json.hpp>

#include "app/AdCommands.h"
#include "brixa/BP_SceneController.h"
#include "brixa/board/BP_GameController.h"
#include "brixa/daily/DailyClock.h"
#include "brixa/daily/DailyStore.h"
#include "brixa/pieces/BP_BlockController.h"
#include "common/BasePopup.h"
#include "common/ConfirmPopup.h"
#include "common/Context.h"
#include "common/DataManager.h"
#include "common/LoadingSceneManager.h"
#include "common/promotion/GetAppPromotion.h"
#include "common/promotion/PromotionView.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/HitArea.h"
#include "engine/Input.h"
#include "engine/OpenAddress.h"
#include "engine/Preferences.h"
#include "engine/Scene.h"

namespace {
bool Shown(const engine::Ref<engine::TextLabel>& label) {
  return label && label->gameObject()->activeInHierarchy();
}

nlohmann::ordered_json PopupJson() {
  BasePopup* top = BasePopup::CurrentPopup();
  auto* confirm = dynamic_cast<ConfirmPopup*>(top);
  if (confirm == nullptr) return nullptr;
  nlohmann::ordered_json popup;
  popup["title"] = confirm->textTitle ? confirm->textTitle->text() : "";
  popup["message"] = confirm->textMessage ? confirm->textMessage->text() : "";
  return popup;
}
// Where things are on the screen, in pixels, for a driver that moves a real pointer: the
// centre of every button that can be pressed now, and with a board on the screen the centre
// of every board cell, each hand piece's centre, the pointer position that lays the piece's
// top-left cell on a board cell (as `drag` does), and the palette.
nlohmann::ordered_json LayoutJson(const BP_GameController* shown) {
  const engine::Camera* camera = engine::Camera::main();
  if (camera == nullptr) return nullptr;
  auto px = [camera](engine::Vector3 world) {
    const engine::Vector2 p = camera->WorldToScreenPoint(world);
    return nlohmann::ordered_json::array({p.x, p.y});
  };
  nlohmann::ordered_json layout;
  layout["screen"] = {engine::Screen::width(), engine::Screen::height()};
  nlohmann::ordered_json buttons = nlohmann::ordered_json::object();
  for (const engine::Button* button : engine::FindObjectsOfType<engine::Button>()) {
    const engine::GameObject* o = button->gameObject();
    const auto* area = o->GetComponent<engine::HitArea>();
    if (area == nullptr || !area->isActiveAndEnabled() || !button->interactable) continue;
    buttons[o->name()] = px(o->position());
  }
  layout["buttons"] = buttons;
  if (shown == nullptr) return layout;
  const BP_GameController& board = *shown;
  layout["cellSize"] = board._cellSize;
  layout["cellPixels"] = camera->WorldToScreenPoint({board._cellSize, 0.0f, 0.0f}).x -
                         camera->WorldToScreenPoint({0.0f, 0.0f, 0.0f}).x;
  const engine::Vector3 first{board.paddingLeft, board.paddingTop, 0.0f};
  layout["cell00"] = px(first);
  auto pieces = nlohmann::ordered_json::array();
  for (const auto& ref : board.spawnedBlocks) {
    const BP_BlockController* piece = ref.Get();
    if (piece == nullptr) {
      pieces.push_back(nullptr);
      continue;
    }
    nlohmann::ordered_json p;
    p["at"] = px(piece->_originPos);
    // The pointer that puts the top-left grid cell over cell (0, 0); other cells are whole
    // cell steps from it.
    p["dragTo00"] = px(piece->PointerForTopLeftCell(first, board._cellSize));
    pieces.push_back(p);
  }
  layout["pieces"] = pieces;
  auto palette = nlohmann::ordered_json::array();
  for (const engine::Color& c : board.cellColors) palette.push_back({c.r, c.g, c.b});
  layout["palette"] = palette;
  return layout;
}
// The scene controller's panels: the overlay panel shown now (null when none) and every panel
// that shows; the loading bar's fill in the loading scene; the stored switches; the addresses
// opened so far.
void PanelsJson(nlohmann::ordered_json& state) {
  const BP_SceneController* scene = engine::FindObjectOfType<BP_SceneController>();
  const engine::GameObject* current = scene != nullptr ? scene->currentPanel.Get() : nullptr;
  state["panel"] = current != nullptr && current->activeInHierarchy()
                       ? nlohmann::ordered_json(current->name())
                       : nlohmann::ordered_json(nullptr);
  auto panels = nlohmann::ordered_json::array();
  if (scene != nullptr) {
    for (const engine::Ref<engine::GameObject>* panel :
         {&scene->panelMainMenu, &scene->panelBoard, &scene->panelIngame, &scene->panelPause,
          &scene->panelContinue, &scene->panelEndGame, &scene->panelDaily,
          &scene->panelPromotion}) {
      if (const engine::GameObject* o = panel->Get(); scene->IsShown(o))
        panels.push_back(o->name());
    }
  }
  state["panels"] = panels;
  const LoadingSceneManager* loading = engine::FindObjectOfType<LoadingSceneManager>();
  state["loading"] = loading != nullptr ? nlohmann::ordered_json(loading->Fill())
                                        : nlohmann::ordered_json(nullptr);
  state["sound"] = DataManager::IsSoundOn();
  state["light"] = DataManager::IsLightOn();
}

// The cross-promotion: the listed apps' names in list order, and each view that is switched on
// (by its object's name) with the app it shows (null before its first) and whether its button
// is on.
nlohmann::ordered_json PromotionJson() {
  nlohmann::ordered_json promotion;
  auto apps = nlohmann::ordered_json::array();
  if (const GetAppPromotion* data = GetAppPromotion::Existing()) {
    for (const AppPromotionData& app : data->listAppData) apps.push_back(app.name);
  }
  promotion["apps"] = apps;
  auto views = nlohmann::ordered_json::array();
  for (const PromotionView* view : engine::FindObjectsOfType<PromotionView>()) {
    nlohmann::ordered_json v;
    v["view"] = view->gameObject()->name();
    const AppPromotionData& shown = view->appData;
    if (shown.name.empty() && shown.id.empty() && shown.link.empty()) {
      v["shown"] = nullptr;
    } else {
      v["shown"] = {{"name", shown.name}, {"id", shown.id}, {"link", shown.link}};
    }
    const engine::GameObject* button = view->button.Get();
    v["button"] = button != nullptr && button->activeInHierarchy();
    views.push_back(v);
  }
  promotion["views"] = views;
  return promotion;
}
// The daily challenge: the mode the board plays, today's date and seed, today's best (null
// before the day is played), the streak, the days played, and the last 30 days' bests from the
// oldest to today (null for a day not played).
nlohmann::ordered_json DailyJson(BP_GameController* board) {
  DailyRecord stored;
  const DailyRecord& record =
      board != nullptr ? board->session.Record() : (stored = DailyStore::ReadRecord(), stored);
  const DailyDate today = DailyClock::Today();
  auto orNull = [](int best) {
    return best < 0 ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(best);
  };
  nlohmann::ordered_json daily;
  daily["date"] = today.Text();
  daily["seed"] = DailySeed(today.Number());
  daily["best"] = orNull(record.Best(today));
  daily["streak"] = record.Streak(today);
  daily["daysPlayed"] = record.DaysPlayed();
  std::vector<int> days;
  record.Calendar(today, days);
  auto calendar = nlohmann::ordered_json::array();
  for (const int best : days) calendar.push_back(orNull(best));
  daily["calendar"] = calendar;
  const GameSession* session = board != nullptr ? &board->session : nullptr;
  daily["playing"] = session != nullptr && session->IsDaily()
                         ? nlohmann::ordered_json(session->dailyDate.Text())
                         : nlohmann::ordered_json(nullptr);
  return daily;
}

const char* ModeName(const BP_GameController* board) {
  if (board == nullptr) return "classic";
  switch (board->session.mode()) {
    case GameMode::Classic:
      return "classic";
    case GameMode::Daily:
      return "daily";
    case GameMode::Replay:
      return "replay";
  }
  return "classic";
}
}  // namespace

std::string GameStateJson(bool withLayout) {
  nlohmann::ordered_json state;
  state["scene"] = engine::SceneManager::ActiveSceneName();
  BP_GameController* board = engine::FindObjectOfType<BP_GameController>();
  // The scene's board even while it is hidden (the menu, the daily panel).
  BP_GameController* sceneBoard = BP_GameController::Instance();
  state["mode"] = ModeName(sceneBoard);
  state["score"] = board != nullptr ? board->_score : DataManager::Score();
  state["highScore"] = board != nullptr ? board->_hScore : DataManager::HScore();
  state["board"] = board != nullptr ? board->BoardText() : DataManager::BoardData();
  auto hand = nlohmann::ordered_json::array();
  auto enabled = nlohmann::ordered_json::array();
  for (int slot = 0; slot < 3; ++slot) {
    const auto index = static_cast<std::size_t>(slot);
    const std::string text =
        board != nullptr && index < board->patterns.size() ? board->patterns[index] : "";
    hand.push_back(text);
    BP_BlockController* piece = board != nullptr ? board->spawnedBlocks[index].Get() : nullptr;
    const bool canPick = piece != nullptr && !text.empty() &&
                         piece->gameObject()->activeInHierarchy() && piece->hitArea != nullptr &&
                         piece->hitArea->enabled();
    enabled.push_back(canPick);
  }
  state["hand"] = hand;
  state["enabled"] = enabled;
  state["numberBlockDrop"] = board != nullptr ? board->numberBlockDrop : 0;
  state["canContinue"] = Context::canContinue.get();
  state["gameOver"] = board != nullptr && Shown(board->textGameOver);
  PanelsJson(state);
  state["popup"] = PopupJson();
  state["items"] = {DataManager::ItemCount(1), DataManager::ItemCount(2)};
  state["ads"] = AdsStateJson();
  state["promotion"] = PromotionJson();
  state["opened"] = engine::OpenAddress::Opened();
  state["daily"] = DailyJson(sceneBoard);
  if (withLayout) state["layout"] = LayoutJson(board);
  return state.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string PreferencesJson() {
  nlohmann::ordered_json prefs = nlohmann::ordered_json::object();
  for (const engine::Preferences::Entry& e : engine::Preferences::Entries()) {
    switch (e.type) {
      case engine::Preferences::Type::Int:
        prefs[e.key] = e.intValue;
        break;
      case engine::Preferences::Type::Float:
        prefs[e.key] = e.floatValue;
        break;
      case engine::Preferences::Type::String:
        prefs[e.key] = e.stringValue;
        break;
    }
  }
  // Texts from elsewhere may hold bytes that are not UTF-8: replace them rather than fail.
  return prefs.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

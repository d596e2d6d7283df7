#include "brixa/BP_PanelItem.h"

#include <string>

#include "brixa/board/BP_GameController.h"
#include "common/ConfirmPopup.h"
#include "common/Context.h"
#include "common/DataManager.h"
#include "common/ads/WeakCallback.h"

void BP_PanelItem::Awake() {
  if (engine::Button* button = buttonItem.Get()) {
    // Held weakly: the button may outlive this behaviour only in a broken scene, but a press
    // must never reach a destroyed item.
    button->AddListener(WeakCallback(this, &BP_PanelItem::OnClickItem));
  }
  Reset();
}

namespace {

// The board whose model counts this item's uses; none for an id the board has no item for,
// whose count the button keeps in storage itself.
BP_GameController* CountingBoard(int id) {
  if (id < 1 || id > static_cast<int>(ItemCounts{}.size())) return nullptr;
  return BP_GameController::Instance();
}

}  // namespace

void BP_PanelItem::Reset() {
  const BP_GameController* board = CountingBoard(id);
  numberItem = board != nullptr ? board->ItemCount(id) : DataManager::ItemCount(id);
  if (engine::GameObject* overlay = objectDisable.Get()) overlay->SetActive(numberItem <= 0);
}

void BP_PanelItem::OnClickItem() {
  if (numberItem <= 0) return;
  if (ConfirmPopup* popup = ConfirmPopup::Init()) {
    popup->ShowPopup("USE ITEM", "Watch a small video to use this item?",
                     WeakCallback(this, &BP_PanelItem::OnCallbackYes), {}, "", "", {}, true, true);
  }
}

void BP_PanelItem::OnCallbackYes() { StartRoutine(IEWatchForItem()); }

engine::Routine BP_PanelItem::IEWatchForItem() {
  const VideoResult result = co_await Context::ShowRewarded("use_item_" + std::to_string(id));
  if (result == VideoResult::Finished) CallBackItem();
}

void BP_PanelItem::CallBackItem() {
  // The spent use and what the item did reach storage together, in one write, at once: the
  // player watched a video for it.
  const DataManager::Batch batch;
  if (BP_GameController* counting = CountingBoard(id)) {
    counting->SpendItem(id);
    counting->SaveItems();
    numberItem = counting->ItemCount(id);
  } else {
    numberItem = numberItem - 1;
    DataManager::SetItemCount(id, numberItem);
  }
  if (engine::GameObject* overlay = objectDisable.Get()) overlay->SetActive(numberItem <= 0);
  if (BP_GameController* board = BP_GameController::Instance()) {
    if (id == 1) {
      board->session.recorder.Item(1);
      board->SpawnBlocks(0);
    } else if (id == 2) {
      board->UsingBomb();
    }
  }
  DataManager::Flush();
}

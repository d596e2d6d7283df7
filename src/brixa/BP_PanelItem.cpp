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

void BP_PanelItem::Reset() {
  numberItem = DataManager::ItemCount(id);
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
  numberItem = numberItem - 1;
  DataManager::SetItemCount(id, numberItem);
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

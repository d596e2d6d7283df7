// The rhythm of a game: dealing a hand, the game-over test after every drop and deal, the end
// of a game, the continue bought with a video, the bomb, the restart.

#include <algorithm>
#include <cstddef>
#include <string>

#include "brixa/board/BP_GameController.h"
#include "brixa/daily/DailyStore.h"
#include "brixa/pieces/BP_BlockController.h"
#include "brixa/supply/BP_BlockSpawnController.h"
#include "common/Context.h"
#include "common/DataManager.h"
#include "common/SimplePool.h"
#include "common/SoundManager.h"
#include "engine/Expect.h"
#include "engine/Log.h"
#include "engine/Random.h"

namespace {

void SetLabel(const engine::Ref<engine::TextLabel>& label, int value) {
  if (engine::TextLabel* text = label.Get()) text->SetText(std::to_string(value));
}

}  // namespace

void BP_GameController::SpawnBlocks(int score) {
  WireModel();
  if (session.IsReplay()) {
    // A replay being watched deals nothing: its next hand comes from the replay.
    ShowReplayHand({});
    patterns.clear();
    return;
  }
  Deal(score == -1 ? _score : score);
  ShowDealtHand();
  SaveSpawnBlock();
}

void BP_GameController::ShowReplayHand(const ReplayText::Hand& hand) {
  std::array<std::string, kHandSize> shapes;
  for (std::size_t i = 0; i < shapes.size(); ++i) shapes[i] = hand[i].shape;
  BoardGame::TakeHand(shapes);
  for (std::size_t i = 0; i < shapes.size(); ++i) _handColors[i] = hand[i].colour;
  ShowHand();
  lastBlock = nullptr;
  // An empty hand is no game to test (a replay clears the slots before its first hand).
  if (numberBlockDrop < kHandSize) {
    PlaySoundSpawn();
    ScheduleGameOverCheck();
  }
}

void BP_GameController::RecordHand() {
  std::array<int, kHandSize> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = _handColors[i];
  session.recorder.Hand(patterns, colours);
}

void BP_GameController::ResetForNewGame() {
  WireModel();
  _score = 0;
  numberTurn = 0;
  combo = 0;
  _isGameOver = false;
  canContinue = session.mode() == GameMode::Classic;
  ClearBoard();
  SetLabel(textScore, _score);
  SetLabel(textScoreGameOver, _score);
  if (engine::TextLabel* label = textGameOver.Get()) label->gameObject()->SetActive(false);
  // A daily never shows the classic high-score panel.
  isShowHighScore = session.mode() != GameMode::Classic;
  session.dailyHands = 0;
  session.librarySlot = -1;
  if (session.IsReplay()) {
    session.recorder.Clear();
  } else {
    session.recorder.Begin(session.Header());
  }
}

void BP_GameController::BeginReplay(const BoardRules& board, int score) {
  StopGameOverRoutines();
  ResetForNewGame();
  ShowReplayHand({});
  patterns.clear();
  _boardCells = board;
  PaintBoard();
  _score = score;
  SetLabel(textScore, _score);
  SetLabel(textScoreGameOver, _score);
}

void BP_GameController::ShowHand() {
  // Every slot's piece goes back to the pool, placed ones too: a placed piece is hidden, and
  // the pool only queues an object that is active when it is given back.
  for (auto& slot : spawnedBlocks) {
    if (BP_BlockController* piece = slot.Get()) {
      piece->gameObject()->SetActive(true);
      SimplePool::Despawn(piece->gameObject());
    }
    slot = nullptr;
  }
  for (std::size_t index = 0; index < spawnedBlocks.size() && index < patterns.size(); ++index) {
    if (patterns[index].empty()) continue;
    BP_BlockController* piece = SpawnPiece();
    if (piece == nullptr) continue;
    piece->gameObject()->SetParent(gameObject()->parent(), true);
    piece->SetData(static_cast<int>(index), patterns[index], blockPos[index], _handColors[index]);
    spawnedBlocks[index] = piece;
  }
}

void BP_GameController::ShowDealtHand() {
  ShowHand();
  RecordHand();
  lastBlock = nullptr;
  PlaySoundSpawn();
  ScheduleGameOverCheck();
}

void BP_GameController::WireModel() {
  // A daily deals from its own source and the built-in table; a replay deals nothing.
  if (session.IsDaily()) {
    dealer = &session.dailyDealer;
    random = &session.dailySource;
  } else {
    dealer = session.IsReplay() ? nullptr : BP_BlockSpawnController::Instance();
    random = &engine::Random::Source();
  }
  keepsHighScore = session.mode() == GameMode::Classic;
  colorCount = static_cast<int>(cellColors.size());
}

BP_BlockController* BP_GameController::SpawnPiece() {
  BP_BlockController* pieceTemplate = blockController.Get();
  if (!ENGINE_EXPECT(pieceTemplate != nullptr,
                     "BP_GameController: no piece template; the hand is not shown")) {
    return nullptr;
  }
  BP_BlockController* piece = SimplePool::Spawn(pieceTemplate);
  piece->gameObject()->SetActive(true);
  return piece;
}

void BP_GameController::ScheduleGameOverCheck() {
  // One test at a time, 0.2 seconds after the latest request (a start deals and asks too).
  StopRoutine(_checkRoutine);
  _checkRoutine = 0;
  if (gameObject()->activeInHierarchy()) _checkRoutine = StartRoutine(IECheckGameOver());
}

void BP_GameController::StopGameOverRoutines() {
  StopRoutine(_checkRoutine);
  StopRoutine(_gameOverRoutine);
  _checkRoutine = 0;
  _gameOverRoutine = 0;
}

engine::Routine BP_GameController::IECheckGameOver() {
  co_await engine::WaitForSeconds(0.2f);
  _checkRoutine = 0;
  CheckGameOver();
}

void BP_GameController::CheckGameOver() {
  bool anyFits = false;
  for (const auto& slot : spawnedBlocks) {
    BP_BlockController* piece = slot.Get();
    // A remaining piece: dealt in this hand, not the one just placed, not yet placed (a placed
    // piece's object is hidden before its drop reaches the board).
    if (piece == nullptr || slot == lastBlock || !piece->gameObject()->activeInHierarchy()) {
      continue;
    }
    if (isBlockAvailable(piece)) {
      piece->SetCanSelected(true);
      anyFits = true;
    } else {
      piece->SetCanSelected(false);
    }
  }

  _isGameOver = !anyFits;
  // A game ends once: while its end is pending, a further test (an item, a continue that
  // still leaves no place) does not start another.
  if (!anyFits && _gameOverRoutine == 0) {
    if (engine::TextLabel* label = textGameOver.Get()) label->gameObject()->SetActive(true);
    _gameOverRoutine = StartRoutine(IEGameOver());
  }
}

bool BP_GameController::isBlockAvailable(BP_BlockController* block) const {
  return _boardCells.FitsAnywhere(block->GetValue());
}

engine::Routine BP_GameController::IEGameOver() {
  // The ended game is no longer restorable: the next start of the app begins a new one. The
  // stored score stays until the next save.
  Store().Drop();
  // The game is a replay from here on (kept again should a continue go on with it); a daily's
  // day counts as played.
  session.FinishGame(_score);
  DataManager::Flush();
  co_await engine::WaitForSeconds(1.5f);
  // Over from here: what the event starts (a continue, a new game) may end another game.
  _gameOverRoutine = 0;
  engine::Log::Info("Game Over");
  BoardEvents::Fire(events.onGameOver);
  SoundManager::Instance()->PlaySound(soundGameOver);
}

void BP_GameController::ContinueWithAds() {
  // One continue video at a time: a new request takes the place of one still waiting.
  StopRoutine(_continueRoutine);
  _continueRoutine = StartRoutine(IEContinueWithAds());
}

engine::Routine BP_GameController::IEContinueWithAds() {
  RewardedVideo video = Context::ShowRewarded("continue");
  // No video ready: only the notice; the offer stays up and the player may try again.
  if (!video.Started()) co_return;
  const VideoResult result = co_await video;
  if (result == VideoResult::Finished) {
    OnVideoCompleted();
  } else {
    OnVideoFailed();
  }
}

void BP_GameController::OnVideoCompleted() {
  Context::canContinue = false;
  const DataManager::Batch batch;
  session.recorder.Continue();
  Continue();
  // The spent continue right is stored with the game, unless the emptied rows still leave
  // no piece a place: that game is over again and its saved game already dropped.
  SaveUnlessGameOver();
  BoardEvents::Fire(events.onContinueGranted);
}

void BP_GameController::OnVideoFailed() { BoardEvents::Fire(events.onEndGame); }

void BP_GameController::Continue() {
  StopGameOverRoutines();
  BoardGame::Continue();
  for (int r = 0; r < kContinueRows; ++r) StartRoutine(IEScoreRow(r));
  CheckGameOver();
}

void BP_GameController::UsingBomb() {
  session.recorder.Item(2);
  UseBomb();
  for (int r = kBombFirst; r <= kBombLast; ++r) StartRoutine(IEScoreRow(r));
  for (int c = kBombFirst; c <= kBombLast; ++c) StartRoutine(IEScoreColumn(c));
  CheckGameOver();
  // The emptied cross reaches storage at once, with the spent bomb the caller has just
  // counted, in one write: a kill can never keep the spent bomb without its effect.
  SaveUnlessGameOver();
}

void BP_GameController::Restart() {
  // The ended game's last steps (its pending test, its end) must not reach the new one.
  StopGameOverRoutines();
  const bool classic = session.mode() == GameMode::Classic;
  if (classic) Context::canContinue = true;
  _isGameOver = false;
  ClearBoard();
  WireModel();
  ResetForNewGame();
  NewGame();
  canContinue = classic;
  isShowHighScore = !classic;
  ShowDealtHand();
  SaveSpawnBlock();
  SetLabel(textScore, _score);
  SetLabel(textScoreGameOver, _score);
  if (classic) {
    // The new game's items (refilled by the model) reach storage with the new hand.
    SaveItems();
    // The game before is no longer restorable, whether it ended or not: a kill before the
    // first drop starts a new game, never the old board with the new hand. The new hand and
    // the dropped board reach storage at once; the board and score are saved by the first
    // drop.
    DataManager::SetBoardData("");
  } else if (session.IsDaily()) {
    DailyStore::DropGame();
  }
  DataManager::Flush();
  BoardEvents::Fire(events.onItemsReset);
}

void BP_GameController::ClearBoard() {
  listCellCheck.clear();
  listCellScore.clear();
  listCol.clear();
  listRow.clear();
  for (int r = 0; r < _boardCells.rows(); ++r) {
    for (int c = 0; c < _boardCells.cols(); ++c) {
      _boardCells(r, c) = 0;
      if (_cellObjs.Contains(r, c)) {
        if (BP_BoardCellController* view = _cellObjs(r, c).Get()) view->Reset();
      }
    }
  }
}

void BP_GameController::PlaySoundSpawn() { SoundManager::Instance()->PlaySound(soundSpawn); }

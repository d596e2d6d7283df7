#pragma once

#include <array>
#include <string>
#include <vector>

#include "brixa/board/BP_BoardCellController.h"
#include "brixa/board/BP_GameController.h"
#include "brixa/pieces/BP_BlockController.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/ParticleBurst.h"
#include "engine/Preferences.h"
#include "engine/Scene.h"
#include "engine/SpriteDisplay.h"
#include "support/BoardScene.h"
#include "support/EngineFixture.h"

// The board scene with its first deal's game-over check already run, and drops made with the
// real pointer path.
class BoardDropFixture : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Build();
  }

  void Build(const BoardSceneOptions& options = {}) {
    s = BoardScene::Build(options);
    RunSeconds(0.3f);
  }

  // Forgets the scene and every stored value (a saved game included), for the next case of
  // a table; Build then makes the scene again.
  void FreshStart() {
    FreshSession();
    engine::Preferences::DeleteAll();
  }

  // A known hand, slid in and ready to be picked up.
  void Hand(const std::array<std::string, 3>& shapes) {
    s.SetHand(shapes);
    RunSeconds(0.45f);
  }

  // Presses the piece of a slot and drags it until its top-left cell lies on board cell
  // (r, c), then releases it there.
  void DropAt(int slot, int r, int c) {
    BP_BlockController* piece = s.Piece(slot);
    ASSERT_NE(piece, nullptr) << "slot " << slot;
    Drag(piece->gameObject()->position(), s.DragTarget(*piece, r, c));
  }
  // The same without the release.
  void HoldAt(int slot, int r, int c) {
    BP_BlockController* piece = s.Piece(slot);
    ASSERT_NE(piece, nullptr) << "slot " << slot;
    PointerDown(piece->gameObject()->position());
    PointerMove(s.DragTarget(*piece, r, c));
  }

  BP_BoardCellController* View(int r, int c) const { return s.board->_cellObjs(r, c).Get(); }
  engine::Color Tint(int r, int c) const { return View(r, c)->spriteRender->color; }
  const engine::Sprite* Shown(int r, int c) const { return View(r, c)->spriteRender->sprite; }
  bool LooksEmpty(int r, int c) const {
    return Tint(r, c) == engine::Color::White() && Shown(r, c) == View(r, c)->spriteOrigin;
  }

  // Board cells whose view shows this tint.
  int CountTint(engine::Color tint) const {
    int n = 0;
    for (int r = 0; r < 9; ++r) {
      for (int c = 0; c < 9; ++c) n += Tint(r, c) == tint ? 1 : 0;
    }
    return n;
  }
  int EmptyCells() const {
    int n = 0;
    for (int r = 0; r < 9; ++r) {
      for (int c = 0; c < 9; ++c) n += s.board->_boardCells(r, c) == 0 ? 1 : 0;
    }
    return n;
  }

  // The live effects of the scene, by template.
  static std::vector<engine::ParticleBurst*> Bursts() {
    return engine::FindObjectsOfType<engine::ParticleBurst>();
  }
  int Streaks() const {
    int n = 0;
    for (engine::SpriteDisplay* d : engine::FindObjectsOfType<engine::SpriteDisplay>()) {
      n += d->gameObject()->name().rfind("EffectLine", 0) == 0 ? 1 : 0;
    }
    return n;
  }
  static engine::GameObject* FirstStreak() {
    for (engine::SpriteDisplay* d : engine::FindObjectsOfType<engine::SpriteDisplay>()) {
      if (d->gameObject()->name().rfind("EffectLine", 0) == 0) return d->gameObject();
    }
    return nullptr;
  }

  engine::Log::Capture log;
  BoardScene s;
};

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "brixa/board/BP_GameController.h"
#include "brixa/pieces/BP_BlockController.h"
#include "brixa/pieces/BP_KeyboardController.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/SpriteDisplay.h"
#include "support/BoardScene.h"
#include "support/EngineFixture.h"

namespace {

using engine::Key;

// What every board cell shows: sprite and tint, row by row.
struct CellLook {
  const engine::Sprite* sprite;
  engine::Color color;
  friend bool operator==(const CellLook&, const CellLook&) = default;
};
using BoardLook = std::array<CellLook, 81>;

// The cells that look different, as "r,c" words.
std::string Differences(const BoardLook& a, const BoardLook& b) {
  std::string out;
  for (int i = 0; i < 81; ++i) {
    if (!(a[std::size_t(i)] == b[std::size_t(i)])) {
      out += std::to_string(i / 9) + "," + std::to_string(i % 9) + " ";
    }
  }
  return out;
}

// The small board scene with keyboard play on it and a known hand that has slid in.
class BP_KeyboardControllerTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Build();
  }

  void Build() {
    s = BoardScene::Build();
    RunSeconds(0.3f);  // the deal's delayed game-over check has run
    engine::GameObject* object = engine::GameObject::Create("Keyboard");
    keys = object->AddComponent<BP_KeyboardController>();
    keys->hooks.onPause = [this] { ++pauses; };
  }

  // A fresh process with the same scene.
  void Rebuild() {
    FreshSession();
    pauses = 0;
    Build();
  }

  // Cells that show the drop sprite although they are empty: a preview left behind.
  int PreviewedEmptyCells() const {
    int n = 0;
    for (int r = 0; r < 9; ++r) {
      for (int c = 0; c < 9; ++c) {
        const bool drop = s.board->_cellObjs(r, c)->spriteRender->sprite == s.spriteDrop;
        n += drop && s.board->_boardCells(r, c) == 0 ? 1 : 0;
      }
    }
    return n;
  }

  void Hand(const std::array<std::string, 3>& shapes) {
    s.SetHand(shapes);
    RunSeconds(0.5f);
  }

  void Press(Key key, int times = 1) {
    for (int i = 0; i < times; ++i) {
      engine::Input::PushKeyDown(key);
      Step();
    }
  }

  // Moves the held piece until its top-left cell is on (r, c): to the top-left corner first.
  void Aim(int r, int c) {
    Press(Key::Up, 9);
    Press(Key::Left, 9);
    Press(Key::Down, r);
    Press(Key::Right, c);
  }

  BoardLook Look() const {
    BoardLook look{};
    for (int r = 0; r < 9; ++r) {
      for (int c = 0; c < 9; ++c) {
        const engine::SpriteDisplay* d = s.board->_cellObjs(r, c)->spriteRender;
        look[std::size_t(r * 9 + c)] = {d->sprite, d->color};
      }
    }
    return look;
  }

  std::string BoardText() const {
    std::string text;
    s.board->_boardCells.WriteText(text);
    return text;
  }

  BoardScene s;
  BP_KeyboardController* keys = nullptr;
  int pauses = 0;
};

}  // namespace

// Which key does what while playing: the digits pick up their slot, Tab the next pickable
// piece after the held one (skipping a placed slot), the arrows and WASD move by one cell.
TEST_F(BP_KeyboardControllerTest, KeysPickUpAndMoveAsMapped) {
  struct Case {
    std::vector<Key> keys;
    int slot;        // held afterwards
    BoardCell cell;  // its top-left cell; pieces start centred
  };
  // Slot 0 a single cell (starts at 4, 4), slot 1 placed, slot 2 a bar of three (4, 3).
  const Case cases[] = {
      {{Key::Digit1}, 0, {4, 4}},
      {{Key::Digit3}, 2, {4, 3}},
      {{Key::Digit2}, -1, {0, 0}},
      {{Key::Tab}, 0, {4, 4}},
      {{Key::Tab, Key::Tab}, 2, {4, 4}},
      {{Key::Tab, Key::Tab, Key::Tab}, 0, {4, 4}},
      {{Key::Digit1, Key::Up}, 0, {3, 4}},
      {{Key::Digit1, Key::W}, 0, {3, 4}},
      {{Key::Digit1, Key::Down}, 0, {5, 4}},
      {{Key::Digit1, Key::S}, 0, {5, 4}},
      {{Key::Digit1, Key::Left}, 0, {4, 3}},
      {{Key::Digit1, Key::A}, 0, {4, 3}},
      {{Key::Digit1, Key::Right}, 0, {4, 5}},
      {{Key::Digit1, Key::D}, 0, {4, 5}},
      {{Key::Up, Key::Digit1}, 0, {4, 4}},  // nothing held: a move does nothing
      // Switching keeps the aim as far as the new piece allows.
      {{Key::Digit1, Key::Right, Key::Right, Key::Right, Key::Right, Key::Digit3}, 2, {4, 6}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::PrintToString(static_cast<int>(k.keys.size())) + " keys, ends on slot " +
                 std::to_string(k.slot));
    Hand({"1", "", "1:1:1"});
    for (const Key key : k.keys) Press(key);
    ASSERT_EQ(keys->heldSlot(), k.slot);
    if (k.slot >= 0) {
      EXPECT_EQ(keys->heldCell(), k.cell);
      EXPECT_EQ(s.board->currentBlock.Get(), s.Piece(k.slot));
      for (int other = 0; other < 3; ++other) {
        if (other != k.slot && s.Piece(other) != nullptr) {
          EXPECT_FALSE(s.Piece(other)->_isSelected) << "slot " << other << " went back";
        }
      }
    }
    Press(Key::Escape);
    EXPECT_EQ(keys->heldSlot(), -1);
  }
}

// The held piece moves cell by cell and stops where its far side meets the board's edge.
TEST_F(BP_KeyboardControllerTest, MovesStopAtTheBoardsEdges) {
  struct Case {
    const char* shape;
    Key key;
    int presses;
    BoardCell cell;
  };
  const Case cases[] = {
      {"1", Key::Up, 20, {0, 4}},
      {"1", Key::Down, 20, {8, 4}},
      {"1", Key::Left, 20, {4, 0}},
      {"1", Key::Right, 20, {4, 8}},
      {"1:1:1", Key::Right, 20, {4, 6}},
      {"1:1:1", Key::Left, 20, {4, 0}},
      {"1\n1\n1\n1\n1", Key::Down, 20, {4, 4}},
      {"1\n1\n1\n1\n1", Key::Up, 20, {0, 4}},
      {"1:1:1\n1:1:1\n1:1:1", Key::Down, 20, {6, 3}},
      {"1:1:1\n1:1:1\n1:1:1", Key::Right, 2, {3, 5}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.shape) + " key " + std::string(engine::Input::KeyName(k.key)));
    Hand({k.shape, "", ""});
    Press(Key::Digit1);
    Press(k.key, k.presses);
    EXPECT_EQ(keys->heldCell(), k.cell);
    // The piece is drawn over the cells it would fill.
    BP_BlockController* piece = s.Piece(0);
    const engine::Vector3 topLeft = s.CellCenter(k.cell.r, k.cell.c);
    EXPECT_NEAR(piece->_posToSend.x, topLeft.x, 1e-4f);
    EXPECT_NEAR(piece->_posToSend.y, topLeft.y, 1e-4f);
    EXPECT_TRUE(piece->_canDrop);
    Press(Key::Escape);
  }
}

// The preview while moving by keys is the preview of a drag to the same anchor: the same
// cells with the same sprites and tints, the same lists and the same answer, over a board
// where some places complete a row and a box, and some do not fit.
TEST_F(BP_KeyboardControllerTest, PreviewIsTheDragsAtTheSameAnchor) {
  s.FillRow(2, 3, 4);  // row 2 full but for column 4
  s.FillCol(0, 5, 8);  // column 0 full but for row 8
  s.Fill(0, 1, 4);     // box 0 then lacks (0, 2) and (1, 2)
  s.Fill(1, 1, 4);
  s.Fill(6, 6, 2);
  // Completes row 2 (twice over), completes box 0, fits plainly, does not fit.
  const BoardCell anchors[] = {{1, 4}, {2, 4}, {0, 2}, {5, 5}, {7, 0}, {6, 6}, {0, 8}, {7, 8}};
  int highlighted = 0;
  for (const BoardCell a : anchors) {
    SCOPED_TRACE(std::to_string(a.r) + "," + std::to_string(a.c));
    Hand({"1\n1", "", ""});
    Press(Key::Digit1);
    Aim(a.r, a.c);
    ASSERT_EQ(keys->heldCell(), a);
    const BoardLook byKeys = Look();
    const bool fitsByKeys = s.Piece(0)->_canDrop;
    const auto spriteByKeys = s.board->listCellSprite;
    const auto eatByKeys = s.board->listCellEat;
    highlighted += eatByKeys.empty() ? 0 : 1;
    Press(Key::Escape);

    BP_BlockController* piece = s.Piece(0);
    PointerDown(piece->gameObject()->position());
    PointerMove(s.DragTarget(*piece, a.r, a.c));
    Step();
    EXPECT_EQ(Differences(Look(), byKeys), "");
    EXPECT_EQ(piece->_canDrop, fitsByKeys);
    EXPECT_EQ(s.board->listCellSprite, spriteByKeys);
    EXPECT_EQ(s.board->listCellEat, eatByKeys);
    PointerMove({0.0f, -20.0f, 0.0f});  // off the board, so that nothing drops
    PointerUp();
    ASSERT_EQ(s.board->numberBlockDrop, 2);
  }
  EXPECT_EQ(highlighted, 3) << "three places preview a clearing";
}

// Enter or Space drops where the piece fits, exactly as a release there.
TEST_F(BP_KeyboardControllerTest, EnterDropsWhereItFits) {
  for (const Key key : {Key::Return, Key::Space}) {
    SCOPED_TRACE(std::string(engine::Input::KeyName(key)));
    s.board->Restart();
    RunSeconds(0.5f);
    Hand({"1:1\n1:0", "1", "1"});
    Press(Key::Digit1);
    Aim(7, 0);
    Press(key);
    EXPECT_EQ(keys->heldSlot(), -1);
    EXPECT_EQ(s.board->_boardCells(7, 0), s.Piece(0)->_colorCode + 1);
    EXPECT_EQ(s.board->_boardCells(7, 1), s.Piece(0)->_colorCode + 1);
    EXPECT_EQ(s.board->_boardCells(8, 0), s.Piece(0)->_colorCode + 1);
    EXPECT_EQ(s.board->_boardCells(8, 1), 0);
    EXPECT_EQ(s.board->numberBlockDrop, 1);
    EXPECT_FALSE(s.Piece(0)->gameObject()->activeSelf());
  }
}

// Enter where the piece does not fit does what a release there does and nothing more: the
// piece goes back to its slot at full size, the drop sound plays, the preview goes; the
// board, the score and every cell look as after that release.
TEST_F(BP_KeyboardControllerTest, EnterWhereItDoesNotFitIsAReleaseThere) {
  struct After {
    std::string board;
    BoardLook look;
    int drops, score, dropSounds;
    engine::Vector3 position, scale;
  };
  const auto play = [this](bool byKeys) {
    Rebuild();
    Hand({"1:1:1", "", ""});
    s.Fill(4, 4, 2);
    BP_BlockController* piece = s.Piece(0);
    if (byKeys) {
      Press(Key::Digit1);
      EXPECT_EQ(keys->heldCell(), (BoardCell{4, 3}));
      Press(Key::Return);
      EXPECT_EQ(keys->heldSlot(), -1);
    } else {
      PointerDown(piece->gameObject()->position());
      PointerMove(s.DragTarget(*piece, 4, 3));
      PointerUp();
    }
    EXPECT_FALSE(piece->_isSelected);
    EXPECT_EQ(PreviewedEmptyCells(), 0);
    return After{BoardText(),
                 Look(),
                 s.board->numberBlockDrop,
                 s.board->_score,
                 s.SoundCount(s.soundDrop),
                 piece->gameObject()->position(),
                 piece->gameObject()->localScale()};
  };
  const After released = play(false);
  const After keyed = play(true);
  EXPECT_EQ(keyed.board, released.board);
  EXPECT_EQ(Differences(keyed.look, released.look), "");
  EXPECT_EQ(keyed.drops, released.drops);
  EXPECT_EQ(keyed.score, released.score);
  EXPECT_EQ(keyed.dropSounds, released.dropSounds);
  EXPECT_EQ(keyed.dropSounds, 1);
  EXPECT_EQ(keyed.position, released.position);
  EXPECT_EQ(keyed.scale, engine::Vector3::One());
}

// Escape puts a held piece back even where it fits, and pauses when nothing is held; while
// the pointer holds a piece it does neither.
TEST_F(BP_KeyboardControllerTest, EscapePutsBackOrPauses) {
  Hand({"1", "1", "1"});
  Press(Key::Digit2);
  ASSERT_TRUE(s.Piece(1)->_canDrop);
  Press(Key::Escape);
  EXPECT_EQ(keys->heldSlot(), -1);
  EXPECT_FALSE(s.Piece(1)->_isSelected);
  EXPECT_TRUE(s.Piece(1)->gameObject()->activeSelf()) << "not dropped";
  EXPECT_EQ(s.board->numberBlockDrop, 0);
  EXPECT_EQ(PreviewedEmptyCells(), 0) << "the preview is gone";
  EXPECT_EQ(pauses, 0);

  Press(Key::Escape);
  EXPECT_EQ(pauses, 1);

  BP_BlockController* piece = s.Piece(0);
  PointerDown(piece->gameObject()->position());
  PointerMove(s.DragTarget(*piece, 3, 3));
  Press(Key::Escape);
  Press(Key::Digit2);
  Press(Key::Return);
  EXPECT_EQ(pauses, 1);
  EXPECT_EQ(keys->heldSlot(), -1) << "the pointer's piece is not the keys'";
  EXPECT_TRUE(piece->_isSelected);
  PointerUp();
  EXPECT_EQ(s.board->_boardCells(3, 3), piece->_colorCode + 1) << "the drag drops as before";
}

// A piece greyed out or still sliding in cannot be picked up by keys, as by a tap.
TEST_F(BP_KeyboardControllerTest, OnlyPiecesATapCouldTakeArePickedUp) {
  s.SetHand({"1", "1", "1"});
  Press(Key::Digit1);
  EXPECT_EQ(keys->heldSlot(), -1) << "sliding in";
  RunSeconds(0.5f);
  s.Piece(0)->SetCanSelected(false);
  Press(Key::Digit1);
  EXPECT_EQ(keys->heldSlot(), -1) << "greyed out";
  Press(Key::Tab);
  EXPECT_EQ(keys->heldSlot(), 1) << "Tab skips it";
}

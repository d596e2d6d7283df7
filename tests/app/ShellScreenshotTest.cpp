// The game scene drawn by the window backend into memory (SDL's dummy video driver renders in
// software, as a window would): a theme switched on the main menu, and mid-game after the
// same seeded moves, gives the very pixels of a start in that theme. With BRIXA_DOCS_DIR set,
// the test also writes the README's screenshots there; with BRIXA_SHOTS_DIR set, every shot it
// takes is kept there to be looked at.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "brixa/BP_SceneController.h"
#include "brixa/board/BP_BoardCellController.h"
#include "brixa/board/BP_GameController.h"
#include "brixa/daily/DailyClock.h"
#include "brixa/pieces/BP_BlockController.h"
#include "common/DataManager.h"
#include "common/ShellSession.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/HitArea.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/Preferences.h"
#include "engine/Scene.h"
#include "engine/SdlBackend.h"
#include "engine/SpriteDisplay.h"
#include "support/LoopbackHttpServer.h"
#include "support/SdlWindowTest.h"

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;

struct Shot {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgba;
  // Pixels whose colour differs between two shots of one size.
  int Differences(const Shot& other) const {
    if (width != other.width || height != other.height) return -1;
    int n = 0;
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
      if (rgba[i] != other.rgba[i] || rgba[i + 1] != other.rgba[i + 1] ||
          rgba[i + 2] != other.rgba[i + 2]) {
        ++n;
      }
    }
    return n;
  }
};

// A box of whole pixels on the screen, [x0, x1) by [y0, y1).
struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool Holds(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

// The pixels a sprite on `o` covers as drawn (its whole texture, the see-through margin too).
PixelBox DrawnBox(const engine::GameObject* o) {
  const engine::Camera* camera = engine::Camera::main();
  const auto* sprite = o->GetComponent<engine::SpriteDisplay>();
  const float perUnit =
      static_cast<float>(engine::Screen::height()) * 0.5f / camera->orthographicSize;
  const engine::Vector2 centre = camera->WorldToScreenPoint(o->position());
  const engine::Vector2 half = sprite->boundsExtents();
  const float hx = std::fabs(half.x) * perUnit;
  const float hy = std::fabs(half.y) * perUnit;
  return {
      static_cast<int>(std::lround(centre.x - hx)), static_cast<int>(std::lround(centre.y - hy)),
      static_cast<int>(std::lround(centre.x + hx)), static_cast<int>(std::lround(centre.y + hy))};
}

// WCAG's relative luminance of an sRGB colour, and the contrast ratio of two of them.
double Luminance(const std::array<int, 3>& rgb) {
  double l[3];
  for (int i = 0; i < 3; ++i) {
    const double c = rgb[static_cast<std::size_t>(i)] / 255.0;
    l[i] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  }
  return 0.2126 * l[0] + 0.7152 * l[1] + 0.0722 * l[2];
}

double Contrast(const std::array<int, 3>& a, const std::array<int, 3>& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Contrast read off a screenshot: the median colour (channel by channel) of a cell's interior,
// its bevelled edge left out, against that of the background just around it.
struct ContrastMeter {
  const Shot& shot;

  template <class Keep>
  std::array<int, 3> Median(PixelBox area, Keep keep) const {
    std::array<std::vector<int>, 3> channels;
    for (int y = std::max(0, area.y0); y < std::min(shot.height, area.y1); ++y) {
      for (int x = std::max(0, area.x0); x < std::min(shot.width, area.x1); ++x) {
        if (!keep(x, y)) continue;
        const std::size_t at = (static_cast<std::size_t>(y) * shot.width + x) * 4;
        for (std::size_t c = 0; c < 3; ++c) channels[c].push_back(shot.rgba[at + c]);
      }
    }
    std::array<int, 3> median{-1, -1, -1};
    for (std::size_t c = 0; c < 3; ++c) {
      std::vector<int>& v = channels[c];
      if (v.empty()) return median;
      std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
      median[c] = v[v.size() / 2];
    }
    return median;
  }

  // The middle of a cell: a quarter of its side left out all round, bevel and outline with it.
  std::array<int, 3> Interior(const PixelBox& cell) const {
    const int ix = (cell.x1 - cell.x0) / 4;
    const int iy = (cell.y1 - cell.y0) / 4;
    return Median({cell.x0 + ix, cell.y0 + iy, cell.x1 - ix, cell.y1 - iy},
                  [](int, int) { return true; });
  }

  // A ring two pixels wide just outside the cell, leaving out what lies in any of `own` (the
  // other cells of the same piece, which are not behind it). No colour (-1) when nothing of
  // the ring is background.
  std::array<int, 3> Ring(const PixelBox& cell, const std::vector<PixelBox>& own) const {
    return Median({cell.x0 - 2, cell.y0 - 2, cell.x1 + 2, cell.y1 + 2}, [&](int x, int y) {
      if (cell.Holds(x, y)) return false;
      for (const PixelBox& b : own) {
        if (b.Holds(x, y)) return false;
      }
      return true;
    });
  }
};

// The lowest contrast found and where, over all that was measured.
struct Lowest {
  double ratio = 1e9;
  std::string where;
  std::vector<std::string> below;  // everything under 3:1
  void Add(double r, const std::string& what) {
    if (r < ratio) {
      ratio = r;
      where = what;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", r);
    if (r < 3.0) below.push_back(what + ": " + text + ":1");
  }
};

// Shots laid out in rows on a dark ground, `gap` pixels apart: columns as wide as the widest
// shot, each shot centred in its place.
engine::Image Sheet(const std::vector<std::vector<Shot>>& rows, int gap) {
  int cellWidth = 0;
  std::size_t columns = 0;
  for (const auto& row : rows) {
    columns = std::max(columns, row.size());
    for (const Shot& shot : row) cellWidth = std::max(cellWidth, shot.width);
  }
  engine::Image sheet;
  sheet.width = gap + static_cast<int>(columns) * (cellWidth + gap);
  sheet.height = gap;
  for (const auto& row : rows) {
    int height = 0;
    for (const Shot& shot : row) height = std::max(height, shot.height);
    sheet.height += height + gap;
  }
  sheet.pixels.assign(static_cast<std::size_t>(sheet.width) * sheet.height, 0xff3a3430u);
  int top = gap;
  for (const auto& row : rows) {
    int height = 0;
    for (std::size_t c = 0; c < row.size(); ++c) {
      const Shot& shot = row[c];
      height = std::max(height, shot.height);
      const int left = gap + static_cast<int>(c) * (cellWidth + gap) + (cellWidth - shot.width) / 2;
      for (int y = 0; y < shot.height; ++y) {
        std::memcpy(&sheet.pixels[static_cast<std::size_t>(top + y) * sheet.width + left],
                    &shot.rgba[static_cast<std::size_t>(y) * shot.width * 4],
                    static_cast<std::size_t>(shot.width) * 4);
      }
    }
    top += height + gap;
  }
  return sheet;
}

// Writes a picture into BRIXA_DOCS_DIR, when it is set, as NAME.png.
void WritePicture(const engine::Image& image, const std::string& name) {
  const std::vector<std::uint8_t> png = image.EncodePng();
  ASSERT_FALSE(png.empty());
  const char* docs = std::getenv("BRIXA_DOCS_DIR");
  if (docs != nullptr && *docs != '\0') {
    std::ofstream(std::filesystem::path(docs) / (name + ".png"), std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  }
}

class ShellScreenshotTest : public SdlWindowTest {
 protected:
  std::string remoteConfig;  // the remote configuration a session opens with, when not empty

  void SetUp() override { Prepare("dummy", "brixa-shell-shots-"); }

  // A fresh install with the stored theme, opened through the loading scene to the main menu
  // on a screen of width by height; `loading`, when given, is a shot of the loading scene.
  void Open(bool light, const std::string& ads = "scripted", int width = kWidth,
            int height = kHeight, Shot* loading = nullptr) {
    const std::filesystem::path data = NewSession();
    DataManager::SetIsLightOn(light);
    engine::Preferences::Flush();
    backend = std::make_unique<engine::SdlBackend>(
        engine::SdlOptions{.width = width, .height = height, .audio = false});
    ASSERT_TRUE(backend->ok());
    AppOptions options;
    options.headless = true;  // addresses are only recorded
    options.dataDir = data.string();
    options.seed = 21;
    options.ads = ads;
    options.remoteConfig = remoteConfig;
    StartSession(options);
    if (loading != nullptr) {
      Run(0.7f);
      *loading = Screenshot("loading");
      Run(1.5f);
    } else {
      Run(2.2f);
    }
    ASSERT_EQ(engine::SceneManager::ActiveSceneName(), "BrixaGame");
  }

  // Presses the test ad's close button when a test ad is up.
  void CloseTestAd() {
    for (engine::HitArea* area : engine::FindObjectsOfType<engine::HitArea>()) {
      if (area->gameObject()->name() == "AdClose") {
        Press("AdClose");
        return;
      }
    }
  }

  static void Press(const char* name) {
    for (engine::HitArea* area : engine::FindObjectsOfType<engine::HitArea>()) {
      auto* button = area->gameObject()->GetComponent<engine::Button>();
      if (button != nullptr && area->gameObject()->name() == name) {
        button->Press();
        return;
      }
    }
    ADD_FAILURE() << "no live button " << name;
  }

  // Drags the hand piece of `slot` with the mouse until its top-left cell is over (row, col).
  void Drag(int slot, int row, int col) {
    BP_GameController* board = BP_GameController::Instance();
    BP_BlockController* piece = board->spawnedBlocks[static_cast<std::size_t>(slot)].Get();
    if (piece == nullptr || !piece->gameObject()->activeInHierarchy()) return;
    const float cs = board->_cellSize;
    const engine::Vector3 cell{board->paddingLeft + cs * static_cast<float>(col),
                               board->paddingTop - cs * static_cast<float>(row), 0.0f};
    const engine::Vector3 target = piece->PointerForTopLeftCell(cell, cs);
    const engine::Vector3 start = piece->gameObject()->position();
    Mouse(SDL_MOUSEBUTTONDOWN, start);
    for (int i = 1; i <= 8; ++i) {
      Mouse(SDL_MOUSEMOTION, start + (target - start) * (static_cast<float>(i) / 8.0f));
    }
    Mouse(SDL_MOUSEBUTTONUP, target);
  }

  // The same moves in every run: three drops, the clearing and the new pieces settled.
  void PlaySeededMoves() {
    Press("ButtonPlay");
    Run(0.6f);
    Drag(0, 0, 0);
    Run(0.6f);
    Drag(1, 4, 3);
    Run(0.6f);
    Drag(2, 6, 6);
    Run(2.0f);
  }

  // Runs frames until `done` holds (what the frames wait on may come from outside, as a
  // download does), for at most a minute of the machine's time; whether it came to hold.
  template <class Done>
  bool RunUntil(Done done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!done()) {
      if (std::chrono::steady_clock::now() > limit) return false;
      backend->Step(16667);
    }
    return true;
  }

  static bool TestAdUp() {
    for (engine::HitArea* area : engine::FindObjectsOfType<engine::HitArea>()) {
      if (area->gameObject()->name() == "AdClose" && area->isActiveAndEnabled()) return true;
    }
    return false;
  }

  // The shot; with BRIXA_DOCS_DIR set, a shot named "shell-..." or given a `readme` name is
  // written there as a README picture.
  Shot Screenshot(const std::string& name, const std::string& readme = "") {
    backend->Step(16667);
    const std::filesystem::path path = root / (name + ".png");
    Shot s;
    EXPECT_TRUE(backend->SaveScreenshot(path.string()));
    int channels = 0;
    unsigned char* data = stbi_load(path.string().c_str(), &s.width, &s.height, &channels, 4);
    if (data == nullptr) {
      ADD_FAILURE() << "screenshot not readable";
      return s;
    }
    s.rgba.assign(data, data + static_cast<std::size_t>(s.width) * s.height * 4);
    stbi_image_free(data);
    const char* docs = std::getenv("BRIXA_DOCS_DIR");
    const std::string picture = !readme.empty() ? readme : name.rfind("shell-", 0) == 0 ? name : "";
    if (docs != nullptr && *docs != '\0' && !picture.empty()) {
      std::filesystem::copy_file(path, std::filesystem::path(docs) / (picture + ".png"),
                                 std::filesystem::copy_options::overwrite_existing);
    }
    const char* keep = std::getenv("BRIXA_SHOTS_DIR");
    if (keep != nullptr && *keep != '\0') {
      std::filesystem::copy_file(path, std::filesystem::path(keep) / (name + ".png"),
                                 std::filesystem::copy_options::overwrite_existing);
    }
    return s;
  }
};

}  // namespace

TEST_F(ShellScreenshotTest, ASwitchOnTheMainMenuLooksLikeAStartInThatTheme) {
  for (const bool startLight : {true, false}) {
    SCOPED_TRACE(startLight ? "light to dark" : "dark to light");
    Open(startLight);
    const Shot before = Screenshot(startLight ? "shell-menu" : "shell-menu-dark");
    Press(startLight ? "ButtonLightOn" : "ButtonLightOff");
    Run(0.2f);
    const Shot switched = Screenshot("switched");
    Open(!startLight);
    const Shot started = Screenshot("started");
    EXPECT_GT(before.Differences(started), kWidth * kHeight / 2) << "the themes differ";
    EXPECT_EQ(switched.Differences(started), 0);
  }
}

TEST_F(ShellScreenshotTest, ASwitchMidGameLooksLikeTheSameGameStartedInThatTheme) {
  Open(true);
  PlaySeededMoves();
  const Shot light = Screenshot("light-game");
  Press("ButtonLightOnInGame");
  Run(0.2f);
  const Shot switched = Screenshot("switched");
  Open(false);
  PlaySeededMoves();
  const Shot dark = Screenshot("dark-game");
  // The board and the hand's tray are the same slate in both themes; the page around them,
  // the texts and the bar are not.
  EXPECT_GT(light.Differences(dark), kWidth * kHeight / 4) << "the themes differ";
  EXPECT_EQ(switched.Differences(dark), 0);
  EXPECT_NE(BP_GameController::Instance()->_score, 0) << "the moves were played";
}

// The README's pictures: a game with its in-game bar and the test banner, the pause panel, the
// continue offer and the end panel, on the simulated ad network as the window shows it.
TEST_F(ShellScreenshotTest, ThePanelsOfAGame) {
  Open(true, "simulated");
  // The first app-open test ad comes up over the loading screen; its close button ends it.
  for (engine::HitArea* area : engine::FindObjectsOfType<engine::HitArea>()) {
    if (area->gameObject()->name() == "AdClose") {
      Press("AdClose");
      break;
    }
  }
  PlaySeededMoves();
  Run(1.0f);  // the banner, asked for 3 s after the scene opened, has loaded
  Screenshot("shell-game");
  Press("ButtonPause");
  Run(0.2f);
  Screenshot("shell-pause");
  Press("ButtonResume");
  Run(0.2f);
  Press("ButtonItem1");  // the question before an item's video
  Run(0.3f);
  Screenshot("shell-popup");
  Press("ButtonClose");
  Run(0.2f);
  BP_GameController* board = BP_GameController::Instance();
  for (int r = 0; r < 9; ++r) {
    for (int c = 0; c < 9; ++c) board->_boardCells(r, c) = c == r % 3 * 3 ? 0 : 1;
  }
  BP_SceneController* scene = engine::FindObjectOfType<BP_SceneController>();
  scene->ActivePanel(scene->panelContinue.Get());
  Run(0.2f);
  Screenshot("shell-continue");
  board->events.onEndGame();  // as the board reports a declined continue
  Run(0.3f);
  const Shot end = Screenshot("shell-end");
  EXPECT_EQ(end.width, kWidth);
}

// The whole look at once: every screen of a game in both themes on four screen shapes, one
// row per shape and theme, written to docs/screens.png when BRIXA_DOCS_DIR is set.
TEST_F(ShellScreenshotTest, TheContactSheet) {
  struct Shape {
    int width, height;
  };
  constexpr Shape kShapes[] = {{216, 384}, {216, 468}, {216, 504}, {288, 384}};  // 9:16 .. 3:4
  constexpr int kGap = 12;
  std::vector<std::vector<Shot>> rows;
  for (const Shape& shape : kShapes) {
    for (const bool light : {true, false}) {
      SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
      std::vector<Shot> row(1);
      Open(light, "simulated", shape.width, shape.height, &row[0]);
      Run(6.0f);  // the app-open test ad, if one came, has counted down
      CloseTestAd();
      Run(0.3f);
      row.push_back(Screenshot("menu"));
      PlaySeededMoves();
      row.push_back(Screenshot("game"));
      Press("ButtonPause");
      Run(0.3f);
      row.push_back(Screenshot("pause"));
      Press("ButtonResume");
      Run(0.2f);
      Press("ButtonItem1");
      Run(0.3f);
      row.push_back(Screenshot("popup"));
      Press("ButtonYes");
      Run(6.0f);  // the rewarded test ad, counted down to its reward
      row.push_back(Screenshot("rewarded"));
      CloseTestAd();
      Run(0.5f);
      BP_SceneController* scene = engine::FindObjectOfType<BP_SceneController>();
      scene->ActivePanel(scene->panelContinue.Get());
      Run(0.3f);
      row.push_back(Screenshot("continue"));
      BP_GameController::Instance()->events.onEndGame();
      Run(0.3f);
      CloseTestAd();  // an interstitial may come with the end
      Run(0.3f);
      row.push_back(Screenshot("end"));
      rows.push_back(std::move(row));
    }
  }
  for (const auto& row : rows) {
    ASSERT_EQ(row.size(), rows.front().size());
    for (const Shot& shot : row) ASSERT_GT(shot.width, 0);
  }
  WritePicture(Sheet(rows, kGap), "screens");
}

// The daily challenge's panel in both themes, with a record of scattered days: today's best, the
// days played, the streak and the calendar must read at a glance on either background.
TEST_F(ShellScreenshotTest, TheDailyPanelInBothThemes) {
  std::vector<Shot> shots;
  for (const bool light : {true, false}) {
    Open(light);
    DailyClock::Set(DailyDate::Parse("2026-12-25"));
    engine::Preferences::SetString(
        "DAILY_RECORD",
        "daily 1 20261201:85 20261202:140 20261205:62 20261210:1240 20261211:318 20261212:97 "
        "20261218:455 20261219:210 20261222:36 20261223:770 20261224:164 20261225:392");
    Press("ButtonDaily");
    Run(0.3f);
    const BP_SceneController* scene = engine::FindObjectOfType<BP_SceneController>();
    ASSERT_TRUE(scene->IsShown(scene->panelDaily.Get()));
    shots.push_back(Screenshot(light ? "shell-daily" : "shell-daily-dark"));
  }
  EXPECT_GT(shots[0].Differences(shots[1]), kWidth * kHeight / 2) << "the themes differ";
}

// Every cell a player must find reaches 3:1 against what is right behind it, in both themes,
// read off the drawn pixels: the hand's pieces (one of them greyed), a piece held over the
// board, and placed cells of every palette colour on both box shades against the empty cells.
TEST_F(ShellScreenshotTest, PiecesStandOutFromWhatIsBehindThem) {
  for (const bool light : {true, false}) {
    const char* theme = light ? "light" : "dark";
    SCOPED_TRACE(theme);
    Open(light);
    Press("ButtonPlay");
    Run(1.0f);  // dealt, slid in and checked: every piece fits, so all are white
    BP_GameController* board = BP_GameController::Instance();
    ASSERT_NE(board, nullptr);
    Lowest lowest;
    auto cellsOf = [](const BP_BlockController* piece) {
      std::vector<PixelBox> boxes;
      for (const auto& cell : piece->listCell) {
        if (cell.Get() != nullptr) boxes.push_back(DrawnBox(cell.Get()));
      }
      return boxes;
    };
    auto measurePiece = [&](const Shot& shot, const BP_BlockController* piece,
                            const std::string& what) {
      const ContrastMeter meter{shot};
      const std::vector<PixelBox> cells = cellsOf(piece);
      ASSERT_FALSE(cells.empty()) << what;
      int measured = 0;
      for (std::size_t i = 0; i < cells.size(); ++i) {
        const auto ring = meter.Ring(cells[i], cells);
        if (ring[0] < 0) continue;  // wholly among its own cells
        lowest.Add(Contrast(meter.Interior(cells[i]), ring), what + " cell " + std::to_string(i));
        ++measured;
      }
      EXPECT_GT(measured, 0) << what;
    };

    // The hand, the middle piece greyed as when it fits nowhere.
    board->spawnedBlocks[1]->SetCanSelected(false);
    Run(0.1f);
    const Shot hand = Screenshot(std::string("contrast-hand-") + theme);
    for (std::size_t slot = 0; slot < 3; ++slot) {
      measurePiece(
          hand, board->spawnedBlocks[slot].Get(),
          std::string(slot == 1 ? "greyed" : "white") + " hand piece " + std::to_string(slot));
    }
    board->spawnedBlocks[1]->SetCanSelected(true);

    // Placed cells: colour k at (0, k) and (3, k), so that each lies on both box shades, as a
    // drop leaves them.
    const std::vector<engine::Color>& palette = board->cellColors;
    ASSERT_LE(palette.size(), 9u);
    for (const int row : {0, 3}) {
      for (std::size_t k = 0; k < palette.size(); ++k) {
        board->_cellObjs(row, static_cast<int>(k))
            ->SetSpriteAndColor(board->spriteDrop, palette[k]);
      }
    }
    Run(0.6f);  // the cells have settled
    const Shot placed = Screenshot(std::string("contrast-placed-") + theme);
    {
      const ContrastMeter meter{placed};
      // The empty cells of each shade, read in the board's last rows, which nothing covers.
      std::vector<std::array<int, 3>> empty;
      for (const int c : {1, 4}) {
        empty.push_back(meter.Interior(DrawnBox(board->_cellObjs(8, c)->gameObject())));
      }
      for (const int row : {0, 3}) {
        for (std::size_t k = 0; k < palette.size(); ++k) {
          const auto face =
              meter.Interior(DrawnBox(board->_cellObjs(row, static_cast<int>(k))->gameObject()));
          for (std::size_t e = 0; e < empty.size(); ++e) {
            lowest.Add(Contrast(face, empty[e]), "placed colour " + std::to_string(k) + " at row " +
                                                     std::to_string(row) + " against empty shade " +
                                                     std::to_string(e));
          }
        }
      }
    }

    // A piece held over the empty lower rows of the board, where it fits: its preview is
    // drawn under it.
    BP_BlockController* piece = board->spawnedBlocks[0].Get();
    const float cs = board->_cellSize;
    const engine::Vector3 cell{board->paddingLeft + cs * 2.0f, board->paddingTop - cs * 5.0f, 0.0f};
    const engine::Vector3 start = piece->gameObject()->position();
    const engine::Vector3 target = piece->PointerForTopLeftCell(cell, cs);
    Mouse(SDL_MOUSEBUTTONDOWN, start);
    for (int i = 1; i <= 8; ++i) {
      Mouse(SDL_MOUSEMOTION, start + (target - start) * (static_cast<float>(i) / 8.0f));
    }
    Run(0.2f);
    ASSERT_TRUE(piece->_isSelected);
    const Shot held = Screenshot(std::string("contrast-held-") + theme);
    measurePiece(held, piece, "held piece");
    Mouse(SDL_MOUSEBUTTONUP, target);

    std::printf("lowest contrast, %s theme: %.2f:1 (%s)\n", theme, lowest.ratio,
                lowest.where.c_str());
    for (const std::string& b : lowest.below) ADD_FAILURE() << theme << " theme, " << b;
  }
}

// The README's pictures of the test ads (the banner under a game, an interstitial at its end)
// and of the cross-promotion (its panel over a game, the icon at the top right), with two
// promoted apps whose pictures are files.
TEST_F(ShellScreenshotTest, TheTestAdsAndThePromotion) {
  // Interstitials a second apart at the least, so that one comes at the end of this game.
  std::filesystem::create_directories(root);
  std::ofstream(root / "pacing.json") << R"({"show_banner": 1, "DelayFullBanner": 1})";
  remoteConfig = (root / "pacing.json").string();
  Open(true, "simulated");
  ASSERT_TRUE(RunUntil([] { return TestAdUp(); })) << "the app-open test ad";
  CloseTestAd();
  Press("ButtonPlay");
  Run(4.0f);  // the banner, asked for 3 s after the scene opened, has loaded
  Screenshot("ads-banner", "ads-banner");
  BP_GameController::Instance()->events.onEndGame();
  ASSERT_TRUE(RunUntil([] { return TestAdUp(); })) << "the interstitial at the end";
  Run(2.0f);
  Screenshot("ads-interstitial", "ads-interstitial");

  // Pictures as a promoted app's would be, served on this machine: an icon and a wide image.
  LoopbackHttpServer server;
  auto picture = [&server](const char* path, int w, int h, auto colour) {
    engine::Image image;
    image.width = w;
    image.height = h;
    image.pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) image.pixels[static_cast<std::size_t>(y) * w + x] = colour(x, y);
    }
    const std::vector<std::uint8_t> png = image.EncodePng();
    server.Serve(path, {200, std::string(png.begin(), png.end()), "", false});
    return server.Address(path);
  };
  auto rgb = [](int r, int g, int b) {
    return 0xff000000u | static_cast<std::uint32_t>(b) << 16 | static_cast<std::uint32_t>(g) << 8 |
           static_cast<std::uint32_t>(r);
  };
  const std::string icon = picture("/leaf.png", 96, 96, [&](int x, int y) {
    const int dx = x - 48, dy = y - 48;
    if (dx * dx + dy * dy < 20 * 20) return rgb(245, 250, 247);
    return rgb(24 + y / 3, 150 - y / 2, 120 + y);
  });
  const std::string full = picture("/sky.png", 480, 360, [&](int x, int y) {
    const bool odd = ((x / 48) + (y / 48)) % 2 != 0;
    return rgb(250 - y / 8, 140 - y / 4 + (odd ? 12 : 0), 80 + y / 5 + (odd ? 10 : 0));
  });
  const std::string config =
      R"({"AppPromotion": [)"
      R"({"name": "Sky Tiles", "link": "https://example.com/sky", "image": ")" +
      icon + R"(", "full_image": ")" + full +
      R"(", "id": "sky", "package": "com.example.sky", "score": 3, "active": true},)"
      R"({"name": "Leaf Merge", "link": "https://example.com/leaf", "image": ")" +
      icon + R"(", "full_image": ")" + full +
      R"(", "id": "leaf", "package": "com.example.leaf", "score": 2, "active": true}]})";
  std::ofstream(root / "config.json") << config;
  remoteConfig = (root / "config.json").string();
  Open(true, "off");
  engine::Preferences::SetInt("ShowCross", 1);
  // The icon on the main menu, then the panel over a game: side by side in one picture.
  auto shown = [](const char* name) {
    return [name] {
      for (engine::HitArea* area : engine::FindObjectsOfType<engine::HitArea>()) {
        if (area->gameObject()->name() == name && area->isActiveAndEnabled()) return true;
      }
      return false;
    };
  };
  ASSERT_TRUE(RunUntil(shown("ButtonPromotionIcon"))) << "the promotion icon";
  Run(0.5f);
  std::vector<Shot> both{Screenshot("promotion-icon")};
  Press("ButtonPlay");
  ASSERT_TRUE(RunUntil(shown("ButtonPromotion"))) << "the promotion panel";
  Run(0.5f);
  both.push_back(Screenshot("promotion-panel"));
  WritePicture(Sheet({both}, 12), "promotion");
}

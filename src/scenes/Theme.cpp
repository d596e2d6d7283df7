#include "scenes/Theme.h"

#include <array>
#include <cstdint>

namespace {

constexpr engine::Color Hex(std::uint32_t rgb, float alpha = 1.0f) {
  return {static_cast<float>((rgb >> 16) & 0xFFu) / 255.0f,
          static_cast<float>((rgb >> 8) & 0xFFu) / 255.0f, static_cast<float>(rgb & 0xFFu) / 255.0f,
          alpha};
}

// Shared by both themes: the board and the tray are the same dark slate in both, so what is
// drawn on them is too.
constexpr engine::Color kBoxMark{0.43f, 0.49f, 0.61f, 0.55f};
constexpr engine::Color kColorDrop{0.50f, 0.60f, 0.80f, 0.55f};
// The plate is darker than the empty cells, so the board's rim and the gaps between cells
// frame them; the tray is the slate of the lighter box shade, so the hand's pieces read on it
// as they will on the board (and it stands apart from the dark theme's page).
constexpr engine::Color kBoardPlate = Hex(0x0C0F16);
constexpr engine::Color kTray = Hex(0x1B2030);

constexpr Theme MakeLight() {
  Theme t;
  t.isLight = true;
  t.background = Hex(0xF2F4F7);
  t.boardColor = engine::Color::White();
  t.boxShadeA = Over(kEmptyCellShadeA, t.background);
  t.boxShadeB = Over(kEmptyCellShadeB, t.background);
  t.boxMark = kBoxMark;
  t.boardPlate = kBoardPlate;
  t.tray = kTray;
  t.colorDrop = kColorDrop;
  t.colorEat = Hex(0xFFD54A);
  t.text = Hex(0x1E2533);
  t.textDim = Hex(0x626B80);
  t.accent = Hex(0x2F6FD6);
  t.accentText = Hex(0xFFFFFF);
  t.gold = Hex(0xD08A00);
  t.panel = Hex(0xFFFFFF);
  t.button = Hex(0xE4E9F0);
  t.track = Hex(0xDCE1E9);
  t.overlay = Hex(0x141A26, 0.45f);
  return t;
}

constexpr Theme MakeDark() {
  Theme t;
  t.isLight = false;
  t.background = Hex(0x161B26);
  t.boardColor = engine::Color::White();
  t.boxShadeA = Over(kEmptyCellShadeA, t.background);
  t.boxShadeB = Over(kEmptyCellShadeB, t.background);
  t.boxMark = kBoxMark;
  t.boardPlate = kBoardPlate;
  t.tray = kTray;
  t.colorDrop = kColorDrop;
  t.colorEat = Hex(0xFFF0B8);
  t.text = Hex(0xEEF1F6);
  t.textDim = Hex(0x8D96A8);
  t.accent = Hex(0x4C9BF0);
  t.accentText = Hex(0x0E1420);
  t.gold = Hex(0xFFC845);
  t.panel = Hex(0x232A38);
  t.button = Hex(0x2F3748);
  t.track = Hex(0x2A3140);
  t.overlay = Hex(0x000000, 0.55f);
  return t;
}

constexpr Theme kLight = MakeLight();
constexpr Theme kDark = MakeDark();

// Okabe-Ito order; the published values are in the comments.
constexpr std::array kPalette = {
    Hex(0xD4522A),  // vermillion      (D55E00)
    Hex(0xEC8B16),  // orange          (E69F00)
    Hex(0xF0CB2E),  // yellow          (F0E442), deepened towards gold for the light theme
    Hex(0x17A57E),  // bluish green    (009E73)
    Hex(0x4DB3EC),  // sky blue        (56B4E9)
    Hex(0x2F73D7),  // blue            (0072B2), turned a little towards violet and lit
                    // enough to read on the dark board
    Hex(0xC35FAA),  // reddish purple  (CC79A7), more saturated
};

}  // namespace

const Theme& LightTheme() { return kLight; }

const Theme& DarkTheme() { return kDark; }

const Theme& ThemeFor(bool lightOn) { return lightOn ? LightTheme() : DarkTheme(); }

std::span<const engine::Color> PiecePalette() { return kPalette; }

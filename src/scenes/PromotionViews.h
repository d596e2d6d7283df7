#pragma once

#include "engine/GameObject.h"
#include "engine/Math.h"

struct Theme;
struct GameSprites;

// The cross-promotion's views as the game lays them out. Both show nothing until an app's
// picture has arrived, so a player without any promotion never sees an empty frame.

// "PromotionIcon", centred at `at` (local to `parent`): a rounded app icon on a plate with the
// app's name under it (ending at the icon's right edge), and "ButtonPromotionIcon" over both, which
// opens the app's link; that button comes on with the icon only when "ShowCross" is 1.
engine::GameObject* BuildPromotionIcon(engine::GameObject* parent, engine::Vector3 at,
                                       const Theme& theme, const GameSprites& art);

// "PanelPromotion" (under `parent`, or a root of its own when none), off until it is switched on:
// over a dimmed screen that keeps presses off the game below, a card with the app's large picture,
// its name and a "Play now" face; the card is "ButtonPromotion" (opens the link),
// "ButtonPromotionClose" is the round x at its corner. When `showAfterSeconds` is not negative,
// "LoadAppPromotion" (beside the panel) switches the panel on once the app has run that long.
engine::GameObject* BuildPromotionPanel(engine::GameObject* parent, const Theme& theme,
                                        const GameSprites& art, float showAfterSeconds);

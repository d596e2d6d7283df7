#pragma once

#include <array>

#include "brixa/daily/DailyRecord.h"
#include "engine/Behaviour.h"
#include "engine/Object.h"
#include "engine/SpriteDisplay.h"
#include "engine/TextLabel.h"

// The daily challenge's panel: today's date, today's best, the days played, the current streak
// and a calendar of the last 30 days with each day's best. It reads the record each time it is
// shown; the scene builds its objects and sets the fields.
class BP_PanelDaily : public engine::Behaviour {
 public:
  static constexpr int kDays = DailyRecord::kCalendarDays;

  // One day of the calendar: its face, its day of the month and its best.
  struct Day {
    engine::Ref<engine::SpriteDisplay> face;
    engine::Ref<engine::TextLabel> date;
    engine::Ref<engine::TextLabel> best;
  };

  engine::Ref<engine::TextLabel> textDate;
  engine::Ref<engine::TextLabel> textBest;
  engine::Ref<engine::TextLabel> textDays;
  engine::Ref<engine::TextLabel> textStreak;
  std::array<Day, kDays> days;
  // Sets a face's look: played or not, and whether it is today. Set by the scene, which knows
  // the theme.
  void (*paintDay)(engine::SpriteDisplay* face, engine::TextLabel* date, engine::TextLabel* best,
                   bool played, bool today) = nullptr;

  // Fills the panel from the record as it stands, for today on the daily clock.
  void Refresh();

  void OnEnable() override { Refresh(); }
};

#pragma once

// The outcome of one rewarded-video show.
enum class VideoResult {
  Failed,    // not shown, or broken off by an error
  Skipped,   // closed before the reward was earned
  Finished,  // the reward was earned
};

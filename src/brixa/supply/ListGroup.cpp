/*
 * Picks a shape by drawing one index, and returns a reference into the list instead of a copy.
 */
#include "brixa/supply/ListGroup.h"

#include "engine/Log.h"
#include "engine/Random.h"

const std::string& ListGroup::GetRandomPattern() const {
  return GetRandomPattern(engine::Random::Source());
}

const std::string& ListGroup::GetRandomPattern(engine::RandomSource& random) const {
  if (patterns.empty()) {
    // Static because the returned reference must outlive this call.
    static const std::string kNone;
    engine::Log::Error("GetRandomPattern: the group holds no pattern");
    return kNone;
  }
  const int count = static_cast<int>(patterns.size());
  return patterns[static_cast<std::size_t>(random.Range(0, count))];
}

#include "engine/Object.h"

#include <vector>

namespace engine {

namespace {
struct Slot {
  Object* object = nullptr;
  std::uint32_t generation = 1;
};
// Made on first use and never freed, so that objects destroyed while the process ends still
// find their table.
std::vector<Slot>& Slots() {
  static auto* slots = new std::vector<Slot>(1);  // slot 0 is never used
  return *slots;
}
std::vector<std::uint32_t>& FreeSlots() {
  static auto* free = new std::vector<std::uint32_t>();
  return *free;
}
int gNextInstanceId = 1;
}  // namespace

Object::Object() : _instanceId(gNextInstanceId++), _slot(0), _generation(0) {
  ObjectTable::Acquire(*this);
}
Object::Object(const Object&) : Object() {}
Object::~Object() { ObjectTable::Release(*this); }

void ObjectTable::Acquire(Object& object) {
  auto& slots = Slots();
  auto& free = FreeSlots();
  std::uint32_t index;
  if (!free.empty()) {
    index = free.back();
    free.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots.size());
    slots.emplace_back();
  }
  slots[index].object = &object;
  object._slot = index;
  object._generation = slots[index].generation;
}

void ObjectTable::Release(Object& object) {
  auto& slots = Slots();
  Slot& slot = slots[object._slot];
  slot.object = nullptr;
  ++slot.generation;
  if (slot.generation == 0) slot.generation = 1;  // 0 is the "none" handle
  FreeSlots().push_back(object._slot);
}

Object* ObjectTable::Lookup(std::uint32_t slot, std::uint32_t generation) {
  const auto& slots = Slots();
  if (slot >= slots.size()) return nullptr;
  const Slot& s = slots[slot];
  return s.generation == generation ? s.object : nullptr;
}

}  // namespace engine

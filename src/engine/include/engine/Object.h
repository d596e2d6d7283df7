#pragma once

#include <cstdint>
#include <string>

namespace engine {

// The base of everything that lives in a scene (objects and their behaviours). Each carries a
// unique identity number and a slot in the object table, so that a weak handle (`Ref`) can
// tell whether the thing it names still exists.
class Object {
 public:
  Object();
  Object(const Object&);  // a copy is a new object: fresh identity and slot
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  // Unique per object for the whole process, never reused.
  int GetInstanceID() const { return _instanceId; }

 private:
  template <class T>
  friend class Ref;
  friend class ObjectTable;
  int _instanceId;
  std::uint32_t _slot;
  std::uint32_t _generation;
};

// Slot table behind `Ref`: index plus generation, so that a handle to a destroyed object reads
// as none instead of dangling.
class ObjectTable {
 public:
  static Object* Lookup(std::uint32_t slot, std::uint32_t generation);

 private:
  friend class Object;
  static void Acquire(Object& object);
  static void Release(Object& object);
};

// A weak handle: reads as none once the object it names has been destroyed. Every reference
// that can outlive its target (pool queues, popup stack, singletons, fields naming other
// objects) is a Ref. Copying is free; nothing is counted.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  Ref(T* object) {        // NOLINT(google-explicit-constructor)
    if (object != nullptr) {
      const Object& o = *object;
      _slot = o._slot;
      _generation = o._generation;
    }
  }
  template <class U>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}  // NOLINT

  T* Get() const {
    if (_generation == 0) return nullptr;
    return static_cast<T*>(ObjectTable::Lookup(_slot, _generation));
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& other) const { return Get() == other.Get(); }
  bool operator==(const T* other) const { return Get() == other; }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }

 private:
  std::uint32_t _slot = 0;
  std::uint32_t _generation = 0;  // 0 never names a live object
};

}  // namespace engine

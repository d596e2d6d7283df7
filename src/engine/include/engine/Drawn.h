#pragma once

#include <type_traits>

#include "engine/DrawRevision.h"

namespace engine {

// A field whose value shows on screen: assigning a different value bumps the draw revision.
// Reads work as for the plain value (struct members too); write a struct field as a whole
// (`label->color = c`, not `label->color.a = x`), so that the change is seen.
template <class T, bool Struct = std::is_class_v<T>>
class Drawn;

template <class T>
class Drawn<T, true> : public T {
 public:
  Drawn() = default;
  explicit Drawn(const T& value) : T(value) {}
  Drawn(const Drawn&) = default;
  Drawn& operator=(const Drawn& other) { return *this = static_cast<const T&>(other); }
  Drawn& operator=(const T& value) {
    if (!(static_cast<const T&>(*this) == value)) {
      static_cast<T&>(*this) = value;
      DrawRevision::Bump();
    }
    return *this;
  }
  const T& get() const { return *this; }
};

template <class T>
class Drawn<T, false> {
 public:
  Drawn() = default;
  explicit Drawn(const T& value) : _value(value) {}
  Drawn(const Drawn&) = default;
  Drawn& operator=(const Drawn& other) { return *this = other._value; }
  Drawn& operator=(const T& value) {
    if (!(_value == value)) {
      _value = value;
      DrawRevision::Bump();
    }
    return *this;
  }
  operator const T&() const { return _value; }  // NOLINT(google-explicit-constructor)
  const T& get() const { return _value; }
  // A pointer field reads through as the pointer does.
  T operator->() const requires std::is_pointer_v<T> { return _value; }
  Drawn& operator++() requires std::is_arithmetic_v<T> {
    return *this = static_cast<T>(_value + 1);
  }
  Drawn& operator+=(T step) requires std::is_arithmetic_v<T> {
    return *this = static_cast<T>(_value + step);
  }
  friend bool operator==(const Drawn& a, const T& b) { return a._value == b; }
  friend bool operator==(const Drawn& a, const Drawn& b) { return a._value == b._value; }

 private:
  T _value{};
};

}  // namespace engine

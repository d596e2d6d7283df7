#pragma once

#include <type_traits>
#include <utility>

// A name of the shell's state reached through a static facade (`Context::canContinue`): reads
// and writes go to the value in the current session (ShellSession); the name itself holds
// nothing. `Get` returns a reference to the value.
template <auto Get>
class ShellField {
 public:
  using Value = std::remove_reference_t<decltype(Get())>;

  operator Value&() const { return Get(); }  // NOLINT(google-explicit-constructor)
  Value& get() const { return Get(); }
  // A callback tests as set or empty, like the value itself.
  explicit operator bool() const
      requires(std::is_constructible_v<bool, Value> && !std::is_convertible_v<Value, bool>) {
    return static_cast<bool>(Get());
  }
  Value* operator->() const { return &Get(); }
  const ShellField& operator=(Value value) const {
    Get() = std::move(value);
    return *this;
  }
  template <class... Args>
  requires std::is_invocable_v<Value&, Args...>
  decltype(auto) operator()(Args&&... args) const { return Get()(std::forward<Args>(args)...); }
  template <class U>
  bool operator==(const U& other) const {
    return Get() == other;
  }
};

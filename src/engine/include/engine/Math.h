/*
 * Small value types for positions, angles and colours, passed by value with no shared state.
 * Vector arithmetic works component by component, and equality compares floats exactly, without
 * tolerance. Rotate is where an angle meets a vector.
 */
#pragma once

#include <cmath>

namespace engine {

struct Vector2 {
  float x = 0.0f;
  float y = 0.0f;

  friend Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
  friend bool operator==(Vector2 a, Vector2 b) = default;
};

struct Vector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  friend Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend bool operator==(Vector3 a, Vector3 b) = default;

  static constexpr Vector3 Zero() { return {0.0f, 0.0f, 0.0f}; }
  static constexpr Vector3 One() { return {1.0f, 1.0f, 1.0f}; }
};

// The game is flat: a rotation is an angle about the z axis, in degrees, counter-clockwise.
struct Rotation {
  // Kept as given, not wrapped to one turn, so 360 and 0 compare unequal.
  float degrees = 0.0f;

  static constexpr Rotation Identity() { return {0.0f}; }
  // Drops the x and y angles: Euler(10, 20, 90) gives 90 degrees.
  static constexpr Rotation Euler(float, float, float z) { return {z}; }
  friend bool operator==(Rotation a, Rotation b) = default;
};

struct Color {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;

  static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
  static constexpr Color Grey() { return {0.5f, 0.5f, 0.5f, 1.0f}; }
  static constexpr Color Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
  friend bool operator==(Color a, Color b) = default;
};

// Rotates v by the rotation, then returns it; used by the transform hierarchy.
inline Vector3 Rotate(Rotation r, Vector3 v) {
  // Hands an unturned vector back exactly and skips the trigonometry; 360 does not take this exit
  // and may pick up rounding.
  if (r.degrees == 0.0f) return v;
  const double rad = static_cast<double>(r.degrees) * 3.14159265358979323846 / 180.0;
  const float c = static_cast<float>(std::cos(rad));
  const float s = static_cast<float>(std::sin(rad));
  // At 90 degrees c is about 0 and s is 1, so (1, 0, 5) becomes roughly (0, 1, 5), its z
  // untouched.
  return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

}  // namespace engine

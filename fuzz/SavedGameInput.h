#pragma once

// The fuzz input of a saved game, shared by the targets that restore one: the stored score, high
// score and continue flag in the first 9 bytes (two little-endian 32-bit integers and a flag
// byte), then the board text and the hand text (the rest, split at its first NUL byte). Short
// inputs read as zeros and empty texts.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

struct SavedGameInput {
  std::int32_t score = 0;
  std::int32_t highScore = 0;
  bool continueFlag = false;  // the flag byte's lowest bit
  std::string_view board;
  std::string_view hand;

  SavedGameInput(const std::uint8_t* data, std::size_t size) {
    std::uint8_t numbers[kNumbers] = {};
    std::memcpy(numbers, data, size < kNumbers ? size : kNumbers);
    score = ReadInt(numbers);
    highScore = ReadInt(numbers + 4);
    continueFlag = (numbers[8] & 1) != 0;
    const std::string_view rest =
        size > kNumbers
            ? std::string_view(reinterpret_cast<const char*>(data) + kNumbers, size - kNumbers)
            : std::string_view();
    const std::size_t split = rest.find('\0');
    board = rest.substr(0, split);
    hand = split == std::string_view::npos ? std::string_view() : rest.substr(split + 1);
  }

 private:
  static constexpr std::size_t kNumbers = 9;

  static std::int32_t ReadInt(const std::uint8_t* bytes) {
    const std::uint32_t value = std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 |
                                std::uint32_t(bytes[2]) << 16 | std::uint32_t(bytes[3]) << 24;
    std::int32_t out = 0;
    std::memcpy(&out, &value, sizeof out);
    return out;
  }
};

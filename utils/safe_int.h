// An integer that never sits plainly in memory: it is stored plus a random offset.
#pragma once

#include <cstdint>
#include <string>

namespace g::utils {

// Arithmetic wraps on 32 bits; each new value draws a fresh offset.
struct SafeInt final {
 public:
  explicit SafeInt(int32_t value);

  int32_t GetValue() const { return Wrap(static_cast<int64_t>(value) - offset); }
  operator int32_t() const { return GetValue(); }
  // Both fields become 0, so the value becomes 0.
  void Dispose() {
    offset = 0;
    value = 0;
  }
  std::string ToString() const { return std::to_string(GetValue()); }

  friend SafeInt operator+(const SafeInt& a, const SafeInt& b) {
    return SafeInt(Wrap(int64_t{a.GetValue()} + b.GetValue()));
  }
  SafeInt& operator++() { return *this = SafeInt(Wrap(int64_t{GetValue()} + 1)); }
  SafeInt& operator--() { return *this = SafeInt(Wrap(int64_t{GetValue()} - 1)); }
  SafeInt operator++(int) {
    SafeInt before = *this;
    ++*this;
    return before;
  }
  SafeInt operator--(int) {
    SafeInt before = *this;
    --*this;
    return before;
  }

  // The raw fields, for tests that look at what memory holds.
  int32_t raw_offset() const { return offset; }
  int32_t raw_value() const { return value; }

 private:
  static int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

  int32_t offset;
  int32_t value;
};

}  // namespace g::utils

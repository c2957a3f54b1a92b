#pragma once

// Entry contents for the packing tests.

#include <cstddef>
#include <cstdint>
#include <string>

// Markup like a page of many drawings: repetitive, with numbers that vary;
// `size` bytes.
inline std::string markupBytes(size_t size)
{
  std::string text;
  for (int i = 0; text.size() < size; ++i)
    text += "<v:shape id=\"" + std::to_string(i) + "\" path=\"m0,0l" + std::to_string(i % 997) + ",0e\"/>\n";
  text.resize(size);
  return text;
}

// Bytes that do not compress (every value, in no order).
inline std::string noiseBytes(size_t size)
{
  std::string bytes(size, '\0');
  uint32_t state = 44;
  for (char& byte : bytes) {
    state = state * 1664525u + 1013904223u;
    byte = static_cast<char>(state >> 24);
  }
  return bytes;
}

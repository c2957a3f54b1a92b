#pragma once

#include <string>
#include <vector>

namespace Plist {

// Base64 with the standard alphabet (A-Z, a-z, 0-9, '+', '/').
class Base64Helper {
public:
  // Skips every character outside the alphabet; the first '=' ends the
  // decoding, and a group cut short without '=' gives no byte.
  static std::vector<char> base64Decode(const char* text);

  // Clears out and writes the text, a line feed after every 72 characters,
  // the last group padded with '='.
  static void base64Encode(std::string& out, std::vector<char> data);
};

} // namespace Plist

#pragma once

#include <stdexcept>
#include <string>

namespace Plist {

// Every failure of the property-list reader; the message is its only content.
class Error : public std::runtime_error {
public:
  explicit Error(const std::string& message) : std::runtime_error(message) {}
};

// Deepest nesting of arrays and dictionaries the readers accept; deeper
// input is refused instead of exhausting the stack.
const int kMaxNestingDepth = 512;

} // namespace Plist

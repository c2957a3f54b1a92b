#pragma once

#include <vector>

namespace Plist {

// Byte-level helpers of the binary property-list reader.
class PlistBinaryHelper {
public:
  // A copy of length bytes from position; raises Plist::Error
  // "Out of bounds getRange" unless the range lies inside bytes.
  static std::vector<unsigned char> getRange(const std::vector<unsigned char>& bytes, long position,
                                             long length);
  // Plain buffers carry no size: the caller must have bounded the range.
  static std::vector<unsigned char> getRange(const unsigned char* bytes, long position, long length);
  static std::vector<char> getRange(const char* bytes, long position, long length);

  // Trailing zero bytes removed while longer than minBytes, then zero bytes
  // appended up to minBytes.
  static std::vector<unsigned char> regulateNullBytes(const std::vector<unsigned char>& bytes,
                                                      unsigned int minBytes);

  // 8 bytes as a double: as they are when littleEndian, reversed otherwise
  // (this host is little-endian).
  static double bytesToDouble(const unsigned char* bytes, bool littleEndian);
  static std::vector<unsigned char> doubleToBytes(double value, bool littleEndian);
};

} // namespace Plist

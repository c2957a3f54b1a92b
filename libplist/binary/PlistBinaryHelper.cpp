/*
 * Byte utilities for the binary reader: slicing byte buffers with or without a bounds check,
 * trimming or padding trailing zero bytes, and converting between eight raw bytes and a double in
 * either byte order.
 */
#include "binary/PlistBinaryHelper.h"

#include "data/PlistError.h"

#include <algorithm>
#include <cstring>

namespace Plist {

std::vector<unsigned char> PlistBinaryHelper::getRange(const std::vector<unsigned char>& bytes,
                                                       long position, long length)
{
  long size = static_cast<long>(bytes.size());
  // The test is written as length > size - position so it cannot overflow when position and length
  // are both large.
  if (position < 0 || length < 0 || position > size || length > size - position)
    throw Error("Out of bounds getRange");
  return std::vector<unsigned char>(bytes.begin() + position, bytes.begin() + position + length);
}

std::vector<unsigned char> PlistBinaryHelper::getRange(const unsigned char* bytes, long position,
                                                       long length)
{
  // A null buffer, a negative position or a length of zero or less yields an empty vector rather
  // than an error.
  if (bytes == nullptr || position < 0 || length <= 0)
    return std::vector<unsigned char>();
  return std::vector<unsigned char>(bytes + position, bytes + position + length);
}

std::vector<char> PlistBinaryHelper::getRange(const char* bytes, long position, long length)
{
  if (bytes == nullptr || position < 0 || length <= 0)
    return std::vector<char>();
  return std::vector<char>(bytes + position, bytes + position + length);
}

std::vector<unsigned char> PlistBinaryHelper::regulateNullBytes(const std::vector<unsigned char>& bytes,
                                                                unsigned int minBytes)
{
  std::vector<unsigned char> regulated(bytes);
  // Example: {1,0,0,0} with minBytes 2 trims to {1,0}; {0} with minBytes 3 is not trimmed and is
  // padded to {0,0,0}.
  while (regulated.size() > minBytes && regulated.back() == 0)
    regulated.pop_back();
  if (regulated.size() < minBytes)
    regulated.resize(minBytes, 0);
  return regulated;
}

double PlistBinaryHelper::bytesToDouble(const unsigned char* bytes, bool littleEndian)
{
  unsigned char ordered[8];
  std::copy(bytes, bytes + 8, ordered);
  // The reversal relies on the host storing doubles little-endian; memcpy copies the bit pattern
  // without reinterpreting pointers.
  if (!littleEndian)
    std::reverse(ordered, ordered + 8);
  double value;
  memcpy(&value, ordered, sizeof value);
  return value;
}

std::vector<unsigned char> PlistBinaryHelper::doubleToBytes(double value, bool littleEndian)
{
  std::vector<unsigned char> bytes(8);
  memcpy(bytes.data(), &value, sizeof value);
  if (!littleEndian)
    std::reverse(bytes.begin(), bytes.end());
  return bytes;
}

} // namespace Plist

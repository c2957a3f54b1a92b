#pragma once

#include "data/PlistObject.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Plist {

// Parse state of one binary property list.
struct PlistHelperData {
  std::vector<int32_t> offsets;           // object index -> byte offset
  std::vector<unsigned char> objectBytes; // header and object table
  int32_t offsetSize = 0;
  int64_t offsetTableStart = 0;
  int32_t referenceSize = 0;
  int32_t objectCount = 0; // low half of the trailer's count; not used

  // Guards against hostile object graphs: containers being parsed (a
  // reference back to one is a cycle), nesting depth, and the work done so
  // far (shared references are expanded into copies).
  std::vector<unsigned char> inProgress;
  int depth = 0;
  size_t parsedObjects = 0;
  size_t parsedBytes = 0;
  size_t maxObjects = 1 << 16;
  size_t maxBytes = 64u << 20;
};

// Reads the binary form ("bplist00", trailer of 32 bytes at the end, all
// numbers big-endian).  Every failure raises Plist::Error.
class PlistBinaryReader {
public:
  // result receives object 0 with everything it refers to; it is left as it
  // was when reading fails.
  static void parse(const unsigned char* data, unsigned long size, Object& result);

  static void parseTrailer(PlistHelperData& state, const std::vector<unsigned char>& trailer);
  static void parseOffsetTable(PlistHelperData& state, const std::vector<unsigned char>& table);

  static Object parseBinary(PlistHelperData& state, int index);
  static integer_type parseBinaryInt(PlistHelperData& state, int position, int& byteCount);
  static real_type parseBinaryReal(PlistHelperData& state, int position);
  static Date parseBinaryDate(PlistHelperData& state, int position);
  static boolean_type parseBinaryBool(PlistHelperData& state, int position);
  static string_type parseBinaryString(PlistHelperData& state, int position);
  static string_type parseBinaryUnicode(PlistHelperData& state, int position);
  static data_type parseBinaryByteArray(PlistHelperData& state, int position);
  static array_type parseBinaryArray(PlistHelperData& state, int index);
  static dictionary_type parseBinaryDictionary(PlistHelperData& state, int index);

  // Count of a data, string or container object; headerSize receives the
  // bytes before its content (1, or 2 plus the width of a following count).
  static long getCount(PlistHelperData& state, int position, unsigned char marker, int& headerSize);
  // Object indexes referred to by an array (n) or dictionary (2n).
  static std::vector<int32_t> getRefsForContainers(PlistHelperData& state, int index);
};

} // namespace Plist

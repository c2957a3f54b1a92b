#pragma once

#include "data/PlistError.h"
#include "data/PlistObject.h"

#include <fstream>
#include <istream>

namespace Plist {

// Reads a property list in the XML or the binary ("bplist00") form.  Every
// failure raises Plist::Error and leaves the result as it was.
class PlistReader {
public:
  static void readPlist(const char* data, long size, Object& result);
  // Reads the whole stream, which must be positioned at its start.
  static void readPlist(std::istream& stream, Object& result);
  // Reads a file whose top object is a T (such as dictionary_type) and
  // replaces the content of result with it.
  template <typename T>
  static void readPlist(const char* fileName, T& result);
};

template <typename T>
void PlistReader::readPlist(const char* fileName, T& result)
{
  if (fileName == nullptr)
    throw Error("Can't open file.");
  std::ifstream stream(fileName, std::ios::in | std::ios::binary);
  if (!stream.is_open())
    throw Error("Can't open file.");
  Object top;
  readPlist(stream, top);
  T* value = obj_cast<T>(&top);
  if (value == nullptr)
    throw Error("Plist: top object is not of the requested kind");
  result = std::move(*value);
}

} // namespace Plist

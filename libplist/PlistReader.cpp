/*
 * Picks the parser for a property list from its first bytes and hands it the whole buffer. The
 * stream overload measures the stream by seeking to its end, reads everything from the beginning
 * into a buffer and passes that buffer to the pointer overload.
 */
#include "PlistReader.h"

#include "binary/PlistBinaryReader.h"
#include "xml/PlistXMLReader.h"

#include <cstring>
#include <vector>

namespace Plist {

void PlistReader::readPlist(const char* data, long size, Object& result)
{
  if (data == nullptr || size <= 0)
    throw Error("Plist: Empty plist data");
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(data);
  unsigned long length = static_cast<unsigned long>(size);
  // Inputs under eight bytes skip the signature check and go to the XML reader.
  if (length >= 8 && memcmp(data, "bplist00", 8) == 0)
    PlistBinaryReader::parse(bytes, length, result);
  else
    PlistXMLReader::parse(bytes, length, result);
}

void PlistReader::readPlist(std::istream& stream, Object& result)
{
  std::streamoff start = stream.tellg();
  stream.seekg(0, std::ios::end);
  std::streamoff end = stream.tellg();
  if (start < 0 || end < 0 || end - start < 1)
    throw Error("Can't read zero length data");
  std::streamoff length = end - start;
  stream.seekg(0, std::ios::beg);
  std::vector<char> buffer(static_cast<size_t>(length), 0);
  stream.read(buffer.data(), length);
  readPlist(buffer.data(), static_cast<long>(length), result);
}

} // namespace Plist

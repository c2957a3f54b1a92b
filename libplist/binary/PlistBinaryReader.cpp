/*
 * Decodes a binary property list: the 32-byte trailer gives the field widths and the start of the
 * offset table, the offset table maps object indexes to byte offsets, and objects are then built
 * recursively from index 0. Each object begins with a marker byte whose high nibble selects the
 * type and whose low nibble holds a width or a count. PlistHelperData carries the tables together
 * with the cycle flags, the depth and the counters that bound the work. The trailer and the offset
 * table must be read before parseBinary runs.
 */
#include "binary/PlistBinaryReader.h"

#include "binary/PlistBinaryHelper.h"
#include "data/PlistError.h"

#include "WzUTF8.h"

#include <algorithm>
#include <cstring>

namespace Plist {

namespace {

// A file needs at least the eight-byte signature header plus the trailer, so anything under 40
// bytes is refused.
const size_t kHeaderSize = 8;
const size_t kTrailerSize = 32;

// Larger inputs get a work budget in proportion to their size.
const size_t kBudgetPerInputByte = 32;

// Low 64 bits of a big-endian number of any width.
uint64_t bigEndian(const std::vector<unsigned char>& bytes)
{
  // Each byte shifts the value left by eight bits, so only the last eight bytes survive; for
  // example, {0x01,0x02} gives 0x0102.
  uint64_t value = 0;
  for (unsigned char byte : bytes)
    value = (value << 8) | byte;
  return value;
}

unsigned char markerAt(const PlistHelperData& state, int position)
{
  // The byte is read through the bounds-checked getRange, so a position past the object table
  // raises Error.
  return PlistBinaryHelper::getRange(state.objectBytes, position, 1)[0];
}

uint64_t bigEndianAt(const std::vector<unsigned char>& bytes, size_t position, size_t width)
{
  return bigEndian(PlistBinaryHelper::getRange(bytes, static_cast<long>(position), static_cast<long>(width)));
}

// The position of object index's marker, checked against the data.
int markerPosition(const PlistHelperData& state, int index)
{
  // Both the index and the offset it maps to are checked, so callers may then index objectBytes at
  // the returned position directly.
  if (index < 0 || static_cast<size_t>(index) >= state.offsets.size())
    throw Error("Plist: object reference out of range");
  int32_t offset = state.offsets[index];
  if (offset < 0 || static_cast<size_t>(offset) >= state.objectBytes.size())
    throw Error("Plist: object offset outside the data");
  return offset;
}

void chargeBytes(PlistHelperData& state, size_t count)
{
  // Every string and data byte copied counts against maxBytes, which bounds the output when many
  // references point at one large object.
  state.parsedBytes += count;
  if (state.parsedBytes > state.maxBytes)
    throw Error("Plist: binary data expands beyond the size limit");
}

// Marks a container as being parsed for the duration of its parse.
class ContainerGuard {
public:
  // On entry the guard flags index as in progress and raises the depth; the destructor undoes
  // both, also when a child throws, so a later sibling may still refer to the same container.
  ContainerGuard(PlistHelperData& state, int index) : state_(state), index_(index)
  {
    // Reaching a container again while its own parse is still running means the references form a
    // cycle.
    if (state.inProgress[index])
      throw Error("Plist: object refers to itself");
    if (state.depth >= kMaxNestingDepth)
      throw Error("Plist: binary objects nested too deeply");
    state.inProgress[index] = 1;
    ++state.depth;
  }
  ~ContainerGuard()
  {
    state_.inProgress[index_] = 0;
    --state_.depth;
  }
  ContainerGuard(const ContainerGuard&) = delete;
  ContainerGuard& operator=(const ContainerGuard&) = delete;

private:
  PlistHelperData& state_;
  int index_;
};

// Content of a data or string object: count units of unitSize bytes after
// the count header.
std::vector<unsigned char> contentOf(PlistHelperData& state, int position, size_t unitSize)
{
  int headerSize = 0;
  long count = PlistBinaryReader::getCount(state, position, markerAt(state, position), headerSize);
  size_t available = state.objectBytes.size();
  // Comparing count with available / unitSize rejects an oversized count before count * unitSize
  // could overflow.
  if (static_cast<unsigned long>(count) > available / unitSize)
    throw Error("Out of bounds getRange");
  long length = count * static_cast<long>(unitSize);
  chargeBytes(state, static_cast<size_t>(length));
  return PlistBinaryHelper::getRange(state.objectBytes, static_cast<long>(position) + headerSize, length);
}

} // namespace

void PlistBinaryReader::parse(const unsigned char* data, unsigned long size, Object& result)
{
  if (data == nullptr || size < kHeaderSize + kTrailerSize)
    throw Error("Plist: binary data too short");
  PlistHelperData state;
  parseTrailer(state, std::vector<unsigned char>(data + size - kTrailerSize, data + size));
  unsigned long tableEnd = size - kTrailerSize;
  // The offset table must start inside the data, before the trailer. Everything before it becomes
  // objectBytes, so marker offsets are measured from the start of the file.
  if (state.offsetTableStart < 0 || static_cast<uint64_t>(state.offsetTableStart) > tableEnd)
    throw Error("Plist: offset table outside the data");
  state.objectBytes.assign(data, data + state.offsetTableStart);
  parseOffsetTable(state, std::vector<unsigned char>(data + state.offsetTableStart, data + tableEnd));

  // inProgress needs one flag per offset-table entry before any ContainerGuard indexes into it.
  state.inProgress.assign(state.offsets.size(), 0);
  // Budgets never drop below their defaults; for example, a 4 MiB input raises maxBytes from 64
  // MiB to 128 MiB.
  state.maxObjects = std::max(state.maxObjects, kBudgetPerInputByte * state.offsets.size());
  state.maxBytes = std::max(state.maxBytes, kBudgetPerInputByte * static_cast<size_t>(size));
  // Parsing into a local first leaves result untouched when an Error is thrown.
  Object top = parseBinary(state, 0);
  result = std::move(top);
}

void PlistBinaryReader::parseTrailer(PlistHelperData& state, const std::vector<unsigned char>& trailer)
{
  if (trailer.size() != kTrailerSize)
    throw Error("Out of bounds getRange");
  // The trailer is read as follows: byte 6 is the offset width, byte 7 the reference width, bytes
  // 12-15 the low half of the object count, and bytes 24-31 the start of the offset table.
  state.offsetSize = trailer[6];
  state.referenceSize = trailer[7];
  state.objectCount = static_cast<int32_t>(static_cast<uint32_t>(bigEndianAt(trailer, 12, 4)));
  state.offsetTableStart = static_cast<int64_t>(bigEndianAt(trailer, 24, 8));
  if (state.offsetSize < 1 || state.offsetSize > 8 || state.referenceSize < 1 || state.referenceSize > 8)
    throw Error("Plist: unsupported offset or reference size");
}

void PlistBinaryReader::parseOffsetTable(PlistHelperData& state, const std::vector<unsigned char>& table)
{
  if (state.offsetSize < 1)
    throw Error("Plist: unsupported offset or reference size");
  // A partial final entry is still attempted, and bigEndianAt throws when fewer than offsetSize
  // bytes remain.
  for (size_t position = 0; position < table.size(); position += state.offsetSize) {
    // Offsets keep their low 32 bits; 2^31 and above end up negative and
    // are refused when used.
    uint64_t offset = bigEndianAt(table, position, state.offsetSize);
    state.offsets.push_back(static_cast<int32_t>(static_cast<uint32_t>(offset)));
  }
}

Object PlistBinaryReader::parseBinary(PlistHelperData& state, int index)
{
  int position = markerPosition(state, index);
  // The cycle flags are resized when parseBinary is called without parse having set them up.
  if (state.inProgress.size() != state.offsets.size())
    state.inProgress.assign(state.offsets.size(), 0);
  // Every visit counts, including each repeated visit of a shared object.
  if (++state.parsedObjects > state.maxObjects)
    throw Error("Plist: binary data hold too many objects");
  unsigned char marker = state.objectBytes[position];
  // The high nibble selects the type; for example, 0x12 is an integer of 1 << 2 = 4 bytes, and
  // 0x5F is a byte string whose count follows.
  switch (marker >> 4) {
  case 0x0:
    if (marker == 0x00)
      throw Error("Plist: null byte encountered, unsure how to parse");
    if (marker == 0x08 || marker == 0x09)
      return Object(parseBinaryBool(state, position));
    if (marker == 0x0F)
      throw Error("Plist: fill byte encountered, unsure how to parse");
    throw Error(std::string("Plist: unknown header ") + static_cast<char>(marker));
  case 0x1: {
    int byteCount = 0;
    return Object(parseBinaryInt(state, position, byteCount));
  }
  case 0x2:
    return Object(parseBinaryReal(state, position));
  case 0x3:
    return Object(parseBinaryDate(state, position));
  case 0x4:
    return Object(parseBinaryByteArray(state, position));
  case 0x5:
    return Object(parseBinaryString(state, position));
  case 0x6:
    return Object(parseBinaryUnicode(state, position));
  // The guard lives for the whole container parse, so children can detect a reference back to it.
  case 0xA: {
    ContainerGuard guard(state, index);
    return Object(parseBinaryArray(state, index));
  }
  case 0xD: {
    ContainerGuard guard(state, index);
    return Object(parseBinaryDictionary(state, index));
  }
  default:
    throw Error("This type is not supported");
  }
}

integer_type PlistBinaryReader::parseBinaryInt(PlistHelperData& state, int position, int& byteCount)
{
  unsigned char marker = markerAt(state, position);
  // The low nibble is the base-2 logarithm of the width: 0x10 reads one byte and 0x13 reads eight.
  int width = 1 << (marker & 0x0F);
  uint64_t value = bigEndianAt(state.objectBytes, static_cast<size_t>(position) + 1, width);
  byteCount = width;
  // Widths 1, 2 and 4 are unsigned and fit; 8 and wider give the signed
  // value of their low 64 bits.
  return static_cast<integer_type>(value);
}

real_type PlistBinaryReader::parseBinaryReal(PlistHelperData& state, int position)
{
  // Only 4-byte and 8-byte reals are accepted; a 4-byte value is read as a big-endian float and
  // returned as real_type.
  int width = 1 << (markerAt(state, position) & 0x0F);
  std::vector<unsigned char> bytes = PlistBinaryHelper::getRange(state.objectBytes, static_cast<long>(position) + 1, width);
  if (width == 8)
    return PlistBinaryHelper::bytesToDouble(bytes.data(), false);
  if (width == 4) {
    uint32_t bits = static_cast<uint32_t>(bigEndian(bytes));
    float value;
    memcpy(&value, &bits, sizeof value);
    return value;
  }
  throw Error("Plist: unsupported real size");
}

Date PlistBinaryReader::parseBinaryDate(PlistHelperData& state, int position)
{
  std::vector<unsigned char> bytes = PlistBinaryHelper::getRange(state.objectBytes, static_cast<long>(position) + 1, 8);
  Date date;
  // The date is an 8-byte big-endian double, passed unchanged to setTimeFromAppleEpoch.
  date.setTimeFromAppleEpoch(PlistBinaryHelper::bytesToDouble(bytes.data(), false));
  return date;
}

boolean_type PlistBinaryReader::parseBinaryBool(PlistHelperData& state, int position)
{
  return markerAt(state, position) == 0x09;
}

string_type PlistBinaryReader::parseBinaryString(PlistHelperData& state, int position)
{
  std::vector<unsigned char> bytes = contentOf(state, position, 1);
  return string_type(bytes.begin(), bytes.end());
}

string_type PlistBinaryReader::parseBinaryUnicode(PlistHelperData& state, int position)
{
  std::vector<unsigned char> bytes = contentOf(state, position, 2);
  string_type text;
  text.reserve(bytes.size());
  // Units are big-endian UTF-16 and are re-encoded as UTF-8. For example, 0xD83D followed by
  // 0xDE00 combines to 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
  for (size_t i = 0; i < bytes.size(); i += 2) {
    uint32_t unit = (bytes[i] << 8) | bytes[i + 1];
    if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < bytes.size()) {
      uint32_t low = (bytes[i + 2] << 8) | bytes[i + 3];
      if (low >= 0xDC00 && low < 0xE000) {
        WzUTF8::append(text, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    // An unpaired surrogate stands for no character.
    WzUTF8::append(text, unit >= 0xD800 && unit < 0xE000 ? 0xFFFD : unit);
  }
  return text;
}

data_type PlistBinaryReader::parseBinaryByteArray(PlistHelperData& state, int position)
{
  std::vector<unsigned char> bytes = contentOf(state, position, 1);
  return data_type(bytes.begin(), bytes.end());
}

array_type PlistBinaryReader::parseBinaryArray(PlistHelperData& state, int index)
{
  std::vector<int32_t> references = getRefsForContainers(state, index);
  array_type values;
  values.reserve(references.size());
  for (int32_t reference : references)
    values.push_back(parseBinary(state, reference));
  return values;
}

dictionary_type PlistBinaryReader::parseBinaryDictionary(PlistHelperData& state, int index)
{
  std::vector<int32_t> references = getRefsForContainers(state, index);
  // The reference list holds n key indexes followed by n value indexes, so key i pairs with
  // references[count + i].
  size_t count = references.size() / 2;
  dictionary_type entries;
  for (size_t i = 0; i < count; ++i) {
    // The key's marker is checked before parsing, so a key that is not a string raises Error
    // without the key being built.
    unsigned char keyMarker = state.objectBytes[markerPosition(state, references[i])];
    if ((keyMarker >> 4) != 0x5 && (keyMarker >> 4) != 0x6)
      throw Error("Error parsing dictionary.  Key can't be parsed as a string");
    Object key = parseBinary(state, references[i]);
    entries[obj_cast<string_type>(key)] = parseBinary(state, references[count + i]);
  }
  return entries;
}

long PlistBinaryReader::getCount(PlistHelperData& state, int position, unsigned char marker, int& headerSize)
{
  // A low nibble below 15 is the count itself. A nibble of 15 means a separate integer object
  // follows; for example, 0x5F 0x10 0x14 is a 20-byte string with a headerSize of 3.
  long count = marker & 0x0F;
  headerSize = 1;
  if (count != 0x0F)
    return count;
  // The count follows as an integer object of its own.
  int countPosition = position + 1;
  unsigned char countMarker = markerAt(state, countPosition);
  if ((countMarker >> 4) != 0x1)
    throw Error("Plist: object count is not an integer");
  int width = 0;
  count = parseBinaryInt(state, countPosition, width);
  if (count < 0)
    throw Error("Plist: negative object count");
  headerSize = 2 + width;
  return count;
}

std::vector<int32_t> PlistBinaryReader::getRefsForContainers(PlistHelperData& state, int index)
{
  int position = markerPosition(state, index);
  unsigned char marker = state.objectBytes[position];
  int headerSize = 0;
  long count = getCount(state, position, marker, headerSize);
  size_t perEntry = (marker >> 4) == 0xD ? 2 : 1;
  size_t referenceSize = static_cast<size_t>(state.referenceSize);
  if (referenceSize < 1 || referenceSize > 8)
    throw Error("Plist: unsupported offset or reference size");
  // Dividing instead of multiplying keeps this bound check from overflowing for huge counts.
  if (static_cast<unsigned long>(count) > state.objectBytes.size() / (perEntry * referenceSize))
    throw Error("Out of bounds getRange");
  size_t referenceCount = static_cast<size_t>(count) * perEntry;
  std::vector<unsigned char> bytes = PlistBinaryHelper::getRange(
      state.objectBytes, static_cast<long>(position) + headerSize,
      static_cast<long>(referenceCount * referenceSize));
  std::vector<int32_t> references;
  references.reserve(referenceCount);
  for (size_t i = 0; i < referenceCount; ++i) {
    uint64_t reference = bigEndianAt(bytes, i * referenceSize, referenceSize);
    // A reference of 2^31 or more cannot fit an int32_t index and is refused here; smaller
    // references that are out of range fail later in markerPosition.
    if (reference >= 0x80000000ULL)
      throw Error("Plist: object reference out of range");
    references.push_back(static_cast<int32_t>(reference));
  }
  return references;
}

} // namespace Plist

/*
 * Converts between bytes and Base64 text over the standard 64-character alphabet. Decoding
 * collects four sextets into a group and emits three bytes for each full group. Encoding packs
 * every three bytes into a 24-bit value and emits four characters, padding a final remainder of
 * one or two bytes with '='.
 */
#include "base64/Base64Helper.h"

namespace Plist {

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Maps an alphabet character to its 6-bit value, or to -1 for anything else so the decoder skips
// it.
int sextetOf(unsigned char c)
{
  if (c >= 'A' && c <= 'Z')
    return c - 'A';
  if (c >= 'a' && c <= 'z')
    return c - 'a' + 26;
  if (c >= '0' && c <= '9')
    return c - '0' + 52;
  if (c == '+')
    return 62;
  if (c == '/')
    return 63;
  return -1;
}

} // namespace

std::vector<char> Base64Helper::base64Decode(const char* text)
{
  std::vector<char> bytes;
  if (text == nullptr)
    return bytes;
  unsigned group[4];
  int filled = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p == '=') {
      // Padding as the third character keeps one byte, as the fourth two.
      if (filled >= 2)
        bytes.push_back(static_cast<char>((group[0] << 2) | (group[1] >> 4)));
      if (filled == 3)
        bytes.push_back(static_cast<char>(((group[1] & 0x0F) << 4) | (group[2] >> 2)));
      return bytes;
    }
    int value = sextetOf(static_cast<unsigned char>(*p));
    if (value < 0)
      continue;
    group[filled++] = static_cast<unsigned>(value);
    if (filled == 4) {
      // Example: "TWFu" gives the sextets 19, 22, 5 and 46, which become the bytes 77, 97 and 110.
      bytes.push_back(static_cast<char>((group[0] << 2) | (group[1] >> 4)));
      bytes.push_back(static_cast<char>(((group[1] & 0x0F) << 4) | (group[2] >> 2)));
      bytes.push_back(static_cast<char>(((group[2] & 0x03) << 6) | group[3]));
      filled = 0;
    }
  }
  return bytes;
}

void Base64Helper::base64Encode(std::string& out, std::vector<char> data)
{
  out.clear();
  const size_t kGroupsPerLine = 18;
  size_t groups = 0;
  size_t i = 0;
  for (; i + 3 <= data.size(); i += 3) {
    unsigned triple = (static_cast<unsigned char>(data[i]) << 16) |
                      (static_cast<unsigned char>(data[i + 1]) << 8) |
                      static_cast<unsigned char>(data[i + 2]);
    out += kAlphabet[(triple >> 18) & 0x3F];
    out += kAlphabet[(triple >> 12) & 0x3F];
    out += kAlphabet[(triple >> 6) & 0x3F];
    out += kAlphabet[triple & 0x3F];
    if (++groups % kGroupsPerLine == 0)
      out += '\n';
  }
  // rest is 0, 1 or 2; two leftover bytes give three characters and one '=', one byte gives two
  // characters and "==".
  size_t rest = data.size() - i;
  if (rest > 0) {
    unsigned triple = static_cast<unsigned char>(data[i]) << 16;
    if (rest == 2)
      triple |= static_cast<unsigned char>(data[i + 1]) << 8;
    out += kAlphabet[(triple >> 18) & 0x3F];
    out += kAlphabet[(triple >> 12) & 0x3F];
    out += rest == 2 ? kAlphabet[(triple >> 6) & 0x3F] : '=';
    out += '=';
  }
}

} // namespace Plist

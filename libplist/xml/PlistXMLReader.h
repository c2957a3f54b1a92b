#pragma once

#include "data/PlistObject.h"

#include <pugixml.hpp>

namespace Plist {

// Reads the XML form of a property list: a "plist" element around one value
// element (dict, array, string, integer, real, true, false, data, date).
class PlistXMLReader {
public:
  // Raises Plist::Error on malformed documents; result is replaced only on
  // success.
  static void parse(const unsigned char* data, unsigned long size, Object& result);

  static Object parse(pugi::xml_node& node);
  static dictionary_type parseDictionary(pugi::xml_node& node);
  static array_type parseArray(pugi::xml_node& node);
  static Date parseDate(pugi::xml_node& node);

private:
  static Object parseValue(pugi::xml_node& node, int depth);
  static dictionary_type parseDictionary(pugi::xml_node& node, int depth);
  static array_type parseArray(pugi::xml_node& node, int depth);
};

} // namespace Plist

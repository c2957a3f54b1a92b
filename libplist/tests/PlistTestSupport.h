/*
 * dumpPlist tries each of the eight kinds in turn through pointer obj_cast and recurses into
 * arrays and dictionaries; an empty object prints "empty" and anything unmatched "?".
 */
#pragma once

// Helpers shared by the property-list tests: a compact text rendering of a
// value tree, so that expected trees can be written as one string.

#include "data/PlistObject.h"

#include <cstdio>
#include <sstream>
#include <string>

inline std::string dumpPlist(const Plist::Object& object)
{
  using namespace Plist;
  if (object.empty())
    return "empty";
  if (const string_type* s = obj_cast<string_type>(&object))
    return "\"" + *s + "\"";
  if (const integer_type* i = obj_cast<integer_type>(&object))
    return std::to_string(*i);
  if (const real_type* r = obj_cast<real_type>(&object)) {
    std::ostringstream out;
    // Default stream formatting: 1.5 prints as 1.5 and -2e3 as -2000.
    out << *r;
    return out.str();
  }
  if (const boolean_type* b = obj_cast<boolean_type>(&object))
    return *b ? "true" : "false";
  if (const date_type* d = obj_cast<date_type>(&object))
    return "date:" + d->timeAsXMLConvention();
  if (const data_type* data = obj_cast<data_type>(&object)) {
    std::string out = "<";
    for (size_t i = 0; i < data->size(); ++i) {
      char hex[4];
      // Four bytes hold a separating space, two hex digits and the terminator; the cast to
      // unsigned char makes 0xFF print as ff.
      snprintf(hex, sizeof hex, "%s%02x", i ? " " : "", static_cast<unsigned char>((*data)[i]));
      out += hex;
    }
    return out + ">";
  }
  if (const array_type* a = obj_cast<array_type>(&object)) {
    std::string out = "[";
    for (size_t i = 0; i < a->size(); ++i)
      out += (i ? "," : "") + dumpPlist((*a)[i]);
    return out + "]";
  }
  if (const dictionary_type* d = obj_cast<dictionary_type>(&object)) {
    std::string out = "{";
    for (const auto& entry : *d)
      out += (out.size() > 1 ? "," : "") + entry.first + "=" + dumpPlist(entry.second);
    return out + "}";
  }
  return "?";
}

/*
 * Turns the XML form of a property list into Object values by recursive descent over a pugixml
 * tree. The buffer entry point loads the document and hands the single child of the plist element
 * to parseValue, which dispatches on the element name. The dictionary and array parsers call back
 * into parseValue for each child, carrying a nesting depth that every container checks against
 * kMaxNestingDepth. The public node-based overloads start that depth at zero.
 */
#include "xml/PlistXMLReader.h"

#include "base64/Base64Helper.h"
#include "data/PlistError.h"

#include <cstdlib>
#include <cstring>

namespace Plist {

namespace {

// The text of an element is the value of its first child only.
const char* textOf(const pugi::xml_node& node)
{
  return node.first_child().value();
}

// Only the container parsers call this, so depth counts nested dict and array levels and scalar
// elements add nothing.
void checkDepth(int depth)
{
  if (depth > kMaxNestingDepth)
    throw Error("Plist: XML nested too deeply");
}

} // namespace

void PlistXMLReader::parse(const unsigned char* data, unsigned long size, Object& result)
{
  if (data == nullptr || size == 0)
    throw Error("Plist: Empty plist data");
  pugi::xml_document document;
  pugi::xml_parse_result loaded = document.load_buffer(data, size);
  if (!loaded)
    throw Error(std::string("Plist: XML parsed with error ") + loaded.description());
  // A document without a plist element, or with an empty one, gives a null node here; its name is
  // empty, so parseValue rejects it as an unknown node type.
  pugi::xml_node top = document.child("plist").first_child();
  Object value = parseValue(top, 0);
  result = std::move(value);
}

Object PlistXMLReader::parse(pugi::xml_node& node)
{
  return parseValue(node, 0);
}

dictionary_type PlistXMLReader::parseDictionary(pugi::xml_node& node)
{
  return parseDictionary(node, 0);
}

array_type PlistXMLReader::parseArray(pugi::xml_node& node)
{
  return parseArray(node, 0);
}

Date PlistXMLReader::parseDate(pugi::xml_node& node)
{
  Date date;
  date.setTimeFromXMLConvention(textOf(node));
  return date;
}

Object PlistXMLReader::parseValue(pugi::xml_node& node, int depth)
{
  const char* name = node.name();
  // A dict or array raises the depth by one, so a top-level container sits at depth 1 when reached
  // through either parse overload.
  if (strcmp(name, "dict") == 0)
    return Object(parseDictionary(node, depth + 1));
  if (strcmp(name, "array") == 0)
    return Object(parseArray(node, depth + 1));
  if (strcmp(name, "string") == 0)
    return Object(string_type(textOf(node)));
  // strtoll and strtod read the longest numeric prefix; trailing text is ignored and text with no
  // number gives 0.
  if (strcmp(name, "integer") == 0)
    return Object(static_cast<integer_type>(strtoll(textOf(node), nullptr, 10)));
  if (strcmp(name, "real") == 0)
    return Object(static_cast<real_type>(strtod(textOf(node), nullptr)));
  if (strcmp(name, "true") == 0)
    return Object(true);
  if (strcmp(name, "false") == 0)
    return Object(false);
  if (strcmp(name, "data") == 0)
    return Object(Base64Helper::base64Decode(textOf(node)));
  if (strcmp(name, "date") == 0)
    return Object(parseDate(node));
  throw Error(std::string("Plist: XML unknown node type ") + name);
}

dictionary_type PlistXMLReader::parseDictionary(pugi::xml_node& node, int depth)
{
  checkDepth(depth);
  dictionary_type entries;
  // Children alternate key and value; keyNode is moved onto the value below, so the header's
  // next_sibling steps to the next key.
  for (pugi::xml_node keyNode = node.first_child(); keyNode; keyNode = keyNode.next_sibling()) {
    if (strcmp(keyNode.name(), "key") != 0)
      throw Error("Plist: XML dictionary key expected but not found");
    std::string key = textOf(keyNode);
    pugi::xml_node valueNode = keyNode.next_sibling();
    if (!valueNode)
      throw Error("Plist: XML dictionary value expected for key " + key + "but not found");
    if (strcmp(valueNode.name(), "key") == 0)
      throw Error("Plist: XML dictionary value expected for key " + key + "but found another key node");
    // Values parse at the dictionary's own depth; assigning through operator[] makes a repeated
    // key keep the value parsed last.
    entries[key] = parseValue(valueNode, depth);
    keyNode = valueNode;
  }
  return entries;
}

array_type PlistXMLReader::parseArray(pugi::xml_node& node, int depth)
{
  checkDepth(depth);
  array_type values;
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
    values.push_back(parseValue(child, depth));
  return values;
}

} // namespace Plist

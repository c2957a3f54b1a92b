// Checks of the VML fragments the drawing-run writers write: the fragment
// inside a paragraph passes the package checker, and attribute values are
// read back by element name.
#ifndef VML_FRAGMENT_CHECK_H
#define VML_FRAGMENT_CHECK_H

#include <gtest/gtest.h>

#include <string>

#include "DocxFragmentCheck.h"

inline void expectValidRunFragment(const std::string& fragment)
{
    std::string report;
    EXPECT_TRUE(DocxFragmentCheck::validateBody("<w:p>" + fragment + "</w:p>", &report)) << report << fragment;
}

// The value of attribute `name` on the first start tag beginning with
// "<" + `element`; "<none>" when there is no such tag or attribute.
inline std::string vmlAttribute(const std::string& xml, const std::string& element, const std::string& name)
{
    size_t at = xml.find("<" + element);
    if (at == std::string::npos)
        return "<none>";
    size_t end = xml.find('>', at);
    size_t a = xml.find(" " + name + "=\"", at);
    if (a == std::string::npos || a > end)
        return "<none>";
    a += name.size() + 3;
    return xml.substr(a, xml.find('"', a) - a);
}

#endif

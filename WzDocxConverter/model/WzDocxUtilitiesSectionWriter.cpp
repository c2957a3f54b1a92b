// The section property writer, the border element writer and the number
// forms that every property writer uses.
#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "WzDecimal.h"
#include "WzDocxUtilities.h"
#include "WzPDFOpenXMLNameSpace.h"
#include "WzXMLFileWriter.h"

namespace {

// Every attribute goes in the w namespace.
void attribute(WzXMLFileWriter* writer, const char* name, const char* value) {
    writer->writeAttributeWithNamespace(gl_namespace_xmlns_w, name, value);
}

// Points as whole twips ("%0.0f" of points × 20 in double precision).
const char* twips(double points, bool mayBeNegative, char (&buffer)[32]) {
    // The product is not rounded here; _WholeText prints it with no decimals. For example, 12.5
    // points becomes 250 twips.
    return WzDocxUtilities::_WholeText(points * 20, mayBeNegative, buffer);
}

}  // namespace

// Each of red, green and blue is clamped to 0..255 and written as two uppercase hex digits. For
// example, red 300, green -4 and blue 16 give "FF0010". The 8-byte buffer holds the six digits and
// the terminator.
const char* WzDocxUtilities::_ColorText(WzDocx_Color color, char (&buffer)[8]) {
    // "%02X%02X%02X" of the clamped components, spelt out: every run writes
    // its colour.
    static const char kHex[] = "0123456789ABCDEF";
    auto byte = [](int32_t value) { return value < 0 ? 0 : value > 255 ? 255 : value; };
    const int32_t parts[3] = {byte(color.red), byte(color.green), byte(color.blue)};
    for (int i = 0; i < 3; ++i) {
        buffer[2 * i] = kHex[parts[i] >> 4];
        buffer[2 * i + 1] = kHex[parts[i] & 15];
    }
    buffer[6] = '\0';
    return buffer;
}

// A non-finite value becomes 0, and so does a negative one when mayBeNegative is false. Anything
// else is clamped to ±1e15 so the digits fit the 32-byte buffer.
const char* WzDocxUtilities::_WholeText(double value, bool mayBeNegative, char (&buffer)[32]) {
    const double limit = 1e15;
    if (!std::isfinite(value) || (value < 0 && !mayBeNegative))
        value = 0;
    if (value > limit)
        value = limit;
    if (value < -limit)
        value = -limit;
    // "%0.0f", by the decimal writer that gives printf's digits faster:
    // into the buffer itself where it can.
    static_assert(sizeof buffer == WzDecimal::kMaxLength, "the decimal writer fills the buffer");
    size_t length = WzDecimal::format(buffer, value, 0);
    // When the fast writer returns no length, the digits are built in a string instead and cut to
    // at most 31 characters.
    if (length == 0) {
        std::string text;
        WzDecimal::append(text, value, 0);
        length = text.size() < sizeof buffer ? text.size() : sizeof buffer - 1;
        memcpy(buffer, text.data(), length);
    }
    buffer[length] = '\0';
    // A small negative value, such as -0.4, prints as "-0" and is written as "0".
    if (strcmp(buffer, "-0") == 0)
        strcpy(buffer, "0");
    return buffer;
}

void WzDocxUtilities::_WriteBorderProperty(WzDocx_Border border, const char* name,
                                           WzXMLFileWriter* writer) {
    if (writer == nullptr || name == nullptr)
        return;
    char number[32];
    char color[8];
    writer->writeStartElementWithNamespace(gl_namespace_xmlns_w, name);
    attribute(writer, "val", TableBorderTypeString(border.style));
    // Eighths of a point after rounding to a quarter point.
    attribute(writer, "sz", _WholeText(std::round(border.width * 4.0) * 0.25 * 8, false, number));
    // Any space above 31 is written as 31. Otherwise the space is rounded to quarter points before
    // it is printed.
    double space = border.space > 31 ? 31 : std::round(border.space * 4.0) * 0.25;
    attribute(writer, "space", _WholeText(space, false, number));
    attribute(writer, "color", _ColorText(border.color, color));
    if (border.shadow)
        attribute(writer, "shadow", "true");
    writer->writeEndElement();
}

// Takes the record by value. Children come in the order type, pgSz, pgMar, pgBorders, cols,
// docGrid.
void WzDocxUtilities::WriteSectProperty(WzDocx_SectPr sectPr, WzXMLFileWriter* writer) {
    if (writer == nullptr)
        return;
    const char* w = gl_namespace_xmlns_w;
    char number[32];
    writer->writeStartElementWithNamespace(w, "sectPr");

    // w:type is written only when _sectTypeValue gives a name for the type.
    if (const char* type = _sectTypeValue(sectPr.type)) {
        writer->writeStartElementWithNamespace(w, "type");
        attribute(writer, "val", type);
        writer->writeEndElement();
    }

    writer->writeStartElementWithNamespace(w, "pgSz");
    attribute(writer, "w", twips(sectPr.pgSz.width, false, number));
    attribute(writer, "h", twips(sectPr.pgSz.height, false, number));
    // For example, 842 × 595 points gives w 16840, h 11900 and a landscape orientation.
    if (sectPr.pgSz.width > sectPr.pgSz.height)
        attribute(writer, "orient", "landscape");
    writer->writeEndElement();

    // Top and bottom margins may be negative (text may run into them); the
    // others are lengths.
    const WzDocx_PgMar& margin = sectPr.pgMar;
    writer->writeStartElementWithNamespace(w, "pgMar");
    attribute(writer, "top", twips(margin.top, true, number));
    attribute(writer, "right", twips(margin.right, false, number));
    // When the flow fills the bottom, a positive bottom margin becomes 0 while a negative one is
    // kept, and the footer distance is written as 0.
    attribute(writer, "bottom",
              twips(sectPr.flowFillsBottom ? std::min(margin.bottom, 0.0f) : margin.bottom, true, number));
    attribute(writer, "left", twips(margin.left, false, number));
    attribute(writer, "header", twips(margin.header, false, number));
    attribute(writer, "footer", twips(sectPr.flowFillsBottom ? 0 : margin.footer, false, number));
    attribute(writer, "gutter", "0");
    writer->writeEndElement();

    // Only the four page sides are written, measured from the page edge.
    if (sectPr.pgBordersKind > 0) {
        writer->writeStartElementWithNamespace(w, "pgBorders");
        attribute(writer, "offsetFrom", "page");
        _WriteBorderProperty(sectPr.pgBorders.top, "top", writer);
        _WriteBorderProperty(sectPr.pgBorders.left, "left", writer);
        _WriteBorderProperty(sectPr.pgBorders.bottom, "bottom", writer);
        _WriteBorderProperty(sectPr.pgBorders.right, "right", writer);
        writer->writeEndElement();
    }

    const WzDocx_Cols& cols = sectPr.cols;
    // A single column, or none, writes no w:cols at all.
    if (cols.num > 1) {
        writer->writeStartElementWithNamespace(w, "cols");
        if (cols.sep)
            attribute(writer, "sep", "0");
        // num is printed as an unsigned 64-bit number.
        snprintf(number, sizeof number, "%" PRIu64, cols.num);
        attribute(writer, "num", number);
        // A positive width means equal columns, described by num and an optional gap.
        if (cols.width > 0) {
            // Equal columns; without a gap Word's own default applies.
            if (cols.space > 0)
                attribute(writer, "space", twips(cols.space, false, number));
        } else {
            attribute(writer, "equalWidth", "0");
            // One w:col per column the record describes, at most `num`.
            size_t count = cols.colArray.size();
            // For example, num 3 with five described columns writes three w:col elements. With
            // fewer described than num, only those described are written.
            if (count > cols.num)
                count = static_cast<size_t>(cols.num);
            for (size_t i = 0; i < count; ++i) {
                writer->writeStartElementWithNamespace(w, "col");
                attribute(writer, "w", twips(cols.colArray[i].width, false, number));
                if (cols.colArray[i].space > 0)
                    attribute(writer, "space", twips(cols.colArray[i].space, false, number));
                writer->writeEndElement();
            }
        }
        writer->writeEndElement();
    }

    // w:docGrid is written only when the grid has a type. Its line pitch may be negative.
    if (sectPr.docGrid.type[0] != '\0') {
        writer->writeStartElementWithNamespace(w, "docGrid");
        attribute(writer, "type", sectPr.docGrid.type);
        attribute(writer, "linePitch", twips(sectPr.docGrid.linePitch, true, number));
        writer->writeEndElement();
    }

    writer->writeEndElement();
}

// The run and paragraph property writers, the empty paragraph that only
// carries properties, and the style text of a VML text path.
//
// Children are written in the order the schema gives them (Word refuses
// run properties in another order); the values are those the records ask
// for, whatever the order.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "WzConf.h"
#include "WzDocxUtilities.h"
#include "WzPDFOpenXMLNameSpace.h"
#include "WzSystemFontSearch.h"
#include "WzXMLFileWriter.h"
#include "WzXMLFragment.h"

namespace {

void attribute(WzXMLFileWriter* writer, const char* name, const char* value) {
    writer->writeAttributeWithNamespace(gl_namespace_xmlns_w, name, value);
}

// An element with one w:val attribute.
void valueElement(WzXMLFileWriter* writer, const char* name, const char* value) {
    writer->writeStartElementWithNamespace(gl_namespace_xmlns_w, name);
    attribute(writer, "val", value);
    writer->writeEndElement();
}

// Style words that a PDF font name carries and Word's font names do not.
const char* const kTrimRegular[] = {" Regular", "Regular", "常规体"};
const char* const kTrimBold[] = {" Bold", "_Bold", "-Bold", ".Bold", ",Bold",
                                 "+Bold", "@Bold", "Bold",  "粗体"};
const char* const kTrimItalic[] = {" Italic",  "_Italic",  "-Italic",  ".Italic",  ",Italic",
                                   "+Italic",  "@Italic",  " Oblique", "_Oblique", "-Oblique",
                                   ".Oblique", ",Oblique", "+Oblique", "@Oblique", "Italic",
                                   "Oblique",  "斜体"};

template <size_t N>
void removeWords(char* text, const char* const (&words)[N]) {
    wz_remove_substrings(text, const_cast<const char**>(words), static_cast<int>(N), true);
}

// The font name written for all four rFonts attributes: the run's font
// without the style words that bold and italic already say; "Arial" when
// nothing is left.
void fontNameForRun(const WzDocx_RPr& rPr, char (&name)[WzDocx_FontNameSize]) {
    WzDocxCopyText(name, rPr.ascii);
    removeWords(name, kTrimRegular);
    if (rPr.bold)
        removeWords(name, kTrimBold);
    if (rPr.italic)
        removeWords(name, kTrimItalic);
    if (name[0] == '\0')
        WzDocxCopyText(name, "Arial");
}

// The fonts of a run's rFonts: `font` for East Asian text and `latin` for
// the rest (a Word East Asian font's Latin text takes the Word font of its
// class, in which layout measured it).
struct RunFonts {
    // The run's font name, a process-wide copy that lives until the end.
    const char* ascii;
    bool bold;
    bool italic;
    char font[WzDocx_FontNameSize];
    const char* latin;
};

// Those of the run, worked out again only when the font or its style
// differs from the last run's on this thread: runs one after the other
// mostly share them.
const RunFonts& runFonts(const WzDocx_RPr& rPr) {
    thread_local RunFonts last{nullptr, false, false, {'\0'}, nullptr};
    if (last.latin && last.ascii == rPr.ascii.c_str() && last.bold == rPr.bold && last.italic == rPr.italic)
        return last;
    last.ascii = rPr.ascii.c_str();
    last.bold = rPr.bold;
    last.italic = rPr.italic;
    fontNameForRun(rPr, last.font);
    last.latin = WzSystemFontSearch::CJKFontLatinCompanion(last.font);
    if (last.latin == nullptr)
        last.latin = last.font;
    return last;
}

// Points as twips rounded half away from zero.
const char* roundedTwips(double points, bool mayBeNegative, char (&buffer)[32]) {
    return WzDocxUtilities::_WholeText(std::round(points * 20), mayBeNegative, buffer);
}

const char* twips(double points, bool mayBeNegative, char (&buffer)[32]) {
    return WzDocxUtilities::_WholeText(points * 20, mayBeNegative, buffer);
}

// The paragraph properties shared by a paragraph and an empty paragraph;
// tab stops only when `tabs` is given.
void writeParagraphProperties(const WzDocx_PPr& pPr, const WzDocx_RPr& rPr,
                              const WzDocx_SectPr& sectPr, const WzDocx_Tabs* tabs,
                              WzXMLFileWriter* writer) {
    const char* w = gl_namespace_xmlns_w;
    char number[32];
    writer->writeStartElementWithNamespace(w, "pPr");

    if (pPr.numId > 0) {
        writer->writeStartElementWithNamespace(w, "numPr");
        snprintf(number, sizeof number, "%d", pPr.ilvl);
        valueElement(writer, "ilvl", number);
        snprintf(number, sizeof number, "%d", pPr.numId);
        valueElement(writer, "numId", number);
        writer->writeEndElement();
    }

    if (tabs != nullptr && !tabs->items.empty()) {
        writer->writeStartElementWithNamespace(w, "tabs");
        for (const WzDocx_Tab& tab : tabs->items) {
            writer->writeStartElementWithNamespace(w, "tab");
            attribute(writer, "val", tab.val);
            if (tab.leader[0] != '\0' && std::strcmp(tab.leader, "none") != 0)
                attribute(writer, "leader", tab.leader);
            attribute(writer, "pos", twips(tab.pos, true, number));
            writer->writeEndElement();
        }
        writer->writeEndElement();
    }

    // A right-to-left paragraph reads its indents and alignment from its
    // start, the right: the record's page sides are swapped to stand where
    // the page has them.
    if (pPr.bidi)
        writer->writeEmptyElementWithNamespace(w, "bidi");

    writer->writeStartElementWithNamespace(w, "spacing");
    attribute(writer, "before", pPr.spacing.before < 0 ? "0" : twips(pPr.spacing.before, false, number));
    attribute(writer, "after", pPr.spacing.after < 0 ? "0" : twips(pPr.spacing.after, false, number));
    attribute(writer, "line", twips(pPr.spacing.line, true, number));
    attribute(writer, "lineRule", "exact");
    writer->writeEndElement();

    // A first line of 0 is written as one twip.  A first line left of the
    // paragraph's edge is a hanging indent: the schema has no negative
    // first line.
    writer->writeStartElementWithNamespace(w, "ind");
    if (pPr.ind.firstLine == 0)
        attribute(writer, "firstLine", "1");
    else if (pPr.ind.firstLine < 0)
        attribute(writer, "hanging", roundedTwips(-static_cast<double>(pPr.ind.firstLine), false, number));
    else
        attribute(writer, "firstLine", roundedTwips(pPr.ind.firstLine, false, number));
    const float start = pPr.bidi ? pPr.ind.right : pPr.ind.left;
    const float end = pPr.bidi ? pPr.ind.left : pPr.ind.right;
    attribute(writer, "left", start == 0 ? "0" : roundedTwips(start, true, number));
    if (end > 0 || (end < 0 && pPr.endPastEdge))
        attribute(writer, "right", roundedTwips(end, true, number));
    writer->writeEndElement();

    WzDocx_PPr_JC jc = pPr.jc;
    if (pPr.bidi && jc == WzDocx_PPr_JC_Left)
        jc = WzDocx_PPr_JC_Right;
    else if (pPr.bidi && jc == WzDocx_PPr_JC_Right)
        jc = WzDocx_PPr_JC_Left;
    if (const char* alignment = TextAlignString(jc))
        valueElement(writer, "jc", alignment);

    if (pPr.outlineLvl > 0) {
        snprintf(number, sizeof number, "%d", pPr.outlineLvl);
        valueElement(writer, "outlineLvl", number);
    }

    // The mark of a paragraph of hidden text is not hidden: the paragraph
    // keeps its line, so what follows stays where the page has it.
    WzDocx_RPr mark = rPr;
    mark.vanish = false;
    WzDocxUtilities::WriteRProperty(mark, writer);
    if (sectPr.visible)
        WzDocxUtilities::WriteSectProperty(sectPr, writer);
    writer->writeEndElement();
}

}  // namespace

void WzDocxUtilities::WriteRProperty(const WzDocx_RPr& rPr, WzXMLFileWriter* writer) {
    if (writer == nullptr)
        return;
    WzXMLFragment markup(writer);
    WriteRProperty(rPr, markup);
}

void WzDocxUtilities::WriteRProperty(const WzDocx_RPr& rPr, WzXMLFragment& markup) {
    const char* w = gl_namespace_xmlns_w;
    char number[32];
    char color[8];
    // An element with one w:val attribute (inlined, so that the names'
    // lengths are known where it is written).
    const auto valueElement = [&markup, w](const char* name, const char* value) __attribute__((always_inline)) {
        markup.startElement(w, name);
        markup.attribute(w, "val", value);
        markup.endElement();
    };
    markup.startElement(w, "rPr");

    const RunFonts& fonts = runFonts(rPr);
    markup.startElement(w, "rFonts");
    markup.attribute(w, "ascii", fonts.latin);
    markup.attribute(w, "hAnsi", fonts.latin);
    markup.attribute(w, "cs", fonts.latin);
    markup.attribute(w, "eastAsia", fonts.font);
    markup.endElement();

    if (rPr.bold) {
        markup.emptyElement(w, "b");
        markup.emptyElement(w, "bCs");
    }
    if (rPr.italic)
        markup.emptyElement(w, "i");
    if (rPr.strikethrough > 0)
        valueElement("strike", "true");
    markup.emptyElement(w, "noProof");
    if (rPr.vanish)
        markup.emptyElement(w, "vanish");
    valueElement("color", _ColorText(rPr.color, color));

    if (rPr.spacing != 0) {
        // Expansion rounds half away from zero, condensing rounds down; a
        // spacing within a thousandth of a twip of a whole one is that one
        // (single precision does not hold every twentieth of a point).
        float product = rPr.spacing * 20;
        float whole = product >= 0 ? std::round(product) : std::floor(product + 1e-3f);
        valueElement("spacing", _WholeText(whole, true, number));
    }
    if (rPr.scale != 100 && std::isfinite(rPr.scale)) {
        // The schema's text scale goes from 0 to 600 percent.
        double scale = rPr.scale > 600 ? 600 : rPr.scale;
        valueElement("w", _WholeText(scale, false, number));
    }
    if (rPr.position != 0 && std::isfinite(rPr.position)) {
        // Half points; the schema's measure holds far more than any page.
        double half = std::round(static_cast<double>(rPr.position) * 2);
        half = std::max(-3168.0, std::min(3168.0, half));
        if (half != 0)
            valueElement("position", _WholeText(half, true, number));
    }

    // Scripts are written at least 8 points high.
    double size = rPr.sz;
    if (rPr.scrpit > 0 && size < 8)
        size = 8;
    _WholeText(size * 2, false, number);
    valueElement("sz", number);
    valueElement("szCs", number);

    const char* highlight = rPr.highlight ? NameFromColorValue(rPr.highlightColor) : nullptr;
    if (highlight != nullptr)
        valueElement("highlight", highlight);

    if (const char* underline = rPr.underline > 0 ? _underlineValue(rPr.underline) : nullptr) {
        markup.startElement(w, "u");
        markup.attribute(w, "val", underline);
        markup.attribute(w, "color", _ColorText(rPr.color, color));
        markup.endElement();
    }

    if (rPr.highlight && highlight == nullptr) {
        markup.startElement(w, "shd");
        markup.attribute(w, "fill", _ColorText(rPr.highlightColor, color));
        markup.attribute(w, "color", "auto");
        markup.attribute(w, "val", "clear");
        markup.endElement();
    }

    if (const char* script = rPr.scrpit > 0 ? _scriptValue(rPr.scrpit) : nullptr)
        valueElement("vertAlign", script);
    if (rPr.rtl)
        markup.emptyElement(w, "rtl");

    markup.endElement();
}

void WzDocxUtilities::WritePProperty(const WzDocx_PPr& pPr, const WzDocx_RPr& rPr, const WzDocx_SectPr& sectPr,
                                     const WzDocx_Tabs& tabs, int lines, WzXMLFileWriter* writer) {
    (void)lines;
    if (writer == nullptr)
        return;
    writeParagraphProperties(pPr, rPr, sectPr, &tabs, writer);
}

void WzDocxUtilities::Write1BlankParagraphWithProperty(const WzDocx_PPr& pPr, const WzDocx_RPr& rPr,
                                                       const WzDocx_SectPr& sectPr,
                                                       WzXMLFileWriter* writer) {
    if (writer == nullptr)
        return;
    writer->writeStartElementWithNamespace(gl_namespace_xmlns_w, "p");
    writeParagraphProperties(pPr, rPr, sectPr, nullptr, writer);
    writer->writeEndElement();
}

const char* WzDocxUtilities::TextPathStyleForRProperty(const WzDocx_RPr& rPr) {
    static char style[1024];
    char font[WzDocx_FontNameSize];
    WzDocxCopyText(font, rPr.ascii);
    char size[32];
    _WholeText(rPr.sz, false, size);
    snprintf(style, sizeof style, "font-family:%s;%s%sfont-size:%spt;v-text-kern:t;mso-text-shadow:auto",
             font, rPr.bold ? "font-weight:bold;" : "", rPr.italic ? "font-style:italic;" : "", size);
    return style;
}

const char* WzDocxUtilities::PathInLibBundleForResource(const char* name) {
    (void)name;
    return nullptr;
}

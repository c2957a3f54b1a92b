/*
 * Builds, copies and writes text runs. Every public constructor leads into the private HeldText
 * one, which takes over the text reference it is handed: the copying constructor passes a fresh
 * copy and the SharedText one a retained shared string. setRunText() stores the text and notes its
 * blank ends. writeWithXMLWriter() works out the properties to write and splits a tall delimiter
 * from its blanks, then sends each piece out through writePiece().
 */
#include "WzDocxRunText.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <typeinfo>

#include "WzDocxUtilities.h"
#include "WzPDFOpenXMLNameSpace.h"
#include "WzString.h"
#include "WzTextFileWriter.h"
#include "WzXMLFileWriter.h"
#include "WzXMLFragment.h"

namespace {

// These are the four characters XML treats as white space. They are used both to trim the blanks
// around a tall delimiter and to decide on xml:space.
bool isXMLBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The height of TeX's formula axis over the base line, and of the middle
// of a parenthesis or bracket of the common text faces, in ems.
constexpr float kAxisHeight = 0.25f;
constexpr float kBracketMiddle = 0.26f;

}  // namespace

WzDocxRunText::WzDocxRunText() : WzDocxRunText(WzDocxUtilities::defaultRProperty()) {}

WzDocxRunText::WzDocxRunText(const WzDocx_RPr& rPr, WzString* runText, WzString* runLanguage)
    : WzDocxRunText(rPr, new WzString(static_cast<const WzString*>(runText)), runLanguage, HeldText{}) {}

// A null shared text gets a new empty string, so text is never null.
WzDocxRunText::WzDocxRunText(const WzDocx_RPr& rPr, WzString* sharedText, WzString* runLanguage, SharedText)
    : WzDocxRunText(rPr, sharedText ? sharedText->retain() : new WzString(), runLanguage, HeldText{}) {}

WzDocxRunText::WzDocxRunText(const WzDocx_RPr& rPr, WzString* heldText, WzString* runLanguage, HeldText)
    : WzDocxRun(rPr),
      text(heldText),
      spaceWidth(0),
      standardSpaceWidth(0),
      textWidth(0),
      insideSpacing(0),
      textSpacing(0),
      language(runLanguage ? runLanguage->retain() : WzString::InitWithChars("en-US")),
      textObjectIndex(0),
      ShowTextIndex(0),
      startsWithBlank(false),
      endsWithBlank(false),
      textScanIndex(0),
      textScanIndexCount(1) {
    // The text is in place: this only notes its blank ends.
    setRunText(text);
}

WzDocxRunText::~WzDocxRunText() {
    text->release();
    language->release();
}

WzDocxRunText* WzDocxRunText::copy() {
    WzDocxRunText* run = new WzDocxRunText();
    _copyRunInto(run);
    // The default run's text is empty, so setRunText sets the flags only from this text. The
    // assignments below then overwrite them with this run's own values.
    run->setRunText(text);
    // The default constructor's "en-US" string is released before a copy of this run's language
    // replaces it.
    run->language->release();
    run->language = new WzString(static_cast<const WzString*>(language));
    run->spaceWidth = spaceWidth;
    run->standardSpaceWidth = standardSpaceWidth;
    run->textWidth = textWidth;
    run->insideSpacing = insideSpacing;
    run->textSpacing = textSpacing;
    run->startsWithBlank = startsWithBlank;
    run->endsWithBlank = endsWithBlank;
    run->blankBehind = blankBehind;
    run->softHyphenBehind = softHyphenBehind;
    run->spacedToPageWidth = spacedToPageWidth;
    run->holdsWordGap = holdsWordGap;
    run->placedByStops = placedByStops;
    run->textObjectIndex = textObjectIndex;
    run->ShowTextIndex = ShowTextIndex;
    run->textScanIndex = textScanIndex;
    run->textScanIndexCount = textScanIndexCount;
    run->copiesDrawn = copiesDrawn;
    return run;
}

WzDocxRunText* WzDocxRunText::retain() {
    WzObject::retain();
    return this;
}

const char* WzDocxRunText::idClassName() { return typeid(WzDocxRunText*).name(); }

const char* WzDocxRunText::className() { return "WzDocxRunText"; }

const char* WzDocxRunText::descriptionN(int) { return idClassName(); }

WzRect WzDocxRunText::displayRect() { return ctmInfo.frame; }

void WzDocxRunText::setRunText(WzString* newText) {
    // Passing the run's own text skips the copy, so only the blank flags are looked at again.
    if (newText != text) {
        WzString* stored = new WzString(static_cast<const WzString*>(newText));
        text->release();
        text = stored;
    }
    int64_t length = text->byteLength();
    if (length == 0) {
        startsWithBlank = false;
        endsWithBlank = false;
        return;
    }
    const char* bytes = text->UTF8String();
    if (bytes[0] == ' ') startsWithBlank = true;
    if (bytes[length - 1] == ' ') endsWithBlank = true;
}

void WzDocxRunText::writeWithXMLWriter(WzXMLFileWriter* writer) {
    if (writer == nullptr) return;
    WzDocx_RPr properties = rProperty;
    int64_t characters = text->length();
    // textSpacing is the extra space for the whole run, but w:spacing applies per character. For
    // example, 6 points over 4 characters gives 1.5 each, while a single character or an empty
    // text takes it all.
    properties.spacing = characters > 1 ? textSpacing / static_cast<float>(characters) : textSpacing;
    int64_t length = text->byteLength();
    const char* bytes = text->UTF8String();
    const size_t whole = length > 0 ? static_cast<size_t>(length) : 0;
    // strnlen stops at the first zero byte, so used counts the text only up to it. The
    // tall-delimiter split works on those bytes alone.
    const size_t used = whole > 0 ? strnlen(bytes, whole) : 0;
    properties.sz = writtenSize();
    const float drawn = properties.drawnHeight * properties.sz;
    // drawnHeight is a ratio to the size: at sz 10 with drawnHeight 2.4, drawn is 24 and the split
    // path runs. A ratio of 1 or less, a NaN or infinite product, or an empty text writes one
    // piece instead.
    if (!(drawn > properties.sz) || !std::isfinite(drawn) || used == 0) {
        writePiece(writer, properties, bytes, whole, softHyphenBehind);
        return;
    }
    // A delimiter drawn taller than its size is written at the size it is
    // drawn at, its middle lowered from a bracket's to the formula's axis
    // (TeX centres such delimiters on it, a quarter em above the base
    // line). Blanks beside it keep the run's size: grown, they would widen
    // the line.
    size_t from = 0, to = used;
    while (from < to && isXMLBlank(bytes[from])) ++from;
    while (to > from && isXMLBlank(bytes[to - 1])) --to;
    WzDocx_RPr tall = properties;
    // The size is rounded to the nearest half point, so 24.3 becomes 24.5.
    tall.sz = std::round(drawn * 2) / 2;
    // For example, position 0, sz 10 and a tall size of 24 give 0 + 2.5 - 6.24 = -3.74.
    tall.position = properties.position + kAxisHeight * properties.sz - kBracketMiddle * tall.sz;
    if (from > 0) writePiece(writer, properties, bytes, from, false);
    // Only the piece that ends the text carries the soft hyphen: it goes after the delimiter when
    // no blanks follow, and after the trailing blanks otherwise.
    if (to > from) writePiece(writer, tall, bytes + from, to - from, softHyphenBehind && to == used);
    if (used > to) writePiece(writer, properties, bytes + to, used - to, softHyphenBehind);
}

void WzDocxRunText::writePiece(WzXMLFileWriter* writer, const WzDocx_RPr& properties, const char* bytes,
                               size_t length, bool hyphenBehind) {
    const char* w = gl_namespace_xmlns_w;
    WzXMLFragment markup(writer);
    markup.startElement(w, "r");
    WzDocxUtilities::WriteRProperty(properties, markup);
    markup.startElement(w, "t");
    // Readers drop blanks at either end of a w:t unless told to keep them.
    if (length > 0 && (isXMLBlank(bytes[0]) || isXMLBlank(bytes[length - 1])))
        markup.attribute(gl_namespace_xml, "space", "preserve");
    // Up to the first zero byte, as the text has always been written.
    markup.characters(bytes, length > 0 ? strnlen(bytes, length) : 0);
    markup.endElement();
    // The optional hyphen goes inside the same w:r, after the w:t is closed.
    if (hyphenBehind) markup.emptyElement(w, "softHyphen");
    markup.endElement();
}

void WzDocxRunText::writeWithTextWriter(WzTextFileWriter* writer, bool) {
    if (writer == nullptr || text->byteLength() == 0) return;
    writer->write(text);
}

bool WzDocxRunText::isFigureText(bool* digit) const {
    // An empty text passes the loop untouched, so it counts as figure text.
    for (const char* c = text->UTF8String(); c && *c; ++c) {
        const unsigned char u = static_cast<unsigned char>(*c);
        if (std::isdigit(u)) {
            if (digit) *digit = true;
        } else if (u >= 0x80 || !std::strchr(" ,.+-%()$*/'", u)) {
            return false;
        }
    }
    return true;
}

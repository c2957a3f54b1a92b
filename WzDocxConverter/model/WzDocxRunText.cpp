#include "WzDocxRunText.h"

#include <cctype>
#include <cstring>
#include <typeinfo>

#include "WzDocxUtilities.h"
#include "WzPDFOpenXMLNameSpace.h"
#include "WzString.h"
#include "WzTextFileWriter.h"
#include "WzXMLFileWriter.h"
#include "WzXMLFragment.h"

namespace {

bool isXMLBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

WzDocxRunText::WzDocxRunText() : WzDocxRunText(WzDocxUtilities::defaultRProperty()) {}

WzDocxRunText::WzDocxRunText(const WzDocx_RPr& rPr, WzString* runText, WzString* runLanguage)
    : WzDocxRunText(rPr, new WzString(static_cast<const WzString*>(runText)), runLanguage, HeldText{}) {}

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
    run->setRunText(text);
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
    const char* w = gl_namespace_xmlns_w;
    WzXMLFragment markup(writer);
    markup.startElement(w, "r");
    WzDocx_RPr properties = rProperty;
    int64_t characters = text->length();
    properties.spacing = characters > 1 ? textSpacing / static_cast<float>(characters) : textSpacing;
    WzDocxUtilities::WriteRProperty(properties, markup);
    markup.startElement(w, "t");
    // Readers drop blanks at either end of a w:t unless told to keep them.
    int64_t length = text->byteLength();
    const char* bytes = text->UTF8String();
    if (length > 0 && (isXMLBlank(bytes[0]) || isXMLBlank(bytes[length - 1])))
        markup.attribute(gl_namespace_xml, "space", "preserve");
    // Up to the first zero byte, as the text has always been written.
    markup.characters(bytes, length > 0 ? strnlen(bytes, static_cast<size_t>(length)) : 0);
    markup.endElement();
    if (softHyphenBehind) markup.emptyElement(w, "softHyphen");
    markup.endElement();
}

void WzDocxRunText::writeWithTextWriter(WzTextFileWriter* writer, bool) {
    if (writer == nullptr || text->byteLength() == 0) return;
    writer->write(text);
}

bool WzDocxRunText::isFigureText(bool* digit) const {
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

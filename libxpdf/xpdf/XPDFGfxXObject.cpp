// Do and inline images.  Images and forms are not reported yet: Do is
// ignored, and an inline image is read and skipped whole so that its data is
// never taken for operators.
#include "XPDFGfx.h"

#include "XPDFErrorReporter.h"
#include "XPDFGfxResources.h"

#include <Dict.h>
#include <Gfx.h>
#include <GfxState.h>
#include <Parser.h>
#include <Stream.h>

#include <cstring>
#include <limits>
#include <memory>

namespace {

bool isWhite(int c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\0';
}

bool isDelimiter(int c)
{
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' ||
           c == '/' || c == '%';
}

// The entry under its full key or its inline abbreviation.
Object lookupEither(Dict* dict, const char* full, const char* abbreviation)
{
    Object value = dict->lookup(full);
    if (value.isNull()) value = dict->lookup(abbreviation);
    return value;
}

// Components of a device colour space named in full or by its inline
// abbreviation; 0 when the name is not one of them.
int deviceComponents(const char* name)
{
    if (!std::strcmp(name, "G") || !std::strcmp(name, "DeviceGray") || !std::strcmp(name, "CalGray")) return 1;
    if (!std::strcmp(name, "RGB") || !std::strcmp(name, "DeviceRGB") || !std::strcmp(name, "CalRGB")) return 3;
    if (!std::strcmp(name, "CMYK") || !std::strcmp(name, "DeviceCMYK")) return 4;
    if (!std::strcmp(name, "I") || !std::strcmp(name, "Indexed")) return 1;
    return 0;
}

}  // namespace

void XPDFGfx::opXObject(Object /*args*/[], int /*numArgs*/) {}

void XPDFGfx::opBeginImage(Object /*args*/[], int /*numArgs*/)
{
    Stream* str = buildImageStream();
    if (!str) return;
    std::unique_ptr<Stream> image(str);

    // Read the decoded samples the dictionary announces, so that the search
    // for EI starts after the data rather than inside it.
    const size_t size = inlineImageDataSize(image->getDict());
    image->reset();
    for (size_t i = 0; i < size; ++i) {
        if (image->getChar() == EOF) break;
    }
    // Skip to an EI that stands as a word of its own.
    Stream* raw = image->getUndecodedStream();
    int previous = ' ';
    int c = raw->getChar();
    while (c != EOF) {
        if (c == 'E' && isWhite(previous) && raw->lookChar() == 'I') {
            raw->getChar();
            const int after = raw->lookChar();
            if (after == EOF || isWhite(after) || isDelimiter(after)) break;
            previous = 'I';
        } else {
            previous = c;
        }
        c = raw->getChar();
    }
    image->close();
}

Stream* XPDFGfx::buildImageStream()
{
    if (!parser_) return nullptr;
    Object dict(new Dict(xref_));
    int keys = 0;
    Object obj = parser_->getObj();
    while (!obj.isCmd("ID") && !obj.isEOF()) {
        if (!obj.isName()) {
            XPDFErrorReporter::report(errSyntaxError, position(), "Inline image dictionary key must be a name object");
        } else {
            Object value = parser_->getObj();
            if (value.isEOF()) {
                obj = std::move(value);
                break;
            }
            if (value.isError()) break;
            // A dictionary cannot be longer than any real image needs.
            if (keys < kMaxInlineImageKeys) {
                dict.dictAdd(obj.getName(), std::move(value));
                ++keys;
            }
        }
        obj = parser_->getObj();
    }
    if (obj.isEOF()) {
        XPDFErrorReporter::report(errSyntaxError, position(), "End of file in inline image");
        return nullptr;
    }
    Stream* underlying = parser_->getStream();
    if (!underlying) {
        XPDFErrorReporter::report(errSyntaxError, position(), "Invalid inline image data");
        return nullptr;
    }
    Stream* str = new EmbedStream(underlying, std::move(dict), false, 0, true);
    return str->addFilters(str->getDict());
}

size_t XPDFGfx::inlineImageDataSize(Dict* dict)
{
    if (!dict) return 0;
    Object width = lookupEither(dict, "Width", "W");
    Object height = lookupEither(dict, "Height", "H");
    if (!width.isInt() || !height.isInt() || width.getInt() <= 0 || height.getInt() <= 0) return 0;
    Object mask = lookupEither(dict, "ImageMask", "IM");
    int components = 0;
    int bits = 0;
    if (mask.isBool() && mask.getBool()) {
        components = 1;
        bits = 1;
    } else {
        Object bpc = lookupEither(dict, "BitsPerComponent", "BPC");
        if (!bpc.isInt() || bpc.getInt() <= 0 || bpc.getInt() > 32) return 0;
        bits = bpc.getInt();
        Object space = lookupEither(dict, "ColorSpace", "CS");
        if (space.isName()) components = deviceComponents(space.getName());
        if (space.isArray() && space.arrayGetLength() > 0) {
            Object family = space.arrayGet(0);
            if (family.isName() && deviceComponents(family.getName()) == 1 &&
                (!std::strcmp(family.getName(), "I") || !std::strcmp(family.getName(), "Indexed"))) {
                components = 1;
            }
        }
        if (components == 0 && !space.isNull()) {
            Object entry = space.isName() ? res_->core()->lookupColorSpace(space.getName()) : Object();
            std::unique_ptr<GfxColorSpace> parsed(
                GfxColorSpace::parse(res_->core(), entry.isNull() ? &space : &entry, nullptr, state_->state()));
            if (parsed) components = parsed->getNComps();
        }
    }
    if (components <= 0) return 0;
    const size_t w = static_cast<size_t>(width.getInt());
    const size_t h = static_cast<size_t>(height.getInt());
    const size_t max = std::numeric_limits<size_t>::max();
    const size_t sampleBits = static_cast<size_t>(components) * static_cast<size_t>(bits);
    if (w > (max - 7) / sampleBits) return 0;
    const size_t rowBytes = (w * sampleBits + 7) / 8;
    if (h > max / rowBytes) return 0;
    return rowBytes * h;
}

void XPDFGfx::opImageData(Object /*args*/[], int /*numArgs*/)
{
    XPDFErrorReporter::report(errInternal, position(), "Got 'ID' operator");
}

void XPDFGfx::opEndImage(Object /*args*/[], int /*numArgs*/)
{
    XPDFErrorReporter::report(errInternal, position(), "Got 'EI' operator");
}

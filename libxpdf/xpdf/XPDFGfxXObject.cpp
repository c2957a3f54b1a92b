// Do with image and form XObjects, inline images, forms and annotations.
// Images are not decoded here: an image is handed to the scanner whole, as
// a stream with its key, and the scanner exports it.  Forms and annotation
// appearances run in a copy of the graphics state, so what they draw is
// reported like page content.
#include "XPDFGfx.h"

#include "XPDFBoundedCopy.h"
#include "XPDFErrorReporter.h"
#include "XPDFGfxResources.h"
#include "XPDFRecordingStream.h"

#include <Dict.h>
#include <Gfx.h>
#include <GfxState.h>
#include <OptionalContent.h>
#include <PDFDoc.h>
#include <Parser.h>
#include <Stream.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

namespace {

// Size of an image key: a resource name of at most 127 bytes (cut before a
// UTF-8 sequence that would not fit) and its zero.
constexpr size_t kImageKeySize = 128;
const char kSoftMaskKeyPrefix[] = "ExtGState_SMask_";
const char kInlineImageKey[] = "Inline";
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
    if (!std::strcmp(name, "G") || !std::strcmp(name, "DeviceGray")) return 1;
    if (!std::strcmp(name, "RGB") || !std::strcmp(name, "DeviceRGB")) return 3;
    if (!std::strcmp(name, "CMYK") || !std::strcmp(name, "DeviceCMYK")) return 4;
    return 0;
}


// Six numbers of a matrix array; the identity when `obj` is not an array,
// 0 for elements that are not numbers.
void readMatrix(const Object& obj, double m[6])
{
    const double identity[6] = {1, 0, 0, 1, 0, 0};
    std::copy(identity, identity + 6, m);
    if (!obj.isArray()) return;
    for (int i = 0; i < 6; ++i) {
        Object element = obj.arrayGet(i);
        m[i] = element.isNum() ? element.getNum() : 0;
    }
}

void readBox(const Object& obj, double box[4])
{
    for (int i = 0; i < 4; ++i) {
        Object element = obj.arrayGet(i);
        box[i] = element.isNum() ? element.getNum() : 0;
    }
}

}  // namespace

void XPDFGfx::opXObject(Object args[], int /*numArgs*/)
{
    const char* name = args[0].getName();
    Object obj = res_->core()->lookupXObject(name);
    if (obj.isNull()) {
        XPDFErrorReporter::report(errSyntaxError, position(), "XObject '{0:s}' is unknown", name);
        return;
    }
    std::string keyText = state_->extension().inSoftMask ? std::string(kSoftMaskKeyPrefix) + name : std::string(name);
    char key[kImageKeySize] = {0};
    XPDFCopyBounded(key, sizeof key, keyText.c_str(), keyText.size());
    if (!obj.isStream()) {
        XPDFErrorReporter::report(errSyntaxError, position(), "XObject '{0:s}' is wrong type", name);
        return;
    }
    Object subtype = obj.streamGetDict()->lookup("Subtype");
    if (!subtype.isName()) {
        XPDFErrorReporter::report(errSyntaxError, position(), "XObject subtype is missing or wrong type");
        return;
    }
    // Optional content is not consulted here: images and forms are taken up
    // even where it is off (a form's own content is then hidden as usual).
    if (subtype.isName("Image")) {
        Object reference = res_->core()->lookupXObjectNF(name);
        sendCallback_didScanXObjectImage(&reference, obj.getStream(), 0, key);
    } else if (subtype.isName("Form")) {
        Object reference = res_->core()->lookupXObjectNF(name);
        doForm(&obj, &reference);
    } else if (!subtype.isName("PS")) {
        XPDFErrorReporter::report(errSyntaxError, position(), "Unknown XObject subtype '{0:s}'", subtype.getName());
    }
}

void XPDFGfx::doForm(Object* str, const Object* reference)
{
    if (formDepth_ > kMaxFormDepth) return;
    // A form that draws itself (directly or through others) would run until
    // the depth limit, 2^100 times for a form drawing itself twice.
    const bool byReference = reference && reference->isRef();
    if (byReference) {
        const Ref ref = reference->getRef();
        if (std::find(formsInProgress_.begin(), formsInProgress_.end(), ref) != formsInProgress_.end()) return;
    }
    Dict* dict = str->streamGetDict();

    Object formType = dict->lookup("FormType");
    if (!formType.isNull() && !(formType.isInt() && formType.getInt() == 1)) {
        XPDFErrorReporter::report(errSyntaxError, position(), "Unknown form type");
    }

    const bool ocBefore = ocState_;
    const Object& oc = dict->lookupNF("OC");
    OCGs* ocgs = doc_ ? doc_->getOptContentConfig() : nullptr;
    if (ocgs && !oc.isNull() && !ocgs->optContentIsVisible(&oc)) ocState_ = false;

    Object bboxObj = dict->lookup("BBox");
    if (!bboxObj.isArray()) {
        ocState_ = ocBefore;
        XPDFErrorReporter::report(errSyntaxError, position(), "Bad form bounding box");
        return;
    }
    double bbox[4];
    readBox(bboxObj, bbox);
    double matrix[6];
    readMatrix(dict->lookup("Matrix"), matrix);
    Object resObj = dict->lookup("Resources");
    Dict* resDict = resObj.isDict() ? resObj.getDict() : nullptr;

    // The group's blending colour space and its isolated and knockout flags
    // change nothing for the scanner; only whether it is a group counts.
    bool transpGroup = false;
    Object group = dict->lookup("Group");
    if (group.isDict()) {
        Object kind = group.dictLookup("S");
        transpGroup = kind.isName("Transparency");
    }

    ++formDepth_;
    state_->extension().formDepth = formDepth_;
    if (byReference) formsInProgress_.push_back(reference->getRef());
    drawForm(str, resDict, matrix, bbox, transpGroup, false, byReference ? reference->getRef() : Ref::INVALID());
    if (byReference) formsInProgress_.pop_back();
    --formDepth_;
    state_->extension().formDepth = formDepth_;
    ocState_ = ocBefore;
}

void XPDFGfx::drawForm(Object* str, Dict* resDict, const double* matrix, const double* bbox, bool transpGroup,
                       bool softMask, Ref source)
{
    pushResources(resDict);
    std::unique_ptr<XPDFGfxState> saved = saveStateStack();
    GfxState* s = state_->state();
    s->clearPath();

    const double* c = s->getCTM();
    const double m[6] = {matrix[0] * c[0] + matrix[1] * c[2],        matrix[0] * c[1] + matrix[1] * c[3],
                         matrix[2] * c[0] + matrix[3] * c[2],        matrix[2] * c[1] + matrix[3] * c[3],
                         matrix[4] * c[0] + matrix[5] * c[2] + c[4], matrix[4] * c[1] + matrix[5] * c[3] + c[5]};
    setCTMClamped(m);

    s->moveTo(bbox[0], bbox[1]);
    s->lineTo(bbox[2], bbox[1]);
    s->lineTo(bbox[2], bbox[3]);
    s->lineTo(bbox[0], bbox[3]);
    s->closePath();
    s->clip();
    s->clearPath();

    // A form drawn with a fill opacity other than 1 keeps the opacities and
    // blend mode in force for its content.
    if (s->getFillOpacity() == 1 && (transpGroup || softMask)) {
        s->setBlendMode(gfxBlendNormal);
        s->setFillOpacity(1);
        s->setStrokeOpacity(1);
    }

    double baseBefore[6];
    std::copy(baseMatrix_, baseMatrix_ + 6, baseBefore);
    std::copy(s->getCTM(), s->getCTM() + 6, baseMatrix_);
    display(str, false, source);
    std::copy(baseBefore, baseBefore + 6, baseMatrix_);

    restoreStateStack(std::move(saved));
    popResources();
}

void XPDFGfx::drawAnnot(Object* appearance, const AnnotBorder* border, double xMin, double yMin, double xMax,
                        double yMax)
{
    if (xMin == xMax || yMin == yMax) return;

    if (appearance && appearance->isStream()) {
        Dict* dict = appearance->streamGetDict();
        Object bboxObj = dict->lookup("BBox");
        if (!bboxObj.isArray()) {
            XPDFErrorReporter::report(errSyntaxError, position(), "Bad form bounding box");
            return;
        }
        double bbox[4];
        readBox(bboxObj, bbox);
        double m[6];
        readMatrix(dict->lookup("Matrix"), m);

        // The appearance box through its matrix, fitted onto the rectangle.
        const double corners[4][2] = {{bbox[0], bbox[1]}, {bbox[0], bbox[3]}, {bbox[2], bbox[1]}, {bbox[2], bbox[3]}};
        double fx0 = 0, fy0 = 0, fx1 = 0, fy1 = 0;
        for (int i = 0; i < 4; ++i) {
            const double x = corners[i][0] * m[0] + corners[i][1] * m[2] + m[4];
            const double y = corners[i][0] * m[1] + corners[i][1] * m[3] + m[5];
            if (i == 0 || x < fx0) fx0 = x;
            if (i == 0 || x > fx1) fx1 = x;
            if (i == 0 || y < fy0) fy0 = y;
            if (i == 0 || y > fy1) fy1 = y;
        }
        const double sx = fx1 == fx0 ? 1 : (xMax - xMin) / (fx1 - fx0);
        const double sy = fy1 == fy0 ? 1 : (yMax - yMin) / (fy1 - fy0);
        const double tx = xMin - fx0 * sx;
        const double ty = yMin - fy0 * sy;
        const double fitted[6] = {m[0] * sx, m[1] * sy, m[2] * sx, m[3] * sy, m[4] * sx + tx, m[5] * sy + ty};

        Object resObj = dict->lookup("Resources");
        drawForm(appearance, resObj.isDict() ? resObj.getDict() : nullptr, fitted, bbox, false, false);
    }

    if (border && border->width > 0) {
        GfxState* s = state_->state();
        GfxColorSpace* space = s->getStrokeColorSpace();
        if (!space || space->getMode() != csDeviceRGB) {
            s->setStrokePattern(nullptr);
            Object rgb(objName, "DeviceRGB");
            GfxColorSpace* deviceRGB = GfxColorSpace::parse(nullptr, &rgb, nullptr, s);
            if (deviceRGB) s->setStrokeColorSpace(deviceRGB);
        }
        GfxColor color = {};
        color.c[0] = dblToCol(border->r);
        color.c[1] = dblToCol(border->g);
        color.c[2] = dblToCol(border->b);
        s->setStrokeColor(&color);
        s->setLineWidth(border->width);
        if (border->type == 1 && !border->dash.empty()) {
            std::vector<double> dash(border->dash.begin(),
                                     border->dash.begin() +
                                         static_cast<std::ptrdiff_t>(std::min<size_t>(border->dash.size(), kMaxDashLength)));
            s->setLineDash(std::move(dash), 0);
        }
        s->clearPath();
        s->moveTo(xMin, yMin);
        s->lineTo(xMax, yMin);
        if (border->type != 4) {
            s->lineTo(xMax, yMax);
            s->lineTo(xMin, yMax);
            s->closePath();
        }
        // Borders are drawn whatever the optional content and colour space.
        sendCallback_didScanPath(true, false, false);
    }
}

void XPDFGfx::opBeginImage(Object /*args*/[], int /*numArgs*/)
{
    Object dict = buildImageDict();
    if (!dict.isDict()) return;
    Stream* underlying = parser_->getStream();
    if (!underlying) {
        XPDFErrorReporter::report(errSyntaxError, position(), "Invalid inline image data");
        return;
    }
    // The data is read through a stream that keeps it: the content stream
    // cannot go back, and the scanner needs to read the image from its start.
    auto* recorder = new XPDFRecordingStream(new EmbedStream(underlying, dict.copy(), false, 0, false), dict.copy(),
                                             kMaxInlineImageBytes);
    std::unique_ptr<Stream> image(recorder->addFilters(recorder->getDict()));

    // Read the decoded samples the dictionary announces, so that the search
    // for EI starts after the data rather than inside it. An image that
    // cannot be drawn announces nothing to be trusted: its data may be
    // shorter than its size says, and skipping that size would take the
    // page's content after EI for image data.
    const size_t size = inlineImageDataSize(image->getDict());
    image->reset();
    for (size_t i = 0; i < size; ++i) {
        if (image->getChar() == EOF) break;
    }
    // Skip to an EI that stands as a word of its own. A delimiter ends the
    // word before it as white space does: the data of a filtered image often
    // ends with its filter's end marker ("...>" or "...~>") right before EI,
    // and a missed EI would take the rest of the page for image data.
    int previous = ' ';
    int c = recorder->getChar();
    while (c != EOF) {
        if (c == 'E' && (isWhite(previous) || isDelimiter(previous)) && recorder->lookChar() == 'I') {
            recorder->getChar();
            const int after = recorder->lookChar();
            if (after == EOF || isWhite(after) || isDelimiter(after)) {
                recorder->dropLast(2);
                break;
            }
            previous = 'I';
        } else {
            previous = c;
        }
        c = recorder->getChar();
    }
    image->close();
    // Whatever followed the image was read as its data.
    if (c == EOF) noteContentCut(ContentCut::InlineImage);

    if (recorder->overflowed()) return;
    const std::vector<unsigned char>& data = recorder->data();
    auto* kept = new MemStream(reinterpret_cast<const char*>(data.data()), 0, static_cast<Goffset>(data.size()),
                               dict.copy());
    std::unique_ptr<Stream> keptImage(kept->addFilters(kept->getDict()));
    sendCallback_didScanXObjectImage(nullptr, keptImage.get(), 1, kInlineImageKey);
}

Object XPDFGfx::buildImageDict()
{
    if (!parser_) return Object();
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
        return Object();
    }
    return dict;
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
        // Any other space than a device's is taken only as the core parses
        // it: an indexed space named without its table, say, draws nothing.
        Object space = lookupEither(dict, "ColorSpace", "CS");
        if (space.isName()) components = deviceComponents(space.getName());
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

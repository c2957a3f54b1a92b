#ifndef XPDF_GFX_TEST_SUPPORT_H
#define XPDF_GFX_TEST_SUPPORT_H

// Runs one-page content streams through the interpreter with a scanner that
// records every event, and captures the interpreter's messages.

#include "XPDFErrorReporter.h"
#include "XPDFFont.h"
#include "XPDFGfx.h"
#include "XPDFGfxState.h"
#include "XPDFScannerBase.h"
#include "XPDFTilingCell.h"
#include "XPDFTestSupport.h"

#include <GfxFont.h>
#include <GfxState.h>
#include <Page.h>
#include <PDFDoc.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

// Set by AddressSanitizer's run-time when it gives each call a frame of its
// fake stack (to find uses after return); absent without it.
extern "C" __attribute__((weak)) int __asan_option_detect_stack_use_after_return;

namespace xpdftest {

// While one lives, calls take their frames from the thread's own stack
// again: a fake frame is fresh memory, so a test of a local left
// uninitialised would never see the values an earlier call left there.
class RealStack {
public:
    RealStack()
    {
        if (&__asan_option_detect_stack_use_after_return) {
            saved_ = __asan_option_detect_stack_use_after_return;
            __asan_option_detect_stack_use_after_return = 0;
        }
    }
    ~RealStack()
    {
        if (&__asan_option_detect_stack_use_after_return) __asan_option_detect_stack_use_after_return = saved_;
    }
    RealStack(const RealStack&) = delete;
    RealStack& operator=(const RealStack&) = delete;

private:
    int saved_ = 0;
};

struct ScanEvent {
    std::string kind;  // "font", "text", "path", "pattern", "tiling", "shading", "image"
    bool stroke = false, fill = false, eoFill = false;
    std::string key;
    XPDFFont* font = nullptr;
    std::string fontName;
    float size = 0;
    std::vector<unsigned int> text;
    double dx = 0, dy = 0;
    double lineX = 0, lineY = 0;
    int render = 0;
    double clip[4] = {0, 0, 0, 0};
    // The state extension's saved clip paths: how many, and the clip type
    // and point box (user space, x0, y0, x1, y1) of the last one.
    int savedClips = 0;
    int lastClipType = -1;
    double lastClipBox[4] = {0, 0, 0, 0};
    int fillSpaceMode = -1;
    int fillColor[3] = {-1, -1, -1};  // first components, fixed point
    int fillRGB[3] = {-1, -1, -1};    // fixed point, through the fill space
    double ctm[6] = {0, 0, 0, 0, 0, 0};
    int inlineImg = -1;
    // The box of the path's points in user space (x0, y0, x1, y1) and its
    // subpath count; none without a path.
    double pathBox[4] = {0, 0, 0, 0};
    int subpaths = 0;
    double drawnDelimiterHeight = 0;  // the state extension's, as reported
    bool delimiterOutline = false;    // likewise
    bool textlessOutline = false;     // likewise
    bool wideAccent = false;          // likewise
    // A tiling fill's cell as reported: its painted paths, each described
    // as "<fill><stroke> r,g,b" with the colour it paints in (its fill's
    // when it fills), and an uncoloured cell's colour.
    std::vector<std::string> cellOps;
    bool uncoloured = false;
    int tilingColour[3] = {-1, -1, -1};
};

class RecordingScanner : public XPDFScannerBase {
public:
    std::vector<ScanEvent> events;
    bool abort = false;
    int abortChecks = 0;
    int abortAfterChecks = -1;  // abort from this check on (counted from 0)
    bool keepsText = true;      // the answer to every glyph's text
    bool drawsPictures = true;  // false: as for plain-text output

    bool drawsGraphics() const override { return drawsPictures; }

    bool abortCheckCbk() override
    {
        const int n = abortChecks++;
        return abort || (abortAfterChecks >= 0 && n >= abortAfterChecks);
    }
    void xpdf_callBack_didScanFont(XPDFGfxState* state, XPDFFont* font, float size) override
    {
        ScanEvent e = snapshot("font", state);
        e.font = font;
        e.fontName = font && font->getName() ? *font->getName() : std::string();
        e.size = size;
        events.push_back(e);
    }
    bool xpdf_callBack_didScanText(XPDFGfxState* state, unsigned int* unicodes, int count, double dx,
                                   double dy) override
    {
        ScanEvent e = snapshot("text", state);
        e.text.assign(unicodes, unicodes + count);
        e.dx = dx;
        e.dy = dy;
        events.push_back(e);
        return keepsText;
    }
    void xpdf_callBack_didScanPath(XPDFGfxState* state, bool stroke, bool fill, bool eoFill) override
    {
        ScanEvent e = snapshot("path", state);
        e.stroke = stroke;
        e.fill = fill;
        e.eoFill = eoFill;
        events.push_back(e);
    }
    void xpdf_callBack_didScanPathPattern(XPDFGfxState* state, bool stroke, bool fill, bool eoFill,
                                          const char* key) override
    {
        ScanEvent e = snapshot("pattern", state);
        e.stroke = stroke;
        e.fill = fill;
        e.eoFill = eoFill;
        e.key = key;
        events.push_back(e);
    }
    void xpdf_callBack_didScanTilingFill(XPDFGfxState* state, const XPDFTilingFill& fill) override
    {
        ScanEvent e = snapshot("tiling", state);
        for (const XPDFTilingCell::Op& op : fill.cell->ops) {
            const std::array<unsigned char, 3>& rgb = op.fill ? op.fillRGB : op.strokeRGB;
            e.cellOps.push_back(std::string(op.fill ? "1" : "0") + (op.stroke ? "1" : "0") + " " +
                                std::to_string(rgb[0]) + "," + std::to_string(rgb[1]) + "," + std::to_string(rgb[2]));
        }
        e.uncoloured = fill.cell->uncoloured;
        for (int i = 0; i < 3; ++i) e.tilingColour[i] = fill.colour[i];
        events.push_back(e);
    }
    void xpdf_callBack_didScanShadingFill(XPDFGfxState* state, GfxShading*, const char* key) override
    {
        ScanEvent e = snapshot("shading", state);
        e.key = key;
        events.push_back(e);
    }
    void xpdf_callBack_didScanXObjectImage(XPDFGfxState* state, Object*, Stream*, int inlineImg,
                                           const char* key) override
    {
        ScanEvent e = snapshot("image", state);
        e.inlineImg = inlineImg;
        e.key = key;
        events.push_back(e);
    }

    // The line positions the scanner says it keeps glyphs at (none unset).
    bool keepsLine = false;
    double keptFrom = 0, keptTo = 0;
    int keptLineAsked = 0;
    bool xpdf_callBack_keptTextLine(XPDFGfxState*, double* from, double* to) override
    {
        ++keptLineAsked;
        *from = keptFrom;
        *to = keptTo;
        return keepsLine;
    }

    // Strings asked about before their glyphs (their codes), taken whole
    // when `takesWholeStrings`, and strings ended.
    bool takesWholeStrings = false;
    std::vector<std::string> stringsAsked;
    int stringsEnded = 0;
    bool xpdf_callBack_willShowText(XPDFGfxState*, const char* bytes, int length) override
    {
        stringsAsked.emplace_back(bytes, static_cast<size_t>(length));
        return takesWholeStrings;
    }
    void xpdf_callBack_didShowText(XPDFGfxState*) override { ++stringsEnded; }

    XPDFContentBudget* budget = nullptr;  // the document's, when one is given
    XPDFContentBudget* documentContentBudget() const override { return budget; }
    std::vector<std::string> cuts;  // why content was cut short, as said
    void xpdf_callBack_didCutContent(const char* why) override { cuts.push_back(why); }

    std::vector<std::string> kinds() const
    {
        std::vector<std::string> out;
        for (const ScanEvent& e : events) out.push_back(e.kind);
        return out;
    }

private:
    static ScanEvent snapshot(const char* kind, XPDFGfxState* gfx)
    {
        ScanEvent e;
        e.kind = kind;
        GfxState* s = gfx->state();
        e.lineX = s->getLineX();
        e.lineY = s->getLineY();
        e.render = s->getRender();
        e.drawnDelimiterHeight = gfx->extension().drawnDelimiterHeight;
        e.delimiterOutline = gfx->extension().delimiterOutline != 0;
        e.textlessOutline = gfx->extension().textlessOutline != 0;
        e.wideAccent = gfx->extension().wideAccent != 0;
        s->getClipBBox(&e.clip[0], &e.clip[1], &e.clip[2], &e.clip[3]);
        e.savedClips = gfx->extension().savedClipPathCount();
        if (e.savedClips > 0) {
            const XPDFClipPath* last = gfx->extension().savedClipPath(e.savedClips - 1);
            e.lastClipType = last->clipType();
            boxOf(last->path(), e.lastClipBox);
        }
        if (s->getFillColorSpace()) {
            e.fillSpaceMode = s->getFillColorSpace()->getMode();
            GfxRGB rgb;
            s->getFillRGB(&rgb);
            for (int i = 0; i < 3; ++i) e.fillColor[i] = s->getFillColor()->c[i];
            e.fillRGB[0] = rgb.r;
            e.fillRGB[1] = rgb.g;
            e.fillRGB[2] = rgb.b;
        }
        for (int i = 0; i < 6; ++i) e.ctm[i] = s->getCTM()[i];
        e.subpaths = boxOf(s->getPath(), e.pathBox);
        return e;
    }

    // The box of the points of `path` into `box` (x0, y0, x1, y1); returns
    // its subpath count.
    static int boxOf(const GfxPath* path, double box[4])
    {
        int subpaths = 0;
        bool first = true;
        for (int i = 0; path && i < path->getNumSubpaths(); ++i) {
            const GfxSubpath* sub = path->getSubpath(i);
            ++subpaths;
            for (int j = 0; j < sub->getNumPoints(); ++j) {
                const double x = sub->getX(j), y = sub->getY(j);
                box[0] = first ? x : std::min(box[0], x);
                box[1] = first ? y : std::min(box[1], y);
                box[2] = first ? x : std::max(box[2], x);
                box[3] = first ? y : std::max(box[3], y);
                first = false;
            }
        }
        return subpaths;
    }
};

// Collects the interpreter's messages while it lives.
class MessageCapture {
public:
    MessageCapture() { previous_ = XPDFErrorReporter::setCallback(&MessageCapture::collect, this); }
    ~MessageCapture() { XPDFErrorReporter::setCallback(previous_); }
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    std::vector<std::string> messages;
    std::vector<Goffset> positions;  // of each message
    bool has(const std::string& text) const
    {
        for (const std::string& m : messages) {
            if (m == text) return true;
        }
        return false;
    }

private:
    static void collect(ErrorCategory, Goffset position, const char* message, void* data)
    {
        static_cast<MessageCapture*>(data)->messages.push_back(message);
        static_cast<MessageCapture*>(data)->positions.push_back(position);
    }
    XPDFErrorReporter::Callback previous_;
};

// A one-page document (page box 0 0 200 200) whose objects 1, 2, ... are
// `objects`, with `content` and `resources` on the page; `catalogExtra` adds
// entries to the catalog.
class PageRun {
    // Declared first so that it goes last: the interpreter holds objects of
    // the document.
    std::unique_ptr<TestDocument> doc_;

public:
    PageRun(const std::string& content, const std::string& resources = "<< >>",
            const std::vector<std::string>& objects = {}, const std::string& catalogExtra = std::string())
    {
        PDFTestWriter pdf;
        for (const std::string& body : objects) pdf.addObject(body);
        PDFTestWriter::Page page;
        page.mediaBox = "0 0 200 200";
        page.content = content;
        page.resources = resources;
        const int tree = static_cast<int>(objects.size()) + 1;
        const int catalog = pdf.addPages({page});
        if (!catalogExtra.empty()) {
            pdf.setObject(catalog, "<< /Type /Catalog /Pages " + PDFTestWriter::ref(tree) + " " + catalogExtra + " >>");
        }
        doc_ = std::make_unique<TestDocument>(pdf.build(catalog));
        if (doc_->doc() && doc_->doc()->isOk()) {
            Page* p = doc_->doc()->getPage(1);
            if (p) {
                gfx = std::make_unique<XPDFGfx>(doc_->doc(), 1, p->getResourceDict(), p->getMediaBox(), nullptr, 0,
                                                &scanner);
                contents_ = p->getContents();
            }
        }
    }

    // Runs the page's content (q content, without the closing Q, so that
    // the state can be inspected).
    PageRun& run()
    {
        if (gfx) {
            gfx->saveState();
            gfx->display(&contents_);
        }
        return *this;
    }

    GfxState* state() const { return gfx->state()->state(); }
    XRef* xref() const { return doc_->xref(); }

    MessageCapture capture;
    RecordingScanner scanner;
    std::unique_ptr<XPDFGfx> gfx;

private:
    Object contents_;
};

// A simple font whose codes 65 ('A') and 66 ('B') are 500 and 600 wide.
inline std::string widthsFont()
{
    return "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FirstChar 65 /LastChar 66 /Widths [500 600] >>";
}

// An axial shading from red to blue along x, 0 to 100; `extra` adds entries.
inline std::string axialShading(const std::string& extra = std::string())
{
    return "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] /Function << /FunctionType 2 /Domain [0 1] "
           "/C0 [1 0 0] /C1 [0 0 1] /N 1 >> " +
           extra + " >>";
}

// A shading pattern over axialShading(); `extra` adds entries (a /Matrix).
inline std::string shadingPattern(const std::string& extra = std::string())
{
    return "<< /PatternType 2 /Shading " + axialShading() + " " + extra + " >>";
}

// A coloured tiling pattern: a black square in a corner of its cell, or the
// cell given; `extra` adds entries (a /Matrix, other steps).
inline std::string tilingPattern(const std::string& cell = "0 0 5 5 re f", const std::string& extra = std::string(),
                                 int paintType = 1)
{
    return streamBody("/PatternType 1 /PaintType " + std::to_string(paintType) +
                          " /TilingType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10 /Resources << >> " + extra,
                      cell);
}

}  // namespace xpdftest

#endif

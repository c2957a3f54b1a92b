/*
 * Records a tiling pattern's cell as the list of paths its content paints. Record checks the
 * pattern's values, then runs its content stream through an XPDFGfx whose scanner is a
 * CellRecorder. The recorder copies each stroked or filled path into cell->ops, with its matrix,
 * colours, opacities and line style. An invalid value, content with no painted path, or more than
 * kMaxOps paths gives null rather than a partial cell. A thread-local flag stops content from
 * recording a second cell while one is being recorded.
 */
#include "XPDFTilingCell.h"

#include <algorithm>
#include <cmath>

#include <GfxState.h>
#include <Object.h>
#include <Page.h>

#include "XPDFGfx.h"
#include "XPDFGfxState.h"
#include "XPDFPatternAccess.h"
#include "XPDFScannerBase.h"

namespace {

// Whether a cell is being recorded: a cell run inside another's recording
// (a pattern whose cell fills with a pattern, itself perhaps) is not.
thread_local bool recording = false;

// Sets the flag for a scope's lifetime and clears it at the end, even when an exception leaves. It
// is only entered while the flag is false, so clearing restores the old value.
struct RecordingScope {
    RecordingScope() { recording = true; }
    ~RecordingScope() { recording = false; }
    RecordingScope(const RecordingScope&) = delete;
    RecordingScope& operator=(const RecordingScope&) = delete;
};

// Clamps a component into 0 .. gfxColorComp1 before colToByte, so out-of-range values land on the
// ends of the byte range.
unsigned char byteOf(GfxColorComp c)
{
    return colToByte(std::clamp(c, 0, gfxColorComp1));
}

// Takes down what the cell's content paints; everything else it reports is
// let go.
class CellRecorder : public XPDFScannerBase {
public:
    explicit CellRecorder(XPDFTilingCell* cell) : cell_(cell) { }

    bool overflowed() const { return overflowed_; }

    // Once the cell is full, returning true asks the interpreter to stop instead of running the
    // rest of the content for nothing.
    bool abortCheckCbk() override { return overflowed_; }
    void xpdf_callBack_didScanFont(XPDFGfxState*, XPDFFont*, float) override { }
    bool xpdf_callBack_didScanText(XPDFGfxState*, unsigned int*, int, double, double) override { return true; }
    void xpdf_callBack_didScanPathPattern(XPDFGfxState*, bool, bool, bool, const char*) override { }
    void xpdf_callBack_didScanShadingFill(XPDFGfxState*, GfxShading*, const char*) override { }
    void xpdf_callBack_didScanXObjectImage(XPDFGfxState*, Object*, Stream*, int, const char*) override { }

    void xpdf_callBack_didScanPath(XPDFGfxState* state, bool stroke, bool fill, bool eoFill) override
    {
        GfxState* s = state->state();
        const GfxPath* path = s->getPath();
        // An empty path, or a call that neither strokes nor fills, adds nothing to the picture.
        if (!path || path->getNumSubpaths() == 0 || !(stroke || fill)) return;
        // Overflow marks the whole recording as failed; Record then returns null instead of a cell
        // missing shapes.
        if (cell_->ops.size() >= XPDFTilingCell::kMaxOps) {
            overflowed_ = true;
            return;
        }
        XPDFTilingCell::Op op;
        // copy() makes a GfxPath that the op owns through its smart pointer.
        op.path.reset(path->copy());
        // Record sets the matrix to identity, so this holds only what the content's own cm
        // operators add.
        std::copy(s->getCTM(), s->getCTM() + 6, op.ctm);
        op.fill = fill;
        op.stroke = stroke;
        op.evenOdd = eoFill;
        GfxRGB rgb = {0, 0, 0};
        // A pattern colour space gives no RGB here, so such paint, and any side that is not
        // painted, is recorded as black.
        if (fill && s->getFillColorSpace() && s->getFillColorSpace()->getMode() != csPattern) s->getFillRGB(&rgb);
        op.fillRGB = {byteOf(rgb.r), byteOf(rgb.g), byteOf(rgb.b)};
        rgb = {0, 0, 0};
        if (stroke && s->getStrokeColorSpace() && s->getStrokeColorSpace()->getMode() != csPattern) s->getStrokeRGB(&rgb);
        op.strokeRGB = {byteOf(rgb.r), byteOf(rgb.g), byteOf(rgb.b)};
        op.fillOpacity = s->getFillOpacity();
        op.strokeOpacity = s->getStrokeOpacity();
        op.lineWidth = s->getLineWidth();
        op.lineCap = static_cast<int>(s->getLineCap());
        op.lineJoin = static_cast<int>(s->getLineJoin());
        op.miterLimit = s->getMiterLimit();
        cell_->ops.push_back(std::move(op));
    }

private:
    XPDFTilingCell* cell_;
    bool overflowed_ = false;
};

}  // namespace

std::shared_ptr<const XPDFTilingCell> XPDFTilingCell::Record(PDFDoc* doc, int pageNum, GfxPattern* pattern)
{
    XPDFTilingPatternValues values;
    // A call made while another cell is recording returns null at once, so a pattern whose cell
    // fills with itself cannot recurse.
    if (recording || !XPDFReadTilingPattern(pattern, &values) || !values.content || !values.content->isStream()) {
        return nullptr;
    }
    const double* b = values.bbox;
    // A step of zero would tile forever; one past any page tiles once, and
    // the picture's own bound on tiles leaves it out then.
    if (!std::isfinite(values.xStep) || !std::isfinite(values.yStep) || values.xStep == 0 || values.yStep == 0 ||
        !std::all_of(b, b + 4, [](double v) { return std::isfinite(v); })) {
        return nullptr;
    }
    auto cell = std::make_shared<XPDFTilingCell>();
    // Orders the corners, so a bbox of [10 20 0 5] becomes {0, 5, 10, 20}.
    cell->bbox = {std::min(b[0], b[2]), std::min(b[1], b[3]), std::max(b[0], b[2]), std::max(b[1], b[3])};
    // A width or height of zero fails here.
    if (!(cell->bbox[2] > cell->bbox[0]) || !(cell->bbox[3] > cell->bbox[1])) return nullptr;
    cell->xStep = values.xStep;
    cell->yStep = values.yStep;
    // paintType 2 is the PDF uncoloured pattern, whose colour comes from where it is used.
    cell->uncoloured = values.paintType == 2;

    CellRecorder recorder(cell.get());
    {
        RecordingScope scope;
        PDFRectangle box(cell->bbox[0], cell->bbox[1], cell->bbox[2], cell->bbox[3]);
        XPDFGfx gfx(doc, pageNum, values.resources, &box, nullptr, 0, &recorder);
        gfx.setContentLimits(kMaxContentBytes, kMaxContentBytes);
        // The cell's content draws in pattern space itself.
        gfx.state()->state()->setCTM(1, 0, 0, 1, 0, 0);
        // The save and restore bracket the content, so state changes it makes end with it.
        gfx.saveState();
        gfx.display(values.content, false);
        gfx.restoreState();
    }
    // An empty cell is null too, so a non-null result always holds at least one op.
    if (recorder.overflowed() || cell->ops.empty()) return nullptr;
    return cell;
}

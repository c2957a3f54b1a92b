#ifndef XPDF_STATE_EXTENSION_H
#define XPDF_STATE_EXTENSION_H

#include "XPDFClipPath.h"

#include <vector>

class GfxPath;

// What the scanner keeps beside one level of the PDF core's graphics state.
// XPDFGfxState keeps one record per level, copied at q and dropped at Q, so
// counters, flags and saved clip paths come back at Q to what they were at
// the matching q.
class XPDFStateExtension {
public:
    // A state never holds more saved clip paths than this.
    static constexpr int kMaxSavedClipPaths = 32;

    // How many forms or soft-mask groups the state is nested in.
    int formDepth = 0;
    // Set while a soft mask is drawn; image keys then get the soft-mask prefix.
    int inSoftMask = 0;
    // Set by a gs whose soft mask is a group, cleared by one whose soft mask
    // is None: what is painted meanwhile shows only where that mask lets it.
    int softMaskInForce = 0;
    // The opacity that soft mask gives everything inside `softMaskArea`
    // when it is the same throughout (its group paints its box in one
    // colour); -1 when it is not known. The area is a box in device space:
    // x0, y0, x1, y1.
    double softMaskOpacity = -1;
    double softMaskArea[4] = {0, 0, 0, 0};
    // Zero from the start and never changed by the interpreter; the page
    // parser reads them as a render mode, a discard flag and annotation fields.
    int scanRenderMode = 0;
    unsigned char discardFlag = 0;
    unsigned char inAnnotation = 0;
    int annotationIndex = 0;
    // BT operators and text-showing operators (Tj, TJ, ', ") run in this state.
    int textObjectCount = 0;
    int textShowCount = 0;
    // While a glyph is reported: for a sized delimiter of TeX's extension
    // fonts drawn markedly taller than its character, the height its
    // outline stands, in ems of the font size; 0 for any other glyph.
    double drawnDelimiterHeight = 0;
    // Set while the outline of such a delimiter is filled, after its text
    // was reported: a substitute face's character grown to that height is
    // wider and far heavier than the font's own sized glyph, so a display
    // shows the outline and keeps the character unseen for its text.
    unsigned char delimiterOutline = 0;
    // While a wide accent of TeX's extension fonts is reported: its outline
    // follows as a delimiter's does, for a display to show.
    unsigned char wideAccent = 0;
    // While the outline of a glyph that stands for a letter is painted (a
    // legacy font's letter whose text only named its code): the paths
    // reported are that letter, not a drawing's shapes.
    bool drawsLetterGlyph = false;
    // Set while the outline of a glyph that carries no text is filled (a
    // sized bracket of a font without a text map): the layout weighs it as
    // a glyph of its font, a formula's tall delimiter among them.
    unsigned char textlessOutline = 0;
    // Set once text was shown in a clipping mode (4 to 7): the clip is then
    // the glyphs' shapes, which the saved clip paths do not hold, until the
    // state it was set in is restored.
    bool textClip = false;

    int savedClipPathCount() const { return static_cast<int>(clips_.size()); }
    // The entry at `index`, null outside 0 .. count - 1.
    const XPDFClipPath* savedClipPath(int index) const;
    const std::vector<XPDFClipPath>& savedClipPaths() const { return clips_; }

    // Saves a deep copy of `path` with its clip type and matrix.  With 32
    // entries already saved, a path that does not clip (type 0) is not kept;
    // a clipping path takes the place of the oldest entry that does not clip,
    // or is not kept when all 32 clip.  Returns whether it was kept.
    bool saveClipPath(const GfxPath* path, XPDFClipType type, const double ctm[6]);

    // Names the saved clip paths: two states hold the same ones when their
    // keys are equal (a copy made at q keeps its key, and Q brings the old
    // one back), and every save gives a key no state had before. 0 while
    // none is saved. A reader that derives something from the clip paths
    // builds it again only when the key changes, not at every glyph drawn.
    unsigned long long clipPathsKey() const { return clipsKey_; }

private:
    std::vector<XPDFClipPath> clips_;
    unsigned long long clipsKey_ = 0;
};

#endif

#ifndef XPDF_SCANNER_H
#define XPDF_SCANNER_H

// The page scanner: it stands between our content-stream interpreter and
// the page parser. The interpreter has no output device; for every event it
// calls one of the entry points below (through XPDFScannerBase), with the
// graphics state in force. The scanner filters the events, turns them into
// foundation objects (UTF-8 text, WzPath, exported image files) and reports
// them to its XPDFScannerDelegate.
//
// The page parser makes one scanner per page with itself as delegate and
// the conversion's work folder, calls scanPageAtIndex (again after choosing
// a rotation, if it likes) and deletes the scanner.
//
// Keys are resource names taken from the PDF; the scanner copies what it
// keeps with bounds and never writes through them.

#include <atomic>
#include <string>

#include "XPDFScannerBase.h"

class GfxShading;
class Object;
class Page;
class Stream;
class WzDictionary;
class WzString;
class XPDFFont;
class XPDFGfxState;
class XPDFFontCache;
class XPDFImageFileCache;
class XPDFScannerDelegate;

class XPDFScanner : public XPDFScannerBase {
public:
    // Retains the work folder and creates "<workFolder>/tempMedia" (with any
    // missing parents); the delegate is not retained and must outlive every
    // scan.
    XPDFScanner(XPDFScannerDelegate *delegate, WzString *workFolder);
    ~XPDFScanner() override;

    XPDFScanner(const XPDFScanner &) = delete;
    XPDFScanner &operator=(const XPDFScanner &) = delete;

    // Scans one page: every event of the page reaches the delegate during
    // the call, in drawing order. Starts with an empty image cache and a
    // cleared cancel flag. -1 for a null page or one poppler could not load
    // (nothing displayed), -3 when the display ran (to its end or until
    // cancelled), -4 when a standard exception ended it.
    int scanPageAtIndex(Page *page, int pageIndex, bool skipGraphics);
    // Stops the scan in progress before its next content object; may be
    // called from another thread.
    void scanPageCancel();

    // The interpreter's abort check: the cancel flag.
    bool abortCheckCbk() override;

    // Entry points of the interpreter.
    void xpdf_callBack_didScanFont(XPDFGfxState *state, XPDFFont *font, float size) override;
    bool xpdf_callBack_didScanText(XPDFGfxState *state, unsigned int *unicodes, int count, double dx, double dy) override;
    // The delegate's answer (XPDFScannerDelegate_keptTextLine).
    bool xpdf_callBack_keptTextLine(XPDFGfxState *state, double *from, double *to) override;
    // The delegate's answer (XPDFScannerDelegate_willScanString), and the
    // end of the string.
    bool xpdf_callBack_willShowText(XPDFGfxState *state, const char *bytes, int length) override;
    void xpdf_callBack_didShowText(XPDFGfxState *state) override;
    // Reported unless every painting it does is in a non-marking colour
    // space (Separation or DeviceN with all colorants None), its painted
    // opacities are all below 0.01 or it has no subpath; skipGraphics does
    // not apply to plain paths.
    void xpdf_callBack_didScanPath(XPDFGfxState *state, bool stroke, bool fill, bool eoFill) override;
    // As plain paths, without the colour-space test; not with skipGraphics.
    void xpdf_callBack_didScanPathPattern(XPDFGfxState *state, bool stroke, bool fill, bool eoFill, const char *key) override;
    // Not with skipGraphics, a fill opacity below 0.01 or a clip region
    // without area (the current path plays no part: sh follows "W n").
    void xpdf_callBack_didScanShadingFill(XPDFGfxState *state, GfxShading *shading, const char *key) override;
    void xpdf_callBack_didScanTilingFill(XPDFGfxState *state, const XPDFTilingFill &fill) override;
    // Exports the image into the media folder (once per image XObject,
    // keyed by its object reference: per page, and per document through
    // `fileCache` when one is set; inline images at every draw) and reports
    // the record (of the page's first draw, under the page's own name). Not with skipGraphics; an image that cannot be
    // exported is left out and tried again at its next draw.
    void xpdf_callBack_didScanXObjectImage(XPDFGfxState *state, Object *reference, Stream *stream, int inlineImg, const char *key) override;

    // With a `fileCache`, an exported PNG picture waits in its pixel store
    // with its file unwritten: the file is written when a stage asks the
    // store for it (the package does), or when the picture is forgotten
    // unless the delegate said, by imageFileNotNeeded(), that nothing it
    // keeps names the path (it kept a cut of the picture instead, or left it
    // out). Stencils stay unwritten through the page, for its merges; the
    // latest other picture stays kept until the scan makes another picture
    // (an image that is no stencil, a shading, a pattern) or the next page's
    // scan begins, unless whoever ends the page forgets it first (a scanned
    // page's image is merged with its text masks from memory, and its own
    // file never written).
    // A later draw of an image whose file was left unwritten exports it
    // again under the same path.
    // True when the file of `path` is there, or waits in the store.
    bool imageFileAvailable(WzString *path);
    // The delegate keeps nothing that names the exported file `path`: a
    // picture of it not written yet is forgotten unwritten.
    void imageFileNotNeeded(WzString *path);
    // Forgets the latest picture that is no stencil (see above).
    void forgetLatestPicture();

    int pageIndex;
    WzString *workFolder;
    // "<workFolder>/tempMedia": exported image files go there.
    WzString *mediaFolder;
    std::atomic<bool> cancelled;
    // Set for plain-text output: images, pattern paths and shading fills
    // are not reported.
    bool skipGraphics;
    // Set by a delegate that takes no more paths in this scan: the plain
    // paths that would be reported after it are counted in
    // `pathsDeclined` instead, without being built.  Both are cleared when
    // a scan starts.
    bool declinesPaths = false;
    long pathsDeclined = 0;
    // Why the page's content was cut short at a limit on the content a
    // page runs; empty when it was not.  Cleared when a scan starts.
    std::string contentCut;
    void xpdf_callBack_didCutContent(const char *why) override { contentCut = why ? why : ""; }
    // Why the first image left out of the page was (its data declares more
    // than the image is); empty when none was. Cleared when a scan starts.
    std::string imageLeftOut;
    // XPDFXObjectImage records of the current page by image reference.
    WzDictionary *imageCache;
    // Files exported for earlier pages of the same document by image
    // reference; not owned, null for none. Set before scanning, it must
    // serve one PDF document only (references name objects of a document).
    XPDFImageFileCache *fileCache;
    // The PDF core's fonts made for earlier pages of the same document; not
    // owned, null for none.  Set before scanning, like `fileCache`.
    XPDFFontCache *fontCache;
    XPDFFontCache *documentFontCache() const override { return fontCache; }
    bool drawsGraphics() const override { return !skipGraphics; }
    // The conversion's budget of content run again (not owned); may be null.
    XPDFContentBudget *contentBudget = nullptr;
    XPDFContentBudget *documentContentBudget() const override { return contentBudget; }
    XPDFScannerDelegate *delegate;

private:
    // Tells the delegate where a picture left out by a scan skipping
    // graphics would stand.
    void skippedPicture(XPDFGfxState *state, bool image);
    // Whether a picture filling the clip (a shading, a tiling fill) is
    // handed on: not when too faint or clipped to nothing, nor in a scan
    // skipping graphics (which is told where it would stand).
    bool takesFillPicture(XPDFGfxState *state);
    // The text of the glyph being reported, kept for the next glyph when the
    // delegate kept no reference to it: a page shows thousands of glyphs.
    WzString *glyphText_ = nullptr;
};

// The abort callback handed to the page display with the scanner as data:
// the scanner's cancel flag; true for null data.
int XPDFScanner_abortCheckCbk(void *data);

#endif

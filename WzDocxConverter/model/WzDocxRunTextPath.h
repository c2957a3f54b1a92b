// A text path run: text drawn at an angle that is no multiple of 90 degrees,
// or mirrored, written as a VML text-path shape stretched along its frame,
// rotated and flipped as on the page; in text output between brackets.
// A word processor stretches what the glyphs ink to the shape's edges (and,
// unless told to keep the shape's height, sets that height from the font's
// line height over the text's advance): where the glyphs' ink in the font
// it draws with is known, the shape is the box of that ink within the em
// box, and its height is kept, so each glyph shows at the page's size.
// Writing makes sure the shape names an installed font: when only the font
// matched for it is installed, that one replaces it (and stays with the run).
#ifndef WZ_DOCX_RUN_TEXT_PATH_H
#define WZ_DOCX_RUN_TEXT_PATH_H

#include "WzDocxRunPict.h"
#include "WzDocxTextPathInfo.h"
#include "WzGlyphInkBounds.h"

class WzString;

class WzDocxRunTextPath : public WzDocxRunPict {
public:
    // No record, an empty text.
    WzDocxRunTextPath();
    ~WzDocxRunTextPath() override;

    // A new run owned by the caller: the run properties and copies of the
    // text and the record.
    WzDocxRunTextPath* copy() override;
    WzDocxRunTextPath* retain() override;
    const char* idClassName() override;
    const char* className() override;

    // w:r with the run properties as they are, then the text-path shape in
    // the font that replaces them when needed.
    void writeWithXMLWriter(WzXMLFileWriter* writer) override;
    // "[", the text, "]"; the flag is not read.
    void writeWithTextWriter(WzTextFileWriter* writer, bool flag) override;
    // The record's display rectangle; WzRectZero without a record.
    WzRect displayRect() override;
    WzDocxTextPathInfo* getPictInfo() override;
    // The rectangle the shape covers on the page: the record's frame turned
    // about its centre by the record's rotation, and its bounds taken;
    // WzRectZero without a record.
    WzRect pageRect();

    // The frame (unturned; turned about its centre as the record's) of the
    // ink `ink` of the text when its glyphs stand in the record's em box:
    // the em box's start and base line, the ink's ems in the record's em
    // width along the line and box height across it; a text of several
    // characters ends its ink where the box ends less the last glyph's
    // bearing. False, and `out` left, when the record has no base line or em
    // width, is flipped, or the ink gives no box.
    static bool InkFrame(const WzDocxTextPathInfo& info, const WzGlyphInk& ink, WzRect* out);

    WzDocxTextPathInfo* pictInfo;  // one reference held; none until set
    WzString* text;                // owned
    // The shape of a text path refers to the shape type "_x0000_t136",
    // which a document defines once, before its first use: the page hands
    // its runs the document's flag for it while it writes them. A run writes
    // the definition in front of its shape when the flag is false (and sets
    // it), and always when it has none.
    bool* shapeTypeWritten;  // not owned; set only while its page is written
    // The z-index behind the text, among the page's other drawings at the
    // run's place in the drawing order: the run takes it when text drawn
    // after it lies under it (a watermark under a form's lines).
    int behindTextZIndex;

private:
    // The replacement font when the run's font is not installed but its
    // match is (the text upper-cased for an all-caps font).
    void replaceFontIfNotInstalled();
    void writeTextPath(WzXMLFileWriter* writer);
    static void WriteShapeType(WzXMLFileWriter* writer);
};

#endif

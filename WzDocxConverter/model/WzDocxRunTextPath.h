// A text path run: text drawn at an angle that is no multiple of 90 degrees,
// or mirrored, written as a VML text-path shape stretched along its frame,
// rotated and flipped as on the page; in text output between brackets.
// Writing makes sure the shape names an installed font: when only the font
// matched for it is installed, that one replaces it (and stays with the run).
#ifndef WZ_DOCX_RUN_TEXT_PATH_H
#define WZ_DOCX_RUN_TEXT_PATH_H

#include "WzDocxRunPict.h"
#include "WzDocxTextPathInfo.h"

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

    WzDocxTextPathInfo* pictInfo;  // one reference held; none until set
    WzString* text;                // owned
    // The shape of a text path refers to the shape type "_x0000_t136",
    // which a document defines once, before its first use: the page hands
    // its runs the document's flag for it while it writes them. A run writes
    // the definition in front of its shape when the flag is false (and sets
    // it), and always when it has none.
    bool* shapeTypeWritten;  // not owned; set only while its page is written

private:
    // The replacement font when the run's font is not installed but its
    // match is (the text upper-cased for an all-caps font).
    void replaceFontIfNotInstalled();
    void writeTextPath(WzXMLFileWriter* writer);
    static void WriteShapeType(WzXMLFileWriter* writer);
};

#endif

// A text box run: text outside the page's main flow (rotated text, drop
// capitals, texts of flow-chart areas) laid out as paragraphs or page
// sections in a box, written as a VML text box and, in text output, between
// braces.
#ifndef WZ_DOCX_RUN_TEXT_BOX_H
#define WZ_DOCX_RUN_TEXT_BOX_H

#include <functional>

#include "WzDocxRunPict.h"
#include "WzDocxTextBoxInfo.h"

class WzArray;

class WzDocxRunTextBox : public WzDocxRunPict {
public:
    // A new record and two empty content arrays.
    WzDocxRunTextBox();
    ~WzDocxRunTextBox() override;

    // A new run owned by the caller: the run properties, the same two arrays
    // (shared) and a copy of the record.
    WzDocxRunTextBox* copy() override;
    WzDocxRunTextBox* retain() override;
    const char* idClassName() override;
    const char* className() override;

    // w:r holding a VML text box shape whose w:txbxContent holds the content
    // (one empty paragraph when there is none).
    void writeWithXMLWriter(WzXMLFileWriter* writer) override;
    // A line break (a blank inside a table), "{", the content's text, "}".
    void writeWithTextWriter(WzTextFileWriter* writer, bool inTable) override;
    // The record's display rectangle.
    WzRect displayRect() override;
    // Where the box lies on the page. The record of a box turned a quarter
    // or half turn holds the corner the writer places it by (its left and
    // bottom edge at 270 degrees, its right and top edge at 90 and 180) and
    // its size; any other box is its display rectangle.
    WzRect pageRect();
    WzDocxTextBoxInfo* getPictInfo() override;

    // A new array (owned by the caller) of the text runs of the page sections,
    // or of the paragraphs when there are no sections.
    WzArray* allRunTextArray();

    // The dominant rotation of the boxes (0, 90, 180 or 270): the bucket
    // holding most boxes, a tie going to the later of 0, 90, 180, 270; each
    // box counts by its record's rotation within 5 degrees (exclusive).
    static int RotationOfRunTextBoxArray(WzArray* boxes);

    WzDocxTextBoxInfo* pictInfo;  // one reference held
    // Content objects: WzDocxObject subclasses implementing
    // WzDocxTextBoxContent.  Sections, when there are any, take precedence.
    WzArray* paragraphs;    // owned
    WzArray* pageSections;  // owned
    // The shape of a text box refers to the shape type "_x0000_t202", which
    // a document defines once, before its first use, as for text paths:
    // without the definition LibreOffice ignores the box's inset and sets
    // its content some 4 points in from the box's edges. (A floating table's
    // box refers to the same type without it: with it, LibreOffice drops the
    // left indent of the paragraph that anchors a box holding a table.) A box
    // writes the definition in front of its shape when the flag is false (and
    // sets it), and always when it has none.
    bool* shapeTypeWritten;  // not owned; set only while its page is written

private:
    // Hands each content object to `write` (a paragraph prepared first);
    // the number handed.
    int eachContentObject(const std::function<void(WzDocxObject*)>& write);
    void writeContent(WzXMLFileWriter* writer);
};

#endif

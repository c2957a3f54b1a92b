// What a text box needs of the paragraphs and page sections it holds, beyond
// writing them as document objects: their text runs, and the step that
// prepares a paragraph's runs for writing inside the box.  The paragraph and
// page section of page layout implement it, so the text box never depends on
// layout.
#ifndef WZ_DOCX_TEXT_BOX_CONTENT_H
#define WZ_DOCX_TEXT_BOX_CONTENT_H

class WzArray;

class WzDocxTextBoxContent {
public:
    virtual ~WzDocxTextBoxContent() = default;

    // An autoreleased array of the content's text runs, in order.
    virtual WzArray* collectAllRunTextArray() = 0;
    // A paragraph makes the runs of all its lines one group to write; a page
    // section does nothing.
    virtual void convertToWriteRunArrayFloatRunPict() {}
};

#endif

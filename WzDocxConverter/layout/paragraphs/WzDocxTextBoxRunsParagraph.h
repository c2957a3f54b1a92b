// The content of a text box made from run texts while the section layout of
// text boxes is not installed (WzDocxPage::textBoxSectionLayout): the runs
// in drawing order as one paragraph, so no text of the box is lost.
#ifndef WZ_DOCX_TEXT_BOX_RUNS_PARAGRAPH_H
#define WZ_DOCX_TEXT_BOX_RUNS_PARAGRAPH_H

#include "WzDocxObject.h"
#include "WzDocxTextBoxContent.h"

class WzArray;

class WzDocxTextBoxRunsParagraph : public WzDocxObject, public WzDocxTextBoxContent {
public:
    // Keeps the runs (retained), sorted by drawing order (stable).
    explicit WzDocxTextBoxRunsParagraph(WzArray* runs);
    ~WzDocxTextBoxRunsParagraph() override;

    const char* className() override;
    // w:p holding the runs.
    void writeWithXMLWriter(WzXMLFileWriter* writer) override;
    // The runs' text.
    void writeWithTextWriter(WzTextFileWriter* writer, bool flag) override;
    WzArray* collectAllRunTextArray() override;

    WzArray* runs;  // owned
};

#endif

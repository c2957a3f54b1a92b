// A text run: one piece of running text with uniform run properties.  Page
// parsing makes one per glyph string; page layout splits, joins, measures
// and orders them into lines and paragraphs.  Written as a w:r holding the
// run properties and a w:t, or as its plain text.
#ifndef WZ_DOCX_RUN_TEXT_H
#define WZ_DOCX_RUN_TEXT_H

#include "WzDocxRun.h"

class WzString;

class WzDocxRunText : public WzDocxRun {
public:
    // Empty text, language "en-US", zero metrics, default run properties.
    WzDocxRunText();
    ~WzDocxRunText() override;

    // A new run owned by the caller with this run's fields: the base run's
    // (scan indexes, properties, glyph geometry, flags), copies of the text
    // and language, the metrics, blank flags and text indexes.
    WzDocxRunText* copy() override;
    WzDocxRunText* retain() override;
    const char* idClassName() override;
    const char* className() override;
    const char* descriptionN(int level) override;

    // w:r with the run properties (the run's textSpacing spread over its
    // characters as character spacing) and w:t with the text.
    void writeWithXMLWriter(WzXMLFileWriter* writer) override;
    // The text unchanged; nothing for an empty run.
    void writeWithTextWriter(WzTextFileWriter* writer, bool flag) override;
    // The glyph box (ctmInfo.frame).
    WzRect displayRect() override;

    // Stores a copy of `text` (an empty text for null).  A non-empty text
    // beginning with " " sets startsWithBlank, one ending with " " sets
    // endsWithBlank; a flag whose test fails keeps its value.  An empty text
    // clears both.
    void setRunText(WzString* text);

    WzString* text;            // never null
    float spaceWidth;          // points: one blank in the run's font and size
    float standardSpaceWidth;  // points: the reference blank width of layout
    float textWidth;           // points: the text as drawn
    float insideSpacing;       // points: spacing found inside the glyph string
    float textSpacing;         // points: extra space spread over the characters
    WzString* language;        // never null
    int textObjectIndex;       // the PDF text object (BT ... ET) it came from
    int ShowTextIndex;         // the text-showing operator it came from
    bool startsWithBlank;
    bool endsWithBlank;
    int textScanIndex;         // position among the page's text runs
    int textScanIndexCount;    // text-run positions it stands for
};

#endif

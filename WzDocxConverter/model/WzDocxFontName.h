// A font name held in run properties.  A page is parsed a glyph at a time
// and every glyph run copies its run properties, nine font names each; as
// fixed 128-byte arrays they were most of a run's memory (a spreadsheet page
// of 6,000 cells: 57,000 runs, 65 MB of names).  The field holds a pointer
// to one process-wide copy of each different name instead, so a copy costs
// a pointer and comparing two fields costs what comparing their texts does.
// The text keeps the fixed arrays' limit: at most WzDocx_FontNameSize - 1
// bytes, cut at a UTF-8 character boundary.  The copies live until the
// process ends; there are as many as different names were seen (a document
// has a handful, a hostile one at most one per font it defines).
#ifndef WZ_DOCX_FONT_NAME_H
#define WZ_DOCX_FONT_NAME_H

#include <cstddef>

enum { WzDocx_FontNameSize = 128 };

class WzDocxFontName {
public:
    WzDocxFontName() = default;

    // Null gives an empty name.
    void assign(const char* text);

    const char* c_str() const { return text_; }
    operator const char*() const { return text_; }

private:
    const char* text_ = "";
};

#endif

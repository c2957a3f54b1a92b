// What the package writer needs of a laid-out page: its number and the means
// to write itself.  The page object of page layout implements it; the
// package writer only calls back through it, so the model never depends on
// layout.
//
// The package writer calls, in order, writePageBegin, one of the two writers
// (WordprocessingML for a package, plain text for a text file) and
// writePageEnd.
#ifndef WZ_DOCX_WRITABLE_PAGE_H
#define WZ_DOCX_WRITABLE_PAGE_H

class WzXMLFileWriter;
class WzTextFileWriter;

class WzDocxWritablePage {
public:
    virtual ~WzDocxWritablePage() = default;

    // The page's 1-based position in the conversion's page list (not its
    // number in the PDF); page files are named and joined by it.
    virtual int documentPageNumber() = 0;

    virtual void writePageBegin() {}
    virtual void writePageEnd() {}
    // The page's content as a WordprocessingML fragment of w:body.  The
    // writer's prefixes are bound and count as declared by the document.
    virtual void writePageWithXMLWriter(WzXMLFileWriter* writer) = 0;
    // The page's text.
    virtual void writePageWithTextWriter(WzTextFileWriter* writer) = 0;
};

#endif

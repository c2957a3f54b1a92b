#ifndef DOCX_FRAGMENT_CHECK_H
#define DOCX_FRAGMENT_CHECK_H

// Checks WordprocessingML written by a test with the package checker
// (tools/docx-validate): the fragment becomes the body of the main
// document part of a minimal package (content types, package relationships,
// document), which is zipped and handed to the checker.
//
//     std::string report;
//     EXPECT_TRUE(DocxFragmentCheck::validateBody("<w:p/>", &report)) << report;
//
// The document root declares the prefixes the converter writes with: w, r,
// v, o, w10, wp, m and wne.  A fragment that is not a body's content (a
// w:rPr, a w:pPr) is wrapped by the caller, e.g. with paragraphWithRun.
// A missing checker is a failure, reported in `report`.

#include <string>

class DocxFragmentCheck {
public:
    // The namespace URI of the prefix w.
    static const char* wordNamespace();

    // The main document part holding `body` inside w:body.
    static std::string documentXML(const std::string& body);
    // "<w:p><w:pPr>…" helpers: a paragraph whose first child is `pPr`
    // (may be empty) holding one run with the run properties `rPr` (may be
    // empty) and the text `text`.
    static std::string paragraphWithRun(const std::string& pPr, const std::string& rPr,
                                        const std::string& text = "x");

    // Writes a minimal package whose body is `body` to `docxPath`.  False
    // when a file cannot be written or zipped.
    static bool writePackage(const std::string& body, const std::string& docxPath);
    // Runs the checker on a package; true when it reports no problem.  The
    // checker's output (or why it could not run) goes to `report`.
    static bool validatePackage(const std::string& docxPath, std::string* report);
    // writePackage and validatePackage in a temporary folder that is
    // removed afterwards.
    static bool validateBody(const std::string& body, std::string* report);
};

#endif

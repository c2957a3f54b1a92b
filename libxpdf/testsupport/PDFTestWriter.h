#ifndef PDF_TEST_WRITER_H
#define PDF_TEST_WRITER_H

// Builds small PDF files for tests: numbered objects, streams with their
// /Length, a page tree, and a cross-reference table whose offsets are right,
// so that poppler reads the file without falling back to reconstruction.
//
//     PDFTestWriter pdf;
//     int root = pdf.addPages({{"0 0 200 100", "BT /F1 12 Tf (Hi) Tj ET",
//                               "<< /Font << /F1 5 0 R >> >>"}});
//     pdf.writeFile(path, root);
//
// Object bodies are PDF source text without "N 0 obj" / "endobj". Use
// ref(n) for "n 0 R". Tests that need a broken file edit the built text.

#include <string>
#include <vector>

class PDFTestWriter {
public:
    struct Page {
        std::string mediaBox = "0 0 612 792"; // the four numbers only
        std::string content;                  // the content stream's data
        std::string resources = "<< >>";      // a dictionary or "N 0 R"
        std::string extra;                    // more page entries, e.g. "/Rotate 90"
    };

    // Adds an object and returns its number (1, 2, ...).
    int addObject(const std::string &body);
    // Takes a number now for an object whose body is set later (for cycles).
    int reserveObject();
    void setObject(int number, const std::string &body);
    // Adds a stream; `dictEntries` are entries besides /Length (e.g.
    // "/Filter /FlateDecode"), without the << >>.
    int addStream(const std::string &dictEntries, const std::string &data);

    // Adds the page tree with one content stream per page and the catalog;
    // returns the catalog's number.
    int addPages(const std::vector<Page> &pages);

    // The whole file. `trailerEntries` are added to the trailer (e.g. "/ID [...]").
    std::string build(int rootObject, const std::string &trailerEntries = std::string()) const;
    bool writeFile(const std::string &path, int rootObject, const std::string &trailerEntries = std::string()) const;

    static std::string ref(int number);
    // A circle of radius r round (cx, cy) as four Bezier curves, closed
    // ("... c h"), for the caller to paint (" f", " S").
    static std::string circle(double cx, double cy, double r);

private:
    std::vector<std::string> objects_; // index = number - 1
};

#endif

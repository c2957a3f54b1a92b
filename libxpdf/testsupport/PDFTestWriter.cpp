/*
 * Assembles a PDF file as text from object bodies kept in a vector whose index is one less than
 * the object number. addObject, reserveObject and setObject fill that vector, while addStream and
 * addPages build common bodies on top of it. build writes the objects in number order and records
 * each one's byte offset for the cross-reference table. Numbers are handed out in call order, so a
 * body that must name an object made later reserves that number first.
 */
#include "PDFTestWriter.h"

#include <cstdio>

int PDFTestWriter::addObject(const std::string &body)
{
    objects_.push_back(body);
    // The number is the new size, so the first object is 1, keeping index = number - 1.
    return static_cast<int>(objects_.size());
}

int PDFTestWriter::reserveObject()
{
    // "null" is a valid body, so a reserved number that is never set still yields a readable file.
    return addObject("null");
}

void PDFTestWriter::setObject(int number, const std::string &body)
{
    // Numbers outside 1..size are ignored; setObject never grows the vector.
    if (number >= 1 && static_cast<size_t>(number) <= objects_.size()) {
        objects_[number - 1] = body;
    }
}

int PDFTestWriter::addStream(const std::string &dictEntries, const std::string &data)
{
    // /Length is the byte count of data as given, so "abc" gives /Length 3; the newline before
    // endstream is not counted.
    std::string body = "<< /Length " + std::to_string(data.size());
    if (!dictEntries.empty()) {
        body += " " + dictEntries;
    }
    body += " >>\nstream\n" + data + "\nendstream";
    return addObject(body);
}

int PDFTestWriter::addPages(const std::vector<Page> &pages)
{
    // The tree is reserved first so that every page can name it as /Parent. With two pages the
    // numbers are tree 1, content 2, page 3, content 4, page 5 and catalog 6.
    const int tree = reserveObject();
    std::string kids;
    for (const Page &page : pages) {
        const int content = addStream("", page.content);
        std::string body = "<< /Type /Page /Parent " + ref(tree) + " /MediaBox [" + page.mediaBox + "] /Resources " + page.resources + " /Contents " + ref(content);
        if (!page.extra.empty()) {
            body += " " + page.extra;
        }
        body += " >>";
        kids += (kids.empty() ? "" : " ") + ref(addObject(body));
    }
    // With no pages, Kids is empty and /Count is 0.
    setObject(tree, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>");
    return addObject("<< /Type /Catalog /Pages " + ref(tree) + " >>");
}

std::string PDFTestWriter::build(int rootObject, const std::string &trailerEntries) const
{
    // The second line holds bytes above 127, which marks the file as binary.
    std::string out = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects_.size(); ++i) {
        // The offset is taken before the header is appended, so it points at "N 0 obj".
        offsets.push_back(out.size());
        out += std::to_string(i + 1) + " 0 obj\n" + objects_[i] + "\nendobj\n";
    }
    const size_t xref = out.size();
    out += "xref\n0 " + std::to_string(objects_.size() + 1) + "\n";
    // Entry 0 heads the free list with generation 65535; every entry is 20 bytes, ending in
    // "\r\n".
    out += "0000000000 65535 f\r\n";
    char entry[32];
    for (size_t offset : offsets) {
        snprintf(entry, sizeof entry, "%010zu 00000 n\r\n", offset);
        out += entry;
    }
    // /Size counts entry 0 as well, so it is one more than the number of objects.
    out += "trailer\n<< /Size " + std::to_string(objects_.size() + 1) + " /Root " + ref(rootObject);
    if (!trailerEntries.empty()) {
        out += " " + trailerEntries;
    }
    out += " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return out;
}

bool PDFTestWriter::writeFile(const std::string &path, int rootObject, const std::string &trailerEntries) const
{
    const std::string data = build(rootObject, trailerEntries);
    FILE *file = fopen(path.c_str(), "wb");
    if (!file) {
        return false;
    }
    const bool ok = fwrite(data.data(), 1, data.size(), file) == data.size();
    // fclose is checked because buffered data may fail to reach the file only when the file is
    // closed.
    return fclose(file) == 0 && ok;
}

std::string PDFTestWriter::ref(int number)
{
    return std::to_string(number) + " 0 R";
}

std::string PDFTestWriter::circle(double cx, double cy, double r)
{
    // 0.5523 is the usual factor for drawing a quarter circle as one cubic curve; the path starts
    // at (cx + r, cy) and runs counter-clockwise through the top, left and bottom points.
    const double c = 0.5523 * r;
    char text[512];
    std::snprintf(text, sizeof text, "%g %g m %g %g %g %g %g %g c %g %g %g %g %g %g c %g %g %g %g %g %g c %g %g %g %g %g %g c h",
                  cx + r, cy, cx + r, cy + c, cx + c, cy + r, cx, cy + r, cx - c, cy + r, cx - r, cy + c, cx - r, cy,
                  cx - r, cy - c, cx - c, cy - r, cx, cy - r, cx + c, cy - r, cx + r, cy - c, cx + r, cy);
    return text;
}

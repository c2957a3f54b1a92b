#include "WzDocxPDFExporter.h"

#include <cstring>

#include "Page.h"

#include "WzFileManager.h"
#include "WzString.h"
#include "WzXMLFileWriter.h"
#include "libziputils.h"

namespace {

const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

const char kContentTypes[] =
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/word/document.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
    "</Types>";

const char kPackageRelationships[] =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"word/document.xml\"/>"
    "</Relationships>";

// Writes `parts` one after the other into a new file that starts with the
// UTF-8 byte-order mark; false when anything could not be written.
bool writePart(const std::string &path, std::initializer_list<const char *> parts)
{
    WzString *filePath = WzString::InitWithChars(path.c_str());
    WzXMLFileWriter *writer = new WzXMLFileWriter(filePath, true);
    bool ok = writer->isOk();
    for (const char *part : parts) {
        writer->write(part);
    }
    ok = writer->closeFile() && ok && !writer->hasError();
    writer->release();
    filePath->release();
    return ok;
}

} // namespace

WzDocxPDFExporter::WzDocxPDFExporter() : convertedPages_(0)
{
}

WzDocxPDFExporter::~WzDocxPDFExporter() = default;

bool WzDocxPDFExporter::writePagesInOrderIfReadyTemp()
{
    return true;
}

void WzDocxPDFExporter::convertPDFBegin(WzString *path)
{
    cancelled = false;
    convertedPages_ = 0;
    WzPDFExporter::convertPDFBegin(path);
}

bool WzDocxPDFExporter::convertPDFPage(Page *page, int index, int count, bool flag)
{
    if (!page || !page->isOk()) {
        return false;
    }
    WzPDFExporter::convertPDFPage(page, index, count, flag);
    ++convertedPages_;
    return true;
}

bool WzDocxPDFExporter::convertPDFEnd(WzPDFInfo *)
{
    if (!outputPath || outputPath->byteLength() == 0) {
        return false;
    }
    const char *path = outputPath->UTF8String();
    return IsTextOutputPath(path) ? writeTextFile(path) : writePackage(path);
}

bool WzDocxPDFExporter::convertPDFAllPages()
{
    return false;
}

void WzDocxPDFExporter::cancelConvertPDF()
{
    WzPDFExporter::cancelConvertPDF();
}

std::string WzDocxPDFExporter::WorkFolderForOutputPath(const char *outputPath)
{
    const std::string path = outputPath ? outputPath : "";
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") {
        return std::string();
    }
    // A bare file name means the current folder, never the root.
    return slash == std::string::npos ? "." + name : path.substr(0, slash + 1) + "." + name;
}

bool WzDocxPDFExporter::IsTextOutputPath(const char *outputPath)
{
    const char *dot = outputPath ? strrchr(outputPath, '.') : nullptr;
    return dot && strcmp(dot + 1, "txt") == 0;
}

bool WzDocxPDFExporter::writeTextFile(const char *path)
{
    return writePart(path, {});
}

bool WzDocxPDFExporter::writePackage(const char *path)
{
    const std::string work = WorkFolderForOutputPath(path);
    if (work.empty()) {
        return false;
    }
    bool isFolder = false;
    if (WzFileManagerIsExistItem(work.c_str(), &isFolder)) {
        if (isFolder ? wz_removeDir(work.c_str()) != 0 : !WzFileManagerDeleteItem(work.c_str())) {
            return false;
        }
    }
    bool ok = WzFileManagerCreateDirectoryIfNeed((work + "/_rels").c_str()) &&
              WzFileManagerCreateDirectoryIfNeed((work + "/word").c_str());
    std::string body;
    for (int page = 0; page < convertedPages_; ++page) {
        body += page == 0 ? "<w:p/>" : "<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>";
    }
    ok = ok && writePart(work + "/[Content_Types].xml", {kDeclaration, kContentTypes}) &&
         writePart(work + "/_rels/.rels", {kDeclaration, kPackageRelationships}) &&
         writePart(work + "/word/document.xml",
                   {kDeclaration, "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>",
                    body.c_str(), "</w:body></w:document>"});
    ok = ok && wz_zip_folder(work.c_str(), path) == WZ_ZIP_SUCCESS;
    wz_removeDir(work.c_str());
    return ok;
}

#include "DocxFragmentCheck.h"

#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "libziputils.h"

#ifndef WZ_DOCX_VALIDATE
#error "WZ_DOCX_VALIDATE must name the package checker"
#endif

namespace {

const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

bool writeFile(const std::string& path, const std::string& content) {
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    bool ok = fwrite(content.data(), 1, content.size(), file) == content.size();
    return fclose(file) == 0 && ok;
}

int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
    remove(path);
    return 0;
}

std::string temporaryFolder() {
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base ? base : "/tmp") +
                          "/wz_docx_fragment_XXXXXX";
    if (mkdtemp(&pattern[0]) == nullptr)
        return std::string();
    return pattern;
}

}  // namespace

const char* DocxFragmentCheck::wordNamespace() {
    return "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
}

std::string DocxFragmentCheck::documentXML(const std::string& body) {
    return std::string(kDeclaration) +
           "<w:document"
           " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
           " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
           " xmlns:v=\"urn:schemas-microsoft-com:vml\""
           " xmlns:o=\"urn:schemas-microsoft-com:office:office\""
           " xmlns:w10=\"urn:schemas-microsoft-com:office:word\""
           " xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\""
           " xmlns:m=\"http://schemas.openxmlformats.org/officeDocument/2006/math\""
           " xmlns:wne=\"http://schemas.microsoft.com/office/word/2006/wordml\">"
           "<w:body>" +
           body + "</w:body></w:document>";
}

std::string DocxFragmentCheck::paragraphWithRun(const std::string& pPr, const std::string& rPr,
                                                const std::string& text) {
    return "<w:p>" + pPr + "<w:r>" + rPr + "<w:t>" + text + "</w:t></w:r></w:p>";
}

bool DocxFragmentCheck::writePackage(const std::string& body, const std::string& docxPath) {
    std::string work = temporaryFolder();
    if (work.empty())
        return false;
    bool ok =
        mkdir((work + "/_rels").c_str(), 0755) == 0 && mkdir((work + "/word").c_str(), 0755) == 0 &&
        writeFile(work + "/[Content_Types].xml",
                  std::string(kDeclaration) +
                      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                      "<Default Extension=\"rels\" "
                      "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                      "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
                      "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
                      "</Types>") &&
        writeFile(work + "/_rels/.rels",
                  std::string(kDeclaration) +
                      "<Relationships "
                      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                      "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/"
                      "officeDocument/2006/relationships/officeDocument\" "
                      "Target=\"word/document.xml\"/></Relationships>") &&
        writeFile(work + "/word/document.xml", documentXML(body)) &&
        wz_zip_folder(work.c_str(), docxPath.c_str()) == WZ_ZIP_SUCCESS;
    nftw(work.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    return ok;
}

bool DocxFragmentCheck::validatePackage(const std::string& docxPath, std::string* report) {
    std::string sink;
    std::string& out = report != nullptr ? *report : sink;
    out.clear();
    if (access(WZ_DOCX_VALIDATE, X_OK) != 0) {
        out = std::string("package checker missing: ") + WZ_DOCX_VALIDATE;
        return false;
    }
    if (docxPath.find('\'') != std::string::npos) {
        out = "package path holds a quote: " + docxPath;
        return false;
    }
    std::string command = std::string(WZ_DOCX_VALIDATE) + " '" + docxPath + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        out = "cannot run the package checker";
        return false;
    }
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, got);
    int status = pclose(pipe);
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool DocxFragmentCheck::validateBody(const std::string& body, std::string* report) {
    std::string folder = temporaryFolder();
    if (folder.empty()) {
        if (report != nullptr)
            *report = "cannot make a temporary folder";
        return false;
    }
    std::string docx = folder + "/fragment.docx";
    bool ok = false;
    if (!writePackage(body, docx)) {
        if (report != nullptr)
            *report = "cannot write the package";
    } else {
        ok = validatePackage(docx, report);
    }
    nftw(folder.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    return ok;
}

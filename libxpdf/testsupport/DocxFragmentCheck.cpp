/*
 * Builds a minimal Word package around a body fragment and runs the external checker named by
 * WZ_DOCX_VALIDATE on it. documentXML wraps the body in a w:document with the usual namespaces.
 * writePackage writes the content types, the root relationship and document.xml into a temporary
 * folder and zips that folder. validatePackage runs the checker through a shell, collects its
 * combined output and succeeds only on exit status 0. validateBody chains the two; the build fails
 * unless WZ_DOCX_VALIDATE is defined.
 */
#include "DocxFragmentCheck.h"

#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

#include "TestTempDir.h"
#include "libziputils.h"

#ifndef WZ_DOCX_VALIDATE
#error "WZ_DOCX_VALIDATE must name the package checker"
#endif

namespace {

// Shared by all three package parts written below.
const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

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

// Arguments are spliced in as given with no escaping, so text must already be valid XML content;
// passing empty pPr or rPr leaves those properties out.
std::string DocxFragmentCheck::paragraphWithRun(const std::string& pPr, const std::string& rPr,
                                                const std::string& text) {
    return "<w:p>" + pPr + "<w:r>" + rPr + "<w:t>" + text + "</w:t></w:r></w:p>";
}

// The && chain stops at the first failing step; each write counts as done only when it returns a
// non-empty string, and zipping runs only after all three parts exist.
bool DocxFragmentCheck::writePackage(const std::string& body, const std::string& docxPath) {
    TestTempDir work("wz_docx_fragment");
    return work.ok() &&
           !work.write("[Content_Types].xml",
                       std::string(kDeclaration) +
                           "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                           "<Default Extension=\"rels\" "
                           "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                           "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                           "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
                           "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
                           "</Types>")
                .empty() &&
           !work.write("_rels/.rels",
                       std::string(kDeclaration) +
                           "<Relationships "
                           "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                           "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/"
                           "officeDocument/2006/relationships/officeDocument\" "
                           "Target=\"word/document.xml\"/></Relationships>")
                .empty() &&
           !work.write("word/document.xml", documentXML(body)).empty() &&
           wz_zip_folder(work.path().c_str(), docxPath.c_str()) == WZ_ZIP_SUCCESS;
}

bool DocxFragmentCheck::validatePackage(const std::string& docxPath, std::string* report) {
    std::string sink;
    // When report is null, output goes to a local sink, so the code below never checks for null.
    std::string& out = report != nullptr ? *report : sink;
    out.clear();
    // A missing or non-executable checker is reported by name here rather than surfacing as a
    // shell error.
    if (access(WZ_DOCX_VALIDATE, X_OK) != 0) {
        out = std::string("package checker missing: ") + WZ_DOCX_VALIDATE;
        return false;
    }
    // The path is placed inside single quotes in a shell command; a quote in it would end the
    // quoting, so such paths are refused.
    if (docxPath.find('\'') != std::string::npos) {
        out = "package path holds a quote: " + docxPath;
        return false;
    }
    // 2>&1 merges the checker's error stream into the pipe, so report holds its messages too.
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
    // A failed pclose (-1) or a checker stopped by a signal (not WIFEXITED) count as failure, as
    // does any non-zero exit.
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool DocxFragmentCheck::validateBody(const std::string& body, std::string* report) {
    TestTempDir folder("wz_docx_fragment");
    if (!folder.ok()) {
        if (report != nullptr)
            *report = "cannot make a temporary folder";
        return false;
    }
    // The archive lives in this folder, apart from the work folder writePackage zips, so it is
    // never written inside the tree being zipped.
    std::string docx = folder.file("fragment.docx");
    if (!writePackage(body, docx)) {
        if (report != nullptr)
            *report = "cannot write the package";
        return false;
    }
    // validatePackage clears and refills report, so any earlier text in it is replaced.
    return validatePackage(docx, report);
}

// Helpers of the document-model tests: a scratch folder per test, reading
// files and ZIP archives back, running the package checker, and hand-made
// pages that write given fragments.
#ifndef WZ_DOCX_TEST_SUPPORT_H
#define WZ_DOCX_TEST_SUPPORT_H

#include <gtest/gtest.h>
#include <unzip.h>

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "DocxFragmentCheck.h"
#include "WzDocxDocument.h"
#include "WzDocxWritablePage.h"
#include "WzGarbager.h"
#include "WzString.h"
#include "WzTextFileWriter.h"
#include "WzXMLFileWriter.h"

namespace docxtest {

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline void writeFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
}

inline bool exists(const std::string& path) {
    struct stat status;
    return lstat(path.c_str(), &status) == 0;
}

// Entry names of an archive in their order, with their contents.
struct Archive {
    std::vector<std::string> names;
    std::map<std::string, std::string> entries;
};

inline bool readArchive(const std::string& path, Archive& archive) {
    unzFile zip = unzOpen64(path.c_str());
    if (zip == nullptr) return false;
    bool ok = true;
    for (int status = unzGoToFirstFile(zip); ok && status == UNZ_OK; status = unzGoToNextFile(zip)) {
        char name[1024];
        unz_file_info64 info;
        ok = unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) == UNZ_OK &&
             unzOpenCurrentFile(zip) == UNZ_OK;
        std::string content;
        char buffer[4096];
        int got;
        while (ok && (got = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0) content.append(buffer, got);
        ok = ok && unzCloseCurrentFile(zip) == UNZ_OK;
        archive.names.push_back(name);
        archive.entries[name] = content;
    }
    unzClose(zip);
    return ok;
}

// Runs the package checker on a package; its report is returned through
// `report`.  A missing checker is a failure.
inline bool validatePackage(const std::string& path, std::string* report = nullptr) {
    std::string output;
    bool valid = DocxFragmentCheck::validatePackage(path, &output);
    if (report) *report = output;
    return valid;
}

// The assembled resource folder of the build.
inline WzString* resourcesFolder() { return WzString::withChars(WZ_RESOURCES_DIR); }

inline WzString* autoreleasedPath(const std::string& path) { return WzString::withChars(path.c_str()); }

// A page that writes a given fragment and text.
class FragmentPage : public WzDocxWritablePage {
public:
    FragmentPage(int number, std::function<void(WzXMLFileWriter*)> xml, std::string text = std::string())
        : _number(number), _xml(std::move(xml)), _text(std::move(text)) {}
    int documentPageNumber() override { return _number; }
    void writePageWithXMLWriter(WzXMLFileWriter* writer) override {
        if (_xml) _xml(writer);
    }
    void writePageWithTextWriter(WzTextFileWriter* writer) override { writer->writeCharacters(_text.c_str()); }

private:
    int _number;
    std::function<void(WzXMLFileWriter*)> _xml;
    std::string _text;
};

// A paragraph holding one run of plain text.
inline void writeParagraph(WzXMLFileWriter* writer, const char* text) {
    const char* w = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
    writer->writeStartElementWithNamespace(w, "p");
    writer->writeStartElementWithNamespace(w, "r");
    writer->writeStartElementWithNamespace(w, "t");
    writer->writeCharacters(text);
    writer->writeEndElement();
    writer->writeEndElement();
    writer->writeEndElement();
}

// A scratch folder for the running test, removed with everything in it
// (links removed, never followed) when the test ends; the autorelease pool
// is emptied too.
class ScratchTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/wz_docx_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
    }
    void TearDown() override {
        WzGarbager::SharedGarbager()->clean();
        nftw(root.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    }
    std::string path(const std::string& relative) const { return root + "/" + relative; }

    // Builds a package at `relative` from pages that each write the given
    // fragment, and answers whether it was completed.
    bool packageFromFragments(const std::string& relative,
                              const std::vector<std::function<void(WzXMLFileWriter*)>>& fragments) {
        WzDocxDocument document(autoreleasedPath(path(relative)), static_cast<int>(fragments.size()),
                                resourcesFolder());
        if (!document.writeDocumentBegin()) return false;
        for (size_t i = 0; i < fragments.size(); ++i) {
            FragmentPage page(static_cast<int>(i + 1), fragments[i]);
            document.writeDocumentPageTemp(&page);
            document.writeDocumentPageTempInOrderIfReady();
        }
        bool ended = document.writeDocumentEnd();
        return document.packetZipFileIfNeed() && ended;
    }

    std::string root;

private:
    static int removeEntry(const char* entry, const struct stat*, int, struct FTW*) {
        remove(entry);
        return 0;
    }
};

}  // namespace docxtest

#endif

/*
 * Tests WzDocxDocument through its required call order and through the files it leaves on disk. A
 * test constructs the document with an output path, a page count and a resources folder, then
 * calls writeDocumentBegin, then writeDocumentPageTemp once per page in any order, then
 * writeDocumentPageTempInOrderIfReady to join the pages that are ready, then writeDocumentEnd, and
 * finally packetZipFileIfNeed to pack the result into place. Each test reads the result back
 * through the DocxTestSupport helpers and checks package entries, page order, the work folder
 * beside the output and the failure reasons. The static path and media-name helpers are checked
 * against tables of cases, and image and numbering collection through counts and the relationship
 * part.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "DocxTestSupport.h"
#include "WzArray.h"
#include "WzDocxDocument.h"
#include "WzString.h"

using namespace docxtest;

namespace {

// The UTF-8 byte order mark followed by this exact declaration is compared byte for byte as a
// prefix, so any change in quoting or spacing on either side breaks the checks that use it.
const std::string kBOMAndDeclaration =
    "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>";

std::function<void(WzXMLFileWriter*)> paragraph(const std::string& text) {
    // The text is captured by value because the writer runs later, when the caller's string, often
    // a temporary, may already be gone.
    return [text](WzXMLFileWriter* writer) { writeParagraph(writer, text.c_str()); };
}

// A small PNG file (its content is never decoded by the package writer).
void makeImage(const std::string& path) { writeFile(path, std::string("\x89PNG\r\n\x1a\n", 8) + "data"); }

// Records a page, joins what is ready and checks what was joined.
void recordThenJoin(WzDocxDocument& document, FragmentPage& page, bool joined, int nextPage) {
    // ASSERT here returns only from this helper, so the calling test goes on. For example,
    // recording page 2 and then page 1 gives false with next 1, and then true with next 3.
    ASSERT_TRUE(document.writeDocumentPageTemp(&page));
    // The join reports true when this call appended at least one page. A page whose predecessor
    // has not been recorded keeps waiting.
    EXPECT_EQ(document.writeDocumentPageTempInOrderIfReady(), joined);
    EXPECT_EQ(document.nextPageNumber, nextPage);
}

class WzDocxDocumentTest : public ScratchTest {
protected:
    WzString* out(const std::string& name) { return autoreleasedPath(path(name)); }

    // Ends and packs the document, checks the package and reads it back.
    Archive finishCheckAndRead(WzDocxDocument& document, const std::string& name) {
        // The steps must run in this order: end, then pack. Only after packing is the package
        // complete and the file present to validate. EXPECT rather than ASSERT lets one call
        // report every failed step.
        EXPECT_TRUE(document.writeDocumentEnd());
        EXPECT_TRUE(document.packetZipFileIfNeed());
        EXPECT_TRUE(document.isPackageCompleted());
        std::string report;
        EXPECT_TRUE(validatePackage(path(name), &report)) << report;
        Archive archive;
        EXPECT_TRUE(readArchive(path(name), archive));
        return archive;
    }
};

// ---------------------------------------------------------------------------
// Package contents

TEST_F(WzDocxDocumentTest, PagesRecordedOutOfOrderGiveAValidPackageInPageOrder) {
    // The resources folder supplies the parts that packing needs; AMissingTemplateFailsTheDocument
    // shows packing fail without them.
    WzDocxDocument document(out("out.docx"), 3, resourcesFolder());
    EXPECT_FALSE(document.isOutputFormat_TXT());
    // The work folder lies in a run folder of its own beside the output.
    const std::string work = document.savedWorkFolder->UTF8String();
    // For out.docx the run folder looks like .out.docx.a1B2c3/package: the hidden output name, a
    // dot and six letters or digits, with the package tree in a package subfolder.
    EXPECT_TRUE(std::regex_match(work, std::regex(path(".out.docx.") + "[A-Za-z0-9]{6}/package"))) << work;
    ASSERT_TRUE(document.writeDocumentBegin());

    FragmentPage page1(1, paragraph("First page")), page2(2, paragraph("Second page")),
        page3(3, paragraph("Third page"));
    // Page 2 comes first and waits, so nothing joins and next stays 1. Page 1 then releases pages
    // 1 and 2, giving next 3. Page 3 joins alone, giving 4, one past the last page.
    recordThenJoin(document, page2, false, 1);
    recordThenJoin(document, page1, true, 3);
    recordThenJoin(document, page3, true, 4);
    Archive archive = finishCheckAndRead(document, "out.docx");
    // After packing, no entry with the plain hidden name is left beside the output.
    EXPECT_FALSE(exists(path(".out.docx")));
    std::vector<std::string> names = archive.names;
    std::sort(names.begin(), names.end());
    // Sorted, the package holds exactly these eleven entries. No page files or work-folder
    // leftovers are packed.
    EXPECT_EQ(names, (std::vector<std::string>{"[Content_Types].xml", "_rels/.rels", "docProps/app.xml",
                                               "docProps/core.xml", "word/_rels/document.xml.rels",
                                               "word/document.xml", "word/fontTable.xml",
                                               "word/settings.xml", "word/styles.xml",
                                               "word/theme/theme1.xml", "word/webSettings.xml"}));
    // Every entry, styles, theme and web settings included, must begin with the byte order mark.
    for (const std::string& name : names)
        EXPECT_EQ(archive.entries[name].compare(0, 3, "\xEF\xBB\xBF"), 0) << name;
    // These eight entries must also carry the exact declaration. Styles, theme1 and webSettings
    // are checked for the mark alone.
    for (const char* name : {"[Content_Types].xml", "_rels/.rels", "docProps/app.xml", "docProps/core.xml",
                             "word/_rels/document.xml.rels", "word/document.xml", "word/fontTable.xml",
                             "word/settings.xml"})
        EXPECT_EQ(archive.entries[name].compare(0, kBOMAndDeclaration.size(), kBOMAndDeclaration), 0) << name;

    const std::string& body = archive.entries["word/document.xml"];
    // Positions in the body follow page numbers, not the order in which pages were recorded.
    size_t first = body.find("First page"), second = body.find("Second page"), third = body.find("Third page");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    ASSERT_NE(third, std::string::npos);
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    // Fragments carry prefixes but no declarations of their own, and the
    // document settings are not repeated in the body.
    EXPECT_EQ(body.find("xmlns", body.find("<w:body")), std::string::npos);
    EXPECT_EQ(body.find("docPr"), std::string::npos);

    const std::string& rels = archive.entries["word/_rels/document.xml.rels"];
    // With no images the document part has exactly the relationships rId_1 to rId_5. The image
    // test relies on this as the 5 in its count of 5 + 4.
    for (int n = 1; n <= 5; ++n) EXPECT_NE(rels.find("Id=\"rId_" + std::to_string(n) + "\""), std::string::npos);
    EXPECT_EQ(rels.find("rId_6"), std::string::npos);
    // The package-level relationship to the core properties uses the fixed id rId2, not the rId_
    // form used in the document part.
    EXPECT_NE(archive.entries["_rels/.rels"].find(
                  "Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/package/2006/relationships/"
                  "metadata/core-properties\""),
              std::string::npos);
    EXPECT_NE(archive.entries["word/fontTable.xml"].find("<w:charset w:val=\"00\"/>"), std::string::npos);

    std::smatch created, modified;
    const std::string& core = archive.entries["docProps/core.xml"];
    // The created time must be UTC to the second: four-digit year, month, day, T, hours, minutes,
    // seconds and Z. The modified time is captured as written and must equal it.
    std::regex createdTime("<dcterms:created xsi:type=\"dcterms:W3CDTF\">(\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ)<");
    std::regex modifiedTime("<dcterms:modified xsi:type=\"dcterms:W3CDTF\">([^<]*)<");
    ASSERT_TRUE(std::regex_search(core, created, createdTime)) << core;
    ASSERT_TRUE(std::regex_search(core, modified, modifiedTime)) << core;
    EXPECT_EQ(created[1], modified[1]);
}

TEST_F(WzDocxDocumentTest, ContentTypesListDefaultsOverridesAndImageTypesInOrder) {
    // One call builds a one-page package. Only [Content_Types].xml is inspected.
    ASSERT_TRUE(packageFromFragments("out.docx", {paragraph("x")}));
    Archive archive;
    ASSERT_TRUE(readArchive(path("out.docx"), archive));
    const std::string& types = archive.entries["[Content_Types].xml"];
    std::vector<std::string> order = {
        "Extension=\"rels\"", "Extension=\"xml\"", "/docProps/app.xml", "/docProps/core.xml",
        "/word/document.xml", "/word/styles.xml", "/word/settings.xml", "/word/theme/theme1.xml",
        "/word/fontTable.xml", "/word/webSettings.xml", "Extension=\"jpeg\"", "Extension=\"jpg\"",
        "Extension=\"png\""};
    // Each item is searched from where the previous one was found, so the loop checks relative
    // order. The two defaults come first, then the eight part overrides, then the three image
    // extensions, which are listed even though this package has no images.
    size_t at = 0;
    for (const std::string& item : order) {
        size_t found = types.find(item, at);
        ASSERT_NE(found, std::string::npos) << item;
        at = found;
    }
}

// ---------------------------------------------------------------------------
// Assembly

TEST_F(WzDocxDocumentTest, AFailedPageInTheMiddleKeepsTheLaterPages) {
    WzDocxDocument document(out("out.docx"), 3, resourcesFolder());
    ASSERT_TRUE(document.writeDocumentBegin());
    // Page 2 is never recorded. Page 3 therefore waits behind it, so its join gives false and next
    // stays 2.
    FragmentPage page1(1, paragraph("Page one")), page3(3, paragraph("Page three"));
    recordThenJoin(document, page1, true, 2);
    // Page 2 failed: the engine never hands it over.
    recordThenJoin(document, page3, false, 2);
    // Ending the document must still append the waiting page 3, leaving a gap where page 2 would
    // be.
    Archive archive = finishCheckAndRead(document, "out.docx");
    const std::string& body = archive.entries["word/document.xml"];
    // If either text were missing, find would return npos and this ordering check would fail, so
    // it also checks that Page one is present.
    EXPECT_LT(body.find("Page one"), body.find("Page three"));
    EXPECT_NE(body.find("Page three"), std::string::npos);
}

TEST_F(WzDocxDocumentTest, WithoutAnyPageFileTheBodyIsEmptyAndValid) {
    WzDocxDocument document(out("out.docx"), 2, resourcesFolder());
    ASSERT_TRUE(document.writeDocumentBegin());
    // With nothing recorded the join reports false, yet ending and packing still give a valid
    // package with an empty body.
    EXPECT_FALSE(document.writeDocumentPageTempInOrderIfReady());
    EXPECT_TRUE(document.writeDocumentEnd());
    EXPECT_TRUE(document.packetZipFileIfNeed());
    std::string report;
    EXPECT_TRUE(validatePackage(path("out.docx"), &report)) << report;
}

TEST_F(WzDocxDocumentTest, PageNumbersOutsideThePageListAndNullPagesAreRefused) {
    WzDocxDocument document(out("out.docx"), 2, resourcesFolder());
    FragmentPage early(1, paragraph("early"));
    EXPECT_FALSE(document.writeDocumentPageTemp(&early));  // not begun
    ASSERT_TRUE(document.writeDocumentBegin());
    // Valid page numbers run from 1 to the count given at construction, here 2, so 0 and 3 are
    // both outside the range.
    FragmentPage zero(0, paragraph("zero")), beyond(3, paragraph("beyond"));
    EXPECT_FALSE(document.writeDocumentPageTemp(nullptr));
    EXPECT_FALSE(document.writeDocumentPageTemp(&zero));
    EXPECT_FALSE(document.writeDocumentPageTemp(&beyond));
    EXPECT_TRUE(document.packetZipFileIfNeed());  // ends the document itself
    Archive archive;
    ASSERT_TRUE(readArchive(path("out.docx"), archive));
    // Packing without an explicit end still gives a readable package, and refused pages leave no
    // trace in the body.
    EXPECT_EQ(archive.entries["word/document.xml"].find("zero"), std::string::npos);
}

TEST_F(WzDocxDocumentTest, TextOutputKeepsPagesAfterABlankPageInPageOrder) {
    // The lower-case .txt extension selects text output. These pages carry plain text instead of a
    // paragraph writer.
    WzDocxDocument document(out("out.txt"), 4, resourcesFolder());
    ASSERT_TRUE(document.isOutputFormat_TXT());
    ASSERT_TRUE(document.writeDocumentBegin());
    FragmentPage page1(1, nullptr, "one\n"), blank(2, nullptr, ""), page3(3, nullptr, "three\n"),
        page4(4, nullptr, "four\n");
    // Page 3 waits; page 1 joins alone, giving next 2; the blank page 2 joins and releases page 3,
    // giving next 4; page 4 then gives 5.
    recordThenJoin(document, page3, false, 1);
    recordThenJoin(document, page1, true, 2);
    recordThenJoin(document, blank, true, 4);
    recordThenJoin(document, page4, true, 5);
    EXPECT_TRUE(document.writeDocumentEnd());
    EXPECT_TRUE(document.packetZipFileIfNeed());
    // The text file is the mark followed by the pages' text back to back, with no separators; the
    // blank page adds no bytes.
    EXPECT_EQ(readFile(path("out.txt")), "\xEF\xBB\xBFone\nthree\nfour\n");
    EXPECT_FALSE(exists(path(".out.txt")));
}

TEST_F(WzDocxDocumentTest, TextOutputAppendsPagesWaitingBehindAMissingPageAtTheEnd) {
    WzDocxDocument document(out("out.txt"), 3, resourcesFolder());
    ASSERT_TRUE(document.writeDocumentBegin());
    FragmentPage page1(1, nullptr, "one\n"), page3(3, nullptr, "three\n");
    // Page 2 never comes, so this join returns true for page 1 only, and page 3 is appended when
    // the document ends.
    ASSERT_TRUE(document.writeDocumentPageTemp(&page3));
    ASSERT_TRUE(document.writeDocumentPageTemp(&page1));
    EXPECT_TRUE(document.writeDocumentPageTempInOrderIfReady());
    EXPECT_TRUE(document.writeDocumentEnd());
    EXPECT_TRUE(document.packetZipFileIfNeed());
    EXPECT_EQ(readFile(path("out.txt")), "\xEF\xBB\xBFone\nthree\n");
}

// Page files are copied in chunks: pages far larger than a chunk, with
// characters of several bytes across every chunk boundary, arrive whole.
TEST_F(WzDocxDocumentTest, PagesLargerThanTheCopyChunkAreJoinedWhole) {
    std::string big, other;
    // Each line carries one two-byte and one three-byte UTF-8 sequence, so a page of over 300000
    // bytes puts multi-byte characters across the chunk boundaries. The second page repeats a
    // three-byte sequence followed by digits until it passes 70000 bytes.
    for (int i = 0; big.size() < 300000; ++i) big += "line " + std::to_string(i) + " \xC3\xA9\xE2\x82\xAC\n";
    for (int i = 0; other.size() < 70000; ++i) other += "\xE4\xB8\xAD" + std::to_string(i);
    {
        WzDocxDocument document(out("out.txt"), 3, resourcesFolder());
        ASSERT_TRUE(document.writeDocumentBegin());
        FragmentPage page1(1, nullptr, big), blank(2, nullptr, ""), page3(3, nullptr, other);
        recordThenJoin(document, page1, true, 2);
        recordThenJoin(document, blank, true, 3);
        recordThenJoin(document, page3, true, 4);
        EXPECT_TRUE(document.writeDocumentEnd());
        EXPECT_TRUE(document.packetZipFileIfNeed());
        // Comparing with == inside EXPECT_TRUE keeps a failure from printing both strings of
        // several hundred kilobytes.
        EXPECT_TRUE(readFile(path("out.txt")) == "\xEF\xBB\xBF" + big + other);
    }
    WzDocxDocument document(out("out.docx"), 2, resourcesFolder());
    ASSERT_TRUE(document.writeDocumentBegin());
    // An empty first page still closes the body's start tag.
    FragmentPage empty(1, nullptr), page2(2, paragraph(big));
    recordThenJoin(document, empty, true, 2);
    recordThenJoin(document, page2, true, 3);
    Archive archive = finishCheckAndRead(document, "out.docx");
    const std::string& body = archive.entries["word/document.xml"];
    size_t at = body.find("line 0 ");
    ASSERT_NE(at, std::string::npos);
    // The large text must appear in the body contiguously from its first line, so no chunk was
    // lost or reordered.
    EXPECT_EQ(body.compare(at, big.size(), big), 0);
}

// ---------------------------------------------------------------------------
// Work folder

TEST(WzDocxDocumentPaths, WorkFolderAndTextOutput) {
    struct Case {
        const char* output;
        const char* workFolder;  // null: none
    };
    // A work folder is the output's file name with a dot in front, in the same folder. Backslashes
    // count as separators and come out as slashes, so a\\b\\c.docx gives a/b/.c.docx. Paths ending
    // in a slash, naming . or .., or empty give none. A document's run folder adds a suffix and
    // /package to this name.
    const Case cases[] = {
        {"/home/u/out.docx", "/home/u/.out.docx"},
        {"/home/u/report.txt", "/home/u/.report.txt"},
        {"/out.docx", "/.out.docx"},
        {"out.docx", ".out.docx"},
        {"a\\b\\c.docx", "a/b/.c.docx"},
        {"/home/u/", nullptr},
        {".", nullptr},
        {"/home/u/..", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        WzString* work = WzDocxDocument::WorkFolderForOutputPath(WzString::withChars(c.output));
        if (c.workFolder == nullptr) {
            EXPECT_EQ(work, nullptr) << c.output;
        } else {
            ASSERT_NE(work, nullptr) << c.output;
            EXPECT_STREQ(work->UTF8String(), c.workFolder) << c.output;
        }
    }
    // Frees the autoreleased strings left with the shared garbager by this test.
    WzGarbager::SharedGarbager()->clean();
}

TEST_F(WzDocxDocumentTest, OnlyTheExtensionTxtInLowerCaseGivesTextOutput) {
    // Only an exact lower-case .txt ending counts. Upper case, a bare txt without a dot, and txt
    // followed by another extension all give docx.
    const std::pair<const char*, bool> cases[] = {
        {"report.txt", true}, {"report.TXT", false}, {"report.docx", false}, {"txt", false},
        {"report.txt.docx", false}};
    for (const auto& c : cases) {
        WzDocxDocument document(out(c.first), 1, resourcesFolder());
        EXPECT_EQ(document.isOutputFormat_TXT(), c.second) << c.first;
    }
    // A format given decides, whatever the extension.
    using Output = WzDocxDocument::Output;
    EXPECT_TRUE(WzDocxDocument(out("noext"), 1, resourcesFolder(), Output::Text).isOutputFormat_TXT());
    EXPECT_FALSE(WzDocxDocument(out("r.txt"), 1, resourcesFolder(), Output::Docx).isOutputFormat_TXT());
}

// Names in the scratch folder that start with `prefix` (what a run left).
std::vector<std::string> entriesStartingWith(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> names;
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr) return names;
    while (struct dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        // rfind from position 0 can match only at the start, so it tests for a prefix. The . and
        // .. entries are skipped, and a folder that cannot be opened gives an empty list.
        if (name != "." && name != ".." && name.rfind(prefix, 0) == 0) names.push_back(name);
    }
    closedir(listing);
    // Sorting makes comparisons independent of readdir order.
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(WzDocxDocumentTest, AUsersFolderNamedLikeTheWorkFolderIsNeverTouched) {
    // The user's folder takes the plain hidden name a work folder would have. The run must work
    // elsewhere, leave the folder's contents unpacked and unchanged, and leave no other entry with
    // that prefix.
    ASSERT_EQ(mkdir(path(".out.docx").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(path(".out.docx/old").c_str(), 0755), 0);
    writeFile(path(".out.docx/old/stale.xml"), "<stale/>");
    ASSERT_TRUE(packageFromFragments("out.docx", {paragraph("fresh")}));
    Archive archive;
    ASSERT_TRUE(readArchive(path("out.docx"), archive));
    EXPECT_EQ(archive.entries.count("old/stale.xml"), 0u);
    EXPECT_EQ(readFile(path(".out.docx/old/stale.xml")), "<stale/>");
    EXPECT_EQ(entriesStartingWith(root, ".out.docx"), std::vector<std::string>{".out.docx"});
}

TEST_F(WzDocxDocumentTest, ALinkOrFileNamedLikeTheWorkFolderIsNeitherFollowedNorDeleted) {
    ASSERT_EQ(mkdir(path("elsewhere").c_str(), 0755), 0);
    writeFile(path("elsewhere/keep.txt"), "keep");
    // The hidden names for linked.docx and file.docx are taken in advance by a symlink to another
    // folder and by a regular file.
    ASSERT_EQ(symlink(path("elsewhere").c_str(), path(".linked.docx").c_str()), 0);
    writeFile(path(".file.docx"), "a file");

    for (const char* name : {"linked.docx", "file.docx"}) {
        ASSERT_TRUE(packageFromFragments(name, {paragraph("text")})) << name;
        std::string report;
        EXPECT_TRUE(validatePackage(path(name), &report)) << name << report;
    }
    // Nothing was written through the link, both names remain as they were, and each is the only
    // entry with its prefix, so no run folder was left.
    EXPECT_EQ(readFile(path("elsewhere/keep.txt")), "keep");
    EXPECT_FALSE(exists(path("elsewhere/word")));
    EXPECT_TRUE(exists(path(".linked.docx")));
    EXPECT_EQ(readFile(path(".file.docx")), "a file");
    EXPECT_EQ(entriesStartingWith(root, ".linked.docx").size(), 1u);
    EXPECT_EQ(entriesStartingWith(root, ".file.docx").size(), 1u);
}

// Until it is complete the output exists only in the run folder; a link at
// the output path is written through: its target gets the output, made
// beside it, and the link stays.
TEST_F(WzDocxDocumentTest, TheOutputAppearsWholeAtTheEndThroughALink) {
    for (const char* name : {"out.docx", "out.txt"}) {
        SCOPED_TRACE(name);
        const std::string output = path(name);
        writeFile(path("target"), "target");
        // The output path is a symlink to an existing file.
        ASSERT_EQ(symlink(path("target").c_str(), output.c_str()), 0);
        {
            WzDocxDocument document(out(name), 1, resourcesFolder());
            ASSERT_TRUE(document.writeDocumentBegin());
            FragmentPage page(1, paragraph("text"));
            ASSERT_TRUE(document.writeDocumentPageTemp(&page));
            EXPECT_TRUE(document.writeDocumentPageTempInOrderIfReady());
            EXPECT_TRUE(document.writeDocumentEnd());
            struct stat status;
            // After ending, and before packing, the output path is still the link, so nothing has
            // reached the output yet.
            ASSERT_EQ(lstat(output.c_str(), &status), 0);
            EXPECT_TRUE(S_ISLNK(status.st_mode));
            EXPECT_TRUE(document.packetZipFileIfNeed());
            EXPECT_TRUE(document.failureReason().empty()) << document.failureReason();
        }
        struct stat status;
        ASSERT_EQ(lstat(output.c_str(), &status), 0);
        EXPECT_TRUE(S_ISLNK(status.st_mode));
        // Packing replaced the target's content and kept the link. No hidden entry is left beside
        // either the output name or the target.
        EXPECT_NE(readFile(path("target")), "target");
        EXPECT_EQ(entriesStartingWith(root, std::string(".") + name).size(), 0u);
        EXPECT_EQ(entriesStartingWith(root, ".target").size(), 0u);
        // Both are removed because symlink fails on an existing name, and the next iteration
        // creates the same link again.
        ASSERT_EQ(unlink(output.c_str()), 0);
        ASSERT_EQ(unlink(path("target").c_str()), 0);
    }
}

// A failed or abandoned document leaves nothing beside the output, and no
// output: not even a partial text file.
TEST_F(WzDocxDocumentTest, AnAbandonedDocumentLeavesNothing) {
    for (const char* name : {"out.docx", "out.txt"}) {
        SCOPED_TRACE(name);
        {
            // Two pages are expected but only one is given, and the document is destroyed without
            // being ended or packed.
            WzDocxDocument document(out(name), 2, resourcesFolder());
            ASSERT_TRUE(document.writeDocumentBegin());
            FragmentPage page(1, paragraph("text"));
            ASSERT_TRUE(document.writeDocumentPageTemp(&page));
            EXPECT_TRUE(document.writeDocumentPageTempInOrderIfReady());
            // While the document lives, exactly one entry starts with the hidden output name: its
            // run folder.
            EXPECT_EQ(entriesStartingWith(root, std::string(".") + name).size(), 1u);
        }
        // Destruction alone removes the run folder and makes no output.
        EXPECT_FALSE(exists(path(name)));
        EXPECT_TRUE(entriesStartingWith(root, std::string(".") + name).empty());
    }
}

// ---------------------------------------------------------------------------
// Failures

// Something that is not a file at the output path (a folder, a device, a
// pipe) is refused with the reason, and left as it is.
TEST_F(WzDocxDocumentTest, AnOutputPathThatIsNoFileIsRefused) {
    ASSERT_EQ(mkdir(path("folder.docx").c_str(), 0755), 0);
    writeFile(path("folder.docx/inside"), "x");
    ASSERT_EQ(mkfifo(path("pipe.txt").c_str(), 0600), 0);
    // The expected reason is the output path followed by either the system error text or the kind
    // of file found. path() adds the scratch folder, so the full path is compared.
    const std::pair<const char*, const char*> cases[] = {
        {"folder.docx", "folder.docx: Is a directory"},
        {"pipe.txt", "pipe.txt: a pipe, not a regular file"},
        {"missing/out.docx", "missing/out.docx: No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        WzDocxDocument document(out(c.first), 1, resourcesFolder());
        // Once writeDocumentBegin fails, ending and packing fail too, and the package never
        // completes.
        EXPECT_FALSE(document.writeDocumentBegin());
        EXPECT_FALSE(document.writeDocumentEnd());
        EXPECT_FALSE(document.packetZipFileIfNeed());
        EXPECT_FALSE(document.isPackageCompleted());
        EXPECT_EQ(document.failureReason(), path(c.second));
    }
    EXPECT_EQ(readFile(path("folder.docx/inside")), "x");
    struct stat status;
    ASSERT_EQ(lstat(path("pipe.txt").c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    // No hidden entry of any kind is left in the scratch folder.
    EXPECT_EQ(entriesStartingWith(root, ".").size(), 0u);
}

TEST_F(WzDocxDocumentTest, AMissingTemplateFailsTheDocument) {
    ASSERT_EQ(mkdir(path("no-resources").c_str(), 0755), 0);
    // The resources folder exists but is empty. Begin and end still succeed, and only packing
    // fails.
    WzDocxDocument document(out("out.docx"), 1, autoreleasedPath(path("no-resources")));
    ASSERT_TRUE(document.writeDocumentBegin());
    EXPECT_TRUE(document.writeDocumentEnd());
    EXPECT_FALSE(document.packetZipFileIfNeed());
    EXPECT_FALSE(document.isPackageCompleted());
    EXPECT_FALSE(exists(path(".out.docx")));
}

TEST_F(WzDocxDocumentTest, APageThatCannotBeWrittenFailsTheDocument) {
    // The page file's name is taken by a folder.
    WzDocxDocument document(out("out.docx"), 2, resourcesFolder());
    ASSERT_TRUE(document.writeDocumentBegin());
    // Page files are named document-page-N.xml under the work folder's word folder, so a folder
    // made at page 2's name blocks its write.
    const std::string blocked = std::string(document.savedWorkFolder->UTF8String()) + "/word/document-page-2.xml";
    ASSERT_EQ(mkdir(blocked.c_str(), 0755), 0);
    FragmentPage first(1, paragraph("one"));
    FragmentPage second(2, paragraph("two"));
    EXPECT_TRUE(document.writeDocumentPageTemp(&first));
    // After one page fails, ending and packing fail as well. The reason names the page and the
    // system error, and no output appears.
    EXPECT_FALSE(document.writeDocumentPageTemp(&second));
    EXPECT_FALSE(document.writeDocumentEnd());
    EXPECT_FALSE(document.packetZipFileIfNeed());
    EXPECT_EQ(document.failureReason(), path("out.docx: page 2 could not be written: Is a directory"));
    EXPECT_FALSE(exists(path("out.docx")));
}

// ---------------------------------------------------------------------------
// Images

TEST(WzDocxDocumentNames, SafeMediaNames) {
    // Every byte other than an ASCII letter, a digit, '-', '_' or '.' becomes one '_', so each
    // two-byte character gives two underscores. Trailing dots are dropped, a name left empty
    // becomes image, and case is kept.
    const std::pair<const char*, const char*> cases[] = {
        {"img-1_a.PNG", "img-1_a.PNG"},  {"Im 0/x.PNG", "Im_0_x.PNG"},   {"R\xC3\xA9sum\xC3\xA9.JPEG", "R__sum__.JPEG"},
        {"a\"<&>.png", "a____.png"},     {"name.", "name"},              {"...", "image"},
        {"", "image"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(WzDocxDocument::SafeMediaName(WzString::withChars(c.first))->UTF8String(), c.second) << c.first;
    WzGarbager::SharedGarbager()->clean();
}

TEST_F(WzDocxDocumentTest, ImagesGetUniqueIdsSafeUniqueNamesAndReachTheMediaFolder) {
    ASSERT_EQ(mkdir(path("tmp").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(path("tmp/b").c_str(), 0755), 0);
    // Both names clean to Im_1_ and differ only in the case of their extensions. A JPEG and a BMP
    // test which extensions are accepted.
    makeImage(path("tmp/Im 1#.PNG"));
    makeImage(path("tmp/b/Im 1#.png"));  // the same name once cleaned, in another case
    writeFile(path("tmp/photo.JPEG"), "\xFF\xD8\xFF jpeg");
    writeFile(path("tmp/drawing.bmp"), "BM");

    WzDocxDocument document(out("out.docx"), 1, resourcesFolder());
    ASSERT_TRUE(document.writeDocumentBegin());
    // Null, empty, missing, unsupported (.bmp) and folder paths all give no id.
    EXPECT_EQ(document.collectImageWithPath(nullptr, false), nullptr);
    EXPECT_EQ(document.collectImageWithPath(WzString::withChars(""), false), nullptr);
    EXPECT_EQ(document.collectImageWithPath(out("tmp/missing.PNG"), false), nullptr);
    EXPECT_EQ(document.collectImageWithPath(out("tmp/drawing.bmp"), false), nullptr);
    EXPECT_EQ(document.collectImageWithPath(out("tmp"), false), nullptr);

    // Without dedupe, every call adds a relationship, even for the same file. With dedupe true,
    // the id already given for that path comes back.
    std::string first = document.collectImageWithPath(out("tmp/Im 1#.PNG"), false)->UTF8String();
    std::string again = document.collectImageWithPath(out("tmp/Im 1#.PNG"), false)->UTF8String();
    std::string deduped = document.collectImageWithPath(out("tmp/Im 1#.PNG"), true)->UTF8String();
    std::string other = document.collectImageWithPath(out("tmp/b/Im 1#.png"), false)->UTF8String();
    std::string photo = document.collectImageWithPath(out("tmp/photo.JPEG"), false)->UTF8String();
    std::regex idForm("rId_[0-9A-Za-z]{4}");
    // Ids are rId_ followed by four letters or digits.
    for (const std::string& id : {first, again, other, photo}) EXPECT_TRUE(std::regex_match(id, idForm)) << id;
    EXPECT_NE(first, again);
    EXPECT_EQ(deduped, first);
    // The repeated path is stored once, so there are three media files. There are nine
    // relationships: the five fixed ones plus first, again, other and photo.
    EXPECT_EQ(document.mediaFiles->count, 3);
    EXPECT_EQ(document.relationships->count, 5 + 4);

    Archive archive = finishCheckAndRead(document, "out.docx");
    // A cleaned name that is already taken, even in another case, gets -2 before its extension.
    EXPECT_EQ(archive.entries.count("word/media/Im_1_.PNG"), 1u);
    EXPECT_EQ(archive.entries.count("word/media/Im_1_-2.png"), 1u);
    EXPECT_EQ(archive.entries.count("word/media/photo.JPEG"), 1u);
    const std::string& rels = archive.entries["word/_rels/document.xml.rels"];
    // Both ids drawn for the first path point to the same media target.
    EXPECT_NE(rels.find("<Relationship Id=\"" + first +
                        "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\""
                        " Target=\"media/Im_1_.PNG\"/>"),
              std::string::npos)
        << rels;
    EXPECT_NE(rels.find("Id=\"" + again + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                                          "relationships/image\" Target=\"media/Im_1_.PNG\""),
              std::string::npos);
    EXPECT_NE(rels.find("Target=\"media/Im_1_-2.png\""), std::string::npos);
}

TEST_F(WzDocxDocumentTest, AnImageThatCannotReachTheMediaFolderFailsTheDocument) {
    makeImage(path("gone.png"));
    WzDocxDocument document(out("out.docx"), 1, resourcesFolder());
    ASSERT_TRUE(document.writeDocumentBegin());
    ASSERT_NE(document.collectImageWithPath(out("gone.png"), false), nullptr);
    // The source is deleted after collection. Ending still succeeds, and only packing fails,
    // because the image must still be copied into the media folder.
    ASSERT_EQ(remove(path("gone.png").c_str()), 0);
    EXPECT_TRUE(document.writeDocumentEnd());
    EXPECT_FALSE(document.packetZipFileIfNeed());
    EXPECT_FALSE(document.isPackageCompleted());
}

TEST_F(WzDocxDocumentTest, ARelationshipIdIsDrawnAgainWhenItIsTaken) {
    makeImage(path("a.png"));
    makeImage(path("b.png"));
    WzDocxDocument document(out("out.docx"), 1, resourcesFolder());
    ASSERT_TRUE(document.writeDocumentBegin());
    // Reseeding with the same value makes the second draw repeat the first. The ids still differ,
    // so a taken id is drawn again.
    srand(20);
    std::string first = document.collectImageWithPath(out("a.png"), false)->UTF8String();
    srand(20);  // the same draw comes up again
    std::string second = document.collectImageWithPath(out("b.png"), false)->UTF8String();
    EXPECT_NE(first, second);
    EXPECT_TRUE(document.packetZipFileIfNeed());
}

TEST_F(WzDocxDocumentTest, TextOutputCollectsNoImages) {
    makeImage(path("a.png"));
    WzDocxDocument document(out("out.txt"), 1, resourcesFolder());
    ASSERT_TRUE(document.writeDocumentBegin());
    // Text output has no media folder, so an existing image still gives no id.
    EXPECT_EQ(document.collectImageWithPath(out("a.png"), false), nullptr);
    EXPECT_TRUE(document.packetZipFileIfNeed());
}

TEST_F(WzDocxDocumentTest, NumberingLevelsAreRecordedOnceAndOnlyWithStartAndFormat) {
    WzDocxDocument document(out("out.docx"), 1, resourcesFolder());
    // A level is stored only when both start and format are non-empty. Two calls with the same
    // four values store one level.
    document.collectNumberWithStart(nullptr, nullptr, nullptr, nullptr);
    document.collectNumberWithStart(WzString::withChars("1"), WzString::withChars(""), nullptr, nullptr);
    EXPECT_EQ(document.numberingLevels->count, 0);
    for (int i = 0; i < 2; ++i)
        document.collectNumberWithStart(WzString::withChars("1"), WzString::withChars("decimal"),
                                        WzString::withChars("%1."), WzString::withChars("left"));
    EXPECT_EQ(document.numberingLevels->count, 1);
}

}  // namespace

// The in-memory reading of plain content against the core's parser: the
// same objects in the same order for every content it takes, on random
// token streams and on the content of real documents.
#include "XPDFTestSupport.h"
#include "XPDFPlainContent.h"

#include <gtest/gtest.h>

#include <Array.h>
#include <goo/GooString.h>
#include <Page.h>
#include <Parser.h>
#include <Stream.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

// The objects' types and values, arrays element by element, reals bit for
// bit; empty when they are the same.
std::string difference(const Object& a, const Object& b)
{
    if (a.getType() != b.getType()) return std::string("types ") + a.getTypeName() + " / " + b.getTypeName();
    switch (a.getType()) {
    case objInt: return a.getInt() == b.getInt() ? "" : "integers differ";
    case objReal: {
        const double x = a.getReal(), y = b.getReal();
        return std::memcmp(&x, &y, sizeof x) == 0 ? "" : "reals " + std::to_string(x) + " / " + std::to_string(y);
    }
    case objString: return a.getString()->toStr() == b.getString()->toStr() ? "" : "strings differ";
    case objName: return std::strcmp(a.getName(), b.getName()) == 0 ? "" : "names differ";
    case objCmd: return std::strcmp(a.getCmd(), b.getCmd()) == 0 ? "" : "operators differ";
    case objArray: {
        if (a.arrayGetLength() != b.arrayGetLength()) return "array lengths differ";
        for (int i = 0; i < a.arrayGetLength(); ++i) {
            const std::string d = difference(a.arrayGet(i), b.arrayGet(i));
            if (!d.empty()) return "array element " + std::to_string(i) + ": " + d;
        }
        return "";
    }
    case objEOF: return "";
    default: return std::string("unexpected ") + a.getTypeName();
    }
}

// The next object of the plain reading, every other one read the way the
// interpreter reads it (an operator as a name beside a null object).
Object nextOf(XPDFPlainContent& plain, size_t n)
{
    if (n % 2 == 0) return plain.getObj();
    const char* op = reinterpret_cast<const char*>(1);
    Object object = plain.getObjOrOperator(&op);
    if (!op) return object;
    if (!object.isNone()) return Object(objError);  // an operator comes as a null object only
    return Object(objCmd, op);
}

// Every object of the plain reading against the core parser's, to the end;
// empty when they agree.
std::string compareWithCore(XPDFPlainContent& plain, XRef* xref, Object* contents)
{
    Parser parser(xref, contents, false);
    for (size_t n = 0;; ++n) {
        Object ours = nextOf(plain, n);
        Object core = parser.getObj();
        const std::string d = difference(ours, core);
        if (!d.empty()) return "object " + std::to_string(n) + ": " + d;
        if (core.isEOF()) return "";
    }
}

// `bytes` as one stream: whether the plain reading took it, and where it
// differs from the core's parser when it did.
struct Outcome {
    bool taken;
    std::string difference;
};
Outcome compareBytes(const std::string& bytes)
{
    XPDFPlainContent plain(nullptr);
    if (!plain.loadBytes(bytes.data(), bytes.size())) return {false, ""};
    Stream* memory = new MemStream(bytes.data(), 0, static_cast<Goffset>(bytes.size()), Object(objNull));
    Object stream(memory);
    return {true, compareWithCore(plain, nullptr, &stream)};
}

TEST(XPDFPlainContent, TakesPlainTokensAndLeavesTheRestToTheCore)
{
    struct Case {
        const char* content;
        bool taken;
    };
    const Case cases[] = {
        {"0.8 0.85 0.9 rg 21.00 1153.50 20.00 7.50 re f", true},
        {"BT /F1 5 Tf 1 0 0 1 23.00 1155.50 Tm (7919) Tj ET", true},
        {"[(A) -250 (B) .5 (C) -.25 5.] TJ q Q T* ' \" d0 b*", true},
        {"", true},
        {"(unterminated", false},
        {"(a\\)b \\\\ \\( \\n\\r\\t\\b\\f \\101\\7\\0777 \\8 \\q) Tj", true},  // escapes
        {"(a\\\nb) Tj", false},       // a line end escaped
        {"(ab\\", false},
        {"(a(b)c) Tj", false},          // nested parentheses
        {"<414243> Tj", false},         // hex string
        {"/GS1 gs % comment", false},
        {"<< /MCID 0 >> BDC", false},
        {"/N#20ame Do", false},
        {"1234567890 w", false},        // past nine digits
        {"1.2.3 w", false},
        {"5-3 w", false},
        {"+5 w", false},
        {"12a", false},
        {"- w", false},
        {". w", false},
        {"true false null", false},
        {"1 0 R", false},
        {"BI /W 1 ID x EI", false},
        {"[[1] 2] d", false},
        {"[/N 1] d", false},
        {"] ]", false},
        {"[1 2", false},
        {"a\fb", false},
        {"{ }", false},
        {"/ x", false},
        {"\x80", false},
    };
    for (const Case& c : cases) {
        const Outcome outcome = compareBytes(c.content);
        EXPECT_EQ(outcome.taken, c.taken) << c.content;
        EXPECT_EQ(outcome.difference, "") << c.content;
    }
}

// Content read a few kilobytes at a time is looked at as it comes: tokens
// and arrays cut by a piece's end still count as plain, and a token that is
// not plain is found however late it comes; a page's array of streams reads
// as the core reads it.
TEST(XPDFPlainContent, LongContentInPiecesAndArraysOfStreams)
{
    std::string cells;
    for (int i = 0; i < 600; ++i) {
        cells += "0.80 0.85 0.9 rg 21.00 " + std::to_string(1153 - i) + ".50 20.00 7.50 re f (" + std::to_string(i * 7919) +
                 " long text of a cell) Tj [(A) -" + std::to_string(i) + " (B)] TJ /F1 5 Tf\n";
    }
    struct Case {
        std::string content;
        std::string extra;  // a second stream of the page's contents, if any
        bool taken;
    };
    const Case cases[] = {{cells, "", true},
                          {cells + "% a comment at the end", "", false},
                          {cells + "(a \\) b) Tj", "", true},
                          {cells + "<41> Tj", "", false},
                          {cells + "1 0 0 1 5 5 cm /F", "1 9 Tf (x) Tj", true},
                          {cells + "[(A) 5", "(B)] TJ", true},
                          {cells + "(A", "B) Tj", false},
                          // A token the first piece's end cuts off, blanks
                          // or not after it in what was read.
                          {std::string(4094, ' ') + "true w", "", false},
                          {std::string(4094, ' ') + "tr  ue w", "", true}};
    for (const Case& c : cases) {
        std::vector<std::string> objects = {xpdftest::streamBody("", c.content)};
        if (!c.extra.empty()) objects.push_back(xpdftest::streamBody("", c.extra));
        xpdftest::TestDocument document(xpdftest::documentWith(objects));
        ASSERT_NE(document.xref(), nullptr);
        Object contents = c.extra.empty() ? Object(Ref{4, 0}).fetch(document.xref()) : Object(new Array(document.xref()));
        if (!c.extra.empty()) {
            contents.arrayAdd(Object(Ref{4, 0}));
            contents.arrayAdd(Object(Ref{5, 0}));
        }
        XPDFPlainContent plain(document.xref());
        EXPECT_EQ(plain.load(&contents), c.taken) << c.content.substr(c.content.size() - 30) << " | " << c.extra;
        if (c.taken) {
            EXPECT_EQ(compareWithCore(plain, document.xref(), &contents), "");
        }
    }
}

// Content past its limit is read up to the limit as the core's parser reads
// the streams' first bytes up to it: cut inside a number or an operator,
// within or after a piece, across an array of streams, to the byte; cut
// inside a string, it is left to the core.  Content drawn again and found
// plain before is checked again when the limit cuts it elsewhere.
TEST(XPDFPlainContent, ContentPastItsLimitIsReadUpToIt)
{
    std::string cells;
    for (int i = 0; i < 400; ++i) cells += "0.80 0.85 0.9 rg 21.00 " + std::to_string(1153 - i) + ".50 20.00 7.50 re f\n";
    struct Case {
        const char* name;
        std::vector<std::string> streams;
        size_t limit;
        bool taken, cut;
    };
    const Case cases[] = {
        {"within a number", {"0 0 m 10 10 l S"}, 8, true, true},
        {"within an operator", {"0 0 m 10 10 l S BT ET"}, 18, true, true},
        {"to the byte", {"0 0 m 10 10 l S"}, 15, true, false},
        {"pieces read before", {cells}, 10000, true, true},
        {"the second stream", {"0 0 m", " 10 10 l S q Q"}, 10, true, true},
        {"the second stream's end", {"0 0 m", " 10 10 l S"}, 15, true, false},
        {"between the streams", {"0 0 m", " 10 10 l S"}, 5, true, true},
        {"nothing", {"0 0 m"}, 0, true, true},
        {"within a string", {"BT (a long string) Tj ET"}, 10, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> objects;
        std::string prefix;  // what the core's parser reads through the limit
        size_t left = c.limit;
        for (const std::string& stream : c.streams) {
            objects.push_back(xpdftest::streamBody("", stream));
            const size_t take = std::min(left, stream.size());
            prefix += (prefix.empty() ? "" : "\n") + stream.substr(0, take);
            left -= take;
        }
        xpdftest::TestDocument document(xpdftest::documentWith(objects));
        ASSERT_NE(document.xref(), nullptr);
        Object contents(new Array(document.xref()));
        for (size_t i = 0; i < c.streams.size(); ++i) contents.arrayAdd(Object(Ref{static_cast<int>(4 + i), 0}));
        for (const bool knownPlain : {false, true}) {
            XPDFPlainContent plain(document.xref());
            EXPECT_EQ(plain.load(&contents, c.limit, knownPlain), c.taken) << knownPlain;
            EXPECT_EQ(plain.cut(), c.cut);
            if (c.taken) {
                Stream* memory = new MemStream(prefix.data(), 0, static_cast<Goffset>(prefix.size()), Object(objNull));
                Object core(memory);
                EXPECT_EQ(compareWithCore(plain, nullptr, &core), "");
            }
        }
    }
}

// Content is checked in time linear in its size however it comes: a long
// run of blanks, or a string, array or name still open where a piece ends,
// is not gone through again at every piece, in one stream or in an array of
// streams of any sizes.
TEST(XPDFPlainContent, EveryByteIsCheckedAFewTimesAtMost)
{
    constexpr size_t kLong = size_t(2) << 20;
    const std::string string = "(" + std::string(kLong, 'A') + ") Tj";
    struct Case {
        const char* name;
        std::string content;
        bool taken;
    };
    const Case cases[] = {
        {"blanks", std::string(kLong, ' ') + "0 0 m", true},
        {"blanks and line ends", [] {
             std::string s;
             for (size_t i = 0; i < kLong / 64; ++i) s += std::string(63, ' ') + "\n";
             return s + "q Q";
         }(),
         true},
        {"a string", string, true},
        {"an array", "[" + [] {
             std::string s;
             for (size_t i = 0; i < kLong / 8; ++i) s += "(A) -12 ";
             return s;
         }() + "] TJ",
         true},
        {"a string never closed", "(" + std::string(kLong, 'A'), false},
    };
    std::mt19937 random(61);
    for (const Case& c : cases) {
        for (const bool pieces : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (pieces ? " in streams of random sizes" : ""));
            // Pieces cut where a blank stands, as a stream ends a token.
            std::vector<std::string> streams;
            size_t start = 0;
            while (pieces && start < c.content.size()) {
                size_t end = std::min(c.content.size(), start + std::uniform_int_distribution<size_t>(1, 20000)(random));
                while (end < c.content.size() && c.content[end] != ' ') ++end;
                streams.push_back(c.content.substr(start, end - start));
                start = end;
            }
            if (!pieces) streams.push_back(c.content);
            std::vector<std::string> objects;
            for (const std::string& s : streams) objects.push_back(xpdftest::streamBody("", s));
            xpdftest::TestDocument document(xpdftest::documentWith(objects));
            ASSERT_NE(document.xref(), nullptr);
            Object contents(new Array(document.xref()));
            for (size_t i = 0; i < streams.size(); ++i) contents.arrayAdd(Object(Ref{static_cast<int>(4 + i), 0}));
            XPDFPlainContent plain(document.xref());
            const bool taken = plain.load(&contents);
            if (!pieces) {
                EXPECT_EQ(taken, c.taken);
            }
            EXPECT_LE(plain.checkedBytes(), 4 * (c.content.size() + streams.size()));
        }
    }
}

// Random streams of plain tokens and of tokens the core reads otherwise,
// with random separators: whatever the plain reading takes, it reads as the
// core does.
TEST(XPDFPlainContent, RandomTokenStreamsReadAsTheCoreReadsThem)
{
    const std::vector<std::string> tokens = {
        "0", "-0", "7", "-12", "123456789", "-987654321", "1234567890", "0.5", "-0.25", ".5", "-.75", "5.",
        "-5.", "3.14159265358979", "0.1", "0.7", "1153.50", "999999999.999999999", "0.30000000000000004",
        "1.2.3", "5-3", "+5", "-", ".", "--1", "12a", "(A)", "(7919)", "()", "(a b\t)", "(\x80\xff)", "(a\\)b)",
        "(a(b)c)", "(\\101)", "(\\0)", "(\\777x)", "(\\1234)", "(\\n\\r\\t\\b\\f)", "(\\q\\8\\ )",
        "(\\\\)", "(\\()", "(\\\r\n)", "(a\\", "\\", "<41>", "<>", "<<", ">>", "/F1", "/a.b-c_d", "/N#20", "/", "[", "]", "{", "}",
        "%c\n", "Tj", "TJ", "Tf", "re", "f*", "T*", "'", "\"", "d0", "BT", "ET", "q", "Q", "cm", "true",
        "false", "null", "R", "BI", "ID", "EI", "abc.def", "a_b", "\x80", ")"};
    const std::vector<std::string> separators = {" ", " ", " ", "\n", "\r\n", "\t", "  ", "", "\f", std::string(1, '\0')};
    std::mt19937 random(4401);
    int taken = 0;
    for (int n = 0; n < 20000; ++n) {
        std::string content;
        const int count = std::uniform_int_distribution<int>(0, 12)(random);
        for (int i = 0; i < count; ++i) {
            content += tokens[std::uniform_int_distribution<size_t>(0, tokens.size() - 1)(random)];
            content += separators[std::uniform_int_distribution<size_t>(0, separators.size() - 1)(random)];
        }
        const Outcome outcome = compareBytes(content);
        taken += outcome.taken ? 1 : 0;
        ASSERT_EQ(outcome.difference, "") << "'" << content << "'";
    }
    // Enough of them are plain for the comparison to mean something.
    EXPECT_GT(taken, 1000);
}

// The contents of every page of real documents: the PDFs installed under
// /usr/share, and those of the folders in WZ_PLAIN_CONTENT_FOLDERS (':'
// between them) when it is set.
TEST(XPDFPlainContent, RealContentStreamsReadAsTheCoreReadsThem)
{
    std::vector<std::string> folders = {"/usr/share/doc", "/usr/share/texlive", "/usr/share/texmf"};
    if (const char* extra = std::getenv("WZ_PLAIN_CONTENT_FOLDERS")) {
        std::string list = extra;
        for (size_t start = 0; start <= list.size();) {
            const size_t end = std::min(list.find(':', start), list.size());
            if (end > start) folders.push_back(list.substr(start, end - start));
            start = end + 1;
        }
    }
    const bool everything = std::getenv("WZ_PLAIN_CONTENT_FOLDERS") != nullptr;
    XPDFGlobalSettings settings{std::string()};
    XPDFErrorReporter::silenceCore();
    int documents = 0, pages = 0, taken = 0;
    for (const std::string& folder : folders) {
        std::error_code ignored;
        for (auto it = std::filesystem::recursive_directory_iterator(folder, ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
            if (!everything && documents >= 40) break;
            if (!it->is_regular_file(ignored) || it->path().extension() != ".pdf") continue;
            PDFDoc doc(std::make_unique<GooString>(it->path().string()));
            if (!doc.isOk()) continue;
            ++documents;
            const int last = everything ? doc.getNumPages() : std::min(doc.getNumPages(), 20);
            for (int p = 1; p <= last; ++p) {
                Page* page = doc.getPage(p);
                if (!page) continue;
                Object contents = page->getContents();
                if (!contents.isStream() && !contents.isArray()) continue;
                ++pages;
                XPDFPlainContent plain(doc.getXRef());
                if (!plain.load(&contents)) continue;
                ++taken;
                ASSERT_EQ(compareWithCore(plain, doc.getXRef(), &contents), "") << it->path() << " page " << p;
            }
        }
    }
    std::printf("%d documents, %d pages, %d read in memory\n", documents, pages, taken);
}

}  // namespace

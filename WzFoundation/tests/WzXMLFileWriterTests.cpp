/*
 * Tests WzXMLFileWriter by writing files under the test output folder and comparing the bytes read
 * back with expected text, in some tests also running xmllint on the result. The fixture's open
 * creates a writer for a fresh path. finish releases the writer so the file is closed and returns
 * the file's contents, and wellFormed checks the most recently opened path. Cases cover tag layout
 * and indentation, escaping and replacing bytes that XML or UTF-8 forbid, namespace prefixes and
 * declarations, cuts of formatted values, write failures, copies, and a fragment appended into a
 * larger document.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "WriterTestSupport.h"
#include "WzString.h"
#include "WzXMLFileWriter.h"

namespace {

using wztest::readFile;

// Namespace URIs bound below to the prefixes w and r; XML is the namespace of the xml prefix,
// written as xml:space with no declaration.
const char W[] = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
const char R[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char XML[] = "http://www.w3.org/XML/1998/namespace";

class XMLFileWriter : public wztest::PoolCleaner {
protected:
    // Each call points path_ at the new file, so finish and wellFormed act on the file of the
    // latest open; bom goes to the writer unchanged.
    WzXMLFileWriter* open(bool bom = false, const std::string& name = "out.xml") {
        path_ = wztest::outputPath(name);
        WzString* pathText = wztest::pathString(path_);
        WzXMLFileWriter* writer = new WzXMLFileWriter(pathText, bom);
        pathText->release();
        return writer;
    }
    // Releases the writer (closing its file) and returns what it wrote.
    std::string finish(WzXMLFileWriter* writer) {
        writer->release();
        return readFile(path_);
    }
    // Runs xmllint on path_ through the shell; true only when the command exits with 0, so a
    // missing xmllint also reads as not well-formed.
    bool wellFormed() {
        std::string command = "xmllint --noout '" + path_ + "'";
        return std::system(command.c_str()) == 0;
    }
    std::string path_;
};

// The output with byte-order mark and declaration must match a stored fixture exactly;
// writeEndDocument ends w:body and w:document, still open after p was ended.
TEST_F(XMLFileWriter, WritesTheDocumentExampleByteForByte) {
    WzXMLFileWriter* writer = open(true);
    writer->setPrefix("w", W);
    writer->writeStartDocumentWithEncodingAndVersion("UTF-8", "1.0", "yes");
    writer->writeStartElementWithNamespace(W, "document");
    writer->writeAttributeWithNamespace(XML, "space", "preserve");
    writer->writeStartElementWithNamespace(W, "body");
    writer->writeStartElementWithNamespace(W, "p");
    writer->writeCharacters("a<b");
    writer->writeEndElement();
    EXPECT_TRUE(writer->writeEndDocument());
    EXPECT_EQ(finish(writer), readFile(WZ_TEST_SOURCE_DIR "/fixtures/xml-writer-example.xml"));
}

// Each case drives a fresh writer through a lambda and compares the whole file. Every expected
// text starts with a newline because each start tag begins a new line, the first one included, and
// nested tags are indented one tab per level.
TEST_F(XMLFileWriter, ElementLayout) {
    struct Case {
        const char* name;
        std::function<void(WzXMLFileWriter*)> calls;
        std::string expected;
    };
    const Case cases[] = {
        {"ended at once is one empty-element tag",
         [](WzXMLFileWriter* x) {
             x->setPrefix("w", W);
             x->writeStartElementWithNamespace(W, "a");
             x->writeAttribute("v", "1");
             x->writeEndElement();
         },
         "\n<w:a xmlns:w=\"" + std::string(W) + "\" v=\"1\"/>"},
        {"ended by name gives start and end tags",
         [](WzXMLFileWriter* x) {
             x->writeStartElement("a");
             x->writeAttribute("v", "1");
             x->writeEndElement("a");
         },
         "\n<a v=\"1\"></a>"},
        {"ended with namespace gives start and end tags",
         [](WzXMLFileWriter* x) {
             x->setPrefix("w", W);
             x->writeStartElementWithNamespace(W, "a");
             x->writeEndElementWithNamespace(W, "a");
         },
         "\n<w:a xmlns:w=\"" + std::string(W) + "\"></w:a>"},
        {"empty character data prevents the empty-element tag",
         [](WzXMLFileWriter* x) {
             x->writeStartElement("a");
             x->writeCharacters("");
             x->writeEndElement();
         },
         "\n<a></a>"},
        {"automatic empty elements switched off",
         [](WzXMLFileWriter* x) {
             x->setAutoEmptyElements(false);
             x->writeStartElement("a");
             x->writeEndElement();
         },
         "\n<a></a>"},
        {"character data and the end tag share a line",
         [](WzXMLFileWriter* x) {
             x->writeStartElement("r");
             x->writeStartElement("t");
             x->writeCharacters("x");
             x->writeEndElement();
             x->writeCharacters("tail");
             x->writeEndElement();
         },
         "\n<r>\n\t<t>x</t>tail</r>"},
        {"an end tag after a child goes on its own line",
         [](WzXMLFileWriter* x) {
             x->writeStartElement("r");
             x->writeStartElement("a");
             x->writeStartElement("b");
             x->writeEndElement();
             x->writeEndElement();
             x->writeEmptyElement("e");
             x->writeEndElement();
         },
         "\n<r>\n\t<a>\n\t\t<b/>\n\t</a>\n\t<e/>\n</r>"},
        {"comment, CDATA and processing instruction",
         [](WzXMLFileWriter* x) {
             x->writeStartElement("r");
             x->writeComment("note");
             // A "]]>" inside CDATA is split across two sections: the first ends after "]]" and
             // the second starts with ">".
             x->writeCData("a]]>b<");
             x->writeProcessingInstruction("pi", "data");
             x->writeEndElement();
         },
         "\n<r><!--note--><![CDATA[a]]]]><![CDATA[>b<]]><?pi data?></r>"},
        {"a \"]]>\" that appears once a dropped byte is gone is split too",
         [](WzXMLFileWriter* x) {
             x->writeStartElement("r");
             // The 0x01 and 0xFE bytes are removed before the split is looked for. So "]]"
             // followed by 0x01 and ">" becomes a "]]>" and is split like one written directly.
             x->writeCData("a]]\x01>b]\xFE]>");
             x->writeEndElement();
         },
         "\n<r><![CDATA[a]]]]><![CDATA[>b]]]]><![CDATA[>]]></r>"},
        {"attributes need an open start tag; close writes even without one",
         [](WzXMLFileWriter* x) {
             // The expected text shows the following. An attribute before any start tag is lost,
             // and a null value is written as empty. writeCharacters(nullptr) writes no text but
             // closes the start tag, so "late" is dropped. Each writeCloseElement writes its ">"
             // or "/>" even with no start tag open.
             x->writeAttribute("lost", "1");
             x->writeStartElement("a");
             x->writeAttribute("empty", "");
             x->writeAttribute("null", static_cast<const char*>(nullptr));
             x->writeCharacters(nullptr);
             x->writeAttribute("late", "1");
             x->writeCloseElement(false);
             x->writeEndElement();
             x->writeCloseElement(true);
         },
         "\n<a empty=\"\" null=\"\">></a>/>"},
        {"end calls with nothing open are ignored",
         [](WzXMLFileWriter* x) {
             // End calls at level 0 write nothing and leave the level at 0, including the extra
             // writeEndElement after a.
             x->writeEndElement();
             x->writeEndElement("a");
             x->writeEndElementWithNamespace(W, "a");
             x->writeStartElement("a");
             x->writeEndElement();
             x->writeEndElement();
         },
         "\n<a/>"},
    };
    for (const Case& c : cases) {
        WzXMLFileWriter* writer = open();
        c.calls(writer);
        // level() must be back to 0 after every case, even those with stray end calls.
        EXPECT_EQ(writer->level(), 0) << c.name;
        EXPECT_EQ(finish(writer), c.expected) << c.name;
    }
}

TEST_F(XMLFileWriter, EscapesAndCleansTextIntoWellFormedXML) {
    struct Case {
        const char* input;
        const char* expected;
    };
    const char* fffd = "\xEF\xBF\xBD";
    (void)fffd;
    // The rows show these rules. Control bytes other than tab, LF and CR are dropped, and 0xFE and
    // 0xFF vanish. Each byte of an overlong, out-of-range or cut sequence becomes U+FFFD. U+FFFE,
    // U+FFFF and lone encoded surrogates are removed, and an encoded surrogate pair is joined into
    // one four-byte character.
    const Case cases[] = {
        {"plain 'text'", "plain 'text'"},
        {"\"&<>", "&quot;&amp;&lt;&gt;"},
        {"a\x01\x08\x0B\x0C\x0E\x1F\x7F" "b", "a\x7F" "b"},
        {"tab\tlf\ncr\r", "tab\tlf\ncr\r"},
        {"\xFE\xFF" "x", "x"},
        {"\xE4\xB8\x80\xC3\xA9", "\xE4\xB8\x80\xC3\xA9"},                 // valid text stays
        {"a\x80" "b", "a\xEF\xBF\xBD" "b"},                                // stray continuation
        {"\xC3" "A", "\xEF\xBF\xBD" "A"},                                  // cut-short sequence
        {"end\xE4\xB8", "end\xEF\xBF\xBD"},                                // cut short by the end
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                          // overlong
        {"\xE0\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},          // overlong
        {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // > U+10FFFF
        {"\xF8\x88\x80\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"a\xEF\xBF\xBE\xEF\xBF\xBF" "b", "ab"},                           // U+FFFE, U+FFFF
        {"a\xED\xA0\x80" "b\xED\xBF\xBF", "ab"},                           // lone surrogates
        {"\xED\xA0\xBD\xED\xB8\x80", "\xF0\x9F\x98\x80"},                  // encoded pair
        {"\xF0\x9F\x98\x80\xEF\xBB\xBF", "\xF0\x9F\x98\x80\xEF\xBB\xBF"},  // U+1F600, U+FEFF
    };
    // All cases first go into one document that xmllint must accept, then each is written alone so
    // its attribute and text bytes can be compared exactly.
    WzXMLFileWriter* document = open(false, "all.xml");
    document->writeStartElement("r");
    for (const Case& c : cases) {
        document->writeStartElement("t");
        document->writeAttribute("v", c.input);
        document->writeCharacters(c.input);
        document->writeEndElement();
    }
    document->writeEndDocument();
    document->release();
    EXPECT_TRUE(wellFormed());

    for (const Case& c : cases) {
        WzXMLFileWriter* writer = open();
        writer->writeStartElement("t");
        writer->writeAttribute("v", c.input);
        writer->writeCharacters(c.input);
        writer->writeEndElement();
        std::string e = c.expected;
        // The same text is expected in the attribute and as character data, so both paths share
        // one escaping and cleaning rule, quotes included.
        EXPECT_EQ(finish(writer), "\n<t v=\"" + e + "\">" + e + "</t>") << c.input;
    }

    // An explicit byte count includes zero bytes, which are dropped.
    WzXMLFileWriter* writer = open();
    // The count 4 stops before "c"; the "<" inside the count is still escaped.
    writer->writeEscapeCharacters("a\0b<c", 4);
    EXPECT_EQ(finish(writer), "ab&lt;");
}

// Long text is passed over in blocks: a byte that needs a look is found
// at every place of a block, in attribute values and character data.
TEST_F(XMLFileWriter, CleansEveryPlaceOfLongText) {
    struct Case {
        const char* input;
        const char* expected;
    };
    const Case cases[] = {
        {"\"", "&quot;"}, {"&", "&amp;"}, {"<", "&lt;"}, {">", "&gt;"}, {"\x01", ""}, {"\t", "\t"},
        {"\x7F", "\x7F"}, {"\xC3\xA9", "\xC3\xA9"}, {"\xFF", ""}, {"\x80", "\xEF\xBF\xBD"},
    };
    const std::string plain = "abcdefghijklmnopqrstuvwxyz 0123456789-ABCDEFGHIJKLM";
    // Each special byte is placed at every offset 0 to 51 of the 51-byte plain text, so it lands
    // at the start, the end and each position inside whatever block the writer scans.
    for (const Case& c : cases) {
        for (size_t at = 0; at <= plain.size(); ++at) {
            const std::string input = plain.substr(0, at) + c.input + plain.substr(at);
            const std::string expected = plain.substr(0, at) + c.expected + plain.substr(at);
            WzXMLFileWriter* writer = open();
            writer->writeStartElement("t");
            writer->writeAttribute("v", input.c_str());
            writer->writeCharacters(input.c_str());
            writer->writeEndElement();
            EXPECT_EQ(finish(writer), "\n<t v=\"" + expected + "\">" + expected + "</t>") << c.input << " at " << at;
        }
    }
}

// setPrefix before the first element puts both declarations on w:document's start tag;
// writeAttributeWithNamespace also takes a printf-style format, giving "rId7".
TEST_F(XMLFileWriter, DeclaresBindingsOnceOnTheNextStartTag) {
    WzXMLFileWriter* writer = open();
    writer->setPrefix("w", W);
    writer->setPrefix("r", R);
    writer->writeStartElementWithNamespace(W, "document");
    writer->writeAttributeWithNamespace(XML, "space", "preserve");
    writer->writeAttributeWithNamespace(R, "id", "%s%d", "rId", 7);
    writer->writeStartElementWithNamespace(W, "body");
    // A binding made inside an element is declared on the next start tag and
    // dropped when the element that declared it ends.
    writer->setDefaultNamespace("urn:d");
    writer->writeStartElementWithNamespace("urn:d", "x");
    writer->writeEndElement();
    EXPECT_EQ(writer->getNamespaceURI(""), nullptr);
    // A URI with no binding is written with no prefix and no declaration, as plain <y/>.
    writer->writeStartElementWithNamespace("urn:unbound", "y");
    writer->writeEndElement();
    writer->writeEndDocument();
    std::string expected = std::string("\n<w:document xmlns:w=\"") + W + "\" xmlns:r=\"" + R +
                           "\" xml:space=\"preserve\" r:id=\"rId7\">\n\t<w:body>"
                           "\n\t\t<x xmlns=\"urn:d\"/>\n\t\t<y/>\n\t</w:body>\n</w:document>";
    EXPECT_EQ(finish(writer), expected);
    EXPECT_TRUE(wellFormed());
}

// After pushNamespaceStack the prefixes still name elements and attributes, but no declarations
// are written, so the output relies on a parent document declaring w and r; closeFile reports true
// here before release.
TEST_F(XMLFileWriter, FragmentAfterPushNamespaceStackHasPrefixesAndNoDeclarations) {
    WzXMLFileWriter* writer = open();
    writer->setPrefix("w", W);
    writer->setPrefix("r", R);
    writer->pushNamespaceStack();
    writer->writeStartElementWithNamespace(W, "p");
    writer->writeAttributeWithNamespace(R, "id", "rId1");
    writer->writeStartElementWithNamespace(W, "r");
    writer->writeEndElement();
    writer->writeEndElement();
    EXPECT_TRUE(writer->closeFile());
    EXPECT_EQ(finish(writer), "\n<w:p r:id=\"rId1\">\n\t<w:r/>\n</w:p>");
}

TEST_F(XMLFileWriter, APrefixBoundTwiceIsDeclaredOnceWithTheBindingInForce) {
    WzXMLFileWriter* writer = open();
    writer->setPrefix("a", "urn:one");
    writer->setPrefix("a", "urn:two");
    writer->writeStartElementWithNamespace("urn:two", "e");
    writer->writeEndElement();
    EXPECT_EQ(finish(writer), "\n<a:e xmlns:a=\"urn:two\"/>");
    EXPECT_TRUE(wellFormed());
}

// The writer remembers the prefixes of the namespaces it names; a binding
// that ends, a binding made later and a URI buffer given new text must each
// change the prefix written.
TEST_F(XMLFileWriter, NamesFollowEveryChangeOfTheirNamespaceBinding) {
    // The same buffer is passed at every call, so the expected prefixes can only follow the text
    // and binding in force at each call, not the pointer.
    char uri[16] = "urn:one";
    WzXMLFileWriter* writer = open(false, "scope.xml");
    writer->writeStartElement("root");
    writer->writeNamespace("a", uri);
    writer->writeStartElementWithNamespace(uri, "x");
    writer->writeEndElement();
    writer->writeEndElement();
    // y is written after root ended, and with it the binding a made by writeNamespace, so y gets
    // no prefix; z follows a new setPrefix and declares c on its own tag.
    writer->writeStartElementWithNamespace(uri, "y");
    writer->writeEndElement();
    writer->setPrefix("c", uri);
    writer->writeStartElementWithNamespace(uri, "z");
    writer->writeEndElement();
    EXPECT_EQ(finish(writer), "\n<root>\n\t<a:x xmlns:a=\"urn:one\"/>\n</root>\n<y/>\n<c:z xmlns:c=\"urn:one\"/>");

    writer = open(false, "buffer.xml");
    writer->setPrefix("a", "urn:one");
    writer->setPrefix("b", "urn:two");
    writer->writeStartElement("root");
    strcpy(uri, "urn:one");
    writer->writeStartElementWithNamespace(uri, "x");
    writer->writeEndElement();
    strcpy(uri, "urn:two");
    writer->writeStartElementWithNamespace(uri, "y");
    writer->writeAttributeWithNamespace(uri, "v", "1");
    writer->writeEndElement();
    writer->writeEndElement();
    EXPECT_EQ(finish(writer),
              "\n<root xmlns:a=\"urn:one\" xmlns:b=\"urn:two\">\n\t<a:x/>\n\t<b:y b:v=\"1\"/>\n</root>");
}

// writeEndDocument ends c, b and a with the usual indentation and closes the file. After that,
// isOk is false and later writes add nothing. writeStartDocument alone writes a version-only
// declaration.
TEST_F(XMLFileWriter, EndDocumentEndsEveryOpenElementAndCloses) {
    WzXMLFileWriter* writer = open();
    writer->writeStartDocument();
    writer->writeStartElement("a");
    writer->writeStartElement("b");
    writer->writeStartElement("c");
    writer->writeCharacters("x");
    EXPECT_TRUE(writer->writeEndDocument());
    EXPECT_FALSE(writer->isOk());
    EXPECT_EQ(writer->level(), 0);
    writer->writeStartElement("late");
    writer->write("late");
    EXPECT_EQ(finish(writer), "<?xml version=\"1.0\" ?>\n<a>\n\t<b>\n\t\t<c>x</c>\n\t</b>\n</a>");
}

// Formatted attribute values are kept to 10238 bytes and formatted character data to 1022. A
// character that would cross the limit is dropped whole. 1020 bytes plus a three-byte character
// (1023) lose the character, while 1019 plus it (1022) keep it.
TEST_F(XMLFileWriter, FormattedValuesAreCutAtTheirLimitOnACharacterBoundary) {
    struct Case {
        bool attribute;
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {true, std::string(10300, 'v'), std::string(10238, 'v')},
        {true, std::string(10237, 'v') + "\xC3\xA9", std::string(10237, 'v')},
        {false, std::string(2000, 'c'), std::string(1022, 'c')},
        {false, std::string(1020, 'c') + "\xE4\xB8\x80", std::string(1020, 'c')},
        {false, std::string(1019, 'c') + "\xE4\xB8\x80", std::string(1019, 'c') + "\xE4\xB8\x80"},
        // Escaping happens after the cut: the entity is not counted.
        {false, std::string(1021, 'c') + "&&", std::string(1021, 'c') + "&amp;"},
    };
    for (const Case& c : cases) {
        WzXMLFileWriter* writer = open();
        writer->writeStartElement("e");
        if (c.attribute) {
            writer->writeAttribute("v", "%s", c.text.c_str());
            writer->writeEndElement();
            EXPECT_EQ(finish(writer), "\n<e v=\"" + c.expected + "\"/>") << c.text.size();
        } else {
            writer->writeCharactersFormat("%s", c.text.c_str());
            writer->writeEndElement();
            EXPECT_EQ(finish(writer), "\n<e>" + c.expected + "</e>") << c.text.size();
        }
    }
}

// /dev/full opens but refuses writes, so the writer reports ok at first and the failure shows as
// writeEndDocument's false result and hasError.
TEST_F(XMLFileWriter, WriteFailuresAreReportedAndStateStaysBalanced) {
    WzString* full = new WzString("/dev/full");
    WzXMLFileWriter* writer = new WzXMLFileWriter(full, true);
    ASSERT_TRUE(writer->isOk());
    writer->writeStartElement("a");
    writer->writeCharacters("text");
    EXPECT_FALSE(writer->writeEndDocument());
    EXPECT_TRUE(writer->hasError());
    writer->release();

    WzString* missing = new WzString("/nonexistent-folder/out.xml");
    // For a path that cannot be created the writer is not ok from the start, yet start and end
    // calls still move level, keeping the element count balanced.
    writer = new WzXMLFileWriter(missing, true);
    EXPECT_FALSE(writer->isOk());
    EXPECT_TRUE(writer->hasError());
    writer->writeStartElement("a");
    writer->writeStartElement("b");
    EXPECT_EQ(writer->level(), 2);
    writer->writeEndElement();
    writer->writeEndElement();
    EXPECT_EQ(writer->level(), 0);
    EXPECT_FALSE(writer->writeEndDocument());
    writer->release();
    full->release();
    missing->release();
}

// copy() carries the level, the open start tag and the prefix bindings, but has no file (isOk
// false). Its writeEndDocument adds nothing to the original's file, which then ends its element as
// one empty-element tag.
TEST_F(XMLFileWriter, ACopyKeepsTheStateButNeverSharesTheFile) {
    WzXMLFileWriter* writer = open();
    writer->setPrefix("w", W);
    writer->writeStartElementWithNamespace(W, "a");
    WzXMLFileWriter* copy = static_cast<WzXMLFileWriter*>(writer->copy());
    EXPECT_FALSE(copy->isOk());
    EXPECT_EQ(copy->level(), 1);
    EXPECT_TRUE(copy->startTagOpen());
    EXPECT_STREQ(copy->getPrefix(W)->UTF8String(), "w");
    copy->writeEndDocument();
    copy->release();
    writer->writeEndElement();
    EXPECT_EQ(finish(writer), "\n<w:a xmlns:w=\"" + std::string(W) + "\"/>");
}

// The page file is written by a writer after pushNamespaceStack, then read back and written as it
// stands after writeCloseElement(false) closes w:body's start tag. Its own leading newline and no
// indentation put w:p at column 0, while the writer's later elements keep their indentation.
TEST_F(XMLFileWriter, AssemblesADocumentAroundAnAppendedFragment) {
    // A page fragment written by its own writer, without declarations.
    WzXMLFileWriter* page = open(false, "page.xml");
    page->setPrefix("w", W);
    page->pushNamespaceStack();
    page->writeStartElementWithNamespace(W, "p");
    page->writeCharacters("page text");
    page->writeEndElement();
    page->closeFile();
    std::string pagePath = path_;
    page->release();

    WzXMLFileWriter* main = open(true, "document.xml");
    main->setPrefix("w", W);
    main->writeStartDocumentWithEncodingAndVersion("UTF-8", "1.0", "yes");
    main->writeStartElementWithNamespace(W, "document");
    main->writeStartElementWithNamespace(W, "body");
    main->writeCloseElement(false);
    WzString* pathText = wztest::pathString(pagePath);
    WzString* fragment = WzString::InitWithFile(pathText, "rb");
    main->write(fragment);
    main->writeStartElementWithNamespace(W, "sectPr");
    main->writeEndElement();
    EXPECT_TRUE(main->writeEndDocument());
    fragment->release();
    pathText->release();
    std::string expected = std::string("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" "
                                       "standalone=\"yes\" ?>\n<w:document xmlns:w=\"") +
                           W + "\">\n\t<w:body>\n<w:p>page text</w:p>\n\t\t<w:sectPr/>"
                               "\n\t</w:body>\n</w:document>";
    EXPECT_EQ(finish(main), expected);
    EXPECT_TRUE(wellFormed());
}

}  // namespace

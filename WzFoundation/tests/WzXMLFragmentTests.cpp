/*
 * Tests WzXMLFragment, which writes element, attribute and text calls through an existing
 * WzXMLFileWriter and leaves elements still open at its end to that writer. One test checks fixed
 * output. A randomized test writes each document twice, once through the writer alone and once
 * with runs of calls moved into fragments, and requires equal bytes, level and open-start-tag
 * state. A last test uses a writer with no file.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "WriterTestSupport.h"
#include "WzString.h"
#include "WzXMLFileWriter.h"
#include "WzXMLFragment.h"

namespace {

using wztest::readFile;

const char W[] = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
const char V[] = "urn:schemas-microsoft-com:vml";
// V is a second bindable namespace and U one that is never bound; together with W, and a separate
// copy of W's text, they are the URIs the random calls draw from.
const char U[] = "urn:unbound";

class XMLFragment : public wztest::PoolCleaner {
protected:
    WzXMLFileWriter* open(const std::string& name) {
        path_ = wztest::outputPath(name);
        WzString* pathText = wztest::pathString(path_);
        WzXMLFileWriter* writer = new WzXMLFileWriter(pathText, false);
        pathText->release();
        return writer;
    }
    std::string finish(WzXMLFileWriter* writer) {
        writer->release();
        return readFile(path_);
    }
    std::string path_;
};

TEST_F(XMLFragment, WritesTheElementCallsMarkupAndHandsOpenElementsToTheWriter) {
    WzXMLFileWriter* writer = open("fragment.xml");
    writer->setPrefix("w", W);
    writer->writeStartElementWithNamespace(W, "document");
    writer->writeStartElementWithNamespace(W, "r");
    {
        // The fragment takes up at the writer's open w:r, so its elements are indented one deeper;
        // the element still open when it leaves scope remains open in the writer, giving level 3.
        WzXMLFragment fragment(writer);
        fragment.startElement(W, "rPr");
        fragment.emptyElement(W, "b");
        fragment.startElement(W, "sz");
        fragment.attribute(W, "val", "a\"<&>\xFF");
        fragment.endElement();
        fragment.endElement();
        fragment.startElement(W, "t");
        fragment.characters("x<y", 3);
        fragment.endElement();
        fragment.startElement(nullptr, "open");
    }
    EXPECT_EQ(writer->level(), 3);
    writer->writeEndElement();  // open
    {
        // A new fragment can end an element the writer opened before the fragment existed.
        WzXMLFragment fragment(writer);
        fragment.endElement();  // the writer's w:r
    }
    writer->writeEndElement();
    EXPECT_EQ(finish(writer), std::string("\n<w:document xmlns:w=\"") + W +
                                  "\">\n\t<w:r>\n\t\t<w:rPr>\n\t\t\t<w:b/>\n\t\t\t<w:sz w:val=\"a&quot;&lt;&amp;&gt;\"/>"
                                  "\n\t\t</w:rPr>\n\t\t<w:t>x&lt;y</w:t>\n\t\t<open/>\n\t</w:r>\n</w:document>");
}

// One call of a random document, made either on the writer or (when the
// writer has an equivalent in the fragment) on a fragment.
struct Call {
    // kind selects the call. uri and name point into the strings given to randomCalls, so longName
    // and copyOfW must outlive the calls. flag picks the binding for Bind and the setting for
    // AutoEmpty.
    enum Kind { Start, Empty, Attribute, Characters, End, Bind, Declare, AutoEmpty } kind;
    const char* uri;
    const char* name;
    std::string text;
    bool flag;
};

// Draws 1 to 80 calls with fixed weights: 30% Start, 10% Empty, 20% Attribute, 8% Characters, 24%
// End, 4% Bind, 2% Declare, 2% AutoEmpty. The URIs include null, empty and unbound ones.
std::vector<Call> randomCalls(std::mt19937& random, const std::string& longName, const std::string& copyOfW) {
    const char* uris[] = {nullptr, "", W, V, U, copyOfW.c_str()};
    const char* names[] = {"a", "bb", "rPr", "t", longName.c_str(), nullptr};
    const char* texts[] = {"", "plain", " a\"b<c>d&e ", "\xC3\xA9\x01\xFF\xEF\xBF\xBE tail", "x",
                           "0123456789abcdefghij<k & l>\xED\xA0\xBD\xED\xB8\x80"};
    std::vector<Call> calls;
    const int count = std::uniform_int_distribution<int>(1, 80)(random);
    for (int i = 0; i < count; ++i) {
        Call call{};
        const int roll = std::uniform_int_distribution<int>(0, 99)(random);
        call.kind = roll < 30   ? Call::Start
                    : roll < 40 ? Call::Empty
                    : roll < 60 ? Call::Attribute
                    : roll < 68 ? Call::Characters
                    : roll < 92 ? Call::End
                    : roll < 96 ? Call::Bind
                    : roll < 98 ? Call::Declare
                                : Call::AutoEmpty;
        call.uri = uris[std::uniform_int_distribution<size_t>(0, 5)(random)];
        call.name = names[std::uniform_int_distribution<size_t>(0, 5)(random)];
        // A null name is always replaced, and a quarter of the others are too, by one of the first
        // four short names.
        if (!call.name || random() % 4 == 0) call.name = names[random() % 4];
        call.text = texts[std::uniform_int_distribution<size_t>(0, 5)(random)];
        // One text in eight is made 3000 bytes longer, so long values go through both paths.
        if (random() % 8 == 0) call.text += std::string(3000, 'q');
        call.flag = random() % 2 == 0;
        calls.push_back(call);
    }
    return calls;
}

void onWriter(WzXMLFileWriter* writer, const Call& call) {
    switch (call.kind) {
    case Call::Start: writer->writeStartElementWithNamespace(call.uri, call.name); break;
    case Call::Empty: writer->writeEmptyElementWithNamespace(call.uri, call.name); break;
    case Call::Attribute: writer->writeAttributeWithNamespace(call.uri, call.name, call.text.c_str()); break;
    case Call::Characters: writer->writeCharacters(call.text.c_str()); break;
    case Call::End: writer->writeEndElement(); break;
    case Call::Bind: writer->setPrefix(call.flag ? "v" : "w", call.flag ? V : W); break;
    case Call::Declare: writer->writeNamespace("u", U); break;
    case Call::AutoEmpty: writer->setAutoEmptyElements(call.flag); break;
    }
}

// Returns false for Bind, Declare and AutoEmpty, which the fragment has no call for; that ends the
// current stretch, and the call is made on the writer on a later pass.
bool inFragment(WzXMLFragment& fragment, const Call& call) {
    switch (call.kind) {
    case Call::Start: fragment.startElement(call.uri, call.name); return true;
    case Call::Empty: fragment.emptyElement(call.uri, call.name); return true;
    case Call::Attribute: fragment.attribute(call.uri, call.name, call.text); return true;
    case Call::Characters: fragment.characters(call.text.data(), call.text.size()); return true;
    case Call::End: fragment.endElement(); return true;
    default: return false;
    }
}

// The writer's element calls are the reference: the same calls, stretches
// of them made through fragments (nested deeper than a fragment keeps, with
// namespaces bound and declared between them, auto-empty elements on and
// off), give the same bytes and leave the writer in the same state.
TEST_F(XMLFragment, GivesTheBytesAndStateOfTheWritersCallsOnRandomDocuments) {
    const std::string longName(1500, 'n');
    const std::string copyOfW = W;
    // Seed 44 makes the 400 rounds the same on every run, so a failing round number can be
    // reproduced.
    std::mt19937 random(44);
    for (int round = 0; round < 400; ++round) {
        const std::vector<Call> calls = randomCalls(random, longName, copyOfW);
        // Some documents begin deep, where indentation passes 15 tabs.
        const int wrappers = round % 3 == 0 ? 14 : 0;
        WzXMLFileWriter* reference = open("reference.xml");
        reference->setPrefix("w", W);
        for (int i = 0; i < wrappers; ++i) reference->writeStartElement("deep");
        for (const Call& call : calls) onWriter(reference, call);
        // Level and open-start-tag state are taken before writeEndDocument ends every element, to
        // be compared with the fragment run at the same point.
        const int level = reference->level();
        const bool startTagOpen = reference->startTagOpen();
        reference->writeEndDocument();
        const std::string expected = finish(reference);

        WzXMLFileWriter* writer = open("fragments.xml");
        writer->setPrefix("w", W);
        for (int i = 0; i < wrappers; ++i) writer->writeStartElement("deep");
        size_t i = 0;
        while (i < calls.size()) {
            // One pass in three sends the next call straight to the writer. Otherwise a new
            // fragment takes up to 12 calls and is destroyed at the end of the loop body, so the
            // writer alone holds the state between stretches.
            if (random() % 3 == 0) {
                onWriter(writer, calls[i++]);
                continue;
            }
            WzXMLFragment fragment(writer);
            const size_t stretch = random() % 12 + 1;
            for (size_t n = 0; n < stretch && i < calls.size() && inFragment(fragment, calls[i]); ++n) ++i;
        }
        EXPECT_EQ(writer->level(), level) << "round " << round;
        EXPECT_EQ(writer->startTagOpen(), startTagOpen) << "round " << round;
        writer->writeEndDocument();
        // ASSERT stops at the first round whose bytes differ.
        ASSERT_EQ(finish(writer), expected) << "round " << round;
    }
}

// A writer built without a path still tracks level and the open start tag when a fragment writes
// through it.
TEST_F(XMLFragment, WithoutAFileOnlyTheStateChanges) {
    WzXMLFileWriter* writer = new WzXMLFileWriter();
    {
        WzXMLFragment fragment(writer);
        fragment.startElement(W, "a");
        fragment.attribute(nullptr, "v", "1");
        fragment.startElement(W, "b");
    }
    EXPECT_EQ(writer->level(), 2);
    EXPECT_TRUE(writer->startTagOpen());
    writer->release();
}

}  // namespace

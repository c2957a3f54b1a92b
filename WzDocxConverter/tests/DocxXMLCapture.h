// Test helper of the document-model writers: runs a writer call against an
// XML writer over a temporary file and gives back what it wrote, without
// the line breaks and tab indentation between tags, so that fragments
// compare as golden strings.  The prefix w is bound and counted as declared
// by the enclosing document, as in a page of the package.
#ifndef DOCX_XML_CAPTURE_H
#define DOCX_XML_CAPTURE_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "WzGarbager.h"
#include "WzPDFOpenXMLNameSpace.h"
#include "WzString.h"
#include "WzXMLFileWriter.h"

template <typename Write>
std::string CaptureDocxXML(Write write) {
    static int serial = 0;
    std::string path = ::testing::TempDir() + "wz-docx-capture-" + std::to_string(getpid()) + "-" +
                       std::to_string(++serial) + ".xml";
    WzXMLFileWriter* writer = new WzXMLFileWriter(WzString::withChars(path.c_str()), false);
    writer->setPrefix("w", gl_namespace_xmlns_w);
    writer->pushNamespaceStack();
    write(writer);
    EXPECT_TRUE(writer->closeFile());
    writer->release();
    WzGarbager::SharedGarbager()->clean();

    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::remove(path.c_str());
    std::string text;
    for (char c : bytes.str()) {
        if (c != '\n' && c != '\t')
            text += c;
    }
    return text;
}

#endif

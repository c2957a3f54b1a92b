// Test helpers of the document-model writers: run a writer call against an
// XML or text writer over a temporary file and give back what it wrote.
// XML comes back without the line breaks and tab indentation between tags,
// so that fragments compare as golden strings; the prefixes w, v, o, r and
// w10 are bound and counted as declared by the enclosing document, as in a
// page of the package.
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
#include "WzTextFileWriter.h"
#include "WzXMLFileWriter.h"

// A fresh path in the test's temporary folder.
inline std::string DocxCapturePath(const char* suffix) {
    static int serial = 0;
    return ::testing::TempDir() + "wz-docx-capture-" + std::to_string(getpid()) + "-" +
           std::to_string(++serial) + suffix;
}

// The bytes of a file, which is removed.
inline std::string DocxCaptureTake(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::remove(path.c_str());
    return bytes.str();
}

template <typename Write>
std::string CaptureDocxXML(Write write) {
    std::string path = DocxCapturePath(".xml");
    WzXMLFileWriter* writer = new WzXMLFileWriter(WzString::withChars(path.c_str()), false);
    writer->setPrefix("w", gl_namespace_xmlns_w);
    writer->setPrefix("v", gl_namespace_xmlns_v);
    writer->setPrefix("o", gl_namespace_xmlns_o);
    writer->setPrefix("r", gl_namespace_xmlns_r);
    writer->setPrefix("w10", gl_namespace_xmlns_w10);
    writer->pushNamespaceStack();
    write(writer);
    EXPECT_TRUE(writer->closeFile());
    writer->release();
    WzGarbager::SharedGarbager()->clean();

    std::string text;
    for (char c : DocxCaptureTake(path)) {
        if (c != '\n' && c != '\t')
            text += c;
    }
    return text;
}

// What `write` writes through a text writer, unchanged.
template <typename Write>
std::string CaptureDocxText(Write write) {
    std::string path = DocxCapturePath(".txt");
    WzTextFileWriter* writer = new WzTextFileWriter(WzString::withChars(path.c_str()), false);
    write(writer);
    EXPECT_TRUE(writer->closeFile());
    writer->release();
    WzGarbager::SharedGarbager()->clean();
    return DocxCaptureTake(path);
}

#endif

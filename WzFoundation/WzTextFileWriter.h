// Writes plain text into a file, unchanged, as the calls arrive: the text
// output of a conversion and its temporary per-page files.  The plain twin of
// WzXMLFileWriter, without elements, escaping or indentation state.  Lines
// end with a single line feed.
//
// File handling, raw writes and the write-error flag come from WzFileWriter.
#ifndef WZ_TEXT_FILE_WRITER_H
#define WZ_TEXT_FILE_WRITER_H

#include "WzFileWriter.h"

class WzTextFileWriter : public WzFileWriter {
public:
    // No path, no file.
    WzTextFileWriter();
    // Retains `path`, opens it for writing (truncating) and, when it opened
    // and `writeBOM` is set, writes the UTF-8 signature EF BB BF.
    WzTextFileWriter(WzString* path, bool writeBOM);
    ~WzTextFileWriter() override;

    // A writer with a copy of the path and the level but no file: only one
    // writer owns a stream, so the copy writes nothing.
    WzObject* copy() override;
    WzTextFileWriter* retain() override;
    const char* idClassName() override;
    const char* className() override;
    const char* descriptionN(int level) override;

    // Back to the state of the constructor without path (closing an open file).
    void init();
    void initWithPath(WzString* path, bool writeBOM);

    // The text unchanged; nothing for null.
    void writeCharacters(const char* text);
    // printf-style, at most 5118 bytes of result (cut at a character boundary).
    void writeCharactersFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
};

#endif

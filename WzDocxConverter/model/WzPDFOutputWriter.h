// Base of the converter's output writers.  It holds no data; what the
// writers share is the packing of a finished work folder into the output
// archive.
#ifndef WZ_PDF_OUTPUT_WRITER_H
#define WZ_PDF_OUTPUT_WRITER_H

class WzString;

class WzPDFOutputWriter {
public:
    // Packs every regular file below `folder`, under its path relative to
    // it, into a ZIP archive at `archivePath` (an existing file there is
    // replaced).  False when either path is missing or packing failed; a
    // failed run leaves no archive behind.
    static bool CreateZipFolderAtPath(WzString* folder, WzString* archivePath);
};

#endif

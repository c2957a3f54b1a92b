// The output writer of one conversion: a DOCX package, or a plain-text file
// when the output path's extension is "txt".
//
// Each conversion works in a run folder of its own beside the output, made
// exclusively (mkdtemp) under the name "." + output file name + "." + six
// random characters, so no other run and no user's file can share it.  It
// holds the work folder "package" and the output under construction (named
// "output.docx" or "output.txt").  Each laid-out page is written to a temporary file of
// its own in the work folder; the finished page files are appended to the
// document strictly in page order; images are collected for "word/media"
// with their relationships; at the end the remaining package parts are
// written and the work folder is packed into the output under construction
// (a text output is written there from the begin).  Only a complete,
// checked output is renamed onto the output path; then, and on any failure,
// the run folder goes, and nothing else is ever deleted.  While it exists
// the run folder is recorded with WzExitCleanup, so an interrupted process
// removes it as well.
//
// A link at the output path is written through: the run folder is made
// beside the file the chain of links ends at (which may not exist yet), and
// the output is renamed onto that file, so the links stay links.  An output
// path at which, or at whose links' end, something other than a file
// stands (a folder, a device, a pipe, a socket) is refused before anything
// is made, as is a file name longer than the system allows.
//
// Failures are not silent: a work folder that cannot be made, a part or
// page file that cannot be written, a missing template, a media file that
// cannot be moved or a failed ZIP make writeDocumentEnd() or
// packetZipFileIfNeed() answer false, and isPackageCompleted() stays false.
// A page that never gets a file (a page that failed to convert) is left out
// and does not fail the document; the pages after it are kept.
//
// Calling order: constructor, writeDocumentBegin, per page
// writeDocumentPageTemp (images registered with collectImageWithPath while
// the page writes itself) and writeDocumentPageTempInOrderIfReady, then
// writeDocumentEnd and packetZipFileIfNeed, then delete.
//
// Sources: WzDocxDocument.cpp (work folder, pages, assembly, images,
// finishing), WzDocxDocumentParts.cpp (the package parts).
#ifndef WZ_DOCX_DOCUMENT_H
#define WZ_DOCX_DOCUMENT_H

#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "WzPDFOutputWriter.h"

class WzArray;
class WzDictionary;
struct WzPDFInfo;
class WzString;
class WzTextFileWriter;
class WzXMLFileWriter;
class WzDocxWritablePage;
class XPDFContentBudget;
class XPDFFontCache;
class XPDFImageFileCache;

class WzDocxDocument : public WzPDFOutputWriter {
public:
    // How the kind of output is chosen: by the output path's extension
    // ("txt", compared exactly, gives text), or as the format says.
    enum class Output { ByExtension, Docx, Text };

    // Makes the run folder and the work folder beside `outputPath`.
    // `resourcesFolder` is the "Resources.bundle" folder holding the part
    // templates; null takes the one beside the executable.
    WzDocxDocument(WzString* outputPath, int pageCount, WzString* resourcesFolder = nullptr,
                   Output output = Output::ByExtension);
    ~WzDocxDocument();
    WzDocxDocument(const WzDocxDocument&) = delete;
    WzDocxDocument& operator=(const WzDocxDocument&) = delete;

    bool isOutputFormat_TXT() const { return outputFormatTXT; }

    // Opens the output: the text file (with the UTF-8 signature), or
    // "word/document.xml" up to the still open w:body start tag.  False
    // when it cannot be opened.
    bool writeDocumentBegin();
    // Writes one page to its temporary file and records it under the page's
    // number (replacing an earlier file for that number).  False for a null
    // page, a number outside 1 to pageCount, or a file that could not be
    // written completely (nothing is recorded then).
    bool writeDocumentPageTemp(WzDocxWritablePage* page);
    // Appends the recorded page files in page order, from nextPageNumber up
    // to the first number without a file.  An empty page file is an empty
    // page.  True when at least one page was appended.
    bool writeDocumentPageTempInOrderIfReady();
    // Appends every page file still waiting, in page order (numbers without
    // a file are skipped), then ends the output: closes w:body and
    // w:document (DOCX) or the text file (TXT).  True when everything
    // written so far reached its file.
    bool writeDocumentEnd();
    // Finishes the output: DOCX writes the remaining parts, moves the
    // collected images into "word/media", packs the work folder into the
    // output file; both formats then delete the work folder.  Ends the
    // document first when writeDocumentEnd was not called.  True when the
    // output is complete.  The argument is not used.
    bool packetZipFileIfNeed(WzPDFInfo* info = nullptr);
    // True once packetZipFileIfNeed completed the output.
    bool isPackageCompleted() const { return _completed; }
    // The first failure in words, the output path and the system's reason
    // ("/d/out.docx: Permission denied"); empty while nothing failed.
    const std::string& failureReason() const { return _failure; }
    // Page `number` lost `count` picture files that could not be written
    // (the cause of the last one in words, empty when unknown): the
    // output is incomplete, and fails as a page that could not be written
    // does.
    void pictureFilesLost(int number, long count, const std::string& reason = std::string());

    // Registers an image file for "word/media" and answers its relationship
    // id (owned by the document, valid while it exists).  The media name is
    // the file's name cut down to [A-Za-z0-9._-] and made unique.  With
    // `dedupe`, a path registered before answers its first id; without, a
    // new id and relationship to the same media file.  Null, and nothing
    // recorded, for a null or empty path, a path that is not an existing
    // PNG or JPEG file (by its extension), or text output: the caller then
    // writes no reference.
    WzString* collectImageWithPath(WzString* imagePath, bool dedupe);
    // Records a numbering level when `start` and `numberFormat` are both
    // non-empty and no equal level is recorded.
    void collectNumberWithStart(WzString* start, WzString* numberFormat, WzString* levelText,
                                WzString* levelAlignment);

    // The start of the run folder's name for the path "dir/name":
    // "dir/.name" (a bare file name gives ".name" in the current folder),
    // to which "." and six random characters are added (autoreleased).
    // Null when the path names no file (empty, or ending in '/', "." or
    // "..").
    static WzString* WorkFolderForOutputPath(WzString* outputPath);
    // The first package template that is missing (not a regular file) in
    // the program's resource folder `resourcesFolder`, as a path; empty
    // when every one is there.
    static std::string MissingTemplate(const std::string& resourcesFolder);
    // The media file name made from an image file name: bytes outside
    // [A-Za-z0-9._-] become '_', trailing dots are dropped, and an empty
    // name becomes "image" (autoreleased).
    static WzString* SafeMediaName(WzString* fileName);

    WzTextFileWriter* textWriter;       // TXT: the output file itself
    WzXMLFileWriter* documentWriter;    // DOCX: "word/document.xml"
    WzString* savedFilePath;
    // The work folder, "package" in the run folder; handed to the page
    // scanner for exported images; null when no run folder could be made
    // (the document then cannot begin).
    WzString* savedWorkFolder;
    int pageCount;
    char view[32];
    float zoomPercent;
    int nextPageNumber;                 // the next page to append
    std::map<int, std::string> pageFiles;  // page number -> path of its page file
    WzArray* fontTable;                 // WzDictionary: pitch, altName, charset, family
    WzArray* relationships;             // WzDictionary: Type, Target[, relastionID]
    WzArray* mediaFiles;                // source paths of the collected images
    WzArray* numberingLevels;
    bool outputFormatTXT;
    // Image files written for earlier pages (owned): pages that draw the
    // same picture share its file, and the package holds it once.
    XPDFImageFileCache* imageFileCache;
    // The PDF core's fonts made for earlier pages (owned): pages that select
    // the same font take the one made before.
    XPDFFontCache* fontCache;
    // What the document's pages may run again, shared by them (owned).
    XPDFContentBudget* contentBudget;
    // Whether a page written so far defines the shape type of text paths:
    // the document defines it once, before its first text path.
    bool textPathShapeTypeWritten;
    // The same for the shape type of text boxes.
    bool textBoxShapeTypeWritten;

private:
    // Package parts, each written into the work folder; false when the part
    // could not be written completely.
    bool _docxWrite_Rels(WzString* folder);
    bool _docxWrite_DocProps_app(WzString* folder);
    bool _docxWrite_DocProps_core(WzString* folder);
    bool _docxWrite_ContentTypes(WzString* folder);
    bool _docxWrite_Word_Media(WzString* folder);
    bool _docxWrite_Word_Rels(WzString* folder);
    bool _docxWrite_Word_FontTable(WzString* folder);
    bool _docxWrite_Word_Settings(WzString* folder);
    bool _docxWrite_Word_Styles(WzString* folder);
    bool _docxWrite_Word_Theme_Theme1(WzString* folder);
    bool _docxWrite_Word_WebSettings(WzString* folder);
    bool _copyTemplate(const char* templateName, WzString* folder, const char* partPath);
    // A new writer on folder/partPath (folders made first) with the UTF-8
    // signature and the XML declaration written; null when the folders
    // cannot be made.
    WzXMLFileWriter* _newPartWriter(WzString* folder, const char* partPath);
    static bool _endPart(WzXMLFileWriter* writer);
    static void _bindDocumentPrefixes(WzXMLFileWriter* writer);

    void _resetPackageLists();
    void _makeRunFolder(Output output);
    void _fail(const char* reason);
    void _failWithErrno();
    // The output file (the text, or the package's document part) could not
    // be written; `errorNumber` is the system's reason, 0 when unknown.
    void _failWriting(int errorNumber);
    bool _publishOutput();
    void _removeRunFolder();
    bool _workFolderIsRealFolder() const;
    bool _appendPageFile(int number);
    void _beginPageText();
    void _appendPageBytes(const char* bytes, size_t count);
    WzString* _drawRelationshipId();
    WzString* _relationshipIdAt(int index);

    WzString* _templateFolder;
    std::string _runFolder;             // made exclusively beside the output
    std::string _pendingOutput;         // the output under construction
    std::string _writtenPath;           // the output path, or the end of its links
    int _cleanupSlot;                   // WzExitCleanup's record of the run folder
    std::string _failure;
    WzArray* _mediaNames;               // media file name of each entry of mediaFiles
    // Lookups of the collected images: source path -> entry of mediaFiles,
    // source path -> its first relationship id, the media names in lower
    // case (part names compare without regard to case) and the next number
    // to try for a clashing name.
    std::unordered_map<std::string, int> _mediaIndexBySource;
    std::unordered_map<std::string, WzString*> _firstIdBySource;
    std::unordered_set<std::string> _lowerMediaNames;
    std::unordered_map<std::string, int> _nextNameSuffix;
    std::unordered_set<std::string> _relationshipIds;
    bool _workFolderReady;
    bool _begun;
    bool _ended;
    bool _bodyTagOpen;
    bool _documentPartComplete;
    bool _failed;
    bool _completed;
};

#endif

#include "WzDocxDocument.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "WzArray.h"
#include "WzConf.h"
#include "WzDictionary.h"
#include "WzExitCleanup.h"
#include "WzDocxVMLText.h"
#include "WzDocxWritablePage.h"
#include "WzFileManager.h"
#include "WzPDFOpenXMLNameSpace.h"
#include "WzString.h"
#include "WzSystem.h"
#include "WzTextFileWriter.h"
#include "WzXMLFileWriter.h"
#include "XPDFContentBudget.h"
#include "XPDFFontCache.h"
#include "XPDFImageFileCache.h"

namespace {

const char* const kImageRelationshipType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
const char* const kTemplatesInResources = "/DuDUR2Aduv.bundle/Docx XML Templates";
// The package parts copied from the resource folder's templates.
const char* const kStylesTemplate = "docx-template-styles-2006.xml";
const char* const kThemeTemplate = "docx-template-theme1-2006.xml";
const char* const kWebSettingsTemplate = "docx-template-webSettings-2006.xml";

// True when something (a file, a folder, a link, even a dangling one)
// stands at the path.
bool somethingAt(const char* path, bool* realFolder) {
    struct stat status;
    if (lstat(path, &status) != 0) return false;
    *realFolder = S_ISDIR(status.st_mode);
    return true;
}

bool isRealFolder(WzString* path) {
    bool folder = false;
    return path != nullptr && somethingAt(path->UTF8String(), &folder) && folder;
}

// Deletes a real folder with everything in it; a link is never followed.
void removeRealFolder(WzString* path) {
    if (isRealFolder(path)) wz_removeDir(path->UTF8String());
}

// The last path component of a '/'-separated path (after turning '\' into
// '/'): the text after the last slash, the whole text when there is none.
std::string lastComponent(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string normalisedPath(WzString* path) {
    std::string text = path ? path->UTF8String() : "";
    for (char& c : text) {
        if (c == '\\') c = '/';
    }
    return text;
}

std::string lowercase(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// The extension of the last component ("" without a dot).
std::string extensionOf(const std::string& name) {
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

WzString* pathIn(WzString* folder, const char* relative) {
    return folder->stringByAppendingChars(relative);
}

// What stands at a path that is not a regular file, for the message that
// refuses it.
const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISSOCK(mode)) return "a socket";
    return "something";
}

// The file that writing to `path` would write: the path itself, or the end
// of the chain of links that starts there (a relative link read from the
// link's folder), which may not exist yet. Empty with `*reason` set when
// that end is something other than a regular file (a folder, a device, a
// pipe, a socket), or the chain does not end.
std::string writtenFileOf(const std::string& path, std::string* reason) {
    std::string current = path;
    for (int hop = 0;; ++hop) {
        struct stat status;
        if (lstat(current.c_str(), &status) != 0) {
            // The system's own links (/dev/stdout to /proc/self/fd/1 to
            // "pipe:[...]") may lead to what has no path: ask the system
            // where the whole chain ends.
            if (current != path && stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
                *reason = std::string("it leads to ") + kindOf(status.st_mode) + ", not a regular file";
                return std::string();
            }
            return current;
        }
        if (S_ISREG(status.st_mode)) return current;
        if (!S_ISLNK(status.st_mode)) {
            if (current == path) {
                *reason = S_ISDIR(status.st_mode) ? strerror(EISDIR) : std::string(kindOf(status.st_mode)) + ", not a regular file";
            } else {
                *reason = "it leads to " + current + ", " + kindOf(status.st_mode) + ", not a regular file";
            }
            return std::string();
        }
        if (hop >= 40) {  // the system's own limit on a chain of links
            *reason = strerror(ELOOP);
            return std::string();
        }
        std::string target(static_cast<size_t>(status.st_size > 0 ? status.st_size : 0) + 256, '\0');
        const ssize_t length = readlink(current.c_str(), &target[0], target.size());
        if (length < 0 || static_cast<size_t>(length) >= target.size()) {
            *reason = strerror(length < 0 ? errno : ENAMETOOLONG);
            return std::string();
        }
        target.resize(static_cast<size_t>(length));
        const size_t slash = current.find_last_of('/');
        if (target.empty() || target[0] == '/' || slash == std::string::npos) {
            current = target;
        } else {
            current = current.substr(0, slash + 1) + target;
        }
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction

WzString* WzDocxDocument::WorkFolderForOutputPath(WzString* outputPath) {
    std::string path = normalisedPath(outputPath);
    std::string name = lastComponent(path);
    // A path that names no file ("dir/", ".", "..") has no work folder of
    // its own: "dir/." would be the folder itself.
    if (name.empty() || name == "." || name == "..") return nullptr;
    // A bare file name lies in the current folder; "/name" in the root.
    size_t slash = path.find_last_of('/');
    std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    return WzString::withChars((folder + "." + name).c_str());
}

WzDocxDocument::WzDocxDocument(WzString* outputPath, int pageCount, WzString* resourcesFolder,
                               Output output)
    : textWriter(nullptr),
      documentWriter(nullptr),
      savedFilePath(WzString::InitWithChars(outputPath ? outputPath->UTF8String() : "")),
      savedWorkFolder(nullptr),
      pageCount(pageCount > 0 ? pageCount : 0),
      view(),
      zoomPercent(120),
      nextPageNumber(1),
      pageFiles(),
      fontTable(nullptr),
      relationships(nullptr),
      mediaFiles(nullptr),
      numberingLevels(new WzArray()),
      outputFormatTXT(false),
      imageFileCache(new XPDFImageFileCache()),
      fontCache(new XPDFFontCache()),
      contentBudget(new XPDFContentBudget()),
      textPathShapeTypeWritten(false),
      textBoxShapeTypeWritten(false),
      _templateFolder(nullptr),
      _cleanupSlot(-1),
      _mediaNames(nullptr),
      _workFolderReady(false),
      _begun(false),
      _ended(false),
      _bodyTagOpen(false),
      _documentPartComplete(false),
      _failed(false),
      _completed(false) {
    // The names and ids drawn for the document (pictures' files, their
    // relationships, drawings' shapes) start from the same draw for every
    // document, so that one converted after others comes out as alone.
    wz_restart_rand_str();
    WzDocxVMLText::restartShapeSerials();
    strcpy(view, "page");
    if (resourcesFolder != nullptr) {
        _templateFolder = resourcesFolder->stringByAppendingChars(kTemplatesInResources)->retain();
    } else {
        _templateFolder = WzSystemResourceForPath(WzString::withChars("/Resources.bundle"));
        _templateFolder->appendChars(kTemplatesInResources);
    }
    _makeRunFolder(output);
}

void WzDocxDocument::_fail(const char* reason) {
    _failed = true;
    if (_failure.empty()) _failure = std::string(savedFilePath->UTF8String()) + ": " + reason;
}

void WzDocxDocument::pictureFilesLost(int number, long count, const std::string& cause) {
    if (count <= 0) return;
    std::string reason = std::to_string(count) + (count == 1 ? " picture file of page " : " picture files of page ") +
                         std::to_string(number) + " could not be written";
    if (!cause.empty()) reason += ": " + cause;
    _fail(reason.c_str());
}

void WzDocxDocument::_failWriting(int errorNumber) {
    std::string reason = "the output could not be written completely";
    if (errorNumber != 0) reason += std::string(": ") + strerror(errorNumber);
    _fail(reason.c_str());
}

void WzDocxDocument::_failWithErrno() { _fail(strerror(errno != 0 ? errno : EIO)); }

void WzDocxDocument::_makeRunFolder(Output output) {
    std::string name = lastComponent(normalisedPath(savedFilePath));
    outputFormatTXT = output == Output::Text ||
                      (output == Output::ByExtension && name.find('.') != std::string::npos &&
                       extensionOf(name) == "txt");

    if (WorkFolderForOutputPath(savedFilePath) == nullptr) {
        _fail("names no file");
        return;
    }
    // A link at the output path is written through: the output is made
    // beside the file the links lead to and takes that file's place, and
    // the links stay as they are. Anything but a file there is refused.
    std::string reason;
    _writtenPath = writtenFileOf(normalisedPath(savedFilePath), &reason);
    WzString* prefix = _writtenPath.empty() ? nullptr : WorkFolderForOutputPath(WzString::withChars(_writtenPath.c_str()));
    if (prefix == nullptr) {
        _fail(reason.empty() ? "names no file" : reason.c_str());
        return;
    }
    const std::string writtenName = lastComponent(_writtenPath);
    if (writtenName.size() > NAME_MAX) {
        _fail(strerror(ENAMETOOLONG));
        return;
    }
    // The random part must fit in the folder's name (255 bytes).
    std::string runName = prefix->UTF8String();
    const size_t nameBytes = writtenName.size() + 1;
    if (nameBytes > 240) runName.erase(runName.size() - (nameBytes - 240));
    runName += ".XXXXXX";
    errno = 0;
    if (mkdtemp(&runName[0]) == nullptr) {
        _failWithErrno();
        return;
    }
    _runFolder = runName;
    _cleanupSlot = WzExitCleanup::add(_runFolder.c_str());
    // A short name of its own: the output's name may take all 255 bytes.
    _pendingOutput = _runFolder + (outputFormatTXT ? "/output.txt" : "/output.docx");
    savedWorkFolder = WzString::InitWithChars((_runFolder + "/package").c_str());
    errno = 0;
    _workFolderReady = mkdir(savedWorkFolder->UTF8String(), 0700) == 0;
    if (!_workFolderReady) _failWithErrno();
}

void WzDocxDocument::_removeRunFolder() {
    if (_runFolder.empty()) return;
    WzExitCleanup::removeTree(_runFolder.c_str());
    WzExitCleanup::withdraw(_cleanupSlot);
    _cleanupSlot = -1;
    _runFolder.clear();
}

// The output under construction takes the output's place once it is
// complete: a package must at least start like a ZIP archive.
bool WzDocxDocument::_publishOutput() {
    struct stat status;
    if (stat(_pendingOutput.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        _fail("the output was not written");
        return false;
    }
    if (!outputFormatTXT) {
        char signature[4] = {};
        FILE* file = fopen(_pendingOutput.c_str(), "rb");
        const bool zip = file != nullptr && fread(signature, 1, 4, file) == 4 &&
                         memcmp(signature, "PK\x03\x04", 4) == 0;
        if (file != nullptr) fclose(file);
        if (!zip) {
            _fail("the package is incomplete");
            return false;
        }
    }
    errno = 0;
    if (rename(_pendingOutput.c_str(), _writtenPath.c_str()) != 0) {
        _failWithErrno();
        return false;
    }
    return true;
}

WzDocxDocument::~WzDocxDocument() {
    if (textWriter) textWriter->release();
    if (documentWriter) documentWriter->release();
    _removeRunFolder();
    if (savedFilePath) savedFilePath->release();
    if (savedWorkFolder) savedWorkFolder->release();
    if (fontTable) fontTable->release();
    if (relationships) relationships->release();
    if (mediaFiles) mediaFiles->release();
    if (numberingLevels) numberingLevels->release();
    if (_templateFolder) _templateFolder->release();
    if (_mediaNames) _mediaNames->release();
    delete imageFileCache;
    delete fontCache;
    delete contentBudget;
}

bool WzDocxDocument::_workFolderIsRealFolder() const { return isRealFolder(savedWorkFolder); }

// ---------------------------------------------------------------------------
// Begin

void WzDocxDocument::_bindDocumentPrefixes(WzXMLFileWriter* writer) {
    writer->setPrefix("w", gl_namespace_xmlns_w);
    writer->setPrefix("v", gl_namespace_xmlns_v);
    writer->setPrefix("r", gl_namespace_xmlns_r);
    writer->setPrefix("o", gl_namespace_xmlns_o);
    writer->setPrefix("wp", gl_namespace_xmlns_wp);
    writer->setPrefix("w10", gl_namespace_xmlns_w10);
    writer->setPrefix("m", gl_namespace_xmlns_m);
    writer->setPrefix("wne", gl_namespace_xmlns_wne);
    writer->setPrefix("mc", gl_namespace_xmlns_mc);
}

static WzDictionary* newRecord(const char* const* keysAndValues, int pairs) {
    WzDictionary* record = new WzDictionary();
    for (int i = 0; i < pairs; ++i) record->setObjectForKey(keysAndValues[2 * i + 1], keysAndValues[2 * i]);
    return record;
}

void WzDocxDocument::_resetPackageLists() {
    if (fontTable) fontTable->release();
    fontTable = new WzArray();
    static const char* const fonts[2][8] = {
        {"pitch", "variable", "altName", "Times New Roman", "charset", "00", "family", "roman"},
        {"pitch", "variable", "altName", "Arial", "charset", "00", "family", "swiss"},
    };
    for (const auto& font : fonts) {
        WzDictionary* record = newRecord(font, 4);
        fontTable->addObject(record);
        record->release();
    }

    if (mediaFiles) mediaFiles->release();
    mediaFiles = new WzArray();
    if (_mediaNames) _mediaNames->release();
    _mediaNames = new WzArray();
    _mediaIndexBySource.clear();
    _firstIdBySource.clear();
    _lowerMediaNames.clear();
    _nextNameSuffix.clear();

    if (relationships) relationships->release();
    relationships = new WzArray();
    _relationshipIds.clear();
    static const char* const defaults[5][4] = {
        {"Type", "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles", "Target",
         "styles.xml"},
        {"Type", "http://schemas.openxmlformats.org/officeDocument/2006/relationships/fontTable",
         "Target", "fontTable.xml"},
        {"Type", "http://schemas.openxmlformats.org/officeDocument/2006/relationships/theme", "Target",
         "theme/theme1.xml"},
        {"Type", "http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings",
         "Target", "settings.xml"},
        {"Type", "http://schemas.openxmlformats.org/officeDocument/2006/relationships/webSettings",
         "Target", "webSettings.xml"},
    };
    for (const auto& entry : defaults) {
        WzDictionary* record = newRecord(entry, 2);
        relationships->addObject(record);
        record->release();
        _relationshipIds.insert(_relationshipIdAt(static_cast<int>(relationships->count) - 1)->UTF8String());
    }
}

bool WzDocxDocument::writeDocumentBegin() {
    if (_begun) return false;
    _begun = true;
    nextPageNumber = 1;
    if (!_workFolderReady) {
        _failed = true;
        return false;
    }
    if (outputFormatTXT) {
        errno = 0;
        textWriter = new WzTextFileWriter(WzString::withChars(_pendingOutput.c_str()), true);
        if (!textWriter->isOk()) _failWithErrno();
        return !_failed;
    }
    _resetPackageLists();
    WzString* wordFolder = pathIn(savedWorkFolder, "/word");
    WzFileManagerCreateDirectoryIfNeedS(wordFolder);
    errno = 0;
    documentWriter = new WzXMLFileWriter(pathIn(savedWorkFolder, "/word/document.xml"), true);
    if (!documentWriter->isOk()) {
        _failWithErrno();
        return false;
    }
    _bindDocumentPrefixes(documentWriter);
    documentWriter->writeStartDocumentWithEncodingAndVersion("UTF-8", "1.0", "yes");
    documentWriter->writeStartElementWithNamespace(gl_namespace_xmlns_w, "document");
    documentWriter->writeStartElementWithNamespace(gl_namespace_xmlns_w, "body");
    _bodyTagOpen = true;
    return !documentWriter->hasError();
}

// ---------------------------------------------------------------------------
// Pages

bool WzDocxDocument::writeDocumentPageTemp(WzDocxWritablePage* page) {
    if (page == nullptr || !_begun || !_workFolderReady || _ended) return false;
    int number = page->documentPageNumber();
    if (number < 1 || number > pageCount) return false;
    bool written = false;
    int errorNumber = 0;
    WzString* path = nullptr;
    if (outputFormatTXT) {
        WzFileManagerCreateDirectoryIfNeedS(pathIn(savedWorkFolder, "/tempTXT"));
        path = savedWorkFolder->stringByAppendingFormat("/tempTXT/txt-%d.txt", number);
        WzTextFileWriter* writer = new WzTextFileWriter(path, false);
        page->writePageBegin();
        page->writePageWithTextWriter(writer);
        page->writePageEnd();
        written = writer->closeFile();
        errorNumber = writer->errorNumber();
        writer->release();
    } else {
        WzFileManagerCreateDirectoryIfNeedS(pathIn(savedWorkFolder, "/word"));
        path = savedWorkFolder->stringByAppendingFormat("/word/document-page-%d.xml", number);
        WzXMLFileWriter* writer = new WzXMLFileWriter(path, false);
        // The fragment is joined into document.xml, whose root declares the
        // prefixes: its own elements carry prefixes but no declarations.
        _bindDocumentPrefixes(writer);
        writer->pushNamespaceStack();
        const bool shapeTypeWritten = textPathShapeTypeWritten;
        const bool boxShapeTypeWritten = textBoxShapeTypeWritten;
        page->writePageBegin();
        page->writePageWithXMLWriter(writer);
        page->writePageEnd();
        written = writer->closeFile();
        errorNumber = writer->errorNumber();
        writer->release();
        // A page that is not joined defines nothing for the pages after it.
        if (!written) {
            textPathShapeTypeWritten = shapeTypeWritten;
            textBoxShapeTypeWritten = boxShapeTypeWritten;
        }
    }
    if (written) {
        pageFiles[number] = path->UTF8String();
    } else {
        // A truncated page must not be joined: the page counts as failed,
        // and an output without it is incomplete.
        // With the system's reason: a full disk is told as such.
        std::string reason = "page " + std::to_string(number) + " could not be written";
        if (errorNumber != 0) reason += std::string(": ") + strerror(errorNumber);
        _fail(reason.c_str());
        pageFiles.erase(number);
        WzFileManagerDeleteItemS(path);
    }
    return written;
}

// Page files are copied a chunk at a time: a page of many drawings writes
// tens of megabytes, which read whole would be copied over and over as the
// string grows and held in memory beside the package being written.
void WzDocxDocument::_beginPageText() {
    if (outputFormatTXT) return;
    if (_bodyTagOpen) {
        documentWriter->writeCloseElement(false);
        _bodyTagOpen = false;
    }
}

void WzDocxDocument::_appendPageBytes(const char* bytes, size_t count) {
    if (outputFormatTXT)
        textWriter->writeBytes(bytes, count);
    else
        documentWriter->writeBytes(bytes, count);
}

// Appends page `number` when it has a file.  False when it has none or the
// file cannot be opened.
bool WzDocxDocument::_appendPageFile(int number) {
    auto file = pageFiles.find(number);
    if (file == pageFiles.end()) return false;
    FILE* handle = wz_fopen_utf8(file->second.c_str(), "r");
    if (handle == nullptr) return false;
    _beginPageText();
    char chunk[65536];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, handle)) > 0) _appendPageBytes(chunk, got);
    fclose(handle);
    return true;
}

bool WzDocxDocument::writeDocumentPageTempInOrderIfReady() {
    if (!_begun || _ended || (textWriter == nullptr && documentWriter == nullptr)) return false;
    bool appended = false;
    while (nextPageNumber <= pageCount && _appendPageFile(nextPageNumber)) {
        ++nextPageNumber;
        appended = true;
    }
    // A write that failed here fails the output now, so that the run stops
    // instead of converting pages that cannot be kept.
    const WzFileWriter* writer = outputFormatTXT ? static_cast<const WzFileWriter*>(textWriter)
                                                 : static_cast<const WzFileWriter*>(documentWriter);
    if (writer->hasError()) _failWriting(writer->errorNumber());
    return appended;
}

// ---------------------------------------------------------------------------
// End

bool WzDocxDocument::writeDocumentEnd() {
    if (_ended) return !_failed;
    _ended = true;
    if (!_begun || (textWriter == nullptr && documentWriter == nullptr)) {
        _failed = true;
        return false;
    }
    // Pages still waiting behind a page that never got a file are kept, in
    // order; a recorded page file that cannot be read back is lost output.
    for (auto file = pageFiles.lower_bound(nextPageNumber); file != pageFiles.end(); ++file) {
        if (!_appendPageFile(file->first)) _failed = true;
    }
    if (nextPageNumber <= pageCount) nextPageNumber = pageCount + 1;
    bool closed;
    if (outputFormatTXT) {
        closed = textWriter->closeFile();
    } else {
        // Ending the elements closes a w:body start tag that no page closed.
        closed = documentWriter->writeEndDocument();
        _bodyTagOpen = false;
        _documentPartComplete = closed;
    }
    if (!closed) {
        _failWriting(outputFormatTXT ? textWriter->errorNumber() : documentWriter->errorNumber());
    }
    return !_failed;
}

bool WzDocxDocument::packetZipFileIfNeed(WzPDFInfo*) {
    if (_completed) return true;
    if (!_ended) writeDocumentEnd();
    if (!_workFolderReady || !_workFolderIsRealFolder()) {
        _failed = true;
        _removeRunFolder();
        return false;
    }
    if (!outputFormatTXT) {
        WzString* folder = savedWorkFolder;
        bool parts = _docxWrite_Rels(folder);
        parts = _docxWrite_DocProps_app(folder) && parts;
        parts = _docxWrite_DocProps_core(folder) && parts;
        parts = _docxWrite_ContentTypes(folder) && parts;
        parts = _docxWrite_Word_Media(folder) && parts;
        parts = _docxWrite_Word_Rels(folder) && parts;
        parts = _docxWrite_Word_FontTable(folder) && parts;
        parts = _docxWrite_Word_Settings(folder) && parts;
        parts = _docxWrite_Word_Styles(folder) && parts;
        parts = _docxWrite_Word_Theme_Theme1(folder) && parts;
        parts = _docxWrite_Word_WebSettings(folder) && parts;
        if (!parts) _fail("a part of the package could not be written");

        for (const auto& file : pageFiles) WzFileManagerDeleteItem(file.second.c_str());
        removeRealFolder(pathIn(folder, "/tempMedia"));

        if (!_failed && (!_documentPartComplete ||
                         !CreateZipFolderAtPath(folder, WzString::withChars(_pendingOutput.c_str()))))
            _fail("the package could not be written");
    }
    _completed = !_failed && _publishOutput();
    _removeRunFolder();
    return _completed;
}

// ---------------------------------------------------------------------------
// Images and numbering

std::string WzDocxDocument::MissingTemplate(const std::string& resourcesFolder) {
    for (const char* name : {kStylesTemplate, kThemeTemplate, kWebSettingsTemplate}) {
        const std::string path = resourcesFolder + kTemplatesInResources + "/" + name;
        struct stat status;
        if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return path;
    }
    return std::string();
}

bool WzDocxDocument::_docxWrite_Word_Styles(WzString* folder) {
    return _copyTemplate(kStylesTemplate, folder, "word/styles.xml");
}

bool WzDocxDocument::_docxWrite_Word_Theme_Theme1(WzString* folder) {
    return _copyTemplate(kThemeTemplate, folder, "word/theme/theme1.xml");
}

bool WzDocxDocument::_docxWrite_Word_WebSettings(WzString* folder) {
    return _copyTemplate(kWebSettingsTemplate, folder, "word/webSettings.xml");
}

WzString* WzDocxDocument::SafeMediaName(WzString* fileName) {
    std::string name = fileName ? fileName->UTF8String() : "";
    for (char& c : name) {
        bool safe = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '.' || c == '_' || c == '-';
        if (!safe) c = '_';
    }
    // A part name segment may not end with a dot.
    while (!name.empty() && name.back() == '.') name.pop_back();
    if (name.empty()) name = "image";
    return WzString::withChars(name.c_str());
}

WzString* WzDocxDocument::_relationshipIdAt(int index) {
    WzDictionary* record = static_cast<WzDictionary*>(relationships->objectAtIndex(index));
    WzString* id = record ? static_cast<WzString*>(record->objectForKey("relastionID")) : nullptr;
    if (id != nullptr && id->byteLength() > 0) return id;
    return _WzString("rId_%d", index + 1);
}

WzString* WzDocxDocument::_drawRelationshipId() {
    // Four characters from 62 give 14.7 million ids; drawing again on a
    // clash keeps every id of the package unique.
    for (;;) {
        char id[16] = "rId_";
        wz_get_rand_str(id, 4);
        if (_relationshipIds.insert(id).second) return WzString::withChars(id);
    }
}

WzString* WzDocxDocument::collectImageWithPath(WzString* imagePath, bool dedupe) {
    if (imagePath == nullptr || imagePath->byteLength() == 0) return nullptr;
    if (outputFormatTXT || relationships == nullptr || _ended) return nullptr;

    // An image registered before keeps its media file.
    std::string source = imagePath->UTF8String();
    WzString* mediaName = nullptr;
    auto known = _mediaIndexBySource.find(source);
    if (known != _mediaIndexBySource.end()) {
        if (dedupe) return _firstIdBySource[source];
        mediaName = static_cast<WzString*>(_mediaNames->objectAtIndex(known->second));
    } else {
        // A picture the page scan kept with its file unwritten gets it now.
        if (imageFileCache) imageFileCache->pixels().writeFile(imagePath);
        // Only an existing PNG or JPEG file can be typed by the package's
        // content types; anything else would be a broken reference.
        struct stat status;
        if (stat(source.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return nullptr;
        std::string base = SafeMediaName(imagePath->lastPathComponent())->UTF8String();
        std::string extension = lowercase(extensionOf(base));
        if (extension != "png" && extension != "jpeg" && extension != "jpg") return nullptr;
        std::string stem = base.substr(0, base.size() - extension.size() - 1);
        std::string dotExtension = base.substr(stem.size());
        std::string candidate = base;
        int& suffix = _nextNameSuffix[lowercase(base)];
        while (_lowerMediaNames.count(lowercase(candidate)) != 0) {
            suffix = suffix < 2 ? 2 : suffix + 1;
            candidate = stem + "-" + std::to_string(suffix) + dotExtension;
        }
        _lowerMediaNames.insert(lowercase(candidate));
        mediaName = WzString::withChars(candidate.c_str());
        _mediaIndexBySource[source] = static_cast<int>(mediaFiles->count);
        WzString* sourceCopy = WzString::InitWithChars(source.c_str());
        mediaFiles->addObject(sourceCopy);
        sourceCopy->release();
        _mediaNames->addObject(mediaName);
    }

    WzString* id = _drawRelationshipId();
    WzDictionary* record = new WzDictionary();
    record->setObjectForKey(kImageRelationshipType, "Type");
    record->setObjectForKey(WzString::withChars("media/")->stringByAppendingString(mediaName), "Target");
    record->setObjectForKey(id, "relastionID");
    relationships->addObject(record);
    record->release();
    _firstIdBySource.emplace(source, id);  // the record keeps the id alive
    return id;
}

void WzDocxDocument::collectNumberWithStart(WzString* start, WzString* numberFormat,
                                            WzString* levelText, WzString* levelAlignment) {
    if (start == nullptr || numberFormat == nullptr || start->byteLength() == 0 ||
        numberFormat->byteLength() == 0)
        return;
    WzString* values[4] = {start, numberFormat, levelText, levelAlignment};
    const char* keys[4] = {"start", "numFmt", "lvlText", "lvlJc"};
    for (int i = 0; i < numberingLevels->count; ++i) {
        WzDictionary* level = static_cast<WzDictionary*>(numberingLevels->objectAtIndex(i));
        bool equal = true;
        for (int k = 0; k < 4 && equal; ++k) {
            WzString* recorded = static_cast<WzString*>(level->objectForKey(keys[k]));
            const char* text = values[k] ? values[k]->UTF8String() : "";
            equal = recorded != nullptr && recorded->isEqualToChars(text);
        }
        if (equal) return;
    }
    WzDictionary* level = new WzDictionary();
    for (int k = 0; k < 4; ++k) level->setObjectForKey(values[k] ? values[k]->UTF8String() : "", keys[k]);
    numberingLevels->addObject(level);
    level->release();
}

// The package parts that the package writer writes itself when a DOCX
// package is finished, and the templates it copies.  Every part begins with
// the UTF-8 signature and a standalone XML declaration.
#include <sys/stat.h>

#include <cstdio>
#include <ctime>

#include "WzArray.h"
#include "WzDictionary.h"
#include "WzDocxDocument.h"
#include "WzFileManager.h"
#include "WzPDFOpenXMLNameSpace.h"
#include "WzString.h"
#include "WzXMLFileWriter.h"

namespace {

// Writes one Relationship element with its Id, Type and Target attributes and no namespace of its
// own, so it takes the default namespace that the caller set with the xmlns attribute on the
// enclosing Relationships element.
void writeRelationship(WzXMLFileWriter* writer, const char* id, const char* type, const char* target) {
    writer->writeStartElement("Relationship");
    writer->writeAttribute("Id", id);
    writer->writeAttribute("Type", type);
    writer->writeAttribute("Target", target);
    writer->writeEndElement();
}

// The element goes into namespace `uri`. A null `uri` is used for app.xml, whose Properties root
// carries the default namespace. A null or empty `text` writes no character data, so the
// dc:creator element comes out with no content.
void writeTextElement(WzXMLFileWriter* writer, const char* uri, const char* name, const char* text) {
    writer->writeStartElementWithNamespace(uri, name);
    if (text && *text) writer->writeCharacters(text);
    writer->writeEndElement();
}

// Writes a w-namespaced element with a single w-namespaced attribute. For example, name "zoom",
// attribute "percent" and value "100" give w:zoom with w:percent="100" once the part has bound the
// w prefix.
void writeValueElement(WzXMLFileWriter* writer, const char* name, const char* attribute,
                       const char* value) {
    writer->writeStartElementWithNamespace(gl_namespace_xmlns_w, name);
    writer->writeAttributeWithNamespace(gl_namespace_xmlns_w, attribute, value);
    writer->writeEndElement();
}

// A w-namespaced element with no attributes and no content. Settings uses it for the flags inside
// w:compat.
void writeEmptyW(WzXMLFileWriter* writer, const char* name) {
    writer->writeStartElementWithNamespace(gl_namespace_xmlns_w, name);
    writer->writeEndElement();
}

}  // namespace

// The part's path is folder + "/" + partPath. Its parent folders are made first: for
// "word/_rels/document.xml.rels" that is folder/word/_rels, because a file cannot be opened inside
// a folder that does not exist yet.
WzXMLFileWriter* WzDocxDocument::_newPartWriter(WzString* folder, const char* partPath) {
    WzString* path = folder->stringByAppendingFormat("/%s", partPath);
    if (!WzFileManagerCreateDirectoryIfNeedS(path->stringByDeletingLastPathComponent())) return nullptr;
    WzXMLFileWriter* writer = new WzXMLFileWriter(path, true);
    // A writer that did not open is released here. Callers therefore get either null or a usable
    // writer, and release nothing on failure.
    if (!writer->isOk()) {
        writer->release();
        return nullptr;
    }
    // The declaration is written before any element, so every part writer starts directly with its
    // root element.
    writer->writeStartDocumentWithEncodingAndVersion("UTF-8", "1.0", "yes");
    return writer;
}

// Each part writer leaves its root element open and hands the writer here. The writer is released
// whatever happens, and the part's success is whatever writeEndDocument answers. A null writer
// counts as a failed part.
bool WzDocxDocument::_endPart(WzXMLFileWriter* writer) {
    if (writer == nullptr) return false;
    bool written = writer->writeEndDocument();
    writer->release();
    return written;
}

// The package's own relationships. Relationship ids are scoped to the part that holds them, so the
// fixed rId1 to rId3 here cannot clash with the ids in word/_rels/document.xml.rels.
bool WzDocxDocument::_docxWrite_Rels(WzString* folder) {
    WzXMLFileWriter* writer = _newPartWriter(folder, "_rels/.rels");
    if (writer == nullptr) return false;
    writer->writeStartElement("Relationships");
    writer->writeAttribute("xmlns", WzPDFOpenXMLNameSpace::nameSpace_Rels());
    writeRelationship(writer, "rId1", "http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties",
                      "docProps/app.xml");
    // The package-level type of the core properties, which readers look for.
    writeRelationship(writer, "rId2",
                      "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties",
                      "docProps/core.xml");
    writeRelationship(writer, "rId3", "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument",
                      "word/document.xml");
    return _endPart(writer);
}

// Fixed extended properties. The children are unprefixed and take the default namespace that the
// xmlns attribute puts on Properties.
bool WzDocxDocument::_docxWrite_DocProps_app(WzString* folder) {
    WzXMLFileWriter* writer = _newPartWriter(folder, "docProps/app.xml");
    if (writer == nullptr) return false;
    writer->setPrefix("vt", WzPDFOpenXMLNameSpace::nameSpace_vt());
    writer->writeStartElement("Properties");
    writer->writeAttribute("xmlns", "http://schemas.openxmlformats.org/officeDocument/2006/extended-properties");
    // Each row is a child element's name and its text, written in this order.
    static const char* const children[8][2] = {
        {"Template", "Normal.dotm"},  {"TotalTime", "0"},
        {"Application", "Microsoft Office Word"},
        {"DocSecurity", "0"},         {"ScaleCrop", "false"},
        {"LinksUpToDate", "false"},   {"SharedDoc", "false"},
        {"HyperlinksChanged", "false"},
    };
    for (const auto& child : children) writeTextElement(writer, nullptr, child[0], child[1]);
    return _endPart(writer);
}

// Core properties: title, empty creator, last modifier, revision, and the creation and
// modification times. All five prefixes are bound on the writer before the root is started.
bool WzDocxDocument::_docxWrite_DocProps_core(WzString* folder) {
    WzXMLFileWriter* writer = _newPartWriter(folder, "docProps/core.xml");
    if (writer == nullptr) return false;
    const char* cp = WzPDFOpenXMLNameSpace::nameSpace_cp();
    const char* dc = WzPDFOpenXMLNameSpace::nameSpace_dc();
    const char* dcterms = WzPDFOpenXMLNameSpace::nameSpace_dcterms();
    const char* xsi = WzPDFOpenXMLNameSpace::nameSpace_xsi();
    writer->setPrefix("cp", cp);
    writer->setPrefix("dc", dc);
    writer->setPrefix("dcterms", dcterms);
    writer->setPrefix("dcmitype", WzPDFOpenXMLNameSpace::nameSpace_dcmitype());
    writer->setPrefix("xsi", xsi);

    // `now` stays empty if gmtime_r fails, so both dates then carry empty text rather than
    // uninitialised bytes. The format always produces 20 characters, which fit in 32 bytes with
    // the terminator.
    char now[32] = "";
    time_t seconds = time(nullptr);
    struct tm utc;
    if (gmtime_r(&seconds, &utc) != nullptr) strftime(now, sizeof now, "%Y-%m-%dT%H:%M:%SZ", &utc);

    writer->writeStartElementWithNamespace(cp, "coreProperties");
    writeTextElement(writer, dc, "title", "Quillmoss PDF Converter");
    writeTextElement(writer, dc, "creator", "");
    writeTextElement(writer, cp, "lastModifiedBy", "Quillmoss PDF Converter for Linux");
    writeTextElement(writer, cp, "revision", "3");
    // Created and modified get the same moment, each marked xsi:type="dcterms:W3CDTF" for the
    // date-time form that the string takes.
    for (const char* name : {"created", "modified"}) {
        writer->writeStartElementWithNamespace(dcterms, name);
        writer->writeAttributeWithNamespace(xsi, "type", "dcterms:W3CDTF");
        writer->writeCharacters(now);
        writer->writeEndElement();
    }
    return _endPart(writer);
}

// Default entries map extensions to types: rels covers both .rels parts, and xml covers any XML
// part without an override. Override entries give each fixed part its own type. Media files keep a
// png, jpg or jpeg extension, because collectImageWithPath accepts only PNG or JPEG files, so the
// three image Defaults cover every media part.
bool WzDocxDocument::_docxWrite_ContentTypes(WzString* folder) {
    WzXMLFileWriter* writer = _newPartWriter(folder, "[Content_Types].xml");
    if (writer == nullptr) return false;
    writer->writeStartElement("Types");
    writer->writeAttribute("xmlns", "http://schemas.openxmlformats.org/package/2006/content-types");
    auto writeDefault = [writer](const char* extension, const char* type) {
        writer->writeStartElement("Default");
        writer->writeAttribute("Extension", extension);
        writer->writeAttribute("ContentType", type);
        writer->writeEndElement();
    };
    writeDefault("rels", "application/vnd.openxmlformats-package.relationships+xml");
    writeDefault("xml", "application/xml");
    // Each of the eight part names here must exist in the package. That is why a template that
    // cannot be copied fails the package.
    static const char* const overrides[8][2] = {
        {"/docProps/app.xml", "application/vnd.openxmlformats-officedocument.extended-properties+xml"},
        {"/docProps/core.xml", "application/vnd.openxmlformats-package.core-properties+xml"},
        {"/word/document.xml",
         "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"},
        {"/word/styles.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"},
        {"/word/settings.xml",
         "application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml"},
        {"/word/theme/theme1.xml", "application/vnd.openxmlformats-officedocument.theme+xml"},
        {"/word/fontTable.xml",
         "application/vnd.openxmlformats-officedocument.wordprocessingml.fontTable+xml"},
        {"/word/webSettings.xml",
         "application/vnd.openxmlformats-officedocument.wordprocessingml.webSettings+xml"},
    };
    for (const auto& entry : overrides) {
        writer->writeStartElement("Override");
        writer->writeAttribute("PartName", entry[0]);
        writer->writeAttribute("ContentType", entry[1]);
        writer->writeEndElement();
    }
    writeDefault("jpeg", "image/jpeg");
    writeDefault("jpg", "image/jpg");
    writeDefault("png", "image/png");
    return _endPart(writer);
}

// With no collected images this succeeds without making word/media. Otherwise each source is moved
// into word/media, or copied when the move fails. The loop goes on after a failure so the other
// images still arrive, and the result is false if any one is missing.
bool WzDocxDocument::_docxWrite_Word_Media(WzString* folder) {
    if (mediaFiles == nullptr || mediaFiles->count == 0) return true;
    WzString* media = folder->stringByAppendingChars("/word/media");
    if (!WzFileManagerCreateDirectoryIfNeedS(media)) return false;
    // Every collected image is referenced by a relationship (and by the
    // page that asked for it): one that cannot be moved or copied leaves a
    // broken reference, so the package is incomplete.
    bool moved = true;
    // mediaFiles and _mediaNames are parallel lists: entry i of _mediaNames is the unique media
    // name chosen for source i.
    for (int i = 0; i < mediaFiles->count; ++i) {
        WzString* source = static_cast<WzString*>(mediaFiles->objectAtIndex(i));
        WzString* name = static_cast<WzString*>(_mediaNames->objectAtIndex(i));
        WzString* target = media->stringByAppendingFormat("/%s", name->UTF8String());
        if (!WzFileManagerMoveItemS(source, target) && !WzFileManagerCopyItemS(source, target))
            moved = false;
    }
    return moved;
}

// A null relationships list fails this part, because the main document's references would then
// point nowhere.
bool WzDocxDocument::_docxWrite_Word_Rels(WzString* folder) {
    if (relationships == nullptr) return false;
    WzXMLFileWriter* writer = _newPartWriter(folder, "word/_rels/document.xml.rels");
    if (writer == nullptr) return false;
    writer->writeStartElement("Relationships");
    writer->writeAttribute("xmlns", WzPDFOpenXMLNameSpace::nameSpace_Rels());
    for (int i = 0; i < relationships->count; ++i) {
        WzDictionary* record = static_cast<WzDictionary*>(relationships->objectAtIndex(i));
        writer->writeStartElement("Relationship");
        // The Id comes from the record's position through _relationshipIdAt, not from a stored
        // attribute. The "relastionID" key is skipped below so it is not written a second time.
        // The remaining keys, such as Type and Target, become attributes in the record's key
        // order.
        writer->writeAttribute("Id", _relationshipIdAt(i)->UTF8String());
        for (int k = 0; k < record->count(); ++k) {
            WzString* key = record->key(k);
            if (key->isEqualToChars("relastionID")) continue;
            WzString* value = static_cast<WzString*>(record->value(k));
            writer->writeAttribute(key->UTF8String(), value->UTF8String());
        }
        writer->writeEndElement();
    }
    return _endPart(writer);
}

// A null font table fails this part.
bool WzDocxDocument::_docxWrite_Word_FontTable(WzString* folder) {
    if (fontTable == nullptr) return false;
    WzXMLFileWriter* writer = _newPartWriter(folder, "word/fontTable.xml");
    if (writer == nullptr) return false;
    writer->setPrefix("r", gl_namespace_xmlns_r);
    writer->setPrefix("w", gl_namespace_xmlns_w);
    writer->writeStartElementWithNamespace(gl_namespace_xmlns_w, "fonts");
    // The children go in the order the font element requires, whatever the
    // order of the record's keys.
    static const char* const childOrder[] = {"altName", "charset", "family", "pitch"};
    for (int i = 0; i < fontTable->count; ++i) {
        WzDictionary* font = static_cast<WzDictionary*>(fontTable->objectAtIndex(i));
        // The font's w:name is its altName, and a font record without one gets an empty name.
        WzString* name = static_cast<WzString*>(font->objectForKey("altName"));
        writer->writeStartElementWithNamespace(gl_namespace_xmlns_w, "font");
        writer->writeAttributeWithNamespace(gl_namespace_xmlns_w, "name", name ? name->UTF8String() : "");
        // Keys that are absent are left out. For example, a record holding only pitch and altName
        // writes w:altName and then w:pitch.
        for (const char* key : childOrder) {
            WzString* value = static_cast<WzString*>(font->objectForKey(key));
            if (value) writeValueElement(writer, key, "val", value->UTF8String());
        }
        writer->writeEndElement();
    }
    return _endPart(writer);
}

// The zoom is zoomPercent printed with no decimals, so it rounds: 99.6 becomes "100". Every other
// setting is a fixed value.
bool WzDocxDocument::_docxWrite_Word_Settings(WzString* folder) {
    WzXMLFileWriter* writer = _newPartWriter(folder, "word/settings.xml");
    if (writer == nullptr) return false;
    writer->setPrefix("o", gl_namespace_xmlns_o);
    writer->setPrefix("r", gl_namespace_xmlns_r);
    writer->setPrefix("m", gl_namespace_xmlns_m);
    writer->setPrefix("v", gl_namespace_xmlns_v);
    writer->setPrefix("w10", gl_namespace_xmlns_w10);
    writer->setPrefix("w", gl_namespace_xmlns_w);
    writer->setPrefix("sl", "http://schemas.openxmlformats.org/schemaLibrary/2006/main");
    writer->writeStartElementWithNamespace(gl_namespace_xmlns_w, "settings");
    char zoom[32];
    snprintf(zoom, sizeof zoom, "%0.0f", static_cast<double>(zoomPercent));
    writeValueElement(writer, "zoom", "percent", zoom);
    writeValueElement(writer, "defaultTabStop", "val", "720");
    writeValueElement(writer, "drawingGridHorizontalSpacing", "val", "110");
    writeValueElement(writer, "displayHorizontalDrawingGridEvery", "val", "2");
    writeValueElement(writer, "characterSpacingControl", "val", "doNotCompress");
    // w:compat holds two empty flag elements and is closed here, before _endPart ends the settings
    // root.
    writer->writeStartElementWithNamespace(gl_namespace_xmlns_w, "compat");
    writeEmptyW(writer, "ulTrailSpace");
    writeEmptyW(writer, "useFELayout");
    writer->writeEndElement();
    return _endPart(writer);
}

// The template path is _templateFolder + "/" + templateName, and the target is folder + "/" +
// partPath, whose parent folders are made before the source is checked.
bool WzDocxDocument::_copyTemplate(const char* templateName, WzString* folder, const char* partPath) {
    WzString* source = _templateFolder->stringByAppendingFormat("/%s", templateName);
    WzString* target = folder->stringByAppendingFormat("/%s", partPath);
    if (!WzFileManagerCreateDirectoryIfNeedS(target->stringByDeletingLastPathComponent())) return false;
    // A missing template leaves a part that the content types and the
    // relationships name: the package would be broken.
    struct stat status;
    // A missing source, or one that is not a regular file (for example a folder), fails the part
    // before any copy is attempted. This is the same test that MissingTemplate applies. Otherwise
    // the answer is the copy's own result.
    if (stat(source->UTF8String(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
    return WzFileManagerCopyItemS(source, target);
}


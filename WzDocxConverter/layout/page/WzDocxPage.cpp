#include "WzDocxPage.h"

#include <algorithm>
#include <optional>
#include <typeinfo>

#include "WzArray.h"
#include "WzCast.h"
#include "WzDocxImageInfo.h"
#include "WzDocxDocument.h"
#include "WzDocxManager.h"
#include "WzDocxPageSection.h"
#include "WzDocxParagraph.h"
#include "WzDocxProperty.h"
#include "WzDocxRunImage.h"
#include "WzDocxRunPathGroup.h"
#include "WzDocxRunPict.h"
#include "WzDocxRunPictInfo.h"
#include "WzDocxRunText.h"
#include "WzDocxRunTextBox.h"
#include "WzDocxRunTextPath.h"
#include "WzDocxTable.h"
#include "WzDocxTableParser.h"
#include "WzDocxUprightPicture.h"
#include "WzDocxUtilities.h"
#include "WzPDFOpenXMLNameSpace.h"
#include "WzPDFOptions.h"
#include "WzString.h"
#include "WzXMLFileWriter.h"
#include "XPDFImageFileCache.h"

namespace {

// The room a page's flow leaves to spare: a few points, what the rounding
// and a word processor's differences take; more would lift the last block
// of a full page visibly off its place.
constexpr float kFlowSlack = 3.0f;
// The most a page's flow may ask past its budget to be fitted (a share of
// the page's height).
constexpr float kLargestFlowOverShare = 0.02f;

void ReleaseArray(WzArray*& array)
{
    if (array) {
        array->release();
        array = nullptr;
    }
}

WzDocxRun* RunAt(WzArray* runs, int i)
{
    return static_cast<WzDocxRun*>(runs->objectAtIndex(i));
}

}  // namespace

WzDocxPage::WzDocxPage()
{
    _initFields({0, 0}, WzTransformIdentity, 0, 0, false, false);
    sectProperty = WzDocxUtilities::defaultSectPropertyHiden();
}

WzDocxPage::WzDocxPage(WzSize size, WzTransform t, int number, int index, bool isFirst, bool isLast)
{
    _initFields(size, t, number, index, isFirst, isLast);
}

void WzDocxPage::_initFields(WzSize size, WzTransform t, int number, int index, bool isFirst, bool isLast)
{
    language = WzString::InitWithChars("en-US");
    document = nullptr;
    pageBordersKind = 0;
    pageBorders = WzDocxUtilities::defaultPageBordersNone();
    sectProperty = WzDocxUtilities::defaultSectPropertyHiden();
    sectProperty.visible = true;
    sectProperty.type = WzDocx_SectType_Continuous;
    sectProperty.pgSz = {size.width, size.height};
    runTextArray = new WzArray();
    textBoxArray = new WzArray();
    textPathArray = new WzArray();
    imageArray = new WzArray();
    pathArray = new WzArray();
    tableArray = new WzArray();
    tableParser = new WzDocxTableParser();
    isTextBoxWriting = false;
    isTextPathWriting = false;
    cachedTextBoxParagraphArray = nullptr;
    cachedTextBoxInfo = nullptr;
    cachedTextPathInfo = nullptr;
    cachedTextPathText = nullptr;
    pageSectionArray = new WzArray();
    nextPDFScanIndex = 0;
    nextPictZIndex = kFirstPictZIndex;
    nextTextBoxZIndex = kFirstTextBoxZIndex;
    tableLineTolerance = 12.0f;
    transform = t;
    pdfPageNumber = number;
    pageIndex = index;
    isDocumentFirstPage = isFirst;
    isDocumentLastPage = isLast;
    isPageBreakWritten = false;
}

WzDocxPage::~WzDocxPage()
{
    if (language) {
        language->release();
    }
    ReleaseArray(runTextArray);
    ReleaseArray(textBoxArray);
    ReleaseArray(textPathArray);
    ReleaseArray(imageArray);
    ReleaseArray(pathArray);
    ReleaseArray(tableArray);
    tableParser->release();
    ReleaseArray(pageSectionArray);
    _releaseTextBoxCache();
}

WzDocxPage* WzDocxPage::copy()
{
    WzDocxPage* page = new WzDocxPage({sectProperty.pgSz.width, sectProperty.pgSz.height}, transform, pdfPageNumber,
                                      pageIndex, isDocumentFirstPage, isDocumentLastPage);
    page->pageBordersKind = pageBordersKind;
    page->pageBorders = pageBorders;
    page->sectProperty = sectProperty;
    return page;
}

WzDocxPage* WzDocxPage::retain()
{
    WzObject::retain();
    return this;
}

const char* WzDocxPage::idClassName() { return typeid(WzDocxPage*).name(); }

const char* WzDocxPage::className() { return "WzDocxPage"; }

// ---------------------------------------------------------------------------
// Rotation

int WzDocxPage::AutoRotationForRunCounts(long boxRuns, long mainRuns, int boxesRotation)
{
    return (boxRuns > 2 && boxRuns > mainRuns) ? boxesRotation : 0;
}

WzArray* WzDocxPage::allRunTextArrayInTextBoxes()
{
    WzArray* texts = new WzArray();
    for (int i = 0; i < textBoxArray->count; ++i) {
        WzDocxRunTextBox* box = WzCast<WzDocxRunTextBox>(textBoxArray->objectAtIndex(i));
        if (box) {
            WzArray* runs = box->allRunTextArray();
            texts->addObjectsFromArray(runs);
            runs->release();
        }
    }
    return texts;
}

int WzDocxPage::autoRotationOfPDFPage()
{
    WzArray* boxRuns = allRunTextArrayInTextBoxes();
    const long count = boxRuns->count;
    boxRuns->release();
    if (AutoRotationForRunCounts(count, runTextArray->count, 1) == 0) {
        return 0;
    }
    return WzDocxRunTextBox::RotationOfRunTextBoxArray(textBoxArray);
}

// ---------------------------------------------------------------------------
// Pipeline

void WzDocxPage::forgetScannedPicture()
{
    XPDFImageFileCache* fileCache = document ? document->imageFileCache : nullptr;
    if (!fileCache) {
        return;
    }
    // Written now, as after any other picture, rather than held through the
    // rest of the page; a merge that took it in leaves no picture naming it.
    XPDFImagePixelStore& pixels = fileCache->pixels();
    const std::string latest = pixels.latest();
    if (latest.empty()) {
        return;
    }
    bool named = false;
    for (int i = 0; i < imageArray->count && !named; ++i) {
        WzDocxRunImage* image = WzCast<WzDocxRunImage>(imageArray->objectAtIndex(i));
        named = image && image->imagePath && latest == image->imagePath->UTF8String();
    }
    if (!named) {
        pixels.discardUnwritten(WzString::withChars(latest.c_str()));
    }
    pixels.forgetLatest();
}

void WzDocxPage::processPDFPage(bool isTXT)
{
    isWritingText = isTXT;
    _removeHiddenDrawings();
    updateAllPDFScanIndex();
    const WzPDFOptions* options = WzDocxManager::SharedInstance()->options;
    const bool replaceNames = options && options->docxOptions && options->docxOptions->replaceLocalizedFontNames;
    optimizeAllRunTextPropertyIfNeed(replaceNames);
    if (!isTXT) {
        convertImages2ImageIfNeed();
        forgetScannedPicture();
    }
    filterAllRunPathArray();
    hideTextUnderLaterBoxes();
    // A display's fraction rules are noted before lines under text become
    // underlines: a rule over a denominator is no numerator's underline.
    if (!isTXT) findDisplayFormulas();
    convertPathsForUnderLineIfNeed();
    convertPathsForHighLightIfNeed();
    convertPath2TableIfNeed();
    convertAnnotion2TextBox();
    filterAllRunTextArray();
    if (!isTXT) {
        // Labels and text drawn over other text leave the page's runs for
        // boxes of their own here; an accent over one of their letters (a
        // wide tilde over a formula's letter) is joined to it first.
        takeAccentsIntoLetters(true);
        convertFigureLabels2TextBoxes();
        convertTextOverText2TextBoxes();
        convertDisplayFormulas2TextBoxes();
    }
    createPageWithColumn();
    _addBlankSectionIfNeed();
    createXMLObjects();
    _insertFloatRunPicts(!isTXT);
}

void WzDocxPage::_removeHiddenDrawings()
{
    for (WzArray* runs : {imageArray, pathArray}) {
        for (int i = runs->count - 1; i >= 0; --i) {
            if (RunAt(runs, i)->isDiscarded) {
                runs->removeObjectAtIndex(i);
            }
        }
    }
}

void WzDocxPage::updateAllPDFScanIndex()
{
    WzDocxRun::UpdatePDFScanIndexOfParts({textBoxArray, runTextArray, imageArray, pathArray, tableArray});
    WzDocxRunText::UpdateRunTextArrayPDFScanIndex(runTextArray);
}

void WzDocxPage::_addBlankSectionIfNeed()
{
    // A page without text still carries its page set-up in one section.
    if (pageSectionArray->count > 0) {
        return;
    }
    WzDocxPageSection* section =
        WzDocxPageSection::BankPageSectionWithSectProperty(sectProperty, WzDocx_SectionArea_Page);
    section->page = this;
    section->isDocumentFirstPage = isDocumentFirstPage;
    section->isDocumentLastPage = isDocumentLastPage;
    section->isPageHeadSection = true;
    section->isPageFootSection = true;
    pageSectionArray->addObject(section);
    section->release();
}

void WzDocxPage::createXMLObjects()
{
    // Each table goes to the first section it meets, else to the first
    // section; then the sections build their objects in order, the first
    // break that may begin a new page taking it.
    WzDocxPageSection* first = pageSectionArray->count > 0
                                   ? WzCast<WzDocxPageSection>(pageSectionArray->objectAtIndex(0))
                                   : nullptr;
    for (int t = 0; t < tableArray->count; ++t) {
        WzDocxTable* table = WzCast<WzDocxTable>(tableArray->objectAtIndex(t));
        if (!table) {
            continue;
        }
        // The section holding most of the table: a table whose top rule
        // reaches a point into the section above belongs below, where the
        // blank paragraphs at its place are.
        WzDocxPageSection* home = nullptr;
        double most = 0;
        for (int i = 0; i < pageSectionArray->count; ++i) {
            WzDocxPageSection* section = WzCast<WzDocxPageSection>(pageSectionArray->objectAtIndex(i));
            if (!section || !(WzRectContainsRect(section->sectionFrame, table->bounds) ||
                              WzRectContainsRect(table->bounds, section->sectionFrame) ||
                              WzRectIntersectsRect(section->sectionFrame, table->bounds))) {
                continue;
            }
            const WzRect shared = WzRectIntersection(section->sectionFrame, table->bounds);
            const double height = std::max(0.0, double(shared.size.height));
            if (!home || height > most) {
                home = section;
                most = height;
            }
        }
        if (!home) {
            home = first;
        }
        if (home) {
            home->tableArray->addObject(table);
        }
    }
    isPageBreakWritten = false;
    for (int i = 0; i < pageSectionArray->count; ++i) {
        WzDocxPageSection* section = WzCast<WzDocxPageSection>(pageSectionArray->objectAtIndex(i));
        if (section) {
            section->createXMLObjects();
        }
    }
    // The flow stays within the page with room to spare, so that rounding
    // and a word processor's small differences never push a block over.
    const float bottom = sectProperty.flowFillsBottom ? std::min(sectProperty.pgMar.bottom, 0.0f)
                                                      : sectProperty.pgMar.bottom;
    const float height = sectProperty.pgSz.height;
    FitFlowInHeight(pageSectionArray,
                    height - sectProperty.pgMar.top - bottom - kFlowSlack,
                    kLargestFlowOverShare * height);
    if (!document) {
        return;
    }
    for (int i = 0; i < imageArray->count; ++i) {
        WzDocxRunImage* image = WzCast<WzDocxRunImage>(imageArray->objectAtIndex(i));
        if (!image || !image->imagePath || image->imagePath->byteLength() == 0) {
            continue;
        }
        // A large picture shown turned goes in upright at the size the page
        // needs: a word processor would scale and turn every pixel of it
        // each time it draws it.
        WzDocxUprightPicture::MakeUpright(image);
        // The new id (none when the package cannot take the file) replaces
        // the old one, so the picture never names a part that is not there.
        WzString* id = document->collectImageWithPath(image->imagePath, false);
        if (image->imageRelationshipId) {
            image->imageRelationshipId->release();
        }
        image->imageRelationshipId = id ? id->retain() : nullptr;
    }
}

// ---------------------------------------------------------------------------
// Floating pictures

WzRect WzDocxPage::DrawingRect(WzDocxRun* run)
{
    WzDocxRunPict* pict = WzCast<WzDocxRunPict>(run);
    WzDocxRunPictInfo* info = pict ? pict->getPictInfo() : nullptr;
    return info ? info->displayRectangle() : run->displayRect();
}

std::vector<WzDocxFloatingBox> WzDocxPage::_BoxesOf(WzArray* runs)
{
    std::vector<WzDocxFloatingBox> boxes;
    boxes.reserve(runs->count);
    for (int i = 0; i < runs->count; ++i) {
        WzDocxRun* run = RunAt(runs, i);
        // A turned text box's record holds the corner it is placed by, not
        // where it lies: a fill behind its words came in front of them.
        WzDocxRunTextBox* box = WzCast<WzDocxRunTextBox>(run);
        boxes.push_back({box ? box->pageRect() : DrawingRect(run), run->pdfScanIndex});
    }
    return boxes;
}

std::vector<WzDocxFloatingPicture> WzDocxPage::_FloatingPicturesOf(WzArray* runs, bool images)
{
    std::vector<WzDocxFloatingPicture> pictures;
    pictures.reserve(runs->count);
    for (int i = 0; i < runs->count; ++i) {
        WzDocxRunPict* pict = WzCast<WzDocxRunPict>(RunAt(runs, i));
        if (!pict) {
            continue;
        }
        // A translucent image stays where it is: in front of the text it
        // would veil it; so does a drawing that darkens what lies under it,
        // which the page shows through it.
        WzDocxRunPictInfo* info = pict->getPictInfo();
        WzDocxImageInfo* image = images ? WzCast<WzDocxImageInfo>(info) : nullptr;
        const bool keeps = (image && image->alpha <= 0.6f) || (info && info->darkensBelow);
        pictures.push_back({DrawingRect(pict), pict->pdfScanIndex, pict->pictZIndex, keeps});
    }
    return pictures;
}

void WzDocxPage::_ApplyZIndexes(WzArray* runs, const std::vector<WzDocxFloatingPicture>& pictures)
{
    size_t next = 0;
    for (int i = 0; i < runs->count && next < pictures.size(); ++i) {
        WzDocxRunPict* pict = WzCast<WzDocxRunPict>(RunAt(runs, i));
        if (pict) {
            pict->pictZIndex = pictures[next++].zIndex;
        }
    }
}

std::vector<WzDocxFloatingBox> WzDocxPage::_textBoxes(bool exactTextRunsOnly)
{
    std::vector<WzDocxFloatingBox> boxes;
    boxes.reserve(runTextArray->count);
    for (int i = 0; i < runTextArray->count; ++i) {
        WzDocxRun* run = RunAt(runTextArray, i);
        if (exactTextRunsOnly && !run->isKindOfClass(typeid(WzDocxRunText))) {
            continue;
        }
        boxes.push_back({run->displayRect(), run->pdfScanIndex});
    }
    return boxes;
}

bool WzDocxPage::haveTextUpperInRect(WzRect rect, int index)
{
    return WzDocxFloatingIndex(_textBoxes(true)).hasBoxMeeting(rect, index);
}

bool WzDocxPage::haveTextUpperInRect(WzRect rect)
{
    return WzDocxFloatingIndex(_textBoxes(true)).hasBoxMeeting(rect);
}

bool WzDocxPage::haveImageUpperInRect(WzRect rect, int index)
{
    return WzDocxFloatingIndex(_BoxesOf(imageArray)).hasBoxMeeting(rect, index);
}

bool WzDocxPage::haveShapeUpperInRect(WzRect rect, int index)
{
    return WzDocxFloatingIndex(_BoxesOf(pathArray)).hasBoxMeeting(rect, index);
}

bool WzDocxPage::haveTableUpperInRect(WzRect rect, int index)
{
    return WzDocxFloatingIndex(_BoxesOf(tableArray)).hasBoxMeeting(rect, index);
}

void WzDocxPage::_sendTextPathsBehindLaterText()
{
    if (textPathArray->count == 0) {
        return;
    }
    // The text of lines and text boxes; text paths drawn over one another
    // (the letters of a stamp) keep their places in front.
    std::vector<WzDocxFloatingBox> texts = _textBoxes(true);
    for (const WzDocxFloatingBox& box : _BoxesOf(textBoxArray)) texts.push_back(box);
    WzDocxFloatingIndex index(texts);
    for (int i = 0; i < textPathArray->count; ++i) {
        WzDocxRunTextPath* path = WzCast<WzDocxRunTextPath>(RunAt(textPathArray, i));
        if (path && index.hasBoxMeeting(path->pageRect(), path->pdfScanIndex + 1)) {
            path->pictZIndex = path->behindTextZIndex;
        }
    }
}

void WzDocxPage::_insertFloatRunPicts(bool stack)
{
    std::vector<WzDocxFloatingPicture> images = stack ? _FloatingPicturesOf(imageArray, true)
                                                      : std::vector<WzDocxFloatingPicture>();
    std::vector<WzDocxFloatingPicture> paths = stack ? _FloatingPicturesOf(pathArray, false)
                                                     : std::vector<WzDocxFloatingPicture>();
    if (!images.empty() || !paths.empty()) {
        // Turned text on a path counts as text drawn where it is: a fill
        // drawn before a label on it (a plot's strip) stays behind the
        // label, one drawn after it may still cover it.
        std::vector<WzDocxFloatingBox> texts = _textBoxes(true);
        const std::vector<WzDocxFloatingBox> labels = _BoxesOf(textPathArray);
        texts.insert(texts.end(), labels.begin(), labels.end());
        WzDocxFloatingPictures::BringToFront(images, paths, texts, _BoxesOf(textBoxArray), _BoxesOf(tableArray));
        _ApplyZIndexes(imageArray, images);
        _ApplyZIndexes(pathArray, paths);
    }
    if (stack) {
        _sendTextPathsBehindLaterText();
    }
    WzArray* picts = new WzArray();
    for (WzArray* runs : {imageArray, pathArray, textBoxArray, textPathArray}) {
        picts->addObjectsFromArray(runs);
    }
    // A figure's shapes go into the text as a few groups: a word processor
    // lays out every drawing anchored in the text on its own.  The text
    // layer is looked at only for paths in front of the text, so its index
    // is built for the first of them (none when nothing came forward).
    std::optional<WzDocxFloatingIndex> text;
    const auto textLayer = [&]() -> WzDocxFloatingIndex& {
        if (!text) {
            std::vector<WzDocxFloatingBox> boxes = _textBoxes(false);
            const std::vector<WzDocxFloatingBox> tables = _BoxesOf(tableArray);
            boxes.insert(boxes.end(), tables.begin(), tables.end());
            text.emplace(boxes);
        }
        return *text;
    };
    // A page of very many strokes draws runs of like ones as one shape
    // first.
    WzArray* joined = WzDocxRunPathGroup::JoinLikeStrokes(picts);
    picts->release();
    WzArray* grouped =
        WzDocxRunPathGroup::GroupPaths(joined, [&](WzRect ink) { return textLayer().hasBoxMeeting(ink); });
    joined->release();
    insertRunPictArray(grouped);
    grouped->release();
}

// ---------------------------------------------------------------------------
// Writing

void WzDocxPage::writePageBegin() {}

void WzDocxPage::writePageEnd() {}

void WzDocxPage::writePDFPageBookmark(WzXMLFileWriter* writer)
{
    writer->writeStartElementWithNamespace(gl_namespace_xmlns_w, "bookmarkStart");
    writer->writeAttributeWithNamespace(gl_namespace_xmlns_w, "id", "%ld", (long)pageIndex);
    writer->writeAttributeWithNamespace(gl_namespace_xmlns_w, "name", "%ld", (long)pageIndex);
    writer->writeEndElement();
    writer->writeStartElementWithNamespace(gl_namespace_xmlns_w, "bookmarkEnd");
    writer->writeAttributeWithNamespace(gl_namespace_xmlns_w, "id", "%ld", (long)pageIndex);
    writer->writeEndElement();
}

void WzDocxPage::writePageWithXMLWriter(WzXMLFileWriter* writer)
{
    if (!writer) {
        return;
    }
    writePDFPageBookmark(writer);
    // Whichever text path is written first defines their shape type, and
    // whichever text box is written first theirs.
    bool pageShapeTypeWritten = false;
    bool pageBoxShapeTypeWritten = false;
    bool* shapeTypeWritten = document ? &document->textPathShapeTypeWritten : &pageShapeTypeWritten;
    bool* boxShapeTypeWritten = document ? &document->textBoxShapeTypeWritten : &pageBoxShapeTypeWritten;
    handShapeTypeFlags(shapeTypeWritten, boxShapeTypeWritten);
    markTextSectionStarts();
    if (!exactLineDropsSettled) {
        WzDocxPageSection::DropWordsToExactLineBaseLines(pageSectionArray);
        WzDocxPageSection::SnapFlowToTwips(pageSectionArray);
        exactLineDropsSettled = true;
    }
    for (int i = 0; i < pageSectionArray->count; ++i) {
        static_cast<WzDocxObject*>(pageSectionArray->objectAtIndex(i))->writeWithXMLWriter(writer);
    }
    handShapeTypeFlags(nullptr, nullptr);
}

void WzDocxPage::markTextSectionStarts()
{
    // Walks what the page writes in order: a section runs up to the object
    // that writes its properties, whose type says how the section begins.
    // A document of one section has no section of its own in LibreOffice.
    std::vector<std::pair<WzDocxParagraph*, bool>> sections;  // first paragraph, begun by a continuous break
    WzDocxParagraph* first = nullptr;
    bool atStart = true;
    for (int i = 0; i < pageSectionArray->count; ++i) {
        auto* section = WzCast<WzDocxPageSection>(pageSectionArray->objectAtIndex(i));
        if (section == nullptr || section->xmlObjectArray == nullptr) continue;
        WzArray* objects = section->xmlObjectArray;
        for (int64_t k = 0; k < objects->count; ++k) {
            WzObject* object = objects->objectAtIndex(static_cast<int>(k));
            const WzDocx_SectPr* ends = nullptr;
            if (auto* paragraph = WzCast<WzDocxParagraph>(object)) {
                if (paragraph->isCanIgnore()) continue;
                paragraph->startsTextSection = false;
                if (atStart) first = paragraph;
                if (paragraph->sectProperty.visible) ends = &paragraph->sectProperty;
            } else if (auto* property = WzCast<WzDocxProperty>(object)) {
                if (property->kind == WzDocxProperty::KindSectionProperties ||
                    (property->kind == WzDocxProperty::KindBlankParagraph && property->sectProperty.visible))
                    ends = &property->sectProperty;
            }
            atStart = false;
            if (ends != nullptr) {
                sections.push_back({first, ends->type == WzDocx_SectType_Continuous});
                first = nullptr;
                atStart = true;
            }
        }
    }
    if (isDocumentFirstPage && isDocumentLastPage && sections.size() <= 1) return;
    for (const auto& [paragraph, continuous] : sections)
        if (paragraph != nullptr && continuous) paragraph->startsTextSection = true;
}

void WzDocxPage::handShapeTypeFlags(bool* textPathType, bool* textBoxType)
{
    for (int i = 0; i < textPathArray->count; ++i) {
        static_cast<WzDocxRunTextPath*>(textPathArray->objectAtIndex(i))->shapeTypeWritten = textPathType;
    }
    for (int i = 0; i < textBoxArray->count; ++i) {
        if (auto* box = WzCast<WzDocxRunTextBox>(textBoxArray->objectAtIndex(i))) {
            box->shapeTypeWritten = textBoxType;
        }
    }
}

std::vector<WzRect> WzDocxPage::pictureFrames()
{
    std::vector<WzRect> frames = skippedPictureFrames;
    for (int i = 0; i < imageArray->count; ++i) {
        frames.push_back(static_cast<WzDocxRun*>(imageArray->objectAtIndex(i))->displayRect());
    }
    return frames;
}

void WzDocxPage::writePageWithTextWriter(WzTextFileWriter* writer)
{
    if (!writer) {
        return;
    }
    for (int i = 0; i < pageSectionArray->count; ++i) {
        static_cast<WzDocxObject*>(pageSectionArray->objectAtIndex(i))->writeWithTextWriter(writer, false);
    }
}

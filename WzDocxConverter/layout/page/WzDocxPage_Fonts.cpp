// Run-text normalisation with localized font-name replacement: a page whose
// text is mostly wide characters with Chinese among them is a Chinese page;
// its runs whose replacement font is a Latin-only font take an installed
// Chinese font instead, and the page language follows the text.
#include <cstring>
#include <mutex>

#include "WzArray.h"
#include "WzCast.h"
#include "WzDictionary.h"
#include "WzDocxFontMeasure.h"
#include "WzDocxPage.h"
#include "WzDocxRunText.h"
#include "WzDocxRunTextBox.h"
#include "WzDocxRunTextPath.h"
#include "WzPDFFontUtilities.h"
#include "WzString.h"
#include "WzSystemFontSearch.h"

namespace {

// Latin fonts (keys) and the Chinese fonts that stand in for them, the first
// installed candidate winning; groups in this order.
struct LocalizedFontGroup {
    std::initializer_list<const char*> keys;
    std::initializer_list<const char*> candidates;
};

const LocalizedFontGroup kLocalizedFontGroups[] = {
    // Courier New: the stock fixed-width font of font matching.
    {{"Courier", "Courier New"}, {"SimSun"}},
    {{"Courier Bold"}, {"SimSun Bold"}},
    {{"Consolas"}, {"SimHei"}},
    {{"Consolas Bold"}, {"SimHei Bold"}},
    {{"Arial", "Arial Unicode", "Arial Unicode MS", "Arial Narrow"}, {"Microsoft YaHei", "DengXian", "SimHei"}},
    {{"Arial Bold", "Arial Unicode Bold", "Arial Unicode MS Bold", "Arial Narrow Bold", "Arial Black"},
     {"Microsoft YaHei Bold", "DengXian Bold", "SimHei Bold"}},
    {{"Times", "Times Roman", "Times New Roman"}, {"STSong", "STFangsong"}},
    {{"Times Bold", "Times Roman Bold", "Times New Roman Bold"}, {"STSong Bold", "STFangsong Bold"}},
};

bool FontExists(const char* name)
{
    WzString* text = WzString::InitWithChars(name);
    bool exists = WzDocxFontMeasure::isFontNameExist(text, false);
    text->release();
    return exists;
}

WzDictionary* NewLocalizedFontNameTable()
{
    WzDictionary* table = new WzDictionary();
    for (const LocalizedFontGroup& group : kLocalizedFontGroups) {
        for (const char* candidate : group.candidates) {
            if (FontExists(candidate)) {
                for (const char* key : group.keys) {
                    table->setObjectForKey(candidate, key);
                }
                break;
            }
        }
    }
    return table;
}

WzDocxRunText* TextAt(WzArray* runs, int i)
{
    return WzCast<WzDocxRunText>(runs->objectAtIndex(i));
}

bool HasText(WzDocxRunText* run)
{
    return run && run->text && run->text->byteLength() > 0;
}

// Whether a run in the font of `rpr` takes its replacement's names: its own
// font is not installed and the replacement is. The memo keeps the last
// answers: the drawings of a page (a spreadsheet's thirty thousand paths)
// mostly carry one font.
bool TakesReplacementNames(const WzDocx_RPr& rpr, WzDocxRunText::InstalledFontMemo& installed)
{
    return !installed.name.isInstalled(rpr.ascii) && installed.replacement.isInstalled(rpr.replaceFonts[0]);
}

// A run outside the main text (in a text box, a drawing) names its replacement font
// when its own font is not found here and the replacement is, as the main
// text's runs do before layout; nothing else of the run changes.
void SettleFontNames(WzDocx_RPr& rpr, WzDocxRunText::InstalledFontMemo& installed)
{
    if (!TakesReplacementNames(rpr, installed)) {
        return;
    }
    // The names are taken as they are: a name field holds its text bounded
    // already.
    rpr.ascii = rpr.replaceFonts[0];
    rpr.hAnsi = rpr.replaceFonts[1];
    rpr.cs = rpr.replaceFonts[2];
    rpr.eastAsia = rpr.replaceFonts[3];
}

}  // namespace

WzDictionary* WzDocxPage::LocalizedFontNameTable()
{
    // The table depends on the installed fonts only: one per installed-font
    // list, kept for the process.
    static std::mutex mutex;
    static WzDictionary* table = nullptr;
    static unsigned long generation = 0;
    std::lock_guard<std::mutex> lock(mutex);
    const unsigned long current = WzSystemFontSearch::listGeneration();
    if (!table || generation != current) {
        if (table) {
            table->release();
        }
        table = NewLocalizedFontNameTable();
        generation = current;
    }
    return table;
}

void WzDocxPage::optimizeAllRunTextPropertyIfNeed(bool replaceLocalizedFontNames)
{
    // Every run text speaks the page's language (when the page has one) and
    // has its size brought to half points with its widths; with the option
    // set, a run whose font is installed, or whose replacement font is, takes
    // its widths from that font (and the replacement's names).
    if (replaceLocalizedFontNames) {
        _localizedFontNameReplaceIfNeed();
    }
    const bool hasLanguage = language != nullptr && language->byteLength() > 0;
    WzDocxRunText::InstalledFontMemo installed;
    if (replaceLocalizedFontNames) {
        WzDocxRunText::NoteWiderReplacements(runTextArray, installed);
    }
    for (int i = 0; i < runTextArray->count; ++i) {
        WzDocxRunText* run = TextAt(runTextArray, i);
        if (run == nullptr) {
            continue;
        }
        if (hasLanguage && run->language != language) {
            run->language->release();
            // Never changed in place: the page's string is shared.
            run->language = language->retain();
        }
        run->optimizePropertyAtStart(replaceLocalizedFontNames, installed);
    }
    if (!replaceLocalizedFontNames) {
        return;
    }
    // Text boxes, text paths and drawings (whose runs carry the font current
    // when they were drawn): the names only.
    for (WzArray* drawings : {textBoxArray, imageArray, pathArray}) {
        for (int i = 0; i < drawings->count; ++i) {
            if (auto* drawing = WzCast<WzDocxRun>(drawings->objectAtIndex(i))) {
                SettleFontNames(drawing->rProperty, installed);
            }
        }
    }
    // The blanks a turned line's runs begin with stand for the gaps the
    // page leaves between its words and figures: such a run is spaced to
    // set them, and its glyph, as wide as the page does in the font now
    // named, so the figures of a turned table stay in their columns.
    WzArray* boxRuns = allRunTextArrayInTextBoxes();
    for (int i = 0; i < boxRuns->count; ++i) {
        if (WzDocxRunText* run = TextAt(boxRuns, i)) {
            SettleFontNames(run->rProperty, installed);
            float spacing = 0;
            if (run->text->byteLength() > 1 && run->text->UTF8String()[0] == ' ' &&
                run->widthToWrittenSpacing(&spacing)) {
                run->textSpacing = spacing;
            }
        }
    }
    boxRuns->release();
    for (int i = 0; i < textPathArray->count; ++i) {
        // As the text path's writer would, so that its
        // run properties name the same font as its shape.
        auto* path = WzCast<WzDocxRunTextPath>(textPathArray->objectAtIndex(i));
        if (path == nullptr || !TakesReplacementNames(path->rProperty, installed)) {
            continue;
        }
        if (path->rProperty.allCaps && path->text) {
            if (WzString* upper = path->text->uppercaseString()) {
                path->text->release();
                path->text = upper->retain();
            }
        }
        SettleFontNames(path->rProperty, installed);
    }
}

int WzDocxPage::_localizedFontNameReplaceIfNeed()
{
    const int count = runTextArray->count;
    if (count == 0) {
        return 0;
    }
    // The head: from the first run on, until more than 20 characters.
    WzString* head = WzString::InitWithChars("");
    for (int i = 0; i < count && head->length() <= 20; ++i) {
        WzDocxRunText* run = TextAt(runTextArray, i);
        if (HasText(run)) {
            head->appendString(run->text);
        }
    }
    // The tail: from the last run back to the second, until more than 20
    // characters; the first run belongs to the head only.
    WzString* tail = WzString::InitWithChars("");
    for (int i = count - 1; i >= 1 && tail->length() <= 20; --i) {
        WzDocxRunText* run = TextAt(runTextArray, i);
        if (HasText(run)) {
            tail->insertStringAtIndex(run->text, 0);
        }
    }

    WzString* newLanguage = nullptr;
    if (!head->isHaveMoreWidthChar() && !tail->isHaveMoreWidthChar()) {
        newLanguage = WzString::InitWithChars("en-US");
    } else if (WzPDFFontUtilities::IsLanguage_Included_Chinese_Simplified(head) ||
               WzPDFFontUtilities::IsLanguage_Included_Chinese_Simplified(tail)) {
        WzDictionary* table = LocalizedFontNameTable();
        if (table->count() > 0) {
            _doLocalizedFontNameReplace(table);
        }
        newLanguage = WzString::InitWithChars("zh-CN");
    }
    // Wide text that is not Chinese (Cyrillic, Greek, Hangul, ...): no page
    // language; the runs keep the languages they have.
    if (language) {
        language->release();
    }
    language = newLanguage;
    tail->release();
    head->release();
    return 1;
}

void WzDocxPage::_doLocalizedFontNameReplace(WzDictionary* table)
{
    if (!table) {
        return;
    }
    for (int i = 0; i < runTextArray->count; ++i) {
        WzDocxRunText* run = TextAt(runTextArray, i);
        if (!run) {
            continue;
        }
        WzDocx_RPr& rpr = run->rProperty;
        if (std::strncmp(rpr.ascii, rpr.replaceFonts[0], WzDocx_FontNameSize) == 0) {
            continue;  // the font was not replaced
        }
        WzString* value = WzCast<WzString>(table->objectForKey(rpr.replaceFonts[0].c_str()));
        if (!value || value->byteLength() == 0) {
            continue;
        }
        for (auto& slot : rpr.replaceFonts) {
            WzDocxCopyText(slot, value->UTF8String());
        }
    }
}

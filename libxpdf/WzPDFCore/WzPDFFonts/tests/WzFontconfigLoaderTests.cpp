/*
 * Checks that WzFontconfigLoader::load builds a configuration that fontconfig's own
 * FcInitLoadConfigAndFonts would also give. The two must have the same font, cache and config-file
 * lists, the same installed faces in the same order, and the same substitution result for a fixed
 * set of names plus every family the loaded configuration lists. The helpers turn fontconfig
 * lists, font sets and patterns into strings, so plain vectors and text can be compared.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "WzFontconfigLoader.h"

namespace {

// Drains the list into strings and frees it with FcStrListDone, so each list given here is used
// up. A null list gives an empty vector.
std::vector<std::string> strings(FcStrList* list)
{
    std::vector<std::string> out;
    if (list == nullptr)
        return out;
    while (FcChar8* item = FcStrListNext(list))
        out.emplace_back(reinterpret_cast<const char*>(item));
    FcStrListDone(list);
    return out;
}

std::string unparsed(FcPattern* pattern)
{
    // FcNameUnparse returns a newly allocated string, which is freed here after copying. A null
    // result becomes the empty string.
    FcChar8* text = FcNameUnparse(pattern);
    std::string out = text ? reinterpret_cast<const char*>(text) : "";
    FcStrFree(text);
    return out;
}

// Every installed face as fontconfig lists it, in its order.
std::vector<std::string> listed(FcConfig* config)
{
    std::vector<std::string> out;
    // An empty pattern matches every face, so the whole installed set is listed.
    FcPattern* pattern = FcPatternCreate();
    FcFontSet* set = FcFontList(config, pattern, nullptr);
    for (int i = 0; set != nullptr && i < set->nfont; ++i)
        out.push_back(unparsed(set->fonts[i]));
    if (set)
        FcFontSetDestroy(set);
    FcPatternDestroy(pattern);
    return out;
}

// The pattern a family name becomes through the configuration's rules, with
// the binding of each family.
std::string substituted(FcConfig* config, const std::string& family)
{
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // Only the configuration's pattern rules are applied. FcDefaultSubstitute is not called, so
    // the text shows what the rules alone did.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    std::string out = unparsed(pattern);
    FcValue value;
    FcValueBinding binding;
    // Appends each family value's binding as a number. Two configurations that give the same
    // families with a different binding strength still compare unequal.
    for (int i = 0; FcPatternGetWithBinding(pattern, FC_FAMILY, i, &value, &binding) == FcResultMatch;
         ++i)
        out += " " + std::to_string(static_cast<int>(binding));
    FcPatternDestroy(pattern);
    return out;
}

}  // namespace

// The configuration read without the optional files' descriptions lists the
// same faces and substitutes every name as fontconfig's own loader does.
TEST(FontconfigLoader, ListsAndSubstitutesAsFontconfigsOwnLoader)
{
    FcConfig* ours = WzFontconfigLoader::load();
    FcConfig* theirs = FcInitLoadConfigAndFonts();
    ASSERT_NE(ours, nullptr);
    ASSERT_NE(theirs, nullptr);

    EXPECT_EQ(strings(FcConfigGetFontDirs(ours)), strings(FcConfigGetFontDirs(theirs)));
    EXPECT_EQ(strings(FcConfigGetCacheDirs(ours)), strings(FcConfigGetCacheDirs(theirs)));
    EXPECT_EQ(strings(FcConfigGetConfigFiles(ours)), strings(FcConfigGetConfigFiles(theirs)));
    const std::vector<std::string> faces = listed(ours);
    EXPECT_EQ(faces, listed(theirs));

    // The fixed names cover common document fonts, generic families, a name no font has and the
    // empty string. The set drops duplicates when the listed families are added.
    std::set<std::string> names = {
        "Times New Roman", "Arial", "Helvetica", "Courier New", "Courier", "Calibri", "Cambria",
        "Symbol", "Arial Narrow", "Georgia", "Verdana", "MS Mincho", "SimSun", "Microsoft YaHei",
        "serif", "sans-serif", "monospace", "NoSuchFamily", ""};
    FcPattern* all = FcPatternCreate();
    // Listing with only FC_FAMILY gives patterns that hold just family values. Only the first
    // value (index 0) of each is taken.
    FcObjectSet* familyOnly = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* families = FcFontList(ours, all, familyOnly);
    for (int i = 0; families != nullptr && i < families->nfont; ++i) {
        FcChar8* family = nullptr;
        if (FcPatternGetString(families->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch)
            names.insert(reinterpret_cast<const char*>(family));
    }
    if (families)
        FcFontSetDestroy(families);
    FcObjectSetDestroy(familyOnly);
    FcPatternDestroy(all);
    for (const std::string& name : names)
        EXPECT_EQ(substituted(ours, name), substituted(theirs, name)) << name;

    FcConfigDestroy(ours);
    FcConfigDestroy(theirs);
}

#include <gtest/gtest.h>

#include <string>

#include "RunTextLayoutTestSupport.h"
#include "WzDocxAccentComposer.h"
#include "WzGarbager.h"

using namespace layouttest;

namespace {

class WzDocxAccentComposerTest : public ::testing::Test {
protected:
    void TearDown() override { WzGarbager::SharedGarbager()->clean(); }
};

TEST_F(WzDocxAccentComposerTest, ComposedLetters) {
    const struct {
        const char *accent, *letter, *composed;
    } cases[] = {
        {"\xC2\xB4", "e", "\xC3\xA9"},        // acute e
        {"`", "a", "\xC3\xA0"},               // grave a (TeX's grave is U+0060)
        {"\xCB\x86", "o", "\xC3\xB4"},        // circumflex o
        {"\xC2\xA8", "\xC4\xB1", "\xC3\xAF"}, // diaeresis over a dotless i
        {"\xC2\xB8", "c", "\xC3\xA7"},        // cedilla c
        {"\xCB\x87", "S", "\xC5\xA0"},        // caron S
        {"\xCB\x9A", "A", "\xC3\x85"},        // ring A
        {"\xCB\x9C", "n", "\xC3\xB1"},        // tilde n
        {"\xC2\xB4", "1", ""},                // no letter
        {"\xC2\xB4", "q", "q\xCC\x81"},       // no precomposed letter: the combining acute
        {"\xC2\xAF", "n", "n\xCC\x84"},       // macron n: the combining macron
        {"\xCB\x99", "q", "q\xCC\x87"},       // dot over a q
        {"\xC2\xAF", "\xCE\xB1", "\xCE\xB1\xCC\x84"},  // macron alpha: the combining macron
        {"\xCB\x86", "\xCE\xB2", "\xCE\xB2\xCC\x82"},  // an estimate's hat over a beta
        {"\xCB\x86", "\xE2\x84\xA6", "\xE2\x84\xA6\xCC\x82"},  // a hat over an Omega read as the ohm sign
        {"\xCB\x9C", "\xC2\xB5", "\xC2\xB5\xCC\x83"},  // a tilde over a mu read as the micro sign
        {"\xC2\xAF", "\xE2\x88\x91", ""},     // no letter (a sum)
        {"x", "e", ""},                       // no accent
        {"\xC2\xB4", "ee", ""},               // more than one letter
        {"", "e", ""},
        {"\xC2\xB4\xC2\xB4", "e", ""},
        // A large circle round a letter (TeX's copyright sign).
        {"\xE2\x83\x9D", "c", "\xC2\xA9"},        // the combining circle round c: ©
        {"\xE2\x97\xAF", "R", "\xC2\xAE"},        // a large circle round R: ®
        {"\xE2\x83\x9D", "p", "\xE2\x84\x97"},    // ℗
        {"\xE2\x83\x9D", "7", "7\xE2\x83\x9D"},   // another: it and the combining circle
        {"\xE2\x83\x9D", "\xCE\xB1", ""},         // no Latin letter or digit
    };
    for (const auto& c : cases)
        EXPECT_EQ(WzDocxAccentComposer::ComposedLetter(c.accent, c.letter), c.composed) << c.accent << c.letter;
}

TEST_F(WzDocxAccentComposerTest, AccentsOverTheirLettersAreTaken) {
    // "Caf", an acute accent over the "e" that follows (drawn before it, as
    // TeX does), a cedilla drawn under the "c" before it, then an accent
    // beside a letter and an accent of no letter.
    WzArray* runs = newArrayTaking({
        newRun({"Caf", 72, 90.7f, 100, 0, 0, 12, 12}),
        newRun({"\xC2\xB4", 92, 96, 100, 1, 1, 12, 12}),
        newRun({"e", 90.7f, 97.4f, 100, 2, 2, 12, 12}),
        newRun({"c", 100, 106, 100, 3, 3, 12, 12}),
        newRun({"\xC2\xB8", 101, 105, 100, 4, 4, 12, 12}),
        newRun({"a", 110, 116, 100, 5, 5, 12, 12}),
        newRun({"\xC2\xB4", 117, 121, 100, 6, 6, 12, 12}),  // beside the "a" (its middle after it)
        newRun({"o", 122, 128, 100, 7, 7, 12, 12}),
        newRun({"\xC2\xB4", 131, 135, 100, 8, 8, 12, 12}),  // over a "1"
        newRun({"1", 130, 136, 100, 9, 9, 12, 12}),
    });
    WzArray* taken = WzDocxAccentComposer::TakeAccentsIntoLetters(runs);
    ASSERT_EQ(taken->count, 2);
    EXPECT_EQ(taken->objects[0], runs->objects[1]);
    EXPECT_EQ(taken->objects[1], runs->objects[4]);
    const char* texts[] = {"Caf", "\xC2\xB4", "\xC3\xA9", "\xC3\xA7", "\xC2\xB8", "a", "\xC2\xB4", "o", "\xC2\xB4", "1"};
    for (int i = 0; i < 10; ++i)
        EXPECT_STREQ(static_cast<WzDocxRunText*>(runs->objects[i])->text->UTF8String(), texts[i]) << i;
    taken->release();
    runs->release();
}

TEST_F(WzDocxAccentComposerTest, ACircleRoundALetterIsTakenIntoIt) {
    // "Copyright", TeX's copyright sign (a 10-point circle, then a 7-point
    // "c" centred in it) and a year; the circle beside the year stays.
    WzArray* runs = newArrayTaking({
        newRun({"Copyright", 40, 89, 100, 0, 0, 10, 10}),
        newRun({"\xE2\x83\x9D", 92, 102, 100, 1, 1, 10, 10}),
        newRun({"c", 95.5f, 98.6f, 100, 2, 2, 7, 7}),
        newRun({"\xE2\x83\x9D", 105, 115, 100, 3, 3, 10, 10}),
        newRun({"2000", 116, 136, 100, 4, 4, 10, 10}),
    });
    WzArray* taken = WzDocxAccentComposer::TakeAccentsIntoLetters(runs);
    ASSERT_EQ(taken->count, 1);
    EXPECT_EQ(taken->objects[0], runs->objects[1]);
    EXPECT_STREQ(static_cast<WzDocxRunText*>(runs->objects[2])->text->UTF8String(), "\xC2\xA9");
    EXPECT_STREQ(static_cast<WzDocxRunText*>(runs->objects[3])->text->UTF8String(), "\xE2\x83\x9D");
    taken->release();
    runs->release();
}

TEST_F(WzDocxAccentComposerTest, PlacementNeedsTheLettersAdvanceSizeAndLine) {
    const struct {
        const char* what;
        float left, base, height;
        bool placed;
        float width = 4;  // the accent's advance
    } cases[] = {
        {"centred over the letter", 92, 100, 12, true},
        {"middle at the letter's end", 95.4f, 100, 12, true},
        {"middle past the letter's end", 95.6f, 100, 12, false},
        {"raised by half a letter height", 92, 94, 12, true},
        {"a line higher", 92, 88, 12, false},
        {"less than half the size", 92, 100, 5.9f, false},
        {"more than twice the size", 92, 100, 24.1f, false},
        // A wide hat over the letter and its square: its middle lies past
        // the letter's end, its start over the letter's first half.
        {"a wide accent over the letter and its script", 91.5f, 96, 12, true, 12},
        {"a wide accent starting by the letter's middle", 94, 96, 12, true, 12},
        {"a wide accent starting past the letter's middle", 94.3f, 96, 12, false, 12},
        {"an accent a little wider than the letter past its end", 93, 96, 12, false, 9},
    };
    for (const auto& c : cases) {
        WzDocxRunText* letter = newRun({"e", 90.7f, 97.4f, 100, 0, 0, 12, 12});
        WzDocxRunText* accent = newRun({"\xC2\xB4", c.left, c.left + c.width, c.base, 1, 1, c.height, c.height});
        EXPECT_EQ(WzDocxAccentComposer::IsPlacedOn(accent, letter), c.placed) << c.what;
        accent->release();
        letter->release();
    }
}

}  // namespace

// The tests on lines and their text that decide whether two paragraphs of a
// section continue one another: the characters at a line's ends (a hyphen
// that stays or goes, a blank between the joined lines), the openings that
// start a paragraph of their own (list numbers, leaders, form fields), and
// lines set as rows (a grid of figures, aligned formula rows, a list whose
// pieces begin at one place). Both the group finder and the joining read
// them.
#ifndef WZ_DOCX_PARAGRAPH_JOIN_RULES_H
#define WZ_DOCX_PARAGRAPH_JOIN_RULES_H

#include <cstdint>
#include <string>
#include <unordered_map>

#include "WzGeometry.h"

class WzArray;
class WzDocxParagraph;
class WzDocxRunTextLine;
class WzString;

namespace WzDocxParagraphJoinRules {

using Paragraph = WzDocxParagraph;
using Line = WzDocxRunTextLine;

Paragraph* paragraphAt(WzArray* array, int64_t i);
float rightOf(WzRect r);
float middleOf(WzRect r);
float paragraphHeight(Paragraph* p);

// ----- Characters at the ends of lines (UTF-8) -----
const char* bytesOf(const WzString* text);
std::string firstCharacter(const char* s);
std::string lastCharacter(const char* s);
bool isBlankCharacter(const std::string& c);
bool isUnspacedCharacter(const std::string& c);
uint32_t codePointOf(const std::string& c);
bool isAlphabeticLetter(uint32_t cp);
bool isSmallLetter(uint32_t cp);
bool isHyphenCharacter(const std::string& c);
std::string characterBeforeLast(const char* s);
bool endsInCodeWord(const char* text);
// Whether the word broken after `above`'s closing hyphen carries hyphens of
// its own: the piece before that hyphen ("state-of-") or the next line's
// first word ("of-state") holds a hyphen between two letters or digits. A
// typesetter breaks a word that holds a hyphen only at such a hyphen, so a
// compound such as "equation-of-state" broken at the line end keeps it.
bool breaksHyphenatedCompound(const char* above, const char* below);
// Whether the hyphen closing `above` joins two words of a compound whose
// second part begins `below`, told by the two pieces it stands between: a
// piece of one letter, or of Latin letters with no vowel to make a syllable
// ("cd-" over "hit"), pieces of two scripts ("PostScript-" over a Cyrillic
// word), or a piece written in capitals or with a capital inside ("SAN-",
// "MetaPost-") before a word going on in small letters; never where the
// word below has a capital inside, a name running on ("Rcp-" over
// "pArmadillo"). A word is broken between syllables of one script and one
// case, so the hyphen is the text's.
bool joinsCompoundParts(const char* above, const char* below);
// How often each word is spelt in some lines of text, small letters for
// capitals (Latin, Greek, Cyrillic) and without the marks around it; a word
// holding hyphens counts as each pair of pieces joined by one ("cd-hit-est"
// as "cd-hit" and "hit-est").
using SpeltWords = std::unordered_map<std::string, int>;
void countSpeltWords(const char* text, SpeltWords& spelt);
// Whether the lines give the word broken at `above`'s closing hyphen with
// that hyphen ("cd-hit") more often than without it ("cdhit").
bool isSpeltWithHyphen(const char* above, const char* below, const SpeltWords& spelt);

// ----- Openings and endings of a line's text -----
bool endsWithColon(const char* text);
bool hasLeader(const char* text);
// Whether the text ends as a contents entry does: a page number after three
// leader dots or more, close or spaced ("Curves . . . 10"). Shorter rows of
// dots than hasLeader asks for still end the entry: the next line begins the
// next one.
bool endsWithEntryPage(const char* text);
bool mayContinue(const char* text);
bool startsWithListNumber(const char* text);
// Whether `below` begins an entry of its own under `above`, the two read as
// entries of a contents list or an index rather than a wrapped paragraph:
// `above` ends with its page after a lone leader dot and `below` begins
// with a section number ("Macros . 56" over "10.3 Suffixes"), or both end
// with ", page", one of them short of the column's `flowEdge`, or `above`
// ends so short of it and `below` begins left of it (an entry of the level
// above).
bool endsEntryBefore(const Line* above, const Line* below, float flowEdge);
// Whether `below` begins a list item of its own: it opens with a mark (a
// number, a letter with its point or bracket, a bullet sign) set apart from
// its text by a gap wider than a blank and at another size, and that text
// begins where the text after `above`'s own mark does, both marks at one
// place, or where `above` begins, its mark standing out left of it (an
// item after the wrapped line of the one before). A mark drawn in a box of
// its own (a slide's numbered ball) begins no text the list-number test
// knows. So does a line opening with a raised note mark one past the mark
// `above` opens with ("3International ..." over "4Tel-Aviv ...", the
// numbers raised), wherever the two begin; and a note read from the right
// under another, each ending with its smaller number set apart (Arabic-
// Indic figures, or a line holding right-to-left text), the two numbers
// and the two texts ending at one place.
bool startsMarkedItem(const Line* above, const Line* below);

// ----- Lines set as rows -----
bool hasWideGap(const Line* line);
bool areGridRows(const Line* above, const Line* below);
bool areAlignedFormulaRows(const Line* above, const Line* below);
bool areSetAlike(const Line* above, const Line* below);

}  // namespace WzDocxParagraphJoinRules

#endif

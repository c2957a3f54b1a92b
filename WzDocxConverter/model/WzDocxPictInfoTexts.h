// Text forms shared by the info records of drawing runs: dash patterns and
// phases, VML colours and alpha values.  Each writes into a buffer the caller
// owns and returns it.
#ifndef WZ_DOCX_PICT_INFO_TEXTS_H
#define WZ_DOCX_PICT_INFO_TEXTS_H

#include <cstddef>
#include <cstdint>

class WzArray;
class WzColor;

namespace WzDocxPictInfoTexts {

// Room for any 64-bit integer in "%ld" with its sign.
enum { PhaseSize = 24, PatternSize = 1024 };

// A dash length or phase cut toward zero to a whole number; NaN gives 0 and
// values beyond the 64-bit range the nearest end of it.
int64_t wholeNumber(double value);
// int(255 × alpha) kept within 0..255 (NaN gives 0).
int32_t alphaByte(float alpha);
// "%ld" of `phase`.
const char* phaseText(int64_t phase, char* buffer);
// Each length of `pattern` (WzNumber elements) cut toward zero, "%ld",
// joined by single blanks; lengths that would not fit in the buffer are
// left out whole.  Null for no pattern.
const char* patternText(WzArray* pattern, char* buffer, size_t size);
// The VML colour text of `color` when `on` and there is a colour, else of
// opaque white; "#RRGGBB" when `withHash`, else the six digits alone.
const char* colorText(bool on, WzColor* color, bool withHash);
// A new array of `count` numbers taken from `lengths`; null when count is 0
// or below, or lengths is null.
WzArray* newPattern(const double* lengths, int count);

}  // namespace WzDocxPictInfoTexts

#endif

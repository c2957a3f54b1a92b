// Text helpers of the VML writers of drawing runs: style texts built piece by
// piece with C formats, numbers that are always finite, the VML opacity form
// and the document-wide serial that keeps shape-type ids unique.
#ifndef WZ_DOCX_VML_TEXT_H
#define WZ_DOCX_VML_TEXT_H

#include <string>

namespace WzDocxVMLText {

// Appends the formatted text to `text`.
void append(std::string& text, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Appends the decimal digits of a whole number ("%lld").
void appendWhole(std::string& text, long long value);
// `value` when finite, else 0: a broken coordinate never writes "nan" or
// "inf" into a style or an attribute.
double number(double value);
// The VML opacity of an alpha: alpha × 65792 written "%0.0ff".
std::string opacity(double alpha);
// "flip:x y;", "flip:x;", "flip:y;" or nothing, by the two flips.
void appendFlip(std::string& style, bool flipH, bool flipV);
// A number that no earlier call on this thread since the last
// restartShapeSerials gave, for ids that must be unique within a document
// although they are made page by page.
unsigned nextShapeSerial();
// Starts the serials again at 1: a document restarts them, so that its ids
// are the same whatever the process converted before.
void restartShapeSerials();

}  // namespace WzDocxVMLText

#endif

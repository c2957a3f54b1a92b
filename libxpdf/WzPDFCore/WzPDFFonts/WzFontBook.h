// The two font tables built into the program, both XML property lists: the
// font catalogue (family -> PostScript name of a face -> "Full name",
// "Word name", "PostScript name", "face" and metrics) and the replacement
// table (replacement font -> array of the names it stands in for), and the
// standard table ("Aliases": a squashed font name -> [Word family, face,
// class]; "Word fonts": Word's families -> class).  Their texts are compiled
// in from data/ (see tools/gen-fontbook.py).
#ifndef WZ_FONT_BOOK_H
#define WZ_FONT_BOOK_H

#include <cstddef>

#include "PlistReader.h"

// The table texts, zero-terminated; the lengths do not count the zero.
extern const char WzResourceFontBookPlist[];
extern const size_t WzResourceFontBookPlistLength;
extern const char WzResourceFontBookReplacePlist[];
extern const size_t WzResourceFontBookReplacePlistLength;
extern const char WzResourceFontBookStandardPlist[];
extern const size_t WzResourceFontBookStandardPlistLength;
// The catalogue's names and the standard table as the build read them from
// those texts, packed (WzFontTables unpacks them).
extern const char WzResourceFontBookNames[];
extern const size_t WzResourceFontBookNamesLength;
extern const char WzResourceStandardFontTable[];
extern const size_t WzResourceStandardFontTableLength;

// The process-wide maps of the catalogue and the replacement table, parsed
// from the built-in text whenever the map is empty.  A text that cannot be
// parsed, or whose root is not a dictionary, leaves the map empty (the
// lookups then find nothing).  Keys are ordered byte by byte.  Not locked:
// the converting thread alone uses them.
Plist::dictionary_type& _GetFontBookPlist();
Plist::dictionary_type& _GetFontBookPlist_Replace();
Plist::dictionary_type& _GetFontBookPlist_Standard();

#endif

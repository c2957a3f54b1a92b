// The names of the font catalogue's faces, indexed for looking a PDF's font
// name up.  Taking the catalogue's whole text apart (its metrics too) into a
// property-list map cost a small document more than any page did; the names
// are all its look-ups read.  The program's own catalogue is read from its
// text by the build and handed over packed (WzFontTables).
#ifndef WZ_FONT_BOOK_NAMES_H
#define WZ_FONT_BOOK_NAMES_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "PlistReader.h"

class WzPlainPlist;

class WzFontBookNames {
public:
    // One face of the catalogue: its family (the catalogue's key) and the
    // strings of its "Full name", "Word name", "PostScript name" and "face"
    // entries (empty when missing or not a string).
    struct Face {
        std::string family;
        std::string fullName;
        std::string wordName;
        std::string postScriptName;
        std::string face;
        bool operator==(const Face& other) const;
    };

    // The index of a catalogue held as a property-list text.  Its faces are
    // those the map read from the text by the property-list reader gives, in
    // its order (families, then faces within a family, by key byte by byte;
    // of keys given twice the later; entries that are not dictionaries left
    // out); a text that reader refuses gives none.  A text made only of
    // dictionaries, arrays, strings, numbers and booleans is read directly
    // (straight from the text when it is of the plainest kind), any other
    // through the property-list reader.
    static WzFontBookNames fromText(const char* text, size_t length);
    // The index of a catalogue map.
    static WzFontBookNames fromBook(const Plist::dictionary_type& book);

    // The faces packed (WzCompactText): family, full, Word and PostScript
    // names and face of each face in turn.  False when a name is too long
    // to pack.
    bool toCompact(std::string* packed) const;
    // The index of packed faces; an empty index when the data does not hold
    // whole faces.
    static WzFontBookNames fromCompact(const char* data, size_t length);

    // The faces in catalogue order.
    const std::vector<Face>& faces() const { return faces_; }
    // The indices (into faces(), ascending) of the faces whose full, Word or
    // PostScript name is `name`; null when none is.
    const std::vector<uint32_t>* facesNamed(const std::string& name) const;

private:
    void addFamilies(const WzPlainPlist& text);
    void add(Face face);

    std::vector<Face> faces_;
    std::unordered_map<std::string, std::vector<uint32_t>> byName_;
};

#endif

// wz-font-tables book|standard TEXT PACKED
// Reads the font catalogue (book) or the standard table (standard) from its
// property-list text as the program would and writes what the program keeps
// of it packed (WzFontBookNames::toCompact, WzStandardFontTable::toCompact),
// for the build to compile in.  Exit status 1 when the text cannot be read
// or gives an empty table (a built-in table is never empty), or the output
// cannot be written.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "WzFontBookNames.h"
#include "WzStandardFontTable.h"

int main(int argc, char** argv)
{
    if (argc != 4 || (std::strcmp(argv[1], "book") != 0 && std::strcmp(argv[1], "standard") != 0)) {
        std::fprintf(stderr, "usage: wz-font-tables book|standard TEXT PACKED\n");
        return 1;
    }
    std::ifstream input(argv[2], std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
    if (!input.good() && !input.eof()) {
        std::fprintf(stderr, "wz-font-tables: cannot read %s\n", argv[2]);
        return 1;
    }
    std::string packed;
    bool packs = false;
    bool empty = true;
    if (std::strcmp(argv[1], "book") == 0) {
        const WzFontBookNames names = WzFontBookNames::fromText(text.data(), text.size());
        empty = names.faces().empty();
        packs = names.toCompact(&packed);
    } else {
        const WzStandardFontTable table = WzStandardFontTable::fromText(text.data(), text.size());
        empty = table.wordFonts().empty();
        packs = table.toCompact(&packed);
    }
    if (empty || !packs) {
        std::fprintf(stderr, "wz-font-tables: %s gives %s\n", argv[2],
                     empty ? "an empty table" : "a name too long to pack");
        return 1;
    }
    std::ofstream output(argv[3], std::ios::binary | std::ios::trunc);
    output.write(packed.data(), static_cast<std::streamsize>(packed.size()));
    output.close();
    if (!output) {
        std::fprintf(stderr, "wz-font-tables: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}

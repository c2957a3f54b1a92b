// The font catalogue's names and the standard table the program carries.
// The build reads them from their property-list texts (data/) with
// WzFontBookNames::fromText and WzStandardFontTable::fromText and compiles
// them in packed (tools/font-tables.cpp): reading the catalogue's text, its
// metrics and all, took every run more than a small document's page, while
// unpacking the names takes a small part of that.
#ifndef WZ_FONT_TABLES_H
#define WZ_FONT_TABLES_H

#include "WzFontBookNames.h"
#include "WzStandardFontTable.h"

class WzFontTables {
public:
    // Unpacked at first use; they live until the process ends.
    static const WzFontBookNames& bookNames();
    static const WzStandardFontTable& standardTable();
};

#endif

/*
 * Unpacks the carried catalogue names and standard table once each on first use, and hands out the
 * same objects for the rest of the process.
 */
#include "WzFontTables.h"

#include "WzFontBook.h"

const WzFontBookNames& WzFontTables::bookNames()
{
    static const WzFontBookNames* names =  // lives until the process ends
        new WzFontBookNames(
            WzFontBookNames::fromCompact(WzResourceFontBookNames, WzResourceFontBookNamesLength));
    return *names;
}

const WzStandardFontTable& WzFontTables::standardTable()
{
    static const WzStandardFontTable* table =  // lives until the process ends
        new WzStandardFontTable(WzStandardFontTable::fromCompact(
            WzResourceStandardFontTable, WzResourceStandardFontTableLength));
    return *table;
}

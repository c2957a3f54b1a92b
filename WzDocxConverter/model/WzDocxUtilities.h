// Default property records, value names, equality tests and the
// WordprocessingML writers of run, paragraph and section properties.  All of
// it is stateless except the text-path style buffer.
//
// The writers write through a WzXMLFileWriter, every element and attribute
// in the WordprocessingML main namespace (bound to the prefix "w" by the
// document that holds the fragment), children in the order the schema
// requires.  Records are taken by value, as everywhere in the model.
//
// Sources: WzDocxUtilitiesDefaults.cpp (default records),
// WzDocxUtilitiesValues.cpp (names, dash classification, colours,
// equality), WzDocxUtilitiesRunWriters.cpp (rPr, pPr, blank paragraph,
// text-path style), WzDocxUtilitiesSectionWriter.cpp (sectPr, borders).
#ifndef WZ_DOCX_UTILITIES_H
#define WZ_DOCX_UTILITIES_H

#include "WzDocxPropertyRecords.h"

class WzDocxUtilities {
public:
    // Default records: callers take one and overwrite what they know.
    static WzDocx_RPr defaultRProperty();
    static WzDocx_PPr defaultPProperty();
    static WzDocx_Tabs defaultTabsProperty();
    static WzDocx_Cols defaultColsProperty();
    static WzDocx_PgMar defaultPageMarginProperty();
    static WzDocx_SectPr defaultSectPropertyHiden();
    static WzDocx_Border defaultBorder_SingleLine();
    static WzDocx_Border defaultBorder_None();
    static WzDocx_Borders defaultPageBordersNone();
    static WzDocx_Borders defaultTableBorders();
    static WzDocx_Borders defaultCellBorders();
    static WzDocx_Shading defaultShading();
    static WzDocx_TblpPr defaultTblpProperty();
    static WzDocx_TblPr defaultTblProperty();
    static WzDocx_TblGrid defaultTblGridProperty();
    static WzDocx_TrPr defaultTrProperty();
    static WzDocx_TcPr defaultTcProperty();
};

#endif

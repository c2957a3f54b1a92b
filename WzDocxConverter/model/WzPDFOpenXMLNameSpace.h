// Namespace URIs of the Office Open XML parts the converter writes.
//
// The gl_namespace_* constants are the URIs of the prefixes that the
// document part binds (and that the run, property and drawing writers use
// when they write into it); gl_namespace_xml and gl_namespace_xmlns are
// bound by the XML writer itself and never declared.  The DrawingML URIs
// (a, pic, wpg, wps) are kept for completeness: the package is always
// written with VML drawings, so nothing binds them.
//
// WzPDFOpenXMLNameSpace gathers the URIs of the other parts (document
// properties, relationships, spreadsheet and presentation vocabularies).
#ifndef WZ_PDF_OPEN_XML_NAME_SPACE_H
#define WZ_PDF_OPEN_XML_NAME_SPACE_H

extern const char* const gl_namespace_xmlns_w;
extern const char* const gl_namespace_xmlns_v;
extern const char* const gl_namespace_xmlns_r;
extern const char* const gl_namespace_xmlns_o;
extern const char* const gl_namespace_xmlns_wp;
extern const char* const gl_namespace_xmlns_w10;
extern const char* const gl_namespace_xmlns_m;
extern const char* const gl_namespace_xmlns_wne;
extern const char* const gl_namespace_xmlns_mc;
extern const char* const gl_namespace_xmlns_a;
extern const char* const gl_namespace_xmlns_pic;
extern const char* const gl_namespace_xmlns_wpg;
extern const char* const gl_namespace_xmlns_wps;
extern const char* const gl_namespace_xml;
extern const char* const gl_namespace_xmlns;

// The package is written in its one 2006 form (VML drawings, no DrawingML or
// markup-compatibility variants); the value never changes.
extern const int gl_wordVersion;

class WzPDFOpenXMLNameSpace {
public:
    // Document properties.
    static const char* nameSpace_cp();
    static const char* nameSpace_dc();
    static const char* nameSpace_dcterms();
    static const char* nameSpace_dcmitype();
    static const char* nameSpace_xsi();
    // Further vocabularies.
    static const char* nameSpace_a();
    static const char* nameSpace_p();
    static const char* nameSpace_r();
    static const char* nameSpace_w();
    static const char* nameSpace_vt();
    static const char* nameSpace_Rels();
    static const char* nameSpace_Rels_WorkSheet();
    static const char* nameSpace_SpreadSheetml2006Main();
};

#endif

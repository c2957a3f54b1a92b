/*
 * Namespace URIs for the XML prefixes the writers bind, as global constants, plus accessor
 * functions for the package, document-property, presentation and spreadsheet namespaces. Some URIs
 * appear twice, once as a constant and once from an accessor, for example the WordprocessingML
 * main namespace.
 */
#include "WzPDFOpenXMLNameSpace.h"

const char* const gl_namespace_xmlns_w = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
const char* const gl_namespace_xmlns_v = "urn:schemas-microsoft-com:vml";
const char* const gl_namespace_xmlns_r = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char* const gl_namespace_xmlns_o = "urn:schemas-microsoft-com:office:office";
const char* const gl_namespace_xmlns_wp =
    "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
const char* const gl_namespace_xmlns_w10 = "urn:schemas-microsoft-com:office:word";
const char* const gl_namespace_xmlns_m = "http://schemas.openxmlformats.org/officeDocument/2006/math";
const char* const gl_namespace_xmlns_wne = "http://schemas.microsoft.com/office/word/2006/wordml";
const char* const gl_namespace_xmlns_mc = "http://schemas.openxmlformats.org/markup-compatibility/2006";
const char* const gl_namespace_xmlns_a = "http://schemas.openxmlformats.org/drawingml/2006/main";
const char* const gl_namespace_xmlns_pic = "http://schemas.openxmlformats.org/drawingml/2006/picture";
const char* const gl_namespace_xmlns_wpg =
    "http://schemas.microsoft.com/office/word/2010/wordprocessingGroup";
const char* const gl_namespace_xmlns_wps =
    "http://schemas.microsoft.com/office/word/2010/wordprocessingShape";
// The fixed W3C namespace of the `xml` prefix, used by attributes such as xml:space.
const char* const gl_namespace_xml = "http://www.w3.org/XML/1998/namespace";
// The W3C namespace of namespace declaration attributes themselves (xmlns and xmlns:*).
const char* const gl_namespace_xmlns = "http://www.w3.org/2000/xmlns/";

// LineDashTypeString treats exactly this value as selecting the lower-case VML dash names.
const int gl_wordVersion = 2006;

// Namespace of the core document properties part.
const char* WzPDFOpenXMLNameSpace::nameSpace_cp() {
    return "http://schemas.openxmlformats.org/package/2006/metadata/core-properties";
}
// The dc, dcterms and dcmitype accessors give the Dublin Core namespaces used inside the core
// properties.
const char* WzPDFOpenXMLNameSpace::nameSpace_dc() { return "http://purl.org/dc/elements/1.1/"; }
const char* WzPDFOpenXMLNameSpace::nameSpace_dcterms() { return "http://purl.org/dc/terms/"; }
const char* WzPDFOpenXMLNameSpace::nameSpace_dcmitype() { return "http://purl.org/dc/dcmitype/"; }
const char* WzPDFOpenXMLNameSpace::nameSpace_xsi() { return "http://www.w3.org/2001/XMLSchema-instance"; }
const char* WzPDFOpenXMLNameSpace::nameSpace_a() {
    return "http://schemas.openxmlformats.org/drawingml/2006/main";
}
const char* WzPDFOpenXMLNameSpace::nameSpace_p() {
    return "http://schemas.openxmlformats.org/presentationml/2006/main";
}
const char* WzPDFOpenXMLNameSpace::nameSpace_r() {
    return "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
}
const char* WzPDFOpenXMLNameSpace::nameSpace_w() {
    return "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
}
const char* WzPDFOpenXMLNameSpace::nameSpace_vt() {
    return "http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes";
}
// Namespace of the package relationships parts (.rels).
const char* WzPDFOpenXMLNameSpace::nameSpace_Rels() {
    return "http://schemas.openxmlformats.org/package/2006/relationships";
}
// A relationship type URI naming a worksheet target, not an element namespace.
const char* WzPDFOpenXMLNameSpace::nameSpace_Rels_WorkSheet() {
    return "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
}
const char* WzPDFOpenXMLNameSpace::nameSpace_SpreadSheetml2006Main() {
    return "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
}

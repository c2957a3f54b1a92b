#include "XPDFFont.h"

#include "XPDFBoundedCopy.h"
#include "XPDFEncodingTables.h"
#include "XPDFFontCache.h"
#include "XPDFFontProgramName.h"
#include "XPDFTeXGlyphNames.h"
#include "XPDFTrueTypeName.h"

#include <CharCodeToUnicode.h>
#include <Dict.h>
#include <GlobalParams.h>
#include <GfxFont.h>
#include <Object.h>
#include <Stream.h>
#include <XRef.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <vector>

namespace {

// Below this a width counts as not set.
const double kUnsetWidth = 1e-5;
// The widest blank (in ems) a code 32 without a glyph name is taken for.
const double kMostUnnamedBlank = 0.5;
// The widest advance (in ems) of a glyph that may be a letter.
const double kWidestLetter = 3.0;

// Font programs are read for their names and for the outlines of glyphs
// without text; one larger than this is damage (or a decompression bomb),
// and neither is worth the memory.
const size_t kMaxFontProgram = 64u << 20;

// The decoded data of an embedded font program, at most its first `wanted`
// bytes; none when it is not a stream or is larger than kMaxFontProgram.
// Decoding a whole program only to look at its start (a Type 1 program's
// name) took as long as the rest of a small page's fonts.
std::optional<std::vector<unsigned char>> readProgram(XRef* xref, Ref ref, size_t wanted)
{
    Object object = xref->fetch(ref);
    if (!object.isStream()) return std::nullopt;
    Stream* stream = object.getStream();
    stream->reset();
    std::vector<unsigned char> data;
    unsigned char chunk[16384];
    bool tooLarge = false;
    while (data.size() < wanted) {
        const size_t room = std::min(sizeof chunk, wanted - data.size());
        int n = stream->doGetChars(static_cast<int>(room), chunk);
        if (n <= 0) break;
        if (data.size() + static_cast<size_t>(n) > kMaxFontProgram) {
            tooLarge = true;
            break;
        }
        data.insert(data.end(), chunk, chunk + n);
    }
    stream->close();
    if (tooLarge) return std::nullopt;
    return data;
}

// A Type 1 program names itself in its first lines (TeX's fonts some 740
// bytes in).
const size_t kType1FirstRead = 1024;

// The name the embedded program `ref` gives itself.  A Type 1 program is
// decoded only as far as its name: its first lines, and further only when
// they leave the name open.  `symbolCodes` is set when a TrueType program
// was made for the symbol code page.
std::optional<std::string> readProgramName(XRef* xref, Ref ref, GfxFontType type, bool* symbolCodes)
{
    *symbolCodes = false;
    std::optional<std::vector<unsigned char>> program;
    if (type == fontType1) {
        program = readProgram(xref, ref, kType1FirstRead);
        bool settled = true;
        if (program && !program->empty()) {
            std::optional<std::string> name =
                XPDFFontProgramName::readType1(program->data(), program->size(), &settled);
            if (settled || program->size() < kType1FirstRead) return name;
        }
        if (!program || program->empty()) return std::nullopt;
    }
    program = readProgram(xref, ref, XPDFFontProgramName::bytesRead(type));
    if (!program || program->empty()) return std::nullopt;
    if (type == fontTrueType || type == fontTrueTypeOT || type == fontCIDType2 || type == fontCIDType2OT)
        *symbolCodes = XPDFTrueTypeName::madeForSymbolCodes(program->data(), program->size());
    return XPDFFontProgramName::read(type, program->data(), program->size());
}

// Base encodings named by a font's Encoding (or BaseEncoding) entry that
// give the font a predefined Unicode table.
struct NamedEncoding {
    const char* name;
    int number;
};
const NamedEncoding kNamedEncodings[] = {
    {"MacRomanEncoding", XPDFEncodingMacRoman}, {"MacExpertEncoding", XPDFEncodingMacExpert},
    {"WinAnsiEncoding", XPDFEncodingWinAnsi},   {"PDFDocEncoding", XPDFEncodingPDFDoc},
    {"Symbol", XPDFEncodingSymbol},             {"ZapfDingbats", XPDFEncodingZapfDingbats},
};

int encodingNumber(const Object& name)
{
    for (const NamedEncoding& e : kNamedEncodings)
        if (name.isName(e.name)) return e.number;
    return XPDFEncodingNone;
}

// The standard-14 aliases that stand for the two symbolic fonts.
const char* const kSymbolAliases[] = {"Symbol",   "Symbol,Bold",   "Symbol,BoldItalic",   "Symbol,Italic",
                                      "SymbolMT", "SymbolMT,Bold", "SymbolMT,BoldItalic", "SymbolMT,Italic"};

int symbolicBase14Encoding(const std::optional<std::string>& name)
{
    if (!name) return XPDFEncodingNone;
    std::string key = XPDFFont::base14LookupName(*name);
    for (const char* alias : kSymbolAliases)
        if (key == alias) return XPDFEncodingSymbol;
    if (key == "ZapfDingbats") return XPDFEncodingZapfDingbats;
    return XPDFEncodingNone;
}

// Fonts made to draw a character that had no code of its own at the code
// of another, which their encoding still names: the text of such a glyph is
// the character the page shows, not the one the encoding names. Rupee
// Foradian drew the Indian rupee sign before Unicode had it, at the grave
// accent. TeX's circle fonts draw circles and discs of sixteen sizes
// (LaTeX's picture circles; a form's corner marks) under glyph names that
// only number them ("a121"), which the core passes through as the code's
// letter ("y") where TeX's ToUnicode map leaves them out: the shape wins
// over a code passed through as itself, while a ToUnicode value of any
// other kind stands. Names are compared without blanks, subset tag and
// case.
struct DrawnCharacter {
    const char* font;
    CharCode first, last;
    Unicode drawn;
    bool overPassedCode;  // also where a ToUnicode map gives the code itself
};
const DrawnCharacter kDrawnCharacters[] = {
    {"rupeeforadian", 0x60, 0x60, 0x20B9, false},
    {"lcircle10", 96, 111, 0x25CB, true},  {"lcircle10", 112, 127, 0x25CF, true},
    {"lcirclew10", 96, 111, 0x25CB, true}, {"lcirclew10", 112, 127, 0x25CF, true},
};

// Whether the font `name` names (compared as kDrawnCharacters' names are)
// is `font`.
bool isDrawnCharacterFont(const std::optional<std::string>& name, const char* font)
{
    if (!name) return false;
    std::string key = XPDFFont::base14LookupName(*name);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return key == font;
}

// TeX's maths alphabet fonts draw their letters in another alphabet than
// the glyph names say: the AMS blackboard font's "R" is the double-struck
// R of the real numbers, the Euler fraktur fonts' "G" a fraktur G. Their
// names, and ToUnicode maps made from the names, read as plain letters;
// the text is the letter of the Unicode maths alphabet (or of the
// letter-like symbols, for the letters that block had before), which maths
// faces draw. Fonts are named by family and design size ("msbm10",
// "eufm7"), compared as kDrawnCharacters' names are.
struct DrawnAlphabet {
    const char* family;
    Unicode capitalA;  // the alphabet's A
    Unicode smallA;    // its a, 0 where the font draws no small letters
};
const DrawnAlphabet kDrawnAlphabets[] = {
    {"msbm", 0x1D538, 0},         // double-struck
    {"eufm", 0x1D504, 0x1D51E},   // fraktur
    {"eufb", 0x1D56C, 0x1D586},   // bold fraktur
};

// Letters of the maths alphabets that Unicode keeps among the letter-like
// symbols, leaving their places in the alphabet empty.
struct LetterlikeLetter {
    Unicode alphabetPlace, letter;
};
const LetterlikeLetter kLetterlikeLetters[] = {
    {0x1D506, 0x212D}, {0x1D50B, 0x210C}, {0x1D50C, 0x2111}, {0x1D515, 0x211C}, {0x1D51D, 0x2128},  // fraktur
    {0x1D53A, 0x2102}, {0x1D53F, 0x210D}, {0x1D545, 0x2115}, {0x1D547, 0x2119}, {0x1D548, 0x211A},  // double-struck
    {0x1D549, 0x211D}, {0x1D551, 0x2124},
};

// The character of the maths alphabet `alphabet` for the plain letter
// `name` names ("R"), 0 when the name is no single letter the font draws.
Unicode alphabetLetterOf(const DrawnAlphabet& alphabet, const char* name)
{
    if (!name || name[0] == 0 || name[1] != 0) return 0;
    Unicode letter = 0;
    if (name[0] >= 'A' && name[0] <= 'Z') letter = alphabet.capitalA + static_cast<Unicode>(name[0] - 'A');
    if (name[0] >= 'a' && name[0] <= 'z' && alphabet.smallA != 0)
        letter = alphabet.smallA + static_cast<Unicode>(name[0] - 'a');
    for (const LetterlikeLetter& l : kLetterlikeLetters)
        if (l.alphabetPlace == letter) return l.letter;
    return letter;
}

// Whether the font `name` names is of `family` at some design size: the
// family's name followed by one or two digits.
bool isDrawnAlphabetFont(const std::optional<std::string>& name, const char* family)
{
    if (!name) return false;
    std::string key = XPDFFont::base14LookupName(*name);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    const size_t length = std::strlen(family);
    if (key.size() <= length || key.size() > length + 2 || key.compare(0, length, family) != 0) return false;
    return std::all_of(key.begin() + static_cast<std::ptrdiff_t>(length), key.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

// TeX's extension fonts name their large operators, delimiters and wide
// accents by the character and the size they are drawn at
// ("summationdisplay", "parenleftBig", "radicalbigg", "tildewide"); no glyph
// list has these names, so the core
// passes the code through as text and a display sum reads "X", a text sum
// "P" and a radical "p". The character each stands for, by the name without
// its size.
struct SizedCharacter {
    const char* name;
    Unicode character;
};
const SizedCharacter kSizedCharacters[] = {
    {"parenleft", 0x0028},      {"parenright", 0x0029},     {"bracketleft", 0x005B},
    {"bracketright", 0x005D},   {"braceleft", 0x007B},      {"braceright", 0x007D},
    {"floorleft", 0x230A},      {"floorright", 0x230B},     {"ceilingleft", 0x2308},
    {"ceilingright", 0x2309},   {"angbracketleft", 0x27E8}, {"angbracketright", 0x27E9},
    {"slash", 0x002F},          {"backslash", 0x005C},      {"radical", 0x221A},
    {"summation", 0x2211},      {"product", 0x220F},        {"coproduct", 0x2210},
    {"integral", 0x222B},       {"contintegral", 0x222E},   {"union", 0x22C3},
    {"intersection", 0x22C2},   {"unionmulti", 0x2A04},     {"unionsq", 0x2A06},
    {"logicaland", 0x22C0},     {"logicalor", 0x22C1},      {"circledot", 0x2A00},
    {"circleplus", 0x2A01},     {"circlemultiply", 0x2A02}, {"tilde", 0x02DC},
    {"hat", 0x02C6},
};

// The character of a sized glyph name, 0 for any other name.
Unicode sizedCharacterOf(const char* name)
{
    if (!name) return 0;
    const size_t length = std::strlen(name);
    for (const char* size : {"display", "text", "Bigg", "bigg", "Big", "big", "widest", "wider", "wide"}) {
        const size_t cut = std::strlen(size);
        if (length <= cut || std::strcmp(name + length - cut, size) != 0) continue;
        for (const SizedCharacter& c : kSizedCharacters)
            if (std::strlen(c.name) == length - cut && std::strncmp(name, c.name, length - cut) == 0)
                return c.character;
        return 0;
    }
    return 0;
}

// TeX's extension fonts build delimiters, radicals and arrows too tall for
// any size from pieces stacked on the page: hooks, middles and extensions
// that stand for no character alone. No glyph list knows most of their
// names, so the core passes their codes through as letters ("v", "u", "t"
// for a radical's top, middle and bottom) or as control codes, which the
// scanner takes for blanks (a double bar's pieces at 13); those the Adobe
// list knows it reads as private-use codes no text face draws. Such a
// piece has no text, and its outline is drawn as the page draws it.
const char* const kTeXPieceNames[] = {
    "parenlefttp",       "parenleftex",        "parenleftbt",    "parenrighttp",  "parenrightex",
    "parenrightbt",      "bracketlefttp",      "bracketleftex",  "bracketleftbt", "bracketrighttp",
    "bracketrightex",    "bracketrightbt",     "bracelefttp",    "braceleftmid",  "braceleftbt",
    "bracerighttp",      "bracerightmid",      "bracerightbt",   "braceex",       "arrowvertex",
    "arrowvertexdbl",    "arrowtp",            "arrowbt",        "arrowdbltp",    "arrowdblbt",
    "radicalbt",         "radicalvertex",      "radicaltp",      "vextendsingle", "vextenddouble",
    "bracehtipdownleft", "bracehtipdownright", "bracehtipupleft", "bracehtipupright",
    // Glyphs TeX sets over or beside another to make one symbol: the slash
    // of a negated relation, the bar of "maps to", the hooks of hooked
    // arrows, the arrow of a vector over its letter. Read as a character of
    // their own they would stand apart from the symbol they belong to.
    "negationslash", "mapsto", "arrowhookleft", "arrowhookright", "vector",
};

bool isTeXPieceName(const char* name)
{
    if (!name) return false;
    for (const char* piece : kTeXPieceNames)
        if (std::strcmp(name, piece) == 0) return true;
    return false;
}

// The character a glyph name stands for: a sized glyph's, a TeX name's, else
// the glyph list's; 0 when the name says none.
Unicode namedCharacterOf(const char* name)
{
    if (!name) return 0;
    if (const Unicode sized = sizedCharacterOf(name)) return sized;
    if (const Unicode tex = XPDFTeXGlyphNames::characterOf(name)) return tex;
    return globalParams ? globalParams->mapNameToUnicodeText(name) : 0;
}

// A value that is no text of its own: zero and the C0 and C1 controls.
bool isControlValue(Unicode v) { return v < 0x20 || (v >= 0x7F && v <= 0x9F); }

// Whether the values the core or a map gives a piece of `code` say no
// character of their own: nothing, control codes, the code passed through
// as its letter, or a single value of the private-use block the Adobe glyph
// list gives the pieces of its symbol font's delimiters. Any other value is
// a map's word and stands.
bool isPieceStandIn(CharCode code, const Unicode* values, int count)
{
    if (!values || count <= 0 || std::all_of(values, values + count, isControlValue)) return true;
    return count == 1 && (values[0] == code || (values[0] >= 0xF8E5 && values[0] <= 0xF8FE));
}

// Whether a ToUnicode map's values for a glyph contradict the character its
// glyph name stands for in the way of maps that were made from codes, not
// from glyphs (Ghostscript's rewrites of TeX's fonts read beta as U+00B4 and
// sigma as U+00C3, and a display sum as a control code): the map gives
// nothing but control codes, or a single Latin-1 sign or letter where the
// name stands for a character beyond Latin-1 (a micro sign for mu excepted:
// the two are one letter to a reader). An ASCII stand-in ("-" for minus)
// or any other value is the map's choice and stands.
bool contradictsName(const Unicode* values, int count, Unicode named)
{
    if (named == 0) return false;
    if (!values || count <= 0 || std::all_of(values, values + count, isControlValue)) return true;
    if (count != 1 || values[0] == named) return false;
    const Unicode v = values[0];
    return v >= 0xA0 && v <= 0xFF && named > 0xFF && !(v == 0xB5 && named == 0x03BC);
}

// Whether `name` only numbers the glyph at `code`: "a" and the code in
// decimal ("a167" at 167), as bitmap fonts converted from TeX's name their
// glyphs. The Adobe glyph list gives such names to ZapfDingbats' glyphs
// ("a167" is an arrow there), a reading that says nothing of a font that
// merely numbers its glyphs.
bool numbersItsCode(const char* name, int code)
{
    if (!name || name[0] != 'a' || name[1] == 0 || name[1] == '0') return false;
    int number = 0;
    for (const char* c = name + 1; *c; ++c) {
        if (*c < '0' || *c > '9' || number > 255) return false;
        number = number * 10 + (*c - '0');
    }
    return number == code;
}

// Whether `name`, in lower case, holds one of `words`.
bool nameHoldsWord(const std::optional<std::string>& name, std::initializer_list<const char*> words)
{
    if (!name) return false;
    std::string key = *name;
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    for (const char* word : words)
        if (key.find(word) != std::string::npos) return true;
    return false;
}

// Whether the font `name` names is ZapfDingbats or one of its clones,
// whose "a<number>" names are its own.
bool isDingbatsFont(const std::optional<std::string>& name)
{
    return nameHoldsWord(name, {"dingbat", "zapf", "pzdr"});
}

// Whether `name` names a symbol face readers have and the document writes
// by name, its codes as they are (Symbol, Wingdings and the like).
bool isNamedSymbolFace(const std::optional<std::string>& name)
{
    return nameHoldsWord(name, {"symbol", "wingdings", "webdings", "monotype sorts", "mt extra", "dingbat", "zapf"});
}

// Whether `name` is a glyph name of the form the glyph list gives every
// character: "uni" and groups of four hex digits, or "u" and four to six.
bool isCodeGlyphName(const std::string& name)
{
    const auto hex = [](const std::string& digits) {
        return std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
    };
    if (name.size() > 3 && name.compare(0, 3, "uni") == 0 && (name.size() - 3) % 4 == 0 && hex(name.substr(3)))
        return true;
    return name.size() >= 5 && name.size() <= 7 && name[0] == 'u' && hex(name.substr(1));
}

// The characters of the Macintosh's code page that PDF's MacRomanEncoding
// leaves out (its maths signs and Greek letters, at 0xAD to 0xD7).
const Unicode kMacOnlyCharacters[] = {0x2260, 0x221E, 0x2264, 0x2265, 0x2202, 0x2211, 0x220F,
                                      0x03C0, 0x222B, 0x03A9, 0x221A, 0x2248, 0x2206, 0x25CA};

// Whether `c` is a character that an 8-bit code reads as in the code pages
// of Windows or the Macintosh: what a map made from a legacy font's codes
// gives. A blank stays a blank wherever it comes from.
bool isCodePageCharacter(Unicode c)
{
    if (c <= 0x20 || c == 0xA0 || c > 0xFFFF) return false;
    if (std::find(std::begin(kMacOnlyCharacters), std::end(kMacOnlyCharacters), c) != std::end(kMacOnlyCharacters))
        return true;
    for (int encoding : {XPDFEncodingWinAnsi, XPDFEncodingMacRoman}) {
        const unsigned short* table = PDF_UnicodesForPredefinedCharSet(encoding);
        if (table && std::find(table + 0x21, table + 256, static_cast<unsigned short>(c)) != table + 256) return true;
    }
    return false;
}

// The most a ToUnicode map is read for the letters it names.
const size_t kMostMapRead = 1u << 20;

// The tokens of a ToUnicode map that say what codes are: hex strings
// (their value, -1 when longer than four digits), the brackets of a range's
// array, and the keywords that open and close character and range lists.
struct MapToken {
    enum Kind { Hex, Open, Close, CharsBegin, RangesBegin, End, Other } kind;
    long value;
};

std::vector<MapToken> mapTokens(const std::string& text)
{
    std::vector<MapToken> tokens;
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '<') {
            const size_t close = text.find('>', i);
            if (close == std::string::npos) break;
            long value = 0;
            size_t digits = 0;
            for (size_t k = i + 1; k < close; ++k) {
                const char d = text[k];
                const int v = d >= '0' && d <= '9' ? d - '0' : d >= 'a' && d <= 'f' ? d - 'a' + 10 : d >= 'A' && d <= 'F' ? d - 'A' + 10 : -1;
                if (v < 0) continue;
                value = digits < 4 ? value * 16 + v : value;
                ++digits;
            }
            tokens.push_back({MapToken::Hex, digits <= 4 ? value : -1});
            i = close + 1;
        } else if (c == '[' || c == ']') {
            tokens.push_back({c == '[' ? MapToken::Open : MapToken::Close, 0});
            ++i;
        } else if (std::isalpha(static_cast<unsigned char>(c))) {
            size_t end = i;
            while (end < text.size() && std::isalpha(static_cast<unsigned char>(text[end]))) ++end;
            const std::string word = text.substr(i, end - i);
            tokens.push_back({word == "beginbfchar"    ? MapToken::CharsBegin
                              : word == "beginbfrange" ? MapToken::RangesBegin
                              : word == "endbfchar" || word == "endbfrange" ? MapToken::End
                                                                            : MapToken::Other,
                              0});
            i = end;
        } else {
            ++i;
        }
    }
    return tokens;
}

// The ASCII letter a font's own ToUnicode map gives each one-byte code (0:
// none), read apart from the encoding the core merges the map with.
std::vector<char> mappedLetters(Dict* fontDict)
{
    std::vector<char> letters(256, 0);
    Object map = fontDict->lookup("ToUnicode");
    if (!map.isStream()) return letters;
    Stream* stream = map.getStream();
    stream->reset();
    std::string text;
    unsigned char chunk[4096];
    for (int n; text.size() < kMostMapRead && (n = stream->doGetChars(sizeof chunk, chunk)) > 0;)
        text.append(reinterpret_cast<const char*>(chunk), static_cast<size_t>(n));
    stream->close();
    const auto set = [&letters](long code, long value) {
        if (code >= 0 && code < 256 && ((value >= 'a' && value <= 'z') || (value >= 'A' && value <= 'Z')))
            letters[static_cast<size_t>(code)] = static_cast<char>(value);
    };
    const std::vector<MapToken> tokens = mapTokens(text);
    MapToken::Kind list = MapToken::End;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const MapToken& t = tokens[i];
        if (t.kind == MapToken::CharsBegin || t.kind == MapToken::RangesBegin || t.kind == MapToken::End) {
            list = t.kind;
            continue;
        }
        if (t.kind != MapToken::Hex) continue;
        if (list == MapToken::CharsBegin && i + 1 < tokens.size() && tokens[i + 1].kind == MapToken::Hex) {
            set(t.value, tokens[i + 1].value);
            ++i;
        } else if (list == MapToken::RangesBegin && i + 2 < tokens.size() && tokens[i + 1].kind == MapToken::Hex) {
            const long low = t.value, high = std::min(tokens[i + 1].value, 255L);
            if (tokens[i + 2].kind == MapToken::Hex) {
                for (long code = low; code >= 0 && code <= high; ++code) set(code, tokens[i + 2].value + (code - low));
                i += 2;
            } else if (tokens[i + 2].kind == MapToken::Open) {
                size_t k = i + 3;
                for (long code = low; k < tokens.size() && tokens[k].kind == MapToken::Hex; ++k, ++code)
                    if (code <= high) set(code, tokens[k].value);
                i = k;
            }
        }
    }
    return letters;
}

// Whether a simple font sets its letters equally wide although its
// descriptor does not say it is fixed-pitch: a subset of a monospaced face
// whose producer sets only the symbolic flag (the M+ 1mn code face of
// asciidoctor's PDFs) was matched as a proportional face, and its code
// blocks lost their columns. The letters are the codes whose width the font
// dictionary's Widths give and which its ToUnicode map, or without one its
// encoding's glyph name, reads as an ASCII letter: such a subset numbers
// its glyphs in the order the text uses them, so only the map says which
// are letters, and gives every code it leaves out one width of its own. At
// least eight letters, a narrow one (i, j, l, f, r, t, I) and a wide one
// (m, w, M, W) among them, nine in ten of them as wide as each other and
// every narrow and wide one that wide: a proportional face sets many
// letters alike (n, o, u and h in Times), never a narrow and a wide one.
bool setsLettersEqually(Gfx8BitFont* font, char* const* names, Dict* fontDict)
{
    if (!fontDict) return false;
    Object first = fontDict->lookup("FirstChar");
    Object given = fontDict->lookup("Widths");
    if (!first.isInt() || !given.isArray()) return false;
    const int firstCode = first.getInt();
    const int count = given.arrayGetLength();
    const bool mapped = font->hasToUnicodeCMap();
    const std::vector<char> mapLetters = mapped ? mappedLetters(fontDict) : std::vector<char>(256, 0);
    std::vector<std::pair<char, double>> letters;
    for (int code = std::max(0, firstCode); code < 256 && code - firstCode < count; ++code) {
        if (!given.arrayGet(code - firstCode).isNum()) continue;
        char c = mapLetters[static_cast<size_t>(code)];
        if (!mapped && names[code] && names[code][0] != 0 && names[code][1] == 0) c = names[code][0];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) continue;
        letters.emplace_back(c, font->getWidth(static_cast<unsigned char>(code)));
    }
    if (letters.size() < 8) return false;
    // The width most letters share, and how many share it.
    double common = 0;
    size_t most = 0;
    for (const auto& letter : letters) {
        const size_t same = static_cast<size_t>(std::count_if(letters.begin(), letters.end(), [&letter](const auto& l) {
            return std::fabs(l.second - letter.second) <= 1e-3;
        }));
        if (same > most) {
            most = same;
            common = letter.second;
        }
    }
    if (!(common > kUnsetWidth) || most * 10 < letters.size() * 9) return false;
    bool narrow = false, wide = false;
    for (const auto& [c, width] : letters) {
        const bool isNarrow = std::strchr("ijlfrtI", c) != nullptr, isWide = std::strchr("mwMW", c) != nullptr;
        if ((isNarrow || isWide) && std::fabs(width - common) > 1e-3) return false;
        narrow = narrow || isNarrow;
        wide = wide || isWide;
    }
    return narrow && wide;
}

}  // namespace

XPDFFont::XPDFFont(std::shared_ptr<GfxFont> font, XRef* xref, Dict* fontDict, XPDFFontCache* cache)
    : font_(std::move(font))
{
    if (!font_) return;
    Object baseFont = fontDict ? fontDict->lookup("BaseFont") : Object();
    if (baseFont.isName())
        name_ = std::string(baseFont.getName());
    else
        name_ = font_->getName();
    if (name_) {
        size_t star = name_->find('*');
        if (star != std::string::npos) name_->erase(0, star + 1);
    }
    flags_ = font_->getFlags();
    if (const GooString* descriptorName = font_->getEmbeddedFontName())
        embeddedFontName_ = descriptorName->toStr();
    if (!font_->isCIDFont()) {
        readEncoding(fontDict);
        for (const DrawnCharacter& drawn : kDrawnCharacters) {
            if (!isDrawnCharacterFont(name_, drawn.font)) continue;
            if (!drawnCharacters_) drawnCharacters_ = std::make_unique<Unicode[]>(256);
            for (CharCode code = drawn.first; code <= drawn.last && code < 256; ++code)
                drawnCharacters_[code] = drawn.drawn;
            drawnOverPassedCode_ = drawn.overPassedCode;
        }
        char* const* names = static_cast<Gfx8BitFont*>(font_.get())->getEncoding();
        if (font_->getType() != fontType3 && setsLettersEqually(static_cast<Gfx8BitFont*>(font_.get()), names, fontDict))
            flags_ |= XPDFFontFixedWidth;
        for (const DrawnAlphabet& alphabet : kDrawnAlphabets) {
            if (!isDrawnAlphabetFont(name_, alphabet.family)) continue;
            for (int code = 0; code < 256; ++code) {
                const Unicode letter = alphabetLetterOf(alphabet, names[code]);
                if (letter == 0) continue;
                if (!drawnCharacters_) drawnCharacters_ = std::make_unique<Unicode[]>(256);
                if (!drawnStandIns_) drawnStandIns_ = std::make_unique<Unicode[]>(256);
                drawnCharacters_[code] = letter;
                drawnStandIns_[code] = static_cast<unsigned char>(names[code][0]);
            }
            drawnOverPassedCode_ = true;
        }
        for (int code = 0; code < 256; ++code) {
            if (isTeXPieceName(names[code])) {
                if (!pieceCodes_) pieceCodes_ = std::make_unique<bool[]>(256);
                pieceCodes_[code] = true;
            }
            const Unicode sized = sizedCharacterOf(names[code]);
            if (sized == 0) continue;
            if (!sizedCharacters_) sizedCharacters_ = std::make_unique<Unicode[]>(256);
            sizedCharacters_[code] = sized;
        }
        // A letter advances an em or so (a wide ligature, a dash of three
        // ems at most); a Type 3 glyph that only its code names, set wider,
        // is an ornament or a rule drawn as a glyph.
        if (font_->getType() == fontType3 && !font_->hasToUnicodeCMap()) {
            Gfx8BitFont* type3 = static_cast<Gfx8BitFont*>(font_.get());
            for (int code = 0; code < 256; ++code) {
                if (!names[code] || namedCharacterOf(names[code]) != 0 ||
                    !(std::fabs(type3->getWidth(static_cast<unsigned char>(code))) > kWidestLetter))
                    continue;
                if (!pictureCodes_) pictureCodes_ = std::make_unique<bool[]>(256);
                pictureCodes_[code] = true;
            }
        }
        // Only the names the font dictionary itself gives (its Differences)
        // are weighed against its ToUnicode map: a base encoding's names say
        // what the codes would be, not what the font draws. Without a map
        // the core reads names of the glyph list itself and passes TeX's
        // own names through as their codes, whether the Differences give
        // them or the font program's own encoding does (TeX's symbol font
        // embedded as it is, with no map: its angle brackets read "h" and
        // "i"); no standard encoding has such names.
        const bool mapped = font_->hasToUnicodeCMap();
        // A map made from names that only number their glyphs reads them as
        // ZapfDingbats' glyphs: a bitmap font's section sign at 167, named
        // "a167", read as an arrow (math-sweave-lme4: "➜2.2" for "§2.2").
        // Such a code reads as the standard encoding's character there, the
        // encoding a font without a base encoding of its own has.
        const unsigned short* standard = PDF_UnicodesForPredefinedCharSet(XPDFEncodingStandard);
        if (mapped && standard && predefinedEncoding_ == XPDFEncodingNone && !isDingbatsFont(name_)) {
            for (int code = 0; code < 256; ++code) {
                if (!renamed_[code] || !numbersItsCode(names[code], code) || standard[code] == 0) continue;
                const Unicode dingbat = globalParams ? globalParams->mapNameToUnicodeAll(names[code]) : 0;
                if (dingbat == 0) continue;
                if (!numberedCodes_) numberedCodes_ = std::make_unique<NumberedCode[]>(256);
                numberedCodes_[code] = {dingbat, standard[code]};
            }
        }
        for (int code = 0; code < 256; ++code) {
            if (mapped && !renamed_[code]) continue;
            const Unicode named = mapped ? namedCharacterOf(names[code]) : XPDFTeXGlyphNames::characterOf(names[code]);
            if (named == 0) continue;
            if (!namedCharacters_) namedCharacters_ = std::make_unique<Unicode[]>(256);
            namedCharacters_[code] = named;
        }
        // An icon font embedded without a map (a sign font's info sign,
        // stop sign and telephone) names its glyphs by words the glyph list
        // does not know, and the core reads each as its code's letter: the
        // info sign as "i". Those codes say nothing a reader's face can draw.
        Ref program;
        if (!mapped && font_->getType() != fontType3 && (font_->getFlags() & fontSymbolic) &&
            font_->getEmbeddedFontID(&program) && !isNamedSymbolFace(name_)) {
            for (int code = 0; code < 256; ++code) {
                if (!isIconGlyphName(names[code])) continue;
                if (!iconCodes_) iconCodes_ = std::make_unique<bool[]>(256);
                iconCodes_[code] = true;
            }
        }
    }
    readEmbeddedName(xref, cache);
}

XPDFFont::~XPDFFont() = default;

std::string XPDFFont::base14LookupName(const std::string& name)
{
    std::string key;
    key.reserve(name.size());
    for (char c : name)
        if (c != ' ') key.push_back(c);
    size_t plus = key.find('+');
    if (plus != std::string::npos) key.erase(0, plus + 1);
    size_t star = key.find('*');
    if (star != std::string::npos) key.erase(0, star + 1);
    return key;
}

std::optional<std::vector<unsigned char>> XPDFFont::readEmbeddedProgram(XRef* xref, Ref program)
{
    if (!xref) return std::nullopt;
    return readProgram(xref, program, kMaxFontProgram + 1);
}

bool XPDFFont::isCIDFont() const
{
    return font_ && font_->isCIDFont();
}

void XPDFFont::setResourceName(const char* name)
{
    XPDFCopyBounded(resourceName_, sizeof resourceName_, name, name ? std::strlen(name) : 0);
}

void XPDFFont::readEncoding(Dict* fontDict)
{
    if (fontDict) {
        Object encoding = fontDict->lookup("Encoding");
        if (encoding.isName()) {
            predefinedEncoding_ = encodingNumber(encoding);
        } else if (encoding.isDict()) {
            predefinedEncoding_ = encodingNumber(encoding.dictLookup("BaseEncoding"));
            Object differences = encoding.dictLookup("Differences");
            if (differences.isArray()) {
                int code = 0;
                for (int i = 0; i < differences.arrayGetLength(); ++i) {
                    Object item = differences.arrayGet(i);
                    if (item.isInt()) {
                        code = item.getInt();
                    } else if (item.isName()) {
                        if (code >= 0 && code < 256) renamed_[code] = true;
                        if (code < 256) ++code;
                    }
                }
            }
        }
    }
    int symbolic = symbolicBase14Encoding(name_);
    if (symbolic != XPDFEncodingNone) {
        predefinedEncoding_ = symbolic;
        flags_ |= XPDFFontSymbolic;
    }
}

void XPDFFont::readEmbeddedName(XRef* xref, XPDFFontCache* cache)
{
    Ref embedded;
    if (!xref || !font_->getEmbeddedFontID(&embedded)) return;
    const int type = static_cast<int>(font_->getType());
    std::optional<std::string> name;
    bool symbolCodes = false;
    if (!cache || !cache->findProgramName(xref, embedded, type, &name, &symbolCodes)) {
        name = readProgramName(xref, embedded, font_->getType(), &symbolCodes);
        if (cache) cache->rememberProgramName(xref, embedded, type, name, symbolCodes);
    }
    // A symbolic font made for the symbol code page that no reader's symbol
    // face stands for draws its glyphs at codes that say nothing of them: a
    // legacy Hebrew font's letters and accents at the codes of "w", "°" or
    // "(". A font its descriptor calls nonsymbolic says its codes are text.
    const int descriptorFlags = font_->getFlags();
    legacyCodes_ = symbolCodes && (descriptorFlags & fontSymbolic) && !(descriptorFlags & kNonsymbolicFlag) &&
                   !isNamedSymbolFace(name_) && !isNamedSymbolFace(name);
    if (name) embeddedFontName_ = std::move(name);
}

bool XPDFFont::isLegacyCodeText(const Unicode* text, int count) const
{
    return legacyCodes_ && count == 1 && text && isCodePageCharacter(text[0]);
}

bool XPDFFont::isIconGlyphName(const char* name)
{
    // Without the glyph list no word can be told from a character's name.
    if (!name || !globalParams) return false;
    const std::string word(name);
    if (word.size() < kLeastIconNameLength ||
        !std::all_of(word.begin(), word.end(), [](unsigned char c) { return std::isalpha(c) != 0; }))
        return false;
    return !isCodeGlyphName(word) && namedCharacterOf(name) == 0;
}

bool XPDFFont::isIconCode(CharCode code) const
{
    return iconCodes_ && code < 256 && iconCodes_[code];
}

double XPDFFont::getBlankSpaceWidth()
{
    if (blankSpaceWidth_ >= kUnsetWidth) return blankSpaceWidth_;
    double width = 0;
    bool simple = font_ && !font_->isCIDFont();
    if (simple) {
        Gfx8BitFont* font = static_cast<Gfx8BitFont*>(font_.get());
        // Code 32 of a symbol or math font is a glyph of its own (an arrow,
        // a Greek letter): its width says nothing about word spaces. A code
        // the encoding leaves unnamed (a subset's own encoding, without the
        // glyph) is a blank only as wide as a text face's: TeX's symbol font
        // lists its one-em arrow's width there, and a word space after its
        // bullet, written as a blank of the text font, was measured as an
        // em: the item's text stood half an em too close to its bullet.
        const char* name = font->getEncoding()[32];
        if (name && std::strcmp(name, "space") == 0) width = font->getWidth(32);
        if (!name && font->getWidth(32) <= kMostUnnamedBlank) width = font->getWidth(32);
        // In a fixed-width font a blank is as wide as any glyph.
        for (int code = 0; isFixedWidth() && (width < kUnsetWidth || width > 1.0) && code < 256; ++code)
            width = font->getWidth(static_cast<unsigned char>(code));
    }
    // Without a blank of its own, a proportional simple font is given a
    // quarter em, near the blanks of common text faces: half an em glued
    // words apart by a thin space.
    if (width < kUnsetWidth || width > 1.0) width = isFixedWidth() ? 1.0 : simple ? 0.25 : 0.5;
    blankSpaceWidth_ = width;
    return blankSpaceWidth_;
}

double XPDFFont::getBlankSpaceWidth(double observed)
{
    getBlankSpaceWidth();
    if (observed > kUnsetWidth && (blankSpaceWidth_ < kUnsetWidth || blankSpaceWidth_ > observed))
        blankSpaceWidth_ = observed;
    return blankSpaceWidth_;
}

bool XPDFFont::isUnicodeCompatible() const
{
    if (!font_) return false;
    if (!font_->isCIDFont())
        return predefinedEncoding_ != XPDFEncodingNone && predefinedEncoding_ != XPDFEncodingSymbol &&
               predefinedEncoding_ != XPDFEncodingZapfDingbats;
    const GfxCIDFont* cid = static_cast<const GfxCIDFont*>(font_.get());
    return cid->getToUnicode() != nullptr || cid->getCollection() != nullptr;
}

int XPDFFont::unicodesForCode(CharCode code, const Unicode* coreText, int coreLength, Unicode* out, int room) const
{
    if (!out || room <= 0) return 0;
    const bool passedThrough = coreText && coreLength == 1 && coreText[0] == code;
    const bool standIn = drawnStandIns_ && code < 256 && coreText && coreLength == 1 &&
                         coreText[0] == drawnStandIns_[code];
    if (drawnCharacters_ && code < 256 && drawnCharacters_[code] != 0 &&
        (!font_->hasToUnicodeCMap() || (drawnOverPassedCode_ && (passedThrough || standIn || coreLength <= 0)))) {
        out[0] = drawnCharacters_[code];
        return 1;
    }
    // A Type 3 glyph whose code the core could only pass through as a
    // letter (no ToUnicode map, a name that only numbers it) but which
    // advances more ems than any letter is a picture: an ornament of a
    // title page read "M L". It has no text, and its procedure draws it.
    if (pictureCodes_ && code < 256 && pictureCodes_[code] && passedThrough) return 0;
    if (pieceCodes_ && code < 256 && pieceCodes_[code] && isPieceStandIn(code, coreText, coreLength)) return 0;
    // A sized glyph the core could only pass through as a letter or sign
    // (and a ToUnicode map left out) reads as the character it draws. One
    // passed through as a control code keeps no text (the scanner would
    // take codes 9 to 13 for blanks): such a glyph hangs from its base
    // line, and as text of its own it would stand a line above the formula
    // it belongs to; its outline is drawn instead.
    if (sizedCharacters_ && code < 256 && sizedCharacters_[code] != 0 && coreText && coreLength == 1 &&
        coreText[0] == code) {
        if (code < 0x20) return 0;
        out[0] = sizedCharacters_[code];
        return 1;
    }
    if (numberedCodes_ && code < 256 && numberedCodes_[code].dingbat != 0 && coreText && coreLength == 1 &&
        coreText[0] == numberedCodes_[code].dingbat) {
        out[0] = numberedCodes_[code].standard;
        return 1;
    }
    // A ToUnicode map made from codes rather than glyphs gives the glyphs
    // named in the font's own Differences other letters or none, and the
    // core passes a TeX name it does not know through as its code ("0" for
    // a prime); the names say what the page shows.
    if (namedCharacters_ && code < 256 && namedCharacters_[code] != 0 &&
        ((passedThrough && !font_->hasToUnicodeCMap()) || contradictsName(coreText, coreLength, namedCharacters_[code]))) {
        out[0] = namedCharacters_[code];
        return 1;
    }
    Unicode predefined = 0;
    const unsigned short* table = PDF_UnicodesForPredefinedCharSet(predefinedEncoding_);
    if (table && code < 256 && !renamed_[code]) predefined = table[code];
    bool coreHasText = coreText && coreLength > 0;
    // A ToUnicode map is the font's own word on its text: the encoding only
    // fills codes the map leaves without a value.
    bool usePredefined = predefined != 0 && !(font_->hasToUnicodeCMap() && coreHasText);
    if (usePredefined) {
        out[0] = predefined;
        return 1;
    }
    int n = 0;
    for (; coreHasText && n < coreLength && n < room; ++n) out[n] = coreText[n];
    return n;
}

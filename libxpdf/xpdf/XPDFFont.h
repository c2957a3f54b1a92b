#ifndef XPDF_FONT_H
#define XPDF_FONT_H

#include <CharTypes.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class Dict;
class GfxFont;
class XPDFFontCache;
class XRef;
struct Ref;

// Style bits of XPDFFont::flags(): the font descriptor's Flags as the PDF
// core reads them (serif alone when there is no descriptor), with the
// all-caps bit 0x400 of this system's own (the descriptor's AllCap bit is not
// used for it) and the descriptor's ForceBold bit as bold; a simple font
// whose letters are all as wide as each other is fixed-width whatever its
// descriptor says.
enum XPDFFontFlag : int {
    XPDFFontFixedWidth = 0x1,
    XPDFFontSerif = 0x2,
    XPDFFontSymbolic = 0x4,
    XPDFFontItalic = 0x40,
    XPDFFontAllCap = 0x400,
    XPDFFontBold = 0x40000,
};

// What the scanner keeps beside one PDF core font object: the names font
// matching settles, rewritable style flags, the width of a blank, the name
// the embedded font program gives itself, the resource name under which the
// font was selected, and Unicode values from the predefined encodings for
// simple fonts.  The record holds the font, so the font lives as long as the
// record does.
class XPDFFont {
public:
    // Room of the resource-name field, terminating zero included.
    static constexpr size_t kResourceNameSize = 64;

    // `fontDict` is the dictionary the font was made from (its Encoding and
    // Differences are read from it); `xref` reads the embedded font program.
    // Either may be null: the record then keeps the core's values.
    // `cache` (not owned, may be null) keeps the names read from embedded
    // programs for later pages.
    XPDFFont(std::shared_ptr<GfxFont> font, XRef* xref, Dict* fontDict, XPDFFontCache* cache = nullptr);
    ~XPDFFont();

    // The name a font is looked up under among the standard-14 fonts and
    // their aliases: `name` with every blank removed, then without the text
    // up to a first '+' (a subset tag) and up to a first '*'.
    static std::string base14LookupName(const std::string& name);

    // The decoded embedded font program `program` of `xref`, whole; none
    // when it is not a stream or decodes to more than 64 MB (damage, or a
    // decompression bomb).
    static std::optional<std::vector<unsigned char>> readEmbeddedProgram(XRef* xref, Ref program);

    XPDFFont(const XPDFFont&) = delete;
    XPDFFont& operator=(const XPDFFont&) = delete;

    GfxFont* font() const { return font_.get(); }
    const std::shared_ptr<GfxFont>& sharedFont() const { return font_; }
    bool isCIDFont() const;

    // The resource name the font was last selected under (at most 63 bytes,
    // cut at a character boundary); empty until set.
    const char* resourceName() const { return resourceName_; }
    void setResourceName(const char* name);

    // The font's name: the BaseFont of the font dictionary (the core's name
    // without one), with everything up to and including a first '*' removed;
    // a subset tag stays.  Font matching may replace it.  None when the font
    // has no name.
    const std::optional<std::string>& getName() const { return name_; }
    void setName(std::optional<std::string> name) { name_ = std::move(name); }
    // The replacement chosen by font matching; none until set.
    const std::optional<std::string>& getNameReplace() const { return nameReplace_; }
    void setNameReplace(std::optional<std::string> name) { nameReplace_ = std::move(name); }
    // The embedded program's own name when it has one (TrueType 'name' table,
    // Type 1 FontName, CFF font name), else the descriptor's FontName; none
    // when the font has neither.
    const std::optional<std::string>& getEmbeddedFontName() const { return embeddedFontName_; }

    int flags() const { return flags_; }
    void setFlags(int flags) { flags_ = flags; }
    bool isFixedWidth() const { return flags_ & XPDFFontFixedWidth; }
    bool isSerif() const { return flags_ & XPDFFontSerif; }
    bool isSymbolic() const { return flags_ & XPDFFontSymbolic; }
    bool isItalic() const { return flags_ & XPDFFontItalic; }
    bool isBold() const { return flags_ & XPDFFontBold; }
    bool isAllCap() const { return flags_ & XPDFFontAllCap; }
    // Each sets its bit when `on` is nonzero and clears it otherwise.
    void setFontBold(int on) { setFlag(XPDFFontBold, on); }
    void setFontItalic(int on) { setFlag(XPDFFontItalic, on); }
    void setFontAllCap(int on) { setFlag(XPDFFontAllCap, on); }
    void setFontSerif(int on) { setFlag(XPDFFontSerif, on); }
    void setFontFixedWidth(int on) { setFlag(XPDFFontFixedWidth, on); }
    void setFontSymbolic(int on) { setFlag(XPDFFontSymbolic, on); }

    // The width of a blank in text space (1 = one em), computed on first use:
    // for a simple font the width of code 32 when it lies in [1e-5, 1] and
    // the encoding names code 32 "space" (or nothing), else for a
    // fixed-width font the first width of a code that lies there, else 1.0
    // for a fixed-width font and 0.25 for others; composite fonts always
    // take 1.0 when fixed-width, else 0.5.
    double getBlankSpaceWidth();
    // Given a blank width measured in the text: an observed width above 1e-5
    // that is smaller than the kept one replaces it.  Returns the kept width.
    double getBlankSpaceWidth(double observed);
    // The width kept now, as it stands (unset until first asked).
    double keptBlankSpaceWidth() const { return blankSpaceWidth_; }

    // The predefined base encoding of a simple font (XPDFPredefinedEncoding),
    // 0 when none.
    int predefinedEncoding() const { return predefinedEncoding_; }
    // Whether the character codes reach Unicode through a known table.
    bool isUnicodeCompatible() const;

    // The Unicode text of a shown code, given what the core's getNextChar
    // gave for it (`coreText`, `coreLength`).  A simple font with a
    // predefined encoding answers the encoding's value for codes the
    // Differences did not rename; a ToUnicode map wins over the encoding;
    // elsewhere the core's values stand.  A glyph TeX names by its
    // character and size ("summationdisplay") that the core or the map
    // passes through as its code reads as that character, one it passes
    // through as a control code has none.  A piece of a delimiter or radical
    // TeX stacks ("radicalvertex", "vextenddouble") has no text unless a map
    // gives it a character beyond the private-use block; so does a glyph
    // TeX sets with another to make one symbol (a negation slash).  A font
    // known to draw another character at a code than the one its encoding
    // names there (and with no ToUnicode map to say so, or for TeX's circle
    // and maths alphabet fonts a map that leaves the code to the core or
    // gives the plain letter) answers the character it draws.  A
    // Type 3 glyph without a map, named only by its code and advancing more
    // than three ems, is a picture and has no text.  Where a
    // ToUnicode map contradicts a glyph name of the font's Differences as
    // maps made from codes do (only control codes, or a Latin-1 value for a
    // name beyond Latin-1), the name's character stands; where the map
    // reads a name that only numbers its code ("a167") as ZapfDingbats'
    // glyph of that name, the standard encoding's character stands; without a map, a
    // TeX name the core passes through as its code reads as its character,
    // wherever the name comes from.  Writes
    // at most `room` values and returns how many.
    int unicodesForCode(CharCode code, const Unicode* coreText, int coreLength, Unicode* out, int room) const;
    // The character of the glyph at `code` when TeX names it by a character
    // and a size ("summationdisplay": U+2211), 0 for any other code.
    Unicode sizedCharacterAt(CharCode code) const
    {
        return sizedCharacters_ && code < 256 ? sizedCharacters_[code] : 0;
    }
    // The character a font made to draw one at another's code draws at
    // `code` (a circle font's disc: U+25CF), 0 for any other code.
    Unicode drawnCharacterAt(CharCode code) const
    {
        return drawnCharacters_ && code < 256 ? drawnCharacters_[code] : 0;
    }

    // Whether the glyph text `text` (`count` values, as unicodesForCode
    // gives it) is only the code page's reading of a legacy font's code: a
    // symbolic embedded TrueType font made for the symbol code page (not a
    // symbol face readers have by name) whose text for the glyph is one
    // non-blank character an 8-bit code reads as. Such text does not say
    // what the glyph is: the reader sees the page's glyph only where it is
    // drawn as the page draws it.
    bool isLegacyCodeText(const Unicode* text, int count) const;
    // Whether the glyph at `code` is an icon its code does not describe: an
    // embedded symbolic simple font without a ToUnicode map (and no symbol
    // face readers have by name) names it by a word that is no character's
    // glyph name (see isIconGlyphName). Its text is only its code's letter;
    // the reader sees the icon only where it is drawn as the page draws it.
    bool isIconCode(CharCode code) const;
    // Whether `name` is such a word ("Info", "Stopsign"): at least three
    // letters and nothing else, neither a name the glyph list or TeX's fonts
    // give a character nor one that spells a code ("uniFACE"). Names with
    // digits ("g12", "a1", "cid12") number the glyphs of a subset or a
    // dingbat font and are no such word.
    static bool isIconGlyphName(const char* name);

private:
    // The descriptor's Nonsymbolic flag.
    static constexpr int kNonsymbolicFlag = 0x20;

    void setFlag(int bit, int on) { flags_ = on ? (flags_ | bit) : (flags_ & ~bit); }
    void readEncoding(Dict* fontDict);
    void readEmbeddedName(XRef* xref, XPDFFontCache* cache);

    std::shared_ptr<GfxFont> font_;
    char resourceName_[kResourceNameSize] = {};
    std::optional<std::string> name_;
    std::optional<std::string> nameReplace_;
    std::optional<std::string> embeddedFontName_;
    int flags_ = 0;
    bool legacyCodes_ = false;  // see isLegacyCodeText
    // The shortest glyph name taken for an icon's word: shorter words are
    // the letters and ligatures of text fonts.
    static constexpr size_t kLeastIconNameLength = 3;
    // Codes of icons named by words (see isIconCode); null when none.
    std::unique_ptr<bool[]> iconCodes_;
    double blankSpaceWidth_ = 0;
    int predefinedEncoding_ = 0;
    bool renamed_[256] = {};  // codes given a glyph name by /Differences
    // The characters a font known to draw other characters than its
    // encoding names draws, by code (0: none); null for other fonts. With a
    // ToUnicode map they stand only where drawnOverPassedCode_ and the map
    // gives the code itself or nothing.
    std::unique_ptr<Unicode[]> drawnCharacters_;
    bool drawnOverPassedCode_ = false;
    // For a maths alphabet font: the plain letter each glyph's name says,
    // which a map made from the names gives and the drawn letter replaces
    // (0: none); null for other fonts.
    std::unique_ptr<Unicode[]> drawnStandIns_;
    // Codes of a Type 3 font without a ToUnicode map whose glyphs are
    // pictures, not letters (see unicodesForCode); null when none.
    std::unique_ptr<bool[]> pictureCodes_;
    // Codes of pieces of TeX's stacked delimiters and radicals, which have
    // no text unless a map gives them a character (see unicodesForCode);
    // null when the font names none.
    std::unique_ptr<bool[]> pieceCodes_;
    // The characters of TeX's sized glyphs by code (0: none); null when the
    // font names none.
    std::unique_ptr<Unicode[]> sizedCharacters_;
    // The characters glyph names stand for by code (0: none): with a
    // ToUnicode map those of the Differences' names, without one those of
    // TeX's own names wherever the encoding has them; null when there are
    // none.
    std::unique_ptr<Unicode[]> namedCharacters_;
    // Codes whose Differences name only numbers them ("a167") in a font
    // with a ToUnicode map and no base encoding: the ZapfDingbats character
    // a map made from such names gives, and the standard encoding's
    // character that stands for it; null when there are none.
    struct NumberedCode {
        Unicode dingbat = 0;
        Unicode standard = 0;
    };
    std::unique_ptr<NumberedCode[]> numberedCodes_;
};

#endif

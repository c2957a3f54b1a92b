#ifndef XPDF_SETTINGS_H
#define XPDF_SETTINGS_H

// The PDF core's settings, read from a file in the xpdfrc syntax.
//
// poppler reads no settings file of its own, so the file is parsed here and
// what poppler can take is handed to its setters (makeGlobalParams). Syntax:
// one command per line, tokens separated by blanks, a token may be quoted with
// '"' or '\'' to hold blanks, a line whose first token starts with '#' is a
// comment. Relative paths are taken from the folder of the file that names
// them.
//
// Commands:
//   include FILE             reads FILE in place (nested at most 16 deep)
//   textEncoding NAME        poppler's text encoding
//   printCommands yes|no     print every operator while interpreting
//   drawAnnotations yes|no   draw annotation appearances after the page
//   errQuiet yes|no          accepted; the core stays silent either way
//   fontFile NAME PATH       a font file for a base-14 font name
//   cMapDir, toUnicodeDir, cidToUnicode, unicodeToUnicode, unicodeMap,
//   nameToUnicode            accepted and ignored: poppler takes no single
//                            maps; it reads a whole data folder instead.
//
// Data folder: when the folder of the settings file holds a poppler-data tree
// (any of cMap/, cidToUnicode/, nameToUnicode/, unicodeMap/), that folder is
// poppler's data folder; otherwise poppler uses its built-in default. Problems
// in the file go to XPDFErrorReporter as errConfig and are otherwise ignored.

#include <memory>
#include <string>
#include <utility>
#include <vector>

class GlobalParams;

class XPDFSettings {
public:
    XPDFSettings() = default; // poppler's defaults

    // Reads the file at `path`; an empty path gives the defaults, and so does
    // a file that cannot be read.
    static XPDFSettings fromFile(const std::string &path);

    // Parses settings text as if it were the file `fileName` in `folder`
    // (relative paths and includes are resolved against `folder`).
    void parseText(const std::string &text, const std::string &fileName, const std::string &folder);

    const std::string &dataFolder() const { return dataFolder_; }
    const std::string &textEncoding() const { return textEncoding_; }
    bool printCommands() const { return printCommands_; }
    bool drawAnnotations() const { return drawAnnotations_; }
    const std::vector<std::pair<std::string, std::string>> &fontFiles() const { return fontFiles_; }

    // A fresh poppler settings object carrying these settings, always quiet.
    std::unique_ptr<GlobalParams> makeGlobalParams() const;

    // Whether `folder` holds a poppler-data tree.
    static bool isDataFolder(const std::string &folder);

private:
    void parseFile(const std::string &path, int depth);
    void parseLines(const std::string &text, const std::string &fileName, const std::string &folder, int depth);
    void parseCommand(const std::vector<std::string> &tokens, const std::string &fileName, int line, const std::string &folder, int depth);
    bool parseYesNo(const std::vector<std::string> &tokens, const std::string &fileName, int line, bool *flag);

    std::string dataFolder_;
    std::string textEncoding_;
    bool printCommands_ = false;
    bool drawAnnotations_ = true;
    std::vector<std::pair<std::string, std::string>> fontFiles_;
};

#endif

/*
 * Reads settings text into the object's fields and later hands them to a new GlobalParams. Text
 * flows from fromFile to parseFile, which loads the whole file, then parseLines splits it into
 * lines and tokens, and parseCommand applies each command in order. A later line overrides an
 * earlier one for single values, while fontFile entries accumulate. An include recurses into
 * parseFile one level deeper. Every problem is reported and its line skipped, leaving the fields
 * as they were.
 */
#include "XPDFSettings.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdio>

#include "GlobalParams.h"
#include "goo/GooString.h"

#include "XPDFErrorReporter.h"

namespace {

// Include chains deeper than this are taken as a loop.
constexpr int kMaxIncludeDepth = 16;
// A settings file is a few lines; anything far larger is not one.
constexpr long kMaxFileSize = 1L << 20;

// True only for an existing directory. stat follows symbolic links, so a link to a folder counts,
// and an empty path is false without calling stat.
bool isFolder(const std::string &path)
{
    struct stat info;
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Returns the part before the last slash: "/etc/xpdfrc" gives "/etc", "/xpdfrc" gives "/", and a
// bare "xpdfrc" gives ".", so the result is never empty.
std::string folderOf(const std::string &path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Joins a relative path onto folder: "fonts/a.pfb" with "/etc" gives "/etc/fonts/a.pfb", and with
// "/" gives "/fonts/a.pfb" rather than "//fonts/a.pfb". Absolute or empty paths, or an empty
// folder, leave path unchanged.
std::string resolve(const std::string &path, const std::string &folder)
{
    if (path.empty() || path[0] == '/' || folder.empty()) {
        return path;
    }
    return folder == "/" ? "/" + path : folder + "/" + path;
}

// Appends the file's bytes to text in 4096-byte reads. Returns false when the file cannot be
// opened or would pass kMaxFileSize: a file of exactly 1048576 bytes passes and one more byte
// fails. The caller then skips parsing the partial text.
bool readWholeFile(const std::string &path, std::string *text)
{
    FILE *file = fopen(path.c_str(), "rb");
    if (!file) {
        return false;
    }
    char buffer[4096];
    size_t count;
    bool ok = true;
    while ((count = fread(buffer, 1, sizeof buffer, file)) > 0) {
        // Checked before appending, so text never grows past the limit.
        if (text->size() + count > static_cast<size_t>(kMaxFileSize)) {
            ok = false;
            break;
        }
        text->append(buffer, count);
    }
    fclose(file);
    return ok;
}

// Splits one line into blank-separated tokens. A token opened by a quote ends at the same quote,
// dropping both, so `a "b c"` gives a and "b c". A quote only counts at a token's start: `x"y` is
// one token, while `"ab"cd` gives ab and cd, because scanning resumes right after the closing
// quote. `""` yields an empty token.
std::vector<std::string> tokenize(const std::string &line)
{
    std::vector<std::string> tokens;
    size_t i = 0;
    const size_t n = line.size();
    while (i < n) {
        while (i < n && isspace(static_cast<unsigned char>(line[i]))) {
            ++i;
        }
        if (i >= n) {
            break;
        }
        size_t start;
        size_t end;
        if (line[i] == '"' || line[i] == '\'') {
            const char quote = line[i];
            start = i + 1;
            end = line.find(quote, start);
            if (end == std::string::npos) {
                end = n; // an unclosed quote runs to the end of the line
            }
            // Steps past the closing quote when one was found.
            i = end < n ? end + 1 : n;
        } else {
            start = i;
            end = i;
            while (end < n && !isspace(static_cast<unsigned char>(line[end]))) {
                ++end;
            }
            i = end;
        }
        tokens.push_back(line.substr(start, end - start));
    }
    return tokens;
}

} // namespace

// Only the top file's folder is tested for a data tree, and this happens before parsing; included
// files and parseText never set dataFolder_.
XPDFSettings XPDFSettings::fromFile(const std::string &path)
{
    XPDFSettings settings;
    if (path.empty()) {
        return settings;
    }
    const std::string folder = folderOf(path);
    if (isDataFolder(folder)) {
        settings.dataFolder_ = folder;
    }
    settings.parseFile(path, 0);
    return settings;
}

// Starts at depth 0, so includes in text may nest as deep as those from fromFile.
void XPDFSettings::parseText(const std::string &text, const std::string &fileName, const std::string &folder)
{
    parseLines(text, fileName, folder, 0);
}

// Each subfolder name is resolved against folder; one existing directory among them is enough.
bool XPDFSettings::isDataFolder(const std::string &folder)
{
    static const char *const kSubfolders[] = { "cMap", "cidToUnicode", "nameToUnicode", "unicodeMap" };
    for (const char *sub : kSubfolders) {
        if (isFolder(resolve(sub, folder))) {
            return true;
        }
    }
    return false;
}

// depth counts the includes that led here, 0 for the top file.
void XPDFSettings::parseFile(const std::string &path, int depth)
{
    std::string text;
    if (!readWholeFile(path, &text)) {
        XPDFErrorReporter::report(errConfig, -1, "Cannot read settings file '{0:s}'", path.c_str());
        return;
    }
    // Relative paths in this file resolve against its own folder, not the folder of the file that
    // included it.
    parseLines(text, path, folderOf(path), depth);
}

// Line numbers count from 1 and serve only in messages. "\r", "\n" and "\r\n" each end a line, so
// "\n\r" makes two lines, and text after the last break is still parsed. '#' comments only whole
// lines: "textEncoding UTF-8 # x" has three arguments and is rejected.
void XPDFSettings::parseLines(const std::string &text, const std::string &fileName, const std::string &folder, int depth)
{
    size_t start = 0;
    int line = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            end = text.size();
        }
        ++line;
        const std::vector<std::string> tokens = tokenize(text.substr(start, end - start));
        // A line whose first token is empty, such as one starting with "", is skipped too. A
        // quoted first token starting with '#' also counts as a comment.
        if (!tokens.empty() && !tokens[0].empty() && tokens[0][0] != '#') {
            parseCommand(tokens, fileName, line, folder, depth);
        }
        // "\r\n" counts as one line break.
        start = (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ? end + 2 : end + 1;
    }
}

// Commands match by exact name and argument count; a known name with the wrong count falls through
// to the bad-command report.
void XPDFSettings::parseCommand(const std::vector<std::string> &tokens, const std::string &fileName, int line, const std::string &folder, int depth)
{
    const std::string &cmd = tokens[0];
    const size_t args = tokens.size() - 1;

    if (cmd == "include" && args == 1) {
        // The top file is depth 0, so a chain holds at most 16 files. A file at depth 15 reports
        // each include instead of following it, which also ends a file that includes itself.
        if (depth + 1 >= kMaxIncludeDepth) {
            XPDFErrorReporter::report(errConfig, -1, "Settings include nested too deep ({0:s}:{1:d})", fileName.c_str(), line);
        } else {
            parseFile(resolve(tokens[1], folder), depth + 1);
        }
    } else if (cmd == "textEncoding" && args == 1) {
        textEncoding_ = tokens[1];
    } else if (cmd == "printCommands" && args == 1) {
        parseYesNo(tokens, fileName, line, &printCommands_);
    } else if (cmd == "drawAnnotations" && args == 1) {
        parseYesNo(tokens, fileName, line, &drawAnnotations_);
    } else if (cmd == "errQuiet" && args == 1) {
        bool quiet;
        parseYesNo(tokens, fileName, line, &quiet);
    } else if (cmd == "fontFile" && args == 2) {
        // The font path resolves against this file's folder, while the name is kept as written; a
        // repeated name adds another entry.
        fontFiles_.emplace_back(tokens[1], resolve(tokens[2], folder));
    } else if ((cmd == "cMapDir" || cmd == "cidToUnicode" || cmd == "unicodeToUnicode" || cmd == "unicodeMap") && args == 2) {
        // poppler takes these maps from its data folder only.
    } else if ((cmd == "toUnicodeDir" || cmd == "nameToUnicode") && args == 1) {
        // Likewise.
    } else {
        XPDFErrorReporter::report(errConfig, -1, "Unknown or bad settings command '{0:s}' ({1:s}:{2:d})", cmd.c_str(), fileName.c_str(), line);
    }
}

// Accepts only lowercase "yes" or "no" in tokens[1]; anything else, such as "Yes", is reported and
// leaves *flag unchanged.
bool XPDFSettings::parseYesNo(const std::vector<std::string> &tokens, const std::string &fileName, int line, bool *flag)
{
    if (tokens[1] == "yes") {
        *flag = true;
    } else if (tokens[1] == "no") {
        *flag = false;
    } else {
        XPDFErrorReporter::report(errConfig, -1, "Bad '{0:s}' settings command ({1:s}:{2:d})", tokens[0].c_str(), fileName.c_str(), line);
        return false;
    }
    return true;
}

// Each call builds a new object from the current fields. An empty dataFolder_ is passed as null
// rather than an empty string, and an empty textEncoding_ is not set at all. errQuiet is turned on
// whatever the settings file said.
std::unique_ptr<GlobalParams> XPDFSettings::makeGlobalParams() const
{
    XPDFErrorReporter::silenceCore();
    auto params = std::make_unique<GlobalParams>(dataFolder_.empty() ? nullptr : dataFolder_.c_str());
    params->setErrQuiet(true);
    params->setPrintCommands(printCommands_);
    if (!textEncoding_.empty()) {
        params->setTextEncoding(textEncoding_.c_str());
    }
    // Font files are added in the order the settings named them.
    for (const auto &font : fontFiles_) {
        const GooString name(font.first);
        const GooString path(font.second);
        params->addFontFile(&name, &path);
    }
    return params;
}

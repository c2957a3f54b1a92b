/*
 * Command-line front end of the converter. runMain picks one of three apps from -a, and each app
 * parses its own options with getopt, checks them and calls the WzPDF2AllConverter this object
 * owns. The object is also the converter's delegate: progress, warnings and the result come back
 * through the WzPDF2AllConverterDelegate_ methods, which print them and record
 * conversionSucceeded_. PDF2Files takes its return code from that flag. Errors go to standard
 * error after standard output is flushed, so the order holds in one pipe.
 */
#include "WzAppMainCLI.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <getopt.h>
#include <memory>
#include <strings.h>
#include <sys/stat.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "WzExitCleanup.h"
#include "WzPDF2AllConverter.h"
#include "WzPDFDocument.h"
#include "WzPDFOptions.h"

namespace {

// Printed by the two version functions, and by usage through getExeVerson.
const char kProgramName[] = "WzPDFConverter";
const char kVersion[] = "1.6.7.0";

// usage prints only the first of these lines before an app's own list, and all of them when no app
// is known.
const char *const kGeneralHelp[] = {
    "WzPDFConverter - Convert PDF to Word/Excel/PPT, etc.",
    "Usage: WzPDFConverter -a CMD_Name [input]filepath.pdf [options]docx [output]filepath.docx",
    "Where options are:",
    " -a                [app]The apps: \"PDF2Files\", \"Dozedo2ZEZ\", \"Text2Word\"",
    " -h                [help]print this help message",
    " -c                [open]open converted file[todo]",
};

const char *const kPDF2FilesHelp[] = {
    "Usage: WzPDFConverter -a PDF2Files [input]filepath.pdf [options]docx [output]filepath.docx",
    "Where options are:",
    " -a PDF2Files",
    " -i input.pdf              [input]add a new file path for pdf conversion",
    " -w password               [input password]password to open this file",
    " -o output.docx            [output]write conversion output to file path",
    " -p 1-3,5                  [options]setup pdf page ranges[todo]",
    " -f docx,pptx,xlsx         [options]setup conversion formats{default is docx}, [docx,pptx,xlsx,csv,txt,jpeg,jpg,png,bmp,tif,tiff,gif]",
    " -t 0-12                   [options]use muti threads{default is 1}",
    " -x                        [options]xlsx, merge muti-sheets into one sheet",
    " -d                        [options]pdf to image, image dpi, {default is 144} [72 ~ 600] ",
    " -h                        [help]print this help message",
    " -c                        [open]open converted file[todo]",
};

const char *const kDozedo2ZEZHelp[] = {
    "Usage: WzPDFConverter -a Dozedo2ZEZ [input]images folder [options]A4 [output]ouput.pdf",
    "Where options are:",
    " -a Dozedo2ZEZ",
    " -i folder                 [input]the source images folder",
    " -o output.pdf             [output]write conversion output to file path",
    " -m margin                 [options]margins size in inches (specify 'mm' for millimeters); default:0",
    " -z scale                  [options]\"fit\",\"fw\",\"fh\",\"reduce\",\"rw\",\"rh\",\"none\"; default:\"fit\"",
    " -r crop                   [options]\"none\",\"height\",\"width\",\"both\"; crop/expand page to image size; default:\"none\"",
    " -t title                  [options]default: none",
    " -a author                 [options]default: none",
    " -k keywords               [options]default: none",
    " -s subject                [options]default: none",
    " -c creator                [options]default: none",
    " -n orientation            [options]Paper Orientation : \"portrait\", \"landscape\", \"auto\"; default:\"auto\"",
    " -w width                  [options]Paper size, width in inches; valid when Paper is none",
    " -l height                 [options]Paper size, height in inches; valid when Paper is none",
    " -s size                   [options]Paper : \"A0\", \"A1\", \"A2\", \"A3\", \"A4\", \"A5\", \"A6\", \"A7\", \"A8\", \"A10\", \"3x5\", \"4x6\", \"5x7\", \"Letter\", \"Legal\", \"Letter\", \"Junior\", \"Tabloid\", \"auto\"; default: none",
    " -h                        [help]print this help message",
    " -c                        [open]open converted file[todo]",
};

const char *const kText2WordHelp[] = {
    "Usage: WzPDFConverter -a Text2Word [input]text file [options]A4 [output]ouput.docx",
    "Where options are:",
    " -a Text2Word",
    " -i folder                 [input]the source images folder",
    " -o output.pdf             [output]write conversion output to file path",
    " -m margin                 [options]margins size in inches (specify 'mm' for millimeters); default:0",
    " -n orientation            [options]Paper Orientation : \"portrait\", \"landscape\", \"auto\"; default:\"auto\"",
    " -w width                  [options]Paper size, width in inches; valid when Paper is none",
    " -l height                 [options]Paper size, height in inches; valid when Paper is none",
    " -s size                   [options]Paper : \"A0\", \"A1\", \"A2\", \"A3\", \"A4\", \"A5\", \"A6\", \"A7\", \"A8\", \"A10\", \"3x5\", \"4x6\", \"5x7\", \"Letter\", \"Legal\", \"Letter\", \"Junior\", \"Tabloid\", \"auto\"; default: none",
    " -b font name              [options]Font Name : Arial(default), Calibri, Courier, Times New Roman, Helvetica, Verdana, Tahoma, Consolas, MS Mincho, MS Gothic, Gulim, Batang, Fraktur, Schwabacher, Palatino, Bookman Old Style, Garamond, 宋体(SimSun), 黑体(SimHei), 仿宋(FangSong), 楷体(KaiTi), 微软雅黑(Microsoft YaHei)",
    " -d font size              [options]Font Size : 8 ~ 72 (default is 12)",
    " -e colums                 [options]Colums : 1 ~ 10 (default is 1)",
    " -h                        [help]print this help message",
    " -c                        [open]open converted file[todo]",
};

struct PaperSize {
    const char *name;
    double width;  // inches
    double height; // inches
};

// Paper sizes in inches, looked up by name without regard to case by paperSizeOf.
const PaperSize kPaperSizes[] = {
    {"A0", 33.11, 46.81}, {"A1", 23.39, 33.11}, {"A2", 16.54, 23.39}, {"A3", 11.69, 16.54},
    {"A4", 8.27, 11.69},  {"A5", 5.83, 8.27},   {"A6", 4.13, 5.83},   {"A7", 2.91, 4.13},
    {"A8", 2.05, 2.91},   {"A9", 1.46, 2.05},   {"A10", 1.02, 1.46},  {"3x5", 3, 5},
    {"4x6", 4, 6},        {"5x7", 5, 7},        {"Letter", 8.5, 11},  {"Legal", 8.5, 14},
    {"Junior", 8.5, 5},   {"Ledger", 17, 11},   {"Tabloid", 11, 17},
};

// A line on standard error, after everything printed so far on standard
// output, so the order holds when both go to one pipe.
void printError(const char *line)
{
    fflush(stdout);
    fputs(line, stderr);
    fflush(stderr);
}

// getopt over the whole command line from its start (a full reset of GNU
// getopt's state); its complaints go to standard error, after standard
// output has been flushed.
int nextOption(int argc, char **argv, const char *letters)
{
    fflush(stdout);
    return getopt(argc, argv, letters);
}

void resetOptions()
{
    // Each app scans the command line from the start again after runMain's scan, so the index goes
    // back to 0; opterr 1 restores getopt's own messages, which a caller may switch off
    // afterwards.
    optind = 0;
    opterr = 1;
}

// The decimal integer at the start of `text`, limited to the int range.
int intOf(const char *text)
{
    // strtol gives 0 when there are no digits and stops at the first non-digit, so "12abc" is 12;
    // a value outside the int range is clamped, so "9999999999" becomes INT_MAX.
    const long value = strtol(text, nullptr, 10);
    if (value > INT_MAX) {
        return INT_MAX;
    }
    return value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

// Whether `name` is a paper of the table (compared without regard to case);
// sets the size in inches.
bool paperSizeOf(const char *name, double *width, double *height)
{
    for (const PaperSize &paper : kPaperSizes) {
        if (strcasecmp(name, paper.name) == 0) {
            *width = paper.width;
            *height = paper.height;
            return true;
        }
    }
    return false;
}

// The input, output, paper and margin options that "Dozedo2ZEZ" and
// "Text2Word" share (sizes in inches).
struct PageRequest {
    // The default margin is set per app: 0 for Dozedo2ZEZ, 0.5 inch for Text2Word.
    explicit PageRequest(double defaultMargin) : margin(defaultMargin) { }

    // Takes one of the shared options; false for any other. `paperKnown`
    // turns false for a paper name that is neither in the table nor "auto".
    bool parse(int option, const char *argument)
    {
        // Set again on every call, so paperKnown describes only the option just parsed.
        paperKnown = true;
        switch (option) {
        case 'a':
            printf("CMD: %s\n", argument);
            input = argument;
            return true;
        case 'i':
            input = argument;
            return true;
        case 'o':
            output = argument;
            return true;
        case 'w':
            width = atof(argument);
            return true;
        case 'l':
            height = atof(argument);
            return true;
        case 'p':
            printf("Paper size: \"%s\"\n", argument);
            if (strcmp(argument, "auto") == 0) {
                // "auto" leaves width and height at their previous values.
                autoPaper = true;
            } else {
                // An unknown name leaves width and height unchanged.
                paperKnown = paperSizeOf(argument, &width, &height);
            }
            return true;
        case 'm':
            margin = atof(argument);
            // Any 'm' in the text means millimetres. "10mm" gives 10 / 25.4, about 0.39 inch,
            // since atof stops at the letters.
            if (strchr(argument, 'm')) {
                margin /= 25.4; // millimetres
            }
            return true;
        default:
            return false;
        }
    }

    std::string input;
    std::string output;
    // The defaults are the A4 entry of the table.
    double width = 8.27;
    double height = 11.69;
    double margin;
    bool autoPaper = false;
    bool paperKnown = true;
};

// Prints "label: \"value\"" and tells whether there is a value.
bool echoPath(const char *label, const std::string &value)
{
    // Prints even an empty value; callers join two calls with ||, so when the first path is empty
    // the second is not printed.
    printf("%s: \"%s\"\n", label, value.c_str());
    return !value.empty();
}

// The folder of a path without its last component, or "" when there is no
// folder part.
std::string folderOf(const std::string &path)
{
    // Only '/' separates, so "a\\b.pdf" has no folder part; "/x.pdf" also gives "".
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Whether the path's last component names a folder rather than a file:
// nothing after its last '/', ".", "..".
bool namesAFolder(const std::string &path)
{
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return name.empty() || name == "." || name == "..";
}

// The default output: the source's folder, its file name less the extension,
// "." and the format.
std::string defaultOutputPath(const std::string &sourcePath, const std::string &format)
{
    // For "/tmp/report.v2.pdf" and "docx", only the last extension is removed, giving
    // "/tmp/report.v2.docx"; a name without a dot just gains ".docx".
    const size_t slash = sourcePath.rfind('/');
    std::string name = slash == std::string::npos ? sourcePath : sourcePath.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) {
        name.erase(dot);
    }
    name += "." + format;
    return slash == std::string::npos ? name : folderOf(sourcePath) + "/" + name;
}

// The current folder, or "" when it cannot be read.
std::string currentFolder()
{
    // getcwd with a null buffer and size 0 allocates a buffer of the needed size, which is freed
    // after copying.
    char *folder = getcwd(nullptr, 0);
    if (!folder) {
        return std::string();
    }
    std::string result(folder);
    free(folder);
    return result;
}

// The text in lower case (ASCII letters only).
std::string lowercase(std::string text)
{
    // Bytes outside A-Z, every byte of a multibyte UTF-8 character included, stay as they are.
    for (char &c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// A usage error: the line on standard error; the app's result.
int usageError(const char *format, ...)
{
    // Flushing standard output first keeps the message after everything already printed; returning
    // WzAppExitUsage lets callers write return usageError(...).
    fflush(stdout);
    va_list arguments;
    va_start(arguments, format);
    vfprintf(stderr, format, arguments);
    va_end(arguments);
    fflush(stderr);
    return WzAppExitUsage;
}

// Why the system cannot give the bytes of `path` ("" when it can): no such
// file, a folder, no permission.
std::string unreadableFileReason(const std::string &path)
{
    // open is used rather than stat, so a file without read permission is reported too. Opening a
    // folder read-only succeeds, so fstat tells it apart, and EISDIR's text is returned.
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        return strerror(errno);
    }
    struct stat status;
    const bool folder = fstat(file, &status) == 0 && S_ISDIR(status.st_mode);
    close(file);
    return folder ? strerror(EISDIR) : std::string();
}

} // namespace

void getExeVerson(char *buffer, size_t size)
{
    // snprintf cuts the text to size, zero included.
    snprintf(buffer, size, "v%s", kVersion);
}

void getExeVersonFull(char *buffer, size_t size)
{
    // Adds the program name and the build's __DATE__ and __TIME__.
    snprintf(buffer, size, "%s v%s (%s, %s)", kProgramName, kVersion, __DATE__, __TIME__);
}

WzAppMainCLI::WzAppMainCLI() : startTime(0), converter(nullptr), conversionSucceeded_(false)
{
    // This object is the converter's delegate, so its callbacks reach the methods below; the
    // destructor deletes the converter.
    converter = new WzPDF2AllConverter(this);
}

WzAppMainCLI::~WzAppMainCLI()
{
    delete converter;
}

// Prints the version line, then, for a known app, the first general line and that app's help; for
// any other type it prints the whole general help. A blank line ends it.
void WzAppMainCLI::usage(WzPDF2AllConverterType type)
{
    char version[64];
    getExeVerson(version, sizeof(version));
    printf("WzPDFConverter %s\n", version);
    auto print = [](const char *const *lines, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            printf("%s\n", lines[i]);
        }
    };
    switch (type) {
    case WzPDF2AllConverterType_PDF2Files:
        printf("%s\n", kGeneralHelp[0]);
        print(kPDF2FilesHelp, sizeof(kPDF2FilesHelp) / sizeof(kPDF2FilesHelp[0]));
        break;
    case WzPDF2AllConverterType_Dozedo2ZEZ:
        printf("%s\n", kGeneralHelp[0]);
        print(kDozedo2ZEZHelp, sizeof(kDozedo2ZEZHelp) / sizeof(kDozedo2ZEZHelp[0]));
        break;
    case WzPDF2AllConverterType_Text2Word:
        printf("%s\n", kGeneralHelp[0]);
        print(kText2WordHelp, sizeof(kText2WordHelp) / sizeof(kText2WordHelp[0]));
        break;
    default:
        print(kGeneralHelp, sizeof(kGeneralHelp) / sizeof(kGeneralHelp[0]));
        break;
    }
    printf("\n");
}

int WzAppMainCLI::runMain(int argc, char **argv)
{
    // The dispatch reads a copy: GNU getopt moves the arguments it passes
    // over, and the app must read the command line as the user typed it.
    std::vector<char *> arguments(argv, argv + argc);
    // The copy ends with a null pointer, as argv does.
    arguments.push_back(nullptr);
    resetOptions();
    opterr = 0; // the app reads the options again and reports what is wrong
    int option;
    // Only -a and -h are known here. Other options are skipped silently and the scan goes on, so
    // the first -a or -h decides. The chosen app gets the untouched argv and scans it from the
    // start.
    while ((option = nextOption(argc, arguments.data(), "a:h")) != -1) {
        if (option == 'a') {
            if (strcasecmp(optarg, "PDF2Files") == 0) {
                return runMain_PDF2Files(argc, argv);
            }
            if (strcasecmp(optarg, "Dozedo2ZEZ") == 0) {
                return runMain_Dozedo2ZEZ(argc, argv);
            }
            if (strcasecmp(optarg, "Text2Word") == 0) {
                return runMain_Text2Word(argc, argv);
            }
            usage(WzPDF2AllConverterType_General);
            return WzAppExitUsage;
        }
        if (option == 'h') {
            usage(WzPDF2AllConverterType_General);
            return WzAppExitSuccess;
        }
    }
    usage(WzPDF2AllConverterType_General);
    return WzAppExitUsage;
}

int WzAppMainCLI::runMain_PDF2Files(int argc, char **argv)
{
    // The leading ':' makes getopt return ':' for a missing value instead of '?' and keeps it from
    // printing a message.
    static const char kLetters[] = ":a:i:w:o:p:f:t:d:chx";
    std::string input;
    bool hasInput = false;
    std::string password;
    bool hasPassword = false;
    std::string output;
    bool hasOutput = false;
    std::string format;
    bool hasFormat = false;
    int imageDpi = 144;
    bool mergeSheets = false;
    // The options the help lists that change nothing in a DOCX or TXT
    // conversion, in the order they were first given.
    std::string ignored;
    // names holds letter and label pairs; the find on the label keeps an option that is given
    // twice from being listed twice.
    auto ignore = [&ignored](int letter) {
        const char *const names[] = {"p", "-p (page ranges)", "t", "-t (threads)", "d", "-d (image dpi)",
                                     "x", "-x (merged sheets)", "c", "-c (open the output)"};
        for (size_t i = 0; i < sizeof(names) / sizeof(names[0]); i += 2) {
            if (names[i][0] == letter && ignored.find(names[i + 1]) == std::string::npos) {
                ignored += (ignored.empty() ? "" : ", ") + std::string(names[i + 1]);
            }
        }
    };

    resetOptions();
    opterr = 0; // complaints are ours, and each one is a usage error
    int option;
    while ((option = nextOption(argc, argv, kLetters)) != -1) {
        // "-i -o out.docx" would take "-o" as the input: an option where a
        // value belongs means the value is missing.
        if (optarg && optarg[0] == '-' && optarg[1] != '\0' && optarg[2] == '\0' && strchr(kLetters + 1, optarg[1]) &&
            optarg[1] != ':') {
            // Reached for a two-character value made of '-' and a letter of kLetters (skipping its
            // leading ':' and the ':' markers). "-i -o" gives "-i needs a value", while a value
            // such as "-out.docx" is taken as given.
            return usageError("Error, The option -%c needs a value.\n", option);
        }
        switch (option) {
        case 'a':
            printf("Cmd: %s\n", optarg);
            break;
        case 'i':
            input = optarg;
            hasInput = true;
            break;
        case 'w':
            password = optarg;
            hasPassword = true;
            break;
        case 'o':
            output = optarg;
            hasOutput = true;
            break;
        case 'f':
            format = optarg;
            hasFormat = true;
            break;
        case 'd':
            // The clamped value still reaches WzPDFOptionsNewForFormat; the option is also named
            // in the warning.
            imageDpi = WzPDFOptionsClampImageDpi(intOf(optarg));
            ignore(option);
            break;
        case 'x':
            mergeSheets = true;
            ignore(option);
            break;
        case 'h':
            usage(WzPDF2AllConverterType_PDF2Files);
            return WzAppExitSuccess;
        case ':':
            return usageError("Error, The option -%c needs a value.\n", optopt);
        case '?':
            // "--name" (no long options here) is reported whole: getopt
            // stops at its second '-', still on that argument.
            if (optopt == '-' && optind < argc && strncmp(argv[optind], "--", 2) == 0) {
                return usageError("Error, Unknown option %s.\n", argv[optind]);
            }
            return usageError("Error, Unknown option -%c.\n", optopt);
        default: // -p, -t, -c
            ignore(option);
            break;
        }
    }
    // GNU getopt moves operands to the end, so after the loop optind marks the first of them. Any
    // operand is rejected, so the input must come with -i.
    if (optind < argc) {
        return usageError("Error, Unexpected argument \"%s\".\n", argv[optind]);
    }
    if (!hasInput || input.empty()) {
        return usageError("Error, No input PDF: give it with -i.\n");
    }
    if (hasOutput && output.empty()) {
        return usageError("Error, The output path (-o) is empty.\n");
    }
    if (hasOutput && namesAFolder(output)) {
        return usageError("Error, The output path (-o) names a folder, not a file: %s\n", output.c_str());
    }
    // outputFormatOf gives "" for no output or an extension other than docx or txt. Without -f the
    // format follows the output's extension, else docx. With -f it must be docx or txt and agree
    // with a recognized extension: -f txt -o a.docx is an error, -f txt -o a.pdf is not.
    const std::string outputFormat = WzAppMainCLI::outputFormatOf(hasOutput ? output : std::string());
    if (!hasFormat) {
        format = outputFormat.empty() ? "docx" : outputFormat;
    } else {
        const std::string given = format;
        format = lowercase(format);
        if (format != "docx" && format != "txt") {
            return usageError("Error, Unknown output format \"%s\": use docx or txt.\n", given.c_str());
        }
        if (!outputFormat.empty() && outputFormat != format) {
            return usageError("Error, The output file %s does not fit the format %s.\n", output.c_str(), format.c_str());
        }
    }

    // Printed only after every usage check has passed, so a wrong command shows just its error.
    if (!ignored.empty()) {
        fflush(stdout);
        fprintf(stderr, "Warning, not implemented, so without effect: %s.\n", ignored.c_str());
        fflush(stderr);
    }
    // A program copied without its resources would convert every page and
    // only then fail to write the package.
    const std::string missing = converter ? converter->missingResource(format.c_str()) : std::string();
    if (!missing.empty()) {
        printError("Error, A resource of the program is missing.\n");
        fprintf(stderr, "Error info: %s: %s\n", missing.c_str(), strerror(ENOENT));
        fflush(stderr);
        return WzAppExitFailure;
    }

    printf("inputFilePath: \"%s\"\n", input.c_str());
    std::string sourcePath;
    // An input containing '/' or '\\' is used as given; a bare name is joined to the current
    // folder, and sourcePath stays "" when that folder cannot be read.
    if (input.find_first_of("/\\") != std::string::npos) {
        sourcePath = input;
    } else {
        const std::string folder = currentFolder();
        if (!folder.empty()) {
            printf("Work folder: %s\n", folder.c_str());
            sourcePath = folder + "/" + input;
        }
    }
    printf("srcPath: %s\n", sourcePath.c_str());
    printf("Let's convert PDF to %s\n", format.c_str());

    int pageCount = 0;
    {
        // What the system says about the file itself comes first: the PDF
        // core only tells that it could not open it.
        const std::string unreadable = unreadableFileReason(input);
        if (!unreadable.empty()) {
            printError("Error, Can't open the PDF Document.\n");
            fprintf(stderr, "Error info: %s: %s\n", input.c_str(), unreadable.c_str());
            fflush(stderr);
            return WzAppExitFailure;
        }
        // Opened with the conversion's settings and kept, so the conversion
        // takes this open document over instead of opening the file again.
        const char *offered = hasPassword ? password.c_str() : nullptr;
        std::unique_ptr<WzPDFDocument> document = converter
            ? converter->openDocument(input.c_str(), offered, offered)
            : std::make_unique<WzPDFDocument>(input.c_str(), offered, offered);
        if (!document->isOpenSuccess()) {
            // A failed open of a protected file means the password was missing or wrong; no
            // further reason is printed.
            if (document->isHavePassword()) {
                printError("Error, The PDF file requires the correct password to open.\n");
                return WzAppExitFailure;
            }
            printError("Error, Can't open the PDF Document.\n");
            // A damaged file or one that is no PDF: the PDF core's reason.
            const std::string reason = document->openFailureReason();
            if (!reason.empty()) {
                fprintf(stderr, "Error info: %s: %s\n", input.c_str(), reason.c_str());
                fflush(stderr);
            }
            return WzAppExitFailure;
        }
        pageCount = document->pageCount();
        printf("The number of pages in this PDF document: %d\n", pageCount);
        document->keep();
    }

    if (!hasOutput) {
        output = defaultOutputPath(sourcePath, format);
    }
    printf("desPath: %s\n", output.c_str());

    // Pages 1 to pageCount in order: a 3-page PDF gives {1, 2, 3}, and a count of 0 or less gives
    // an empty list.
    std::vector<int> pages(static_cast<size_t>(pageCount > 0 ? pageCount : 0));
    for (size_t i = 0; i < pages.size(); ++i) {
        pages[i] = static_cast<int>(i) + 1;
    }
    WzPDFOptions *options = WzPDFOptionsNewForFormat(format.c_str(), imageDpi, mergeSheets);

    // Cleared before converting, so only didEndConversion of this run can set the return code
    // below. Until it reports success, the status given to WzExitCleanup is -1 rather than
    // WzAppExitSuccess.
    conversionSucceeded_ = false;
    WzExitCleanup::endWithStatus(-1);
    if (converter) {
        converter->convertPDFItem(sourcePath.c_str(), hasPassword ? password.c_str() : "", pages.data(),
                                  static_cast<int>(pages.size()), format.c_str(), output.c_str(), options, false);
    } else {
        delete options;
    }
    WzPDFDocument::closeKept(); // when the conversion did not take it
    fflush(stdout);
    return conversionSucceeded_ ? WzAppExitSuccess : WzAppExitFailure;
}

// Only the last path component is searched for a dot, so "out.d/file" has no extension. The
// extension is compared in lower case: "Report.DOCX" gives "docx".
std::string WzAppMainCLI::outputFormatOf(const std::string &outputPath)
{
    const size_t slash = outputPath.find_last_of('/');
    const std::string name = slash == std::string::npos ? outputPath : outputPath.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) {
        return std::string();
    }
    const std::string extension = lowercase(name.substr(dot + 1));
    return extension == "docx" || extension == "txt" ? extension : std::string();
}

int WzAppMainCLI::runMain_Dozedo2ZEZ(int argc, char **argv)
{
    // Subject and creator start with set values; title, author and keywords start empty.
    PageRequest request(0);
    WzPDFOptions_PageOrientation orientation = WzPDFOptions_PageOrientation_Auto;
    WzPDFOptions_ScaleMethod scale = WzPDFOptions_ScaleMethod_Fit;
    std::string title, author, keywords;
    std::string subject = "Generated from images";
    std::string creator = "Image2PDF by Quillmoss";

    resetOptions();
    int option;
    // Here getopt prints its own complaints (opterr stays 1 from resetOptions); unknown options
    // and -r fall to default and change nothing.
    while ((option = nextOption(argc, argv, "a:i:o:l:w:p:n:z:m:t:u:k:s:c:r:h")) != -1) {
        if (request.parse(option, optarg)) {
            // An unknown paper name prints this app's usage, and parsing goes on.
            if (!request.paperKnown) {
                usage(WzPDF2AllConverterType_Dozedo2ZEZ);
            }
            continue;
        }
        switch (option) {
        case 'n':
            if (strcmp(optarg, "portrait") == 0) {
                orientation = WzPDFOptions_PageOrientation_Portrait;
            } else if (strcmp(optarg, "landscape") == 0) {
                orientation = WzPDFOptions_PageOrientation_Landscape;
            } else if (strcmp(optarg, "auto") == 0) {
                orientation = WzPDFOptions_PageOrientation_Auto;
            } else {
                usage(WzPDF2AllConverterType_Dozedo2ZEZ);
            }
            break;
        case 'z': {
            static const char *const kScales[] = {"fit", "fw", "fh", "reduce", "rw", "rh", "none"};
            bool known = false;
            // The position of the name in kScales is cast to WzPDFOptions_ScaleMethod, so the
            // list's order must match that enum's values.
            for (int i = 0; i < 7; ++i) {
                if (strcmp(optarg, kScales[i]) == 0) {
                    scale = static_cast<WzPDFOptions_ScaleMethod>(i);
                    known = true;
                }
            }
            if (!known) {
                usage(WzPDF2AllConverterType_Dozedo2ZEZ);
            }
            break;
        }
        case 't':
            title = optarg;
            break;
        case 'u':
            author = optarg;
            break;
        case 'k':
            keywords = optarg;
            break;
        case 's':
            subject = optarg;
            break;
        case 'c':
            creator = optarg;
            break;
        case 'h':
            usage(WzPDF2AllConverterType_Dozedo2ZEZ);
            return WzAppExitSuccess;
        default: // -r and what getopt complained about
            break;
        }
    }

    if (!echoPath("outputFilePath", request.output) || !echoPath("inputFilePath", request.input)) {
        usage(WzPDF2AllConverterType_Dozedo2ZEZ);
        return WzAppExitUsage;
    }
    printf("filesCount: %d\n", 0);
    if (converter) {
        // No image files are passed: the list is null with a count of 0.
        converter->convertDozedo2ZEZ(nullptr, 0, request.output.c_str(), request.autoPaper, request.width,
                                     request.height, request.margin, orientation, scale,
                                     false, false, title.c_str(), author.c_str(), keywords.c_str(), subject.c_str(),
                                     creator.c_str(), false);
    }
    return WzAppExitFailure;
}

int WzAppMainCLI::runMain_Text2Word(int argc, char **argv)
{
    PageRequest request(0.5);
    bool landscape = false;
    std::string fontName = "Arial";
    float fontSize = 12;
    int columns = 1;

    resetOptions();
    int option;
    while ((option = nextOption(argc, argv, "a:i:o:l:w:p:n:z:m:r:b:d:e:h")) != -1) {
        if (request.parse(option, optarg)) {
            if (!request.paperKnown) {
                usage(WzPDF2AllConverterType_Text2Word);
            }
            continue;
        }
        switch (option) {
        case 'n':
            if (strcmp(optarg, "landscape") == 0) {
                landscape = true;
            } else if (strcmp(optarg, "portrait") == 0 || strcmp(optarg, "auto") == 0) {
                landscape = false;
            } else {
                usage(WzPDF2AllConverterType_Text2Word);
            }
            break;
        case 'b':
            fontName = optarg;
            break;
        case 'd':
            fontSize = static_cast<float>(atof(optarg));
            break;
        case 'e':
            columns = intOf(optarg);
            break;
        case 'h':
            usage(WzPDF2AllConverterType_Text2Word);
            return WzAppExitSuccess;
        default: // -z, -r and what getopt complained about
            break;
        }
    }

    if (!echoPath("inputFilePath", request.input) || !echoPath("outputFilePath", request.output)) {
        usage(WzPDF2AllConverterType_Text2Word);
        return WzAppExitUsage;
    }
    if (converter) {
        // Inches become points at 72 per inch: A4's 8.27 by 11.69 inches is about 595.4 by 841.7,
        // and the 0.5-inch default margin is 36.
        converter->convertText2Word(request.input.c_str(), request.output.c_str(), request.autoPaper, request.width * 72,
                                    request.height * 72, request.margin * 72,
                                    landscape, fontName.c_str(), fontSize, columns, false);
    }
    return WzAppExitFailure;
}

void WzAppMainCLI::WzPDF2AllConverterDelegate_didStartConversion(WzPDF2AllConverter *, bool, const char *)
{
    printf("The converter has started.\n");
    // Start of the span printConversionTime reports, in whole seconds.
    startTime = time(nullptr);
}

void WzAppMainCLI::WzPDF2AllConverterDelegate_didEndPageIndex(WzPDF2AllConverter *, int index, int count, bool success,
                                                              const char *message)
{
    if (!success) {
        // The command line converts the pages 1 to N, so the position in the
        // list is the page's number.
        fflush(stdout);
        fprintf(stderr, "Warning, page %d was not converted: %s.\n", index,
                message && message[0] ? message : "the page could not be converted");
        fflush(stderr);
    } else if (message && message[0]) {
        fflush(stdout);
        fprintf(stderr, "Warning, page %d: %s.\n", index, message);
        fflush(stderr);
    }
    // Progress is index over count as a percentage: page 3 of 8 prints 38%, and a count of 0
    // prints 0%.
    const float percent = count > 0 ? static_cast<float>(static_cast<double>(index) / count * 100.0) : 0.0f;
    printf("The conversion progress:  %0.0f%%\n", percent);
    fflush(stdout);
}

void WzAppMainCLI::WzPDF2AllConverterDelegate_willSaveDoc(WzPDF2AllConverter *)
{
    printf("The converter will save document to disk...\n");
}

void WzAppMainCLI::printConversionTime(long seconds)
{
    printf("Time for Conversion: %ld seconds\n", seconds);
    // Past 300 seconds a split is added: 3725 seconds gives 0 days, 1 hours, 2 minutes, 5 seconds.
    if (seconds > 300) {
        printf("Time for Conversion: %ld days, %ld hours, %ld minutes, %ld seconds\n", seconds / 86400,
               (seconds % 86400) / 3600, (seconds % 3600) / 60, seconds % 60);
    }
}

void WzAppMainCLI::WzPDF2AllConverterDelegate_didEndConversion(WzPDF2AllConverter *, bool success, const char *message)
{
    printf("The converter has ended.\n");
    // Recorded before anything is printed, so runMain_PDF2Files returns the matching code
    // whichever branch follows.
    conversionSucceeded_ = success;
    if (success) {
        printConversionTime(static_cast<long>(difftime(time(nullptr), startTime)));
        printf("Successfully converted!\n");
        fflush(stdout);
        // The output is complete: a signal from now on still removes what is
        // left of the run but ends it as succeeded.
        WzExitCleanup::endWithStatus(WzAppExitSuccess);
    } else {
        printError("Error, Failed to convert.\n");
        // A null message prints an empty "Error info" line.
        fprintf(stderr, "Error info: %s\n", message ? message : "");
        fflush(stderr);
    }
    fflush(stdout);
}

void WzAppMainCLI::WzPDF2AllConverterDelegate_catchException(WzPDF2AllConverter *, void *)
{
    // The exception pointer is not read; only the line is printed.
    printf("The converter catch exception.\n");
}

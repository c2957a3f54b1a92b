#ifndef WZ_APP_MAIN_CLI_H
#define WZ_APP_MAIN_CLI_H

// The command-line application: dispatches on -a to its three apps, prints
// their help texts and echo lines, and prints a conversion's progress and
// result from the facade's events. "PDF2Files" is the only app that
// converts: it tests the input PDF, builds the output path, the page list
// and the options, and converts on the main thread. "Dozedo2ZEZ" and
// "Text2Word" parse and echo their options and convert nothing.
//
// Results (the process exit status): 0 after a successful conversion and
// for an explicit -h; 1 when the PDF cannot be opened (the system's reason
// is printed when it gives one), the output cannot be written, no page could
// be converted, the conversion was cancelled, and for the two apps that
// convert nothing; 2 for usage errors (no app or an unknown one, an app
// without its input or output; for "PDF2Files" also an unknown option, a
// stray argument, an option without its value, an empty -o, a format other
// than docx and txt (in any letter case) and a format that the -o path's
// extension contradicts). A page that is not converted is named in a
// warning on standard error. Lines of standard error are preceded by a
// flush of standard output, so their order holds on a shared pipe.

#include <cstddef>
#include <ctime>
#include <string>

#include "WzPDF2AllConverterDelegate.h"

class WzPDF2AllConverter;

enum WzPDF2AllConverterType {
    WzPDF2AllConverterType_General = 0,
    WzPDF2AllConverterType_PDF2Files = 1,
    WzPDF2AllConverterType_Dozedo2ZEZ = 2,
    WzPDF2AllConverterType_Text2Word = 3,
};

enum {
    WzAppExitSuccess = 0,
    WzAppExitFailure = 1,
    WzAppExitUsage = 2,
};

// "v1.6.7.0" into `buffer` (cut to `size`).
void getExeVerson(char *buffer, size_t size);
// "WzPDFConverter v1.6.7.0 (build date, build time)" into `buffer`.
void getExeVersonFull(char *buffer, size_t size);

class WzAppMainCLI : public WzPDF2AllConverterDelegate {
public:
    // Makes the facade with this object as its delegate.
    WzAppMainCLI();
    // Deletes the facade.
    ~WzAppMainCLI() override;

    WzAppMainCLI(const WzAppMainCLI &) = delete;
    WzAppMainCLI &operator=(const WzAppMainCLI &) = delete;

    // Dispatches on -a (names compared without regard to case).
    int runMain(int argc, char **argv);
    // The apps; each parses the whole command line again with its own
    // option letters.
    int runMain_PDF2Files(int argc, char **argv);
    int runMain_Dozedo2ZEZ(int argc, char **argv);
    int runMain_Text2Word(int argc, char **argv);
    // Prints the version line, the help text of `type` and an empty line.
    void usage(WzPDF2AllConverterType type);

    void WzPDF2AllConverterDelegate_didStartConversion(WzPDF2AllConverter *sender, bool started, const char *message) override;
    void WzPDF2AllConverterDelegate_didEndConversion(WzPDF2AllConverter *sender, bool success, const char *message) override;
    void WzPDF2AllConverterDelegate_didEndPageIndex(WzPDF2AllConverter *sender, int index, int count, bool success, const char *message) override;
    void WzPDF2AllConverterDelegate_willSaveDoc(WzPDF2AllConverter *sender) override;
    void WzPDF2AllConverterDelegate_catchException(WzPDF2AllConverter *sender, void *exception) override;

    // The output format an output path names by its extension, in lower
    // case: "docx", "txt", or "" for any other extension or none.
    static std::string outputFormatOf(const std::string &outputPath);
    // The time lines of a successful conversion that took `seconds`.
    static void printConversionTime(long seconds);

    time_t startTime;
    WzPDF2AllConverter *converter; // owned

private:
    bool conversionSucceeded_;
};

#endif

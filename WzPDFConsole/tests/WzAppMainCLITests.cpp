#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "PDFTestWriter.h"
#include "WzAppMainCLI.h"

namespace fs = std::filesystem;

namespace {

struct Transcript {
    std::string out;
    std::string err;
    int status = -1;
};

std::string readFile(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Starts the built program in `folder` with `args` (argv[0] is its bare
// name, so getopt's complaints read the same everywhere), its standard
// output and error going to `out` and `err` (null: nowhere), after
// `inChild` has run in the child.
pid_t startProgram(const std::string &folder, const std::vector<std::string> &args, const char *out = nullptr,
                   const char *err = nullptr, void (*inChild)() = nullptr, const char *program = WZ_CONVERTER_EXE)
{
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(folder.c_str()) != 0) _exit(126);
        const int outFile = open(out ? out : "/dev/null", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int errFile = !err ? open("/dev/null", O_WRONLY)
                                 : (strcmp(err, out ? out : "") == 0 ? outFile : open(err, O_WRONLY | O_CREAT | O_TRUNC, 0644));
        if (outFile < 0 || errFile < 0) _exit(126);
        dup2(outFile, 1);
        dup2(errFile, 2);
        if (inChild) inChild();
        std::vector<char *> argv;
        argv.push_back(const_cast<char *>("WzPDFConverter"));
        for (const std::string &arg : args) argv.push_back(const_cast<char *>(arg.c_str()));
        argv.push_back(nullptr);
        execv(program, argv.data());
        _exit(127);
    }
    return child;
}

// The exit status of a started program; 128 + the signal that ended it.
int statusOf(pid_t child)
{
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Whether a started program still runs; it is not reaped, so statusOf still
// reads how it ended.
bool running(pid_t child)
{
    siginfo_t info = {};
    return waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

// Runs the built program and reads what it printed. With `oneStream` both
// outputs go into `out`, in the order they were written.
Transcript runProgram(const std::string &folder, const std::vector<std::string> &args, bool oneStream = false,
                      void (*inChild)() = nullptr, const char *program = WZ_CONVERTER_EXE)
{
    const std::string outPath = folder + "/.stdout";
    const std::string errPath = folder + "/.stderr";
    const pid_t child =
        startProgram(folder, args, outPath.c_str(), oneStream ? outPath.c_str() : errPath.c_str(), inChild, program);
    Transcript transcript;
    transcript.status = statusOf(child);
    transcript.out = readFile(outPath);
    transcript.err = oneStream ? std::string() : readFile(errPath);
    fs::remove(outPath);
    fs::remove(errPath);
    return transcript;
}

// What changes from run to run: the folders, the build date and time, and
// the time a conversion took.
std::string masked(std::string text, const std::string &folder)
{
    for (size_t at = text.find(folder); at != std::string::npos; at = text.find(folder, at)) {
        text.replace(at, folder.size(), "<cwd>");
    }
    text = std::regex_replace(text, std::regex("The app exe folder: [^\n]*"), "The app exe folder: <exe folder>");
    text = std::regex_replace(text, std::regex("WzPDFConverter v1\\.6\\.7\\.0 \\([^\n]*\\)"),
                              "WzPDFConverter v1.6.7.0 (<build date>, <build time>)");
    text = std::regex_replace(text, std::regex("Time for Conversion: [0-9]+ seconds"), "Time for Conversion: N seconds");
    return text;
}

struct GoldenCase {
    const char *name;
    std::vector<std::string> args;
    int status;
};

class WzAppMainCLITest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char name[] = "/tmp/wzcli-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder_ = fs::canonical(name).string();
        PDFTestWriter pdf;
        pdf.writeFile(folder_ + "/three.pdf", pdf.addPages(std::vector<PDFTestWriter::Page>(3)));
        fs::copy_file(std::string(WZ_PROJECT_SOURCE_DIR) + "/libxpdf/XPDFScanner/tests/fixtures/user-aes256.pdf", folder_ + "/locked.pdf");
    }
    void TearDown() override { fs::remove_all(folder_); }

    void expectGolden(const GoldenCase &c)
    {
        SCOPED_TRACE(c.name);
        const Transcript run = runProgram(folder_, c.args);
        std::ostringstream text;
        text << "$ WzPDFConverter";
        for (const std::string &arg : c.args) text << " " << arg;
        text << "\n--- stdout\n" << masked(run.out, folder_) << "--- stderr\n" << masked(run.err, folder_)
             << "--- exit " << run.status << "\n";
        const std::string golden = std::string(WZ_TEST_SOURCE_DIR) + "/golden/" + c.name + ".txt";
        if (getenv("WZ_UPDATE_GOLDEN")) {
            std::ofstream(golden, std::ios::binary) << text.str();
        }
        EXPECT_EQ(text.str(), readFile(golden));
        EXPECT_EQ(run.status, c.status);
    }

    std::string folder_;
};

// Hidden entries of a folder (the work folders of conversions).
std::vector<std::string> hiddenEntries(const std::string &folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name[0] == '.' && name != ".stdout" && name != ".stderr") names.push_back(name);
    }
    return names;
}

TEST_F(WzAppMainCLITest, TranscriptsMatchTheirGoldenCopies)
{
    const GoldenCase cases[] = {
        {"txt-3-pages", {"-a", "pdf2files", "-i", "three.pdf", "-f", "txt"}, 0},
        {"docx-3-pages", {"-a", "PDF2Files", "-i", "./three.pdf", "-o", "./out.docx", "-d", "50", "-x", "-p", "1-2", "-t", "4", "-c"}, 0},
        {"wrong-password", {"-a", "PDF2Files", "-i", "./locked.pdf", "-w", "wrong"}, 1},
        {"missing-file", {"-a", "PDF2Files", "-i", "./missing.pdf"}, 1},
        {"help", {"-h"}, 0},
        {"unknown-app", {"-a", "Foo"}, 2},
        {"no-arguments", {}, 2},
        {"help-before-app", {"-h", "-a", "PDF2Files"}, 0},
        {"pdf2files-help", {"-a", "PDF2Files", "-h"}, 0},
        {"pdf2files-without-input", {"-a", "PDF2Files"}, 2},
        {"input-before-app", {"-i", "./three.pdf", "-a", "PDF2Files", "-o", "./before.docx"}, 0},
        {"upper-case-format", {"-a", "PDF2Files", "-i", "./three.pdf", "-f", "TXT"}, 0},
        {"unwritable-output", {"-a", "PDF2Files", "-i", "./three.pdf", "-o", "./three.pdf/out.docx"}, 1},
        {"unknown-option", {"-a", "PDF2Files", "-q", "-i", "./missing.pdf"}, 2},
        {"dozedo2zez-without-output", {"-a", "Dozedo2ZEZ", "-p", "A4"}, 2},
        {"dozedo2zez", {"-a", "dozedo2zez", "-o", "out.pdf", "-p", "Huge", "-n", "sideways", "-z", "fit", "-m", "10mm"}, 1},
        {"text2word-without-output", {"-a", "Text2Word"}, 2},
        {"text2word", {"-a", "Text2Word", "-i", "in.txt", "-o", "out.docx", "-n", "upright", "-p", "auto"}, 1},
        {"text2word-help", {"-a", "Text2Word", "-h"}, 0},
    };
    for (const GoldenCase &c : cases) expectGolden(c);
    ASSERT_EQ(access(WZ_DOCX_VALIDATE, X_OK), 0) << "package checker missing: " << WZ_DOCX_VALIDATE;
    EXPECT_EQ(system((std::string(WZ_DOCX_VALIDATE) + " '" + folder_ + "/out.docx'").c_str()), 0);
    // Three pages without text: their blank sections' breaks.
    EXPECT_EQ(readFile(folder_ + "/three.txt"), "\xEF\xBB\xBF\n\n\n\n\n");
}

TEST_F(WzAppMainCLITest, ErrorLinesKeepTheirPlaceOnASharedPipe)
{
    const Transcript run = runProgram(folder_, {"-a", "PDF2Files", "-i", "./missing.pdf"}, true);
    const std::string text = masked(run.out, folder_);
    const size_t echo = text.find("Let's convert PDF to docx\n");
    const size_t error = text.find("Error, Can't open the PDF Document.\n");
    const size_t closing = text.find("=== Thank you for using our product! ===\n");
    ASSERT_NE(error, std::string::npos);
    EXPECT_LT(echo, error);
    EXPECT_LT(error, closing);
}

// Usage errors end with status 2 and one line on standard error, before
// anything is opened or written.
TEST_F(WzAppMainCLITest, UsageErrorsEndWithStatusTwoAndSayWhy)
{
    const struct {
        std::vector<std::string> args;
        const char *message;
    } cases[] = {
        {{"-a", "PDF2Files", "-Z", "-i", "three.pdf"}, "Error, Unknown option -Z.\n"},
        {{"-a", "PDF2Files", "--zap", "-i", "three.pdf"}, "Error, Unknown option --zap.\n"},
        {{"-a", "PDF2Files", "-i", "three.pdf", "stray"}, "Error, Unexpected argument \"stray\".\n"},
        {{"-a", "PDF2Files", "-o", "u.docx"}, "Error, No input PDF: give it with -i.\n"},
        {{"-a", "PDF2Files", "-i"}, "Error, The option -i needs a value.\n"},
        {{"-a", "PDF2Files", "-i", "-o", "u.docx"}, "Error, The option -i needs a value.\n"},
        {{"-a", "PDF2Files", "-i", "three.pdf", "-o", ""}, "Error, The output path (-o) is empty.\n"},
        {{"-a", "PDF2Files", "-i", "three.pdf", "-f", "xyz", "-o", "u.xyz"}, "Error, Unknown output format \"xyz\": use docx or txt.\n"},
        {{"-a", "PDF2Files", "-i", "three.pdf", "-f", "pptx"}, "Error, Unknown output format \"pptx\": use docx or txt.\n"},
        {{"-a", "PDF2Files", "-i", "three.pdf", "-f", "txt", "-o", "u.docx"}, "Error, The output file u.docx does not fit the format txt.\n"},
        {{"-a", "PDF2Files", "-i", "three.pdf", "-f", "DOCX", "-o", "u.TXT"}, "Error, The output file u.TXT does not fit the format docx.\n"},
        {{"-a", "PDF2Files", "-i", "three.pdf", "-f", "", "-o", "u.docx"}, "Error, Unknown output format \"\": use docx or txt.\n"},
        {{"-a", "PDF2Files", "-i", "three.pdf", "-o", "dir/"}, "Error, The output path (-o) names a folder, not a file: dir/\n"},
        {{"-a", "PDF2Files", "-i", "three.pdf", "-o", "."}, "Error, The output path (-o) names a folder, not a file: .\n"},
        {{"-a", "PDF2Files", "-i", "three.pdf", "-o", "dir/.."}, "Error, The output path (-o) names a folder, not a file: dir/..\n"},
    };
    for (const auto &c : cases) {
        std::string line;
        for (const std::string &arg : c.args) line += arg + " ";
        SCOPED_TRACE(line);
        const Transcript run = runProgram(folder_, c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, c.message);
        EXPECT_EQ(run.out.find("desPath"), std::string::npos);
    }
    EXPECT_FALSE(fs::exists(folder_ + "/u.docx"));
    EXPECT_FALSE(fs::exists(folder_ + "/three.docx"));
}

// The format in any letter case; without -f the -o extension may choose;
// with neither, or an extension that is no format, the format decides.
TEST_F(WzAppMainCLITest, TheFormatDecidesWhatIsWritten)
{
    const struct {
        std::vector<std::string> args;
        const char *output;
        bool text;
    } cases[] = {
        {{"-f", "DOCX", "-o", "a.docx"}, "a.docx", false},
        {{"-f", "Txt", "-o", "b.txt"}, "b.txt", true},
        {{"-f", "txt", "-o", "noext"}, "noext", true},
        {{"-f", "docx", "-o", "c.out"}, "c.out", false},
        {{"-o", "d.TXT"}, "d.TXT", true},
        {{"-o", "e"}, "e", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.output);
        std::vector<std::string> args = {"-a", "PDF2Files", "-i", "three.pdf"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Transcript run = runProgram(folder_, args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(readFile(folder_ + "/" + c.output).substr(0, 3), c.text ? "\xEF\xBB\xBF" : std::string("PK\x03", 3));
    }
}

// The system's reason for a file that cannot be read or written, named with
// the file; a folder, a device or a pipe at the output path is refused and
// left alone; a link there is replaced, its target untouched; a user's
// folder named like a work folder is never touched; nothing is left behind.
TEST_F(WzAppMainCLITest, FilesThatCannotBeUsedAreNamedWithTheReason)
{
    fs::create_directory(folder_ + "/folder.pdf");
    fs::create_directory(folder_ + "/folder.docx");
    ASSERT_EQ(mkfifo((folder_ + "/pipe.txt").c_str(), 0600), 0);
    std::ofstream(folder_ + "/empty.pdf").close();
    std::ofstream(folder_ + "/text.pdf") << "hello, this is not a PDF\n";
    const std::string three = readFile(folder_ + "/three.pdf");
    std::ofstream(folder_ + "/half.pdf") << three.substr(0, three.size() / 2);
    // A catalog no object holds: the core's reason ends its first message
    // with a line end.
    const std::string object = "1 0 obj\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\n";
    std::ofstream(folder_ + "/rootless.pdf")
        << "%PDF-1.4\n" << object << "xref\n0 2\n0000000000 65535 f \n0000000009 00000 n \n"
        << "trailer\n<< /Size 2 /Root 9 0 R >>\nstartxref\n" << 9 + object.size() << "\n%%EOF\n";
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"-i", "./missing.pdf"}, "Error info: ./missing.pdf: No such file or directory\n"},
        {{"-i", "empty.pdf"}, "Error info: empty.pdf: Document stream is empty\n"},
        {{"-i", "text.pdf"}, "Error info: text.pdf: May not be a PDF file; Couldn't find trailer dictionary; Couldn't read xref table\n"},
        {{"-i", "half.pdf"}, "Error info: half.pdf: Couldn't find trailer dictionary; Couldn't read xref table\n"},
        {{"-i", "rootless.pdf"},
         "Error info: rootless.pdf: xref num 9 not found but needed, try to reconstruct; Couldn't find trailer dictionary;"},
        {{"-i", "./folder.pdf"}, "Error info: ./folder.pdf: Is a directory\n"},
        {{"-i", "three.pdf", "-o", "./folder.docx"}, "Error info: Can't write the output file: ./folder.docx: Is a directory.\n"},
        {{"-i", "three.pdf", "-o", "./pipe.txt"}, "Error info: Can't write the output file: ./pipe.txt: a pipe, not a regular file.\n"},
        {{"-i", "three.pdf", "-o", "./missing/out.docx"}, "Error info: Can't write the output file: ./missing/out.docx: No such file or directory.\n"},
        {{"-i", "three.pdf", "-o", "three.pdf"}, "Error info: Can't write the output file: three.pdf: it is the input PDF.\n"},
        {{"-i", "three.pdf", "-o", std::string(252, 'n') + ".txt"},
         "Error info: Can't write the output file: " + std::string(252, 'n') + ".txt: File name too long.\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.error);
        std::vector<std::string> args = {"-a", "PDF2Files"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Transcript run = runProgram(folder_, args);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
        EXPECT_EQ(run.out.find("Successfully converted!"), std::string::npos);
        EXPECT_EQ(run.err.find("<0a>"), std::string::npos) << run.err;
    }
    EXPECT_TRUE(fs::is_directory(folder_ + "/folder.docx"));
    EXPECT_TRUE(fs::is_fifo(folder_ + "/pipe.txt"));
    EXPECT_EQ(readFile(folder_ + "/three.pdf").substr(0, 5), "%PDF-");

    // A name of 255 bytes, the most a folder takes, is written.
    const std::string longest = std::string(251, 'n') + ".txt";
    const Transcript run = runProgram(folder_, {"-a", "PDF2Files", "-i", "three.pdf", "-o", longest});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::is_regular_file(folder_ + "/" + longest));
}

// A link at the output is written through: the file at the end of its
// chain gets the output (made when it does not exist yet) and the links
// stay links; a chain that ends at anything but a file is refused with the
// path and the reason, and nothing changes. A user's folder named like the
// work folder is never touched.
TEST_F(WzAppMainCLITest, AnOutputLinkIsWrittenThrough)
{
    fs::create_directory(folder_ + "/sub");
    fs::create_directory(folder_ + "/.out.txt");
    std::ofstream(folder_ + "/.out.txt/keep") << "keep";
    const struct {
        const char *name;
        std::vector<std::pair<std::string, std::string>> links; // link -> where it points, made in order
        const char *written;                                       // the file that gets the output; null: refused
        const char *error;
        const char *output = "out.txt";
    } cases[] = {
        {"to a file", {{"out.txt", "target.txt"}}, "target.txt", nullptr},
        {"to a file in another folder, absolute", {{"out.txt", "<cwd>/sub/target.txt"}}, "sub/target.txt", nullptr},
        {"from another folder, relative", {{"sub/out.txt", "../target.txt"}}, "target.txt", nullptr, "sub/out.txt"},
        {"to a missing file", {{"out.txt", "sub/new.txt"}}, "sub/new.txt", nullptr},
        {"a chain", {{"sub/second", "../target.txt"}, {"first", "sub/second"}, {"out.txt", "first"}}, "target.txt", nullptr},
        {"to a folder", {{"out.txt", "sub"}}, nullptr, "out.txt: it leads to sub, a folder, not a regular file."},
        {"to a device", {{"out.txt", "/dev/null"}}, nullptr, "out.txt: it leads to /dev/null, a character device, not a regular file."},
        {"a chain to a device", {{"first", "/dev/null"}, {"out.txt", "first"}}, nullptr,
         "out.txt: it leads to /dev/null, a character device, not a regular file."},
        {"a loop", {{"first", "out.txt"}, {"out.txt", "first"}}, nullptr, "out.txt: Too many levels of symbolic links."},
        {"to a missing folder", {{"out.txt", "nowhere/new.txt"}}, nullptr, "out.txt: No such file or directory."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (const char *file : {"target.txt", "sub/target.txt"}) std::ofstream(folder_ + "/" + file) << "before";
        for (const auto &link : c.links) {
            const std::string to = std::regex_replace(link.second, std::regex("<cwd>"), folder_);
            fs::create_symlink(to, folder_ + "/" + link.first);
        }
        const Transcript run = runProgram(folder_, {"-a", "PDF2Files", "-i", "three.pdf", "-o", c.output});
        for (const auto &link : c.links) EXPECT_TRUE(fs::is_symlink(folder_ + "/" + link.first)) << link.first;
        if (c.written) {
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(readFile(folder_ + "/" + c.written), "\xEF\xBB\xBF\n\n\n\n\n");
        } else {
            EXPECT_EQ(run.status, 1);
            EXPECT_NE(run.err.find(std::string("Error info: Can't write the output file: ") + c.error + "\n"), std::string::npos)
                << run.err;
            EXPECT_EQ(readFile(folder_ + "/target.txt"), "before");
        }
        EXPECT_EQ(hiddenEntries(folder_), std::vector<std::string>{".out.txt"});
        EXPECT_EQ(hiddenEntries(folder_ + "/sub"), std::vector<std::string>{});
        for (const auto &link : c.links) fs::remove(folder_ + "/" + link.first);
        fs::remove(folder_ + "/sub/new.txt");
        fs::remove(folder_ + "/out.txt");
    }
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_EQ(readFile(folder_ + "/.out.txt/keep"), "keep");
    // A DOCX through a link is a package.
    fs::create_symlink("target.docx", folder_ + "/linked.docx");
    const Transcript run = runProgram(folder_, {"-a", "PDF2Files", "-i", "three.pdf", "-o", "linked.docx"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::is_symlink(folder_ + "/linked.docx"));
    EXPECT_EQ(readFile(folder_ + "/target.docx").substr(0, 4), std::string("PK\x03\x04", 4));
}

// The program copied without its resources says which one is missing and
// stops before it opens the PDF; a text conversion does without the
// templates that only a package needs.
TEST_F(WzAppMainCLITest, MissingResourcesAreNamedBeforeAnyWork)
{
    const std::string bin = folder_ + "/bin";
    fs::create_directory(bin);
    const std::string program = bin + "/WzPDFConverter";
    if (link(WZ_CONVERTER_EXE, program.c_str()) != 0) fs::copy_file(WZ_CONVERTER_EXE, program);
    const std::string resources = bin + "/Resources.bundle";
    const std::string templates = resources + "/DuDUR2Aduv.bundle/Docx XML Templates";
    const struct {
        const char *name;
        std::function<void()> prepare;
        const char *format;
        std::string missing; // empty: it converts
    } cases[] = {
        {"no resource folder", [] {}, "txt", resources},
        {"no settings of the PDF core", [&] { fs::create_directory(resources); }, "docx",
         resources + "/WzPDFParser.bundle/PDFCMap/cmapfile"},
        {"no templates, a package", [&] { fs::create_directory_symlink(std::string(WZ_RESOURCES_DIR) + "/WzPDFParser.bundle", resources + "/WzPDFParser.bundle"); },
         "docx", templates + "/docx-template-styles-2006.xml"},
        {"no templates, a text", [] {}, "txt", ""},
        {"one template missing", [&] {
             fs::create_directories(templates);
             for (const char *name : {"docx-template-styles-2006.xml", "docx-template-webSettings-2006.xml"}) {
                 fs::copy_file(std::string(WZ_RESOURCES_DIR) + "/DuDUR2Aduv.bundle/Docx XML Templates/" + name, templates + "/" + name);
             }
         },
         "docx", templates + "/docx-template-theme1-2006.xml"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        const Transcript run = runProgram(folder_, {"-a", "PDF2Files", "-i", "three.pdf", "-f", c.format}, false, nullptr, program.c_str());
        const std::string output = folder_ + "/three." + c.format;
        if (c.missing.empty()) {
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_TRUE(fs::exists(output));
        } else {
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.err, "Error, A resource of the program is missing.\nError info: " + c.missing + ": No such file or directory\n");
            EXPECT_EQ(run.out.find("inputFilePath"), std::string::npos);
            EXPECT_FALSE(fs::exists(output));
        }
        fs::remove(output);
    }
}

// A PDF of `pages` pages with a few lines of text each (long enough for a
// conversion to be caught in the middle).
void writeTextPDF(const std::string &path, int pages)
{
    PDFTestWriter pdf;
    PDFTestWriter::Page page;
    page.resources = "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>";
    page.content = "BT /F1 11 Tf 72 720 Td 14 TL";
    for (int line = 0; line < 40; ++line) page.content += " (Line " + std::to_string(line) + " of a page of running text.) '";
    page.content += " ET";
    pdf.writeFile(path, pdf.addPages(std::vector<PDFTestWriter::Page>(static_cast<size_t>(pages), page)));
}

// In a started program: files grow no larger than `bytes`, and a write
// beyond fails instead of ending the process.
template <rlim_t bytes>
void underFileSizeLimit()
{
    signal(SIGXFSZ, SIG_IGN);
    const struct rlimit limit = {bytes, bytes};
    setrlimit(RLIMIT_FSIZE, &limit);
}

// No page is lost without a word: each page that is not converted is named
// on standard error; a run that converts none of the document's pages, or
// whose output could not be written, fails and leaves no output.
TEST_F(WzAppMainCLITest, PagesThatAreLostAreNamedAndARunWithoutPagesFails)
{
    PDFTestWriter::Page page;
    page.resources = "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>";
    page.content = "BT /F1 12 Tf 72 700 Td (Hello) Tj ET";
    auto withCount = [&](const char *count) {
        PDFTestWriter pdf;
        std::string text = pdf.build(pdf.addPages({page}));
        const size_t at = text.find("/Count 1");
        text.replace(at, 8, count); // as long as what it replaces
        std::ofstream(folder_ + "/count.pdf", std::ios::binary) << text;
    };
    {
        PDFTestWriter pdf;
        const int annotation = pdf.addObject("<< /Type /Annot /Subtype /Text /Rect [0 0 10 10] /Contents (x) >>");
        PDFTestWriter::Page crowded = page;
        crowded.extra = "/Annots [";
        for (int i = 0; i < 200000; ++i) crowded.extra += PDFTestWriter::ref(annotation) + " ";
        crowded.extra += "]";
        pdf.writeFile(folder_ + "/annotations.pdf", pdf.addPages({crowded, crowded}));
    }
    writeTextPDF(folder_ + "/text.pdf", 2);
    {
        PDFTestWriter pdf;
        PDFTestWriter::Page drawn = page;
        drawn.content.clear();
        for (int i = 0; i < 100002; ++i) drawn.content += "0 0 1 1 re f\n";
        drawn.content += page.content;
        pdf.writeFile(folder_ + "/paths.pdf", pdf.addPages({drawn, page}));
    }
    {
        // A form of more content than one content stream may hold, drawn
        // before the page's text.
        PDFTestWriter pdf;
        const int form = pdf.addStream("/Type /XObject /Subtype /Form /BBox [0 0 612 792]",
                                       std::string((size_t(16) << 20) + 10, ' ') + "0 0 m 1 1 l S");
        PDFTestWriter::Page heavy = page;
        heavy.content = "/X Do " + page.content;
        heavy.resources = "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> /XObject << /X " +
                          PDFTestWriter::ref(form) + " >> >>";
        pdf.writeFile(folder_ + "/content.pdf", pdf.addPages({heavy, page}));
    }
    {
        // A picture of noise: its file is larger than the page's.
        PDFTestWriter pdf;
        std::string noise(300 * 300 * 3, '\0');
        uint32_t state = 46;
        for (char &c : noise) c = static_cast<char>((state = state * 1664525u + 1013904223u) >> 24);
        const int image = pdf.addStream("/Type /XObject /Subtype /Image /Width 300 /Height 300 /ColorSpace /DeviceRGB "
                                        "/BitsPerComponent 8",
                                        noise);
        PDFTestWriter::Page pictured = page;
        pictured.content = "q 300 0 0 300 100 300 cm /Im1 Do Q " + page.content;
        pictured.resources = "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> /XObject << /Im1 " +
                             PDFTestWriter::ref(image) + " >> >>";
        pdf.writeFile(folder_ + "/picture.pdf", pdf.addPages({pictured, page}));
    }

    const struct {
        const char *name;
        std::function<void()> prepare;
        const char *input;
        void (*inChild)();
        int status;
        std::vector<std::string> errors;
        std::vector<std::string> absent = {};
    } cases[] = {
        {"a /Count that says 5 for one page", [&] { withCount("/Count 5"); }, "count.pdf", nullptr, 0,
         {"Warning, page 2 was not converted: the PDF core could not read the page.\n",
          "Warning, page 5 was not converted: the PDF core could not read the page.\n"}},
        {"a /Count of 0 over one page", [&] { withCount("/Count 0"); }, "count.pdf", nullptr, 1,
         {"Error info: The PDF's page tree lists pages that the PDF core does not count.\n"}},
        {"pages of 200000 annotations", [] {}, "annotations.pdf", nullptr, 1,
         {"Warning, page 1 was not converted: the PDF core could not read the page.\n",
          "Warning, page 2 was not converted: the PDF core could not read the page.\n",
          "Error info: No page could be converted.\n"}},
        {"page files beyond the file-size limit", [] {}, "text.pdf", underFileSizeLimit<4096>, 1,
         {"Warning, page 1 was not converted: the page could not be converted or written.\n",
          "Error info: Can't write the output file: out.docx: page 1 could not be written: File too large.\n"},
         {"page 2"}},
        {"a page of more paths than a page takes", [] {}, "paths.pdf", nullptr, 0,
         {"Warning, page 1: 2 drawn paths past the first 100000 were left out.\n"}},
        {"a page of more content than a stream may hold", [] {}, "content.pdf", nullptr, 0,
         {"Warning, page 1: content was cut short: a content stream decodes to more than 16 MB.\n"}},
        {"a picture beyond the file-size limit", [] {}, "picture.pdf", underFileSizeLimit<65536>, 1,
         {"Warning, page 1: 1 picture file could not be written.\n",
          "Error info: Can't write the output file: out.docx: 1 picture file of page 1 could not be written: File too large.\n"},
         {"page 2", "libpng"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        const Transcript run = runProgram(folder_, {"-a", "PDF2Files", "-i", c.input, "-o", "out.docx"}, false, c.inChild);
        EXPECT_EQ(run.status, c.status) << run.err;
        for (const std::string &error : c.errors) {
            EXPECT_NE(run.err.find(error), std::string::npos) << run.err;
        }
        for (const std::string &text : c.absent) {
            EXPECT_EQ(run.err.find(text), std::string::npos) << run.err;
        }
        EXPECT_EQ(run.out.find("Successfully converted!") != std::string::npos, c.status == 0);
        EXPECT_EQ(fs::exists(folder_ + "/out.docx"), c.status == 0);
        EXPECT_TRUE(hiddenEntries(folder_).empty());
        fs::remove(folder_ + "/out.docx");
    }
}

// Two conversions into one output at once: each works in its own folder,
// both end with a complete file (the later one stays) and say so honestly.
TEST_F(WzAppMainCLITest, TwoConversionsIntoOneOutputBothComplete)
{
    writeTextPDF(folder_ + "/long.pdf", 12);
    for (const char *output : {"same.docx", "same.txt"}) {
        SCOPED_TRACE(output);
        const std::vector<std::string> args = {"-a", "PDF2Files", "-i", "long.pdf", "-o", output};
        const pid_t first = startProgram(folder_, args);
        const pid_t second = startProgram(folder_, args);
        EXPECT_EQ(statusOf(first), 0);
        EXPECT_EQ(statusOf(second), 0);
        EXPECT_TRUE(hiddenEntries(folder_).empty());
    }
    ASSERT_EQ(access(WZ_DOCX_VALIDATE, X_OK), 0) << "package checker missing: " << WZ_DOCX_VALIDATE;
    EXPECT_EQ(system((std::string(WZ_DOCX_VALIDATE) + " '" + folder_ + "/same.docx' > /dev/null").c_str()), 0);
    const std::string text = readFile(folder_ + "/same.txt");
    // Every page once: one run's whole text, not two mixed.
    size_t pages = 0;
    for (size_t at = text.find("Line 39 of a page"); at != std::string::npos; at = text.find("Line 39 of a page", at + 1)) ++pages;
    EXPECT_EQ(pages, 12u);
}

// A conversion ended by SIGTERM or SIGINT in the middle leaves neither its
// work folder nor a partial output, and ends by that signal.
TEST_F(WzAppMainCLITest, AnInterruptedConversionLeavesNothingBehind)
{
    writeTextPDF(folder_ + "/long.pdf", 400);
    const struct {
        const char *output;
        int signal;
    } cases[] = {{"big.docx", SIGTERM}, {"big.txt", SIGTERM}, {"big.docx", SIGINT}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.output) + " " + std::to_string(c.signal));
        // Started as from a terminal: a test run in the background of a
        // shell without job control inherits SIGINT ignored, which the
        // program rightly keeps.
        const pid_t child = startProgram(folder_, {"-a", "PDF2Files", "-i", "long.pdf", "-o", c.output}, nullptr,
                                         nullptr, [] { signal(SIGINT, SIG_DFL); });
        // Caught once its work folder exists, in the middle of the pages.
        // Watched for as long as the program runs, however slowly a busy
        // machine lets it start: a program that ends first fails below.
        bool working = false;
        while (!working && running(child)) {
            for (const std::string &name : hiddenEntries(folder_)) {
                working = working || (name.rfind(std::string(".") + c.output + ".", 0) == 0 &&
                                      fs::exists(folder_ + "/" + name + "/package/word/document.xml") ==
                                          (std::string(c.output).find(".docx") != std::string::npos));
            }
            if (!working) usleep(10000);
        }
        ASSERT_TRUE(working);
        // Signalled at once: a pause here let a fast run finish its 400
        // pages before the signal came, on a machine whose other load
        // slowed this loop more than the conversion.
        kill(child, c.signal);
        EXPECT_EQ(statusOf(child), 128 + c.signal);
        EXPECT_TRUE(hiddenEntries(folder_).empty());
        EXPECT_FALSE(fs::exists(fs::symlink_status(folder_ + "/" + c.output)));
    }
}

TEST(WzAppMainCLI, ConversionTimeLines)
{
    const struct {
        long seconds;
        const char *text;
    } cases[] = {
        {0, "Time for Conversion: 0 seconds\n"},
        {300, "Time for Conversion: 300 seconds\n"},
        {301, "Time for Conversion: 301 seconds\nTime for Conversion: 0 days, 0 hours, 5 minutes, 1 seconds\n"},
        {90061, "Time for Conversion: 90061 seconds\nTime for Conversion: 1 days, 1 hours, 1 minutes, 1 seconds\n"},
    };
    for (const auto &c : cases) {
        testing::internal::CaptureStdout();
        WzAppMainCLI::printConversionTime(c.seconds);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.text);
    }
    char version[16];
    getExeVerson(version, sizeof(version));
    EXPECT_STREQ(version, "v1.6.7.0");
}

} // namespace

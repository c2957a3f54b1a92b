#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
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

// Runs the built program in `folder` with `args` (argv[0] is its bare name,
// so getopt's complaints read the same everywhere). With `oneStream` both
// outputs go into `out`, in the order they were written.
Transcript runProgram(const std::string &folder, const std::vector<std::string> &args, bool oneStream = false)
{
    const std::string outPath = folder + "/.stdout";
    const std::string errPath = folder + "/.stderr";
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(folder.c_str()) != 0) _exit(126);
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = oneStream ? out : open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0) _exit(126);
        dup2(out, 1);
        dup2(err, 2);
        std::vector<char *> argv;
        argv.push_back(const_cast<char *>("WzPDFConverter"));
        for (const std::string &arg : args) argv.push_back(const_cast<char *>(arg.c_str()));
        argv.push_back(nullptr);
        execv(WZ_CONVERTER_EXE, argv.data());
        _exit(127);
    }
    Transcript transcript;
    int status = 0;
    waitpid(child, &status, 0);
    transcript.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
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
        {"pdf2files-without-input", {"-a", "PDF2Files"}, 1},
        {"input-replaced-by-later-app", {"-i", "./three.pdf", "-a", "PDF2Files"}, 1},
        {"upper-case-format", {"-a", "PDF2Files", "-i", "./three.pdf", "-f", "TXT"}, 1},
        {"unwritable-output", {"-a", "PDF2Files", "-i", "./three.pdf", "-o", "./three.pdf/out.docx"}, 1},
        {"unknown-option", {"-a", "PDF2Files", "-q", "-i", "./missing.pdf"}, 1},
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

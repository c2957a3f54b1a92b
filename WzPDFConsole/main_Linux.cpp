// The program entry of WzPDFConverter.

#include <cstdio>
#include <string>
#include <vector>

#include "WzAppMainCLI.h"
#include "WzExitCleanup.h"
#include "WzHeap.h"
#include "WzPDF2AllConverter.h"

namespace {

// The executable's folder, however long its path.
std::string executableFolder()
{
    for (size_t size = 4096; size <= (size_t(1) << 20); size *= 4) {
        std::vector<char> buffer(size, '\0');
        WzPDFFrameworkGetAppExePath(buffer.data(), static_cast<int>(size));
        if (buffer[0] != '\0') {
            return std::string(buffer.data());
        }
    }
    return std::string();
}

} // namespace

int main(int argc, char **argv)
{
    // An interrupted conversion leaves no work folder and no partial output.
    WzExitCleanup::installHandlers();
    WzHeap::prepareLargePages(size_t(128) << 20);
    printf("=== Wellcome to use Quillmoss PDF Converter! ===\n");
    printf("The app exe folder: %s\n", executableFolder().c_str());
    char version[256];
    getExeVersonFull(version, sizeof(version));
    printf("%s\n", version);

    WzAppMainCLI *application = new WzAppMainCLI();
    const int status = application->runMain(argc, argv);

    printf("=== Thank you for using our product! ===\n");
    fflush(stdout);
    delete application;
    return status;
}

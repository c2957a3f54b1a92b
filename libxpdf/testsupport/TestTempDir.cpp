/*
 * Creates a uniquely named folder with mkdtemp, removes it with everything inside when the object
 * is destroyed, and builds paths under it. An empty path marks failure and makes write return an
 * empty string.
 */
#include "TestTempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

TestTempDir::TestTempDir(const std::string &prefix)
{
    const char *base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + prefix + "-XXXXXX";
    // mkdtemp replaces the X's in place, so it needs a writable, zero-terminated copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data())) path_ = name.data();
}

TestTempDir::~TestTempDir()
{
    if (path_.empty()) return;
    std::error_code ignored;
    // Errors are ignored because a destructor cannot report them.
    fs::remove_all(path_, ignored);
}

std::string TestTempDir::file(const std::string &relative) const
{
    return path_ + "/" + relative;
}

std::string TestTempDir::write(const std::string &relative, const std::string &bytes) const
{
    if (path_.empty()) return std::string();
    const std::string path = file(relative);
    std::error_code ignored;
    fs::create_directories(fs::path(path).parent_path(), ignored);
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // The stream state after close reflects failures of the open, the write and the flush.
    return out ? path : std::string();
}

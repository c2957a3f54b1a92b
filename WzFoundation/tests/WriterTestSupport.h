// Helpers shared by the writer tests: per-test output paths and reading a
// written file back byte for byte.
#ifndef WZ_WRITER_TEST_SUPPORT_H
#define WZ_WRITER_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "WzGarbager.h"
#include "WzString.h"

namespace wztest {

// A path in the test's temporary folder, unique to the running test.
inline std::string outputPath(const std::string& suffix) {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    return ::testing::TempDir() + "wz-" + name + "-" + suffix;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A WzString path owned by the caller.
inline WzString* pathString(const std::string& path) {
    return new WzString(static_cast<int64_t>(path.size()), path.c_str());
}

// Empties the autorelease pool when a test ends, so nothing leaks.
class PoolCleaner : public ::testing::Test {
protected:
    void TearDown() override { WzGarbager::SharedGarbager()->clean(); }
};

}  // namespace wztest

#endif

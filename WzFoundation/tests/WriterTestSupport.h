// Helpers shared by the writer tests: per-test output paths and reading a
// written file back byte for byte.
#ifndef WZ_WRITER_TEST_SUPPORT_H
#define WZ_WRITER_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "WzGarbager.h"
#include "WzString.h"

namespace wztest {

// Files made by the running test, removed when it ends.
inline std::vector<std::string>& outputFiles() {
    static std::vector<std::string> files;
    return files;
}

// A path in the temporary folder, unique to the running test and process.
inline std::string outputPath(const std::string& suffix) {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    std::string path = ::testing::TempDir() + "wz-" + std::to_string(getpid()) + "-" + name + "-" +
                       suffix;
    outputFiles().push_back(path);
    return path;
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

// Empties the autorelease pool when a test ends, so nothing leaks, and
// removes the files the test wrote.
class PoolCleaner : public ::testing::Test {
protected:
    void TearDown() override {
        WzGarbager::SharedGarbager()->clean();
        for (const std::string& path : outputFiles()) std::remove(path.c_str());
        outputFiles().clear();
    }
};

}  // namespace wztest

#endif

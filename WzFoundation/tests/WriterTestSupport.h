// Helpers shared by the writer tests: per-test output paths and reading a
// written file back byte for byte.
#ifndef WZ_WRITER_TEST_SUPPORT_H
#define WZ_WRITER_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "TestTempDir.h"
#include "WzGarbager.h"
#include "WzString.h"

namespace wztest {

// The running test's temporary folder, made on first use and removed when
// the test ends.
inline std::unique_ptr<TestTempDir>& testFolder() {
    static std::unique_ptr<TestTempDir> folder;
    return folder;
}

// A path in the running test's temporary folder.
inline std::string outputPath(const std::string& name) {
    std::unique_ptr<TestTempDir>& folder = testFolder();
    if (!folder) folder = std::make_unique<TestTempDir>("wz-writer-test");
    return folder->file(name);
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
        testFolder().reset();
    }
};

}  // namespace wztest

#endif

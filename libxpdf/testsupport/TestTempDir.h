#ifndef TEST_TEMP_DIR_H
#define TEST_TEMP_DIR_H

// A fresh folder for the files of one test, made under the temporary folder
// ($TMPDIR, else /tmp) and removed with everything in it when the object
// goes.  Links inside it are removed, never followed.
//
//     TestTempDir dir("zip-test");
//     ASSERT_TRUE(dir.ok());
//     std::string out = dir.file("out.zip");

#include <string>

class TestTempDir {
public:
    // The folder's name starts with `prefix`, followed by random characters.
    explicit TestTempDir(const std::string &prefix = "wz-test");
    ~TestTempDir();
    TestTempDir(const TestTempDir &) = delete;
    TestTempDir &operator=(const TestTempDir &) = delete;

    // False when the folder could not be made (path() is then empty).
    bool ok() const { return !path_.empty(); }
    const std::string &path() const { return path_; }
    // The path of `relative` inside the folder (nothing is made).
    std::string file(const std::string &relative) const;
    // Writes `bytes` to `relative` (making the folders on the way) and
    // returns its path; an empty path when it could not be written.
    std::string write(const std::string &relative, const std::string &bytes) const;

private:
    std::string path_;
};

#endif

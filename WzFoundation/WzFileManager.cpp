/*
 * Wraps POSIX file-system calls for three kinds of path: narrow UTF-8 text, wide strings and
 * WzString objects. Each wide variant converts its path through narrowPath and the user's locale,
 * runs the narrow function and frees the converted text. Most WzString variants pass their UTF-8
 * bytes, so a null object reaches the narrow function as a null pointer, which it rejects. The
 * narrow functions report failure as false, -1, 0 or null. Several of them count a path already in
 * the wanted state, such as an existing folder or an item already gone, as success.
 */
#include "WzFileManager.h"

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "WzArray.h"
#include "WzConf.h"
#include "WzString.h"

namespace {

// Converts a wide path to a malloc'ed multibyte path through the user's
// locale.  The previous locale is put back before returning so that no later
// number formatting changes its decimal separator.
char* narrowPath(const wchar_t* path) {
    if (!path) return nullptr;
    // The name setlocale returns may be overwritten by the next setlocale call, so it is copied
    // into a std::string before the locale changes.
    const char* current = setlocale(LC_ALL, nullptr);
    std::string saved = current ? current : "C";
    // An empty name selects the locale from the environment, so wide characters convert to the
    // user's multibyte encoding.
    setlocale(LC_ALL, "");
    char* result = nullptr;
    // A null destination makes wcstombs only count the bytes, excluding the terminator; -1 means
    // some character has no multibyte form in this locale.
    size_t size = wcstombs(nullptr, path, 0);
    if (size == (size_t)-1) {
        fputs("wcstombs failed", stderr);
    } else {
        // One byte more for the terminator, which the second call writes because its limit of size
        // + 1 covers it.
        result = (char*)malloc(size + 1);
        if (!result) {
            fputs("malloc failed", stderr);
        } else if (wcstombs(result, path, size + 1) == (size_t)-1) {
            fputs("wcstombs failed", stderr);
            free(result);
            result = nullptr;
        }
    }
    setlocale(LC_ALL, saved.c_str());
    return result;
}

// Runs `op` on the narrowed form of a wide path; `failure` when it cannot be
// converted.
template <typename Result, typename Op>
Result withNarrowPath(const wchar_t* path, Result failure, Op op) {
    // The narrow text lives only for the call to op, so op must not keep the pointer.
    char* narrow = narrowPath(path);
    if (!narrow) return failure;
    Result result = op(narrow);
    free(narrow);
    return result;
}

template <typename Result, typename Op>
Result withNarrowPaths(const wchar_t* from, const wchar_t* to, Result failure, Op op) {
    char* a = narrowPath(from);
    if (!a) return failure;
    // The first path is freed when the second cannot be converted, so a failed conversion leaves
    // nothing allocated.
    char* b = narrowPath(to);
    if (!b) {
        free(a);
        return failure;
    }
    Result result = op(a, b);
    free(a);
    free(b);
    return result;
}

const char* bytes(const WzString* path) { return path ? path->UTF8String() : nullptr; }

bool isFolder(const char* path) {
    struct stat status;
    // stat follows links, so a link to a folder counts as a folder.
    return wz_stat_utf8(path, &status) == 0 && S_ISDIR(status.st_mode);
}

// mkdir that counts an existing folder (but nothing else) as success.
bool makeFolder(const char* path, mode_t mode) {
    if (mkdir(path, mode) == 0) return true;
    // EEXIST alone is not enough, because a file of that name also gives it, and in that case this
    // returns false.
    return errno == EEXIST && isFolder(path);
}

}  // namespace

bool WzFileManagerIsExistItem(const char* path, bool* isDirectory) {
    if (!path || !*path) return false;
    if (wz_access_utf8(path, F_OK) != 0) return false;
    struct stat status;
    // isDirectory is written only for a folder or a regular file; for any other kind, or when stat
    // fails, the caller's value stays as it was.
    if (isDirectory && wz_stat_utf8(path, &status) == 0) {
        if (S_ISDIR(status.st_mode)) *isDirectory = true;
        else if (S_ISREG(status.st_mode)) *isDirectory = false;
    }
    return true;
}

bool WzFileManagerIsExistItemW(const wchar_t* path, bool* isDirectory) {
    return withNarrowPath(path, false, [&](const char* p) { return WzFileManagerIsExistItem(p, isDirectory); });
}

bool WzFileManagerIsExistItemS(const WzString* path, bool* isDirectory) {
    return WzFileManagerIsExistItem(bytes(path), isDirectory);
}

bool WzFileManagerCreateDirectory(const char* path, mode_t mode) {
    if (!path || !*path) return false;
    std::string work(path);
    size_t i = 0;
    while (i < work.size() && work[i] == '/') i++;
    for (; i < work.size(); i++) {
        if (work[i] != '/') continue;
        // Each slash ends one ancestor, which is made before moving on: "/a//b/c" makes "/a",
        // skips the second slash, makes "/a//b" and finally "/a//b/c". A trailing slash makes the
        // last mkdir meet an existing folder, which makeFolder counts as success.
        if (work[i - 1] == '/') continue;  // repeated slashes
        std::string parent = work.substr(0, i);
        if (!makeFolder(parent.c_str(), mode)) return false;
    }
    return makeFolder(work.c_str(), mode);
}

bool WzFileManagerCreateDirectoryW(const wchar_t* path) {
    return withNarrowPath(path, false, [](const char* p) { return WzFileManagerCreateDirectory(p, 0777); });
}

bool WzFileManagerCreateDirectoryS(const WzString* path) {
    return WzFileManagerCreateDirectory(bytes(path), 0777);
}

bool WzFileManagerCreateDirectoryIfNeed(const char* path) {
    if (!path) return false;
    // An existing folder answers at once with no mkdir; anything else goes through the full
    // ancestor walk.
    if (isFolder(path)) return true;
    return WzFileManagerCreateDirectory(path, 0777);
}

bool WzFileManagerCreateDirectoryIfNeedW(const wchar_t* path) {
    return withNarrowPath(path, false, [](const char* p) { return WzFileManagerCreateDirectoryIfNeed(p); });
}

bool WzFileManagerCreateDirectoryIfNeedS(const WzString* path) {
    return WzFileManagerCreateDirectoryIfNeed(bytes(path));
}

bool WzMakeSureFolderPathExists(const WzString* path) {
    return WzFileManagerCreateDirectory(bytes(path), 0777);
}

bool WzMakeSureFolderPathExists(WzString path) { return WzMakeSureFolderPathExists(&path); }

bool wz_copy_dynamic(const char* from, const char* to) {
    if (!from || !to) return false;
    FILE* in = wz_fopen_utf8(from, "rb");
    if (!in) return false;
    // "wb+" creates the target or truncates it, so a shorter source leaves none of the old bytes
    // behind.
    FILE* out = wz_fopen_utf8(to, "wb+");
    if (!out) {
        fclose(in);
        return false;
    }
    bool ok = true;
    char buffer[4096];
    for (;;) {
        // A read shorter than the buffer means end of file or an error, and ferror tells the two
        // apart. A 10000-byte file reads 4096, 4096 and 1808 bytes, and the loop stops after the
        // third.
        size_t n = fread(buffer, 1, sizeof(buffer), in);
        if (n > 0 && fwrite(buffer, 1, n, out) != n) {
            ok = false;
            break;
        }
        if (n < sizeof(buffer)) {
            if (ferror(in)) ok = false;
            break;
        }
    }
    fclose(in);
    // Closing the output writes what the stream still buffers, so a failed close counts as a
    // failed copy.
    if (fclose(out) != 0) ok = false;
    return ok;
}

bool wz_copy_dynamicW(const wchar_t* from, const wchar_t* to) {
    return withNarrowPaths(from, to, false, [](const char* a, const char* b) { return wz_copy_dynamic(a, b); });
}

bool WzFileManagerCopyItem(const char* from, const char* to) { return wz_copy_dynamic(from, to); }
bool WzFileManagerCopyItemW(const wchar_t* from, const wchar_t* to) { return wz_copy_dynamicW(from, to); }
bool WzFileManagerCopyItemS(const WzString* from, const WzString* to) {
    return wz_copy_dynamic(bytes(from), bytes(to));
}

bool WzFileManagerMoveItem(const char* from, const char* to) {
    if (!from || !to) return false;
    // Success only when the rename call returns 0; nothing else is tried when it fails.
    return wz_rename_utf8(from, to) == 0;
}

bool WzFileManagerMoveItemW(const wchar_t* from, const wchar_t* to) {
    return withNarrowPaths(from, to, false, [](const char* a, const char* b) { return WzFileManagerMoveItem(a, b); });
}

bool WzFileManagerMoveItemS(const WzString* from, const WzString* to) {
    return WzFileManagerMoveItem(bytes(from), bytes(to));
}

int wz_removeDir(const char* path) {
    if (!path) return -1;
    DIR* folder = opendir(path);
    if (!folder) {
        fprintf(stderr, "Error opening directory %s\n", path);
        return -1;
    }
    struct dirent* entry;
    while ((entry = readdir(folder)) != nullptr) {
        if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0) continue;
        std::string full = std::string(path) + "/" + entry->d_name;
        // A link reports DT_LNK and goes to remove(), which removes the link and not its target.
        bool subfolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN) {
            // Some file systems do not fill the type in; ask without
            // following a link, so a link to a folder is removed as a link.
            struct stat status;
            subfolder = lstat(full.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
        }
        if (subfolder) {
            // The inner result is not read here; a subfolder left behind makes this folder's final
            // rmdir fail, so the failure still surfaces as -1.
            wz_removeDir(full.c_str());
        } else if (remove(full.c_str()) != 0) {
            fputs("Error deleting file", stderr);
            closedir(folder);
            return -1;
        }
    }
    closedir(folder);
    return rmdir(path) == 0 ? 0 : -1;
}

int wz_removeDirW(const wchar_t* path) {
    return withNarrowPath(path, -1, [](const char* p) { return wz_removeDir(p); });
}

bool WzFileManagerDeleteItem(const char* path) {
    if (!path) return false;
    if (wz_access_utf8(path, F_OK) != 0) {
        // A dangling link still exists even though access() cannot see
        // through it.
        struct stat status;
        // Nothing at the path at all counts as already deleted.
        if (lstat(path, &status) != 0) return true;
        return remove(path) == 0;
    }
    struct stat status;
    // lstat does not follow links, so a link to a folder is removed as a link and the folder it
    // names is left alone.
    if (lstat(path, &status) == 0 && S_ISDIR(status.st_mode)) return wz_removeDir(path) == 0;
    return remove(path) == 0;
}

bool WzFileManagerDeleteItemW(const wchar_t* path) {
    return withNarrowPath(path, false, [](const char* p) { return WzFileManagerDeleteItem(p); });
}

bool WzFileManagerDeleteItemS(const WzString* path) { return WzFileManagerDeleteItem(bytes(path)); }

WzArray* WzFileManagerContentsOfDirectory(const char* path) {
    if (!path) return nullptr;
    DIR* folder = opendir(path);
    if (!folder) return nullptr;
    // The array is not autoreleased here, unlike WzDictionary::allKeys, and the names come in
    // readdir's order, which is unsorted.
    WzArray* names = new WzArray();
    struct dirent* entry;
    while ((entry = readdir(folder)) != nullptr) {
        if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0) continue;
        WzString* name = WzString::InitWithChars(entry->d_name);
        names->addObject(name);
        // The local reference is dropped once the name is in the array.
        name->release();
    }
    closedir(folder);
    return names;
}

WzArray* WzFileManagerContentsOfDirectoryW(const wchar_t* path) {
    return withNarrowPath(path, (WzArray*)nullptr, [](const char* p) { return WzFileManagerContentsOfDirectory(p); });
}

WzArray* WzFileManagerContentsOfDirectoryS(const WzString* path) {
    return WzFileManagerContentsOfDirectory(bytes(path));
}

int64_t WzFileManagerFileSize(const char* path) {
    if (!path) return 0;
    struct stat status;
    // Follows links, and answers 0 both for a missing path and for an empty file.
    if (wz_stat_utf8(path, &status) != 0) return 0;
    return (int64_t)status.st_size;
}

int64_t WzFileManagerFileSizeC(const char* path) { return WzFileManagerFileSize(path); }

int64_t WzFileManagerFileSizeW(const wchar_t* path) {
    return withNarrowPath(path, (int64_t)0, [](const char* p) { return WzFileManagerFileSize(p); });
}

int64_t WzFileManagerFileSizeS(const WzString* path) { return WzFileManagerFileSize(bytes(path)); }

bool WzFileManagerIsPathValid(const char* path) {
    if (!path) return false;
    struct stat status;
    if (wz_stat_utf8(path, &status) != 0) return false;
    // Only a folder or a character device counts; a regular file is not a valid path here.
    return S_ISDIR(status.st_mode) || S_ISCHR(status.st_mode);
}

bool WzFileManagerIsPathValidW(const wchar_t* path) {
    return withNarrowPath(path, false, [](const char* p) { return WzFileManagerIsPathValid(p); });
}

bool WzFileManagerIsPathValidS(WzString* path) {
    if (!path) return false;
    // Unlike the other WzString variants, this one goes through the wide text and the locale
    // conversion.
    return WzFileManagerIsPathValidW(path->wString());
}

namespace {

WzString* makeFolderAt(const char* path) {
    // mkdir runs only when nothing exists at the path; stat then checks the result, so an existing
    // file of that name gives null.
    if (wz_access_utf8(path, F_OK) != 0 && mkdir(path, 0777) != 0) return nullptr;
    struct stat status;
    if (stat(path, &status) != 0 || !S_ISDIR(status.st_mode)) return nullptr;
    return _WzString("%s", path);
}

}  // namespace

// Always the folder /temp at the root, created when missing.
WzString* WzFileManagerTempDirectory() { return makeFolderAt("/temp"); }

WzString* WzFileManagerCreateTempDirectory() {
    // The random folder is made only inside an existing /temp; this function never creates that
    // parent.
    if (!isFolder("/temp")) return nullptr;
    char name[33];
    // 32 characters from wz_get_rand_str, terminated on the next line; the 1024-byte buffer holds
    // "/temp/" plus the name.
    wz_get_rand_str(name, 32);
    name[32] = 0;
    char path[1024];
    snprintf(path, sizeof(path), "/temp/%s", name);
    return makeFolderAt(path);
}

WzString* WzFileManagerNewPathWithPath(WzString* path) {
    if (!path) return nullptr;
    // Only a dot in the last component starts an extension ("notes" has none,
    // and neither has "dir.old/notes").
    WzString* last = path->lastPathComponent();
    bool hasExtension = last && last->Find('.') >= 0;
    WzString* base = hasExtension ? path->stringByDeletingPathExtension() : path;
    WzString* extension = hasExtension ? path->pathExtension() : nullptr;
    std::string candidate = path->UTF8String();
    const char* baseText = base ? base->UTF8String() : "";
    const char* extensionText = extension ? extension->UTF8String() : "";
    // Tries numbered names until one does not exist. With an extension, " (n)." goes between base
    // and extension, so base "/x/report" and extension "txt" give "/x/report (2).txt" and then "
    // (3)"; without one, "/x/notes" gives "/x/notes2". A path that is already free comes back
    // unchanged.
    for (int n = 2; !candidate.empty() && wz_access_utf8(candidate.c_str(), F_OK) == 0; n++) {
        char suffix[32];
        if (*extensionText) {
            snprintf(suffix, sizeof(suffix), " (%d).", n);
            candidate = std::string(baseText) + suffix + extensionText;
        } else {
            snprintf(suffix, sizeof(suffix), "%d", n);
            candidate = std::string(baseText) + suffix;
        }
        // After 99999999 the loop stops, and the last candidate is returned whether or not it
        // exists.
        if (n == 99999999) break;
    }
    return _WzString("%s", candidate.c_str());
}

// Returns its argument unchanged, with no numbering and no new string.
WzString* WzFileManagerNewPathWithPathS(WzString* path) { return path; }

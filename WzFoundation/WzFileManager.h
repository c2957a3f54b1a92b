// File and folder operations over the C library and POSIX calls.  Each
// operation comes as a byte-path variant (UTF-8 C string), a wide-path
// variant (suffix W) and a WzString variant (suffix S).  A null path gives
// the failure result in every variant.
#ifndef WZ_FILE_MANAGER_H
#define WZ_FILE_MANAGER_H

#include <cstdint>
#include <sys/types.h>

class WzString;
class WzArray;

// True when the path exists; *isDirectory (when given) is set for a folder
// (true) or a regular file (false) and left alone for anything else.
bool WzFileManagerIsExistItem(const char* path, bool* isDirectory);
bool WzFileManagerIsExistItemW(const wchar_t* path, bool* isDirectory);
bool WzFileManagerIsExistItemS(const WzString* path, bool* isDirectory);

// Creates the folder and every missing parent.  False when something other
// than a folder stands in the way.
bool WzFileManagerCreateDirectory(const char* path, mode_t mode);
bool WzFileManagerCreateDirectoryW(const wchar_t* path);
bool WzFileManagerCreateDirectoryS(const WzString* path);
bool WzFileManagerCreateDirectoryIfNeed(const char* path);
bool WzFileManagerCreateDirectoryIfNeedW(const wchar_t* path);
bool WzFileManagerCreateDirectoryIfNeedS(const WzString* path);
bool WzMakeSureFolderPathExists(const WzString* path);
bool WzMakeSureFolderPathExists(WzString path);

// Copies a file byte for byte (destination created or truncated).
bool WzFileManagerCopyItem(const char* from, const char* to);
bool WzFileManagerCopyItemW(const wchar_t* from, const wchar_t* to);
bool WzFileManagerCopyItemS(const WzString* from, const WzString* to);

// Renames (no copy-and-delete fallback across file systems).
bool WzFileManagerMoveItem(const char* from, const char* to);
bool WzFileManagerMoveItemW(const wchar_t* from, const wchar_t* to);
bool WzFileManagerMoveItemS(const WzString* from, const WzString* to);

// Deletes a file, a link (never its target) or a folder with its contents;
// true when nothing exists at the path.
bool WzFileManagerDeleteItem(const char* path);
bool WzFileManagerDeleteItemW(const wchar_t* path);
bool WzFileManagerDeleteItemS(const WzString* path);

// A new array (owned by the caller) of the entry names, "." and ".." left
// out, in listing order; null when the folder cannot be opened.
WzArray* WzFileManagerContentsOfDirectory(const char* path);
WzArray* WzFileManagerContentsOfDirectoryW(const wchar_t* path);
WzArray* WzFileManagerContentsOfDirectoryS(const WzString* path);

// Size in bytes that stat reports (following links); 0 when unknown.
int64_t WzFileManagerFileSize(const char* path);
int64_t WzFileManagerFileSizeC(const char* path);
int64_t WzFileManagerFileSizeW(const wchar_t* path);
int64_t WzFileManagerFileSizeS(const WzString* path);

// True when the path is a folder or a character device.
bool WzFileManagerIsPathValid(const char* path);
bool WzFileManagerIsPathValidW(const wchar_t* path);
bool WzFileManagerIsPathValidS(WzString* path);

// "/temp", created when missing (autoreleased; null on failure).
WzString* WzFileManagerTempDirectory();
// A new folder "/temp/" + 32 random letters and digits (autoreleased).
WzString* WzFileManagerCreateTempDirectory();
// A path not yet in use derived from the given one (autoreleased).
WzString* WzFileManagerNewPathWithPath(WzString* path);
WzString* WzFileManagerNewPathWithPathS(WzString* path);

// Removes a folder with everything in it; 0 on success, -1 on failure.
// Links inside are removed as links, never followed.
int wz_removeDir(const char* path);
int wz_removeDirW(const wchar_t* path);
// Copies a file; false when a file cannot be opened or a read or write fails.
bool wz_copy_dynamic(const char* from, const char* to);
bool wz_copy_dynamicW(const wchar_t* from, const wchar_t* to);

#endif

/*
 * Finds the running executable's folder through the /proc/self/exe link and builds resource paths
 * from it. WzSystemResourceRootFolder wraps that folder in a WzString, and WzSystemResourceForPath
 * appends a relative path to it without adding a separator.
 */
#include "WzSystem.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "WzString.h"

char* WzSystemGetAppExePath(char* buffer, int size) {
    if (!buffer || size <= 0) return buffer;
    buffer[0] = 0;
    if (size < 2) return buffer;
    // readlink does not zero-terminate, so one byte is kept free for the terminator.
    ssize_t n = readlink("/proc/self/exe", buffer, (size_t)size - 1);
    // A link text that fills the whole room may have been cut: a cut path
    // would name some other folder, so give the empty text instead.
    if (n <= 0 || n >= size - 1) {
        buffer[0] = 0;
        return buffer;
    }
    buffer[n] = 0;
    char* slash = strrchr(buffer, '/');
    // A link text without a slash becomes "/". Otherwise it is cut at the last slash, so
    // "/usr/bin/app" gives "/usr/bin".
    if (!slash) {
        strcpy(buffer, "/");
    } else {
        *slash = 0;
    }
    return buffer;
}

WzString* WzSystemResourceRootFolder(unsigned int) {
    char buffer[4096];
    memset(buffer, 0, sizeof(buffer));
    WzSystemGetAppExePath(buffer, (int)sizeof(buffer));
    return WzString::InitWithChars(buffer);
}

WzString* WzSystemResourceForPath(WzString* relativePath, unsigned int codePage) {
    WzString* path = WzSystemResourceRootFolder(codePage);
    if (relativePath) path->appendString(relativePath);
    return path;
}

char* get_dirname(const char* path) {
    if (!path) return nullptr;
    const char* slash = strrchr(path, '/');
    if (!slash) return strdup(".");
    // Keeps the trailing slash: "a/b" gives "a/", and a path without a slash gives ".". The caller
    // frees the result with free.
    size_t n = (size_t)(slash - path) + 1;
    char* result = (char*)malloc(n + 1);
    if (!result) return nullptr;
    memcpy(result, path, n);
    result[n] = 0;
    return result;
}

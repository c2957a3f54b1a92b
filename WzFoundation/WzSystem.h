// The running executable's folder and the resource paths hung off it.
#ifndef WZ_SYSTEM_H
#define WZ_SYSTEM_H

class WzString;

// Writes the folder of the running executable (no trailing slash; "/" when
// the link text holds no slash) into `buffer`.  The buffer holds the empty
// text when the link cannot be read or does not fit in the buffer.
char* WzSystemGetAppExePath(char* buffer, int size);
// The executable's folder as a new string owned by the caller.
WzString* WzSystemResourceRootFolder(unsigned int codePage = 0);
// The executable's folder followed directly by `relativePath` (which begins
// with "/"); a new string owned by the caller.  `codePage` is not used.
WzString* WzSystemResourceForPath(WzString* relativePath, unsigned int codePage = 0);
// A new malloc'ed text: the path up to and including its last "/", or ".".
char* get_dirname(const char* path);

#endif

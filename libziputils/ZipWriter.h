#pragma once

// A small ZIP archive writer: create an archive, add files from disk under
// entry names (Deflate-compressed, but PNG and JPEG files, which are
// compressed already, stored as they are, unless JPEG data deflates well;
// entries over 4 MB by a faster deflater), close it.  The archive is complete only after a
// successful close.

struct ZipWriterHandle;
typedef ZipWriterHandle* HZIP;

// Creates (truncates) the archive file at zipPath.  Encryption is not
// supported: a non-empty password is refused.  Gives null on failure.
HZIP CreateZip(const char* zipPath, const char* password);

// Reads the file at filePath and stores it under entryName.  0 on success,
// non-zero on failure (the archive stays open and usable for closing).
int ZipAdd(HZIP zip, const char* entryName, const char* filePath);

// Writes the central directory, closes the file and frees the handle (the
// handle is freed even when the close fails).  0 on success.
int CloseZipZ(HZIP zip);

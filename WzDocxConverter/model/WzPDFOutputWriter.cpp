/*
 * Packs a finished work folder into a ZIP archive: both paths must be non-null and non-empty, then
 * the zip utility gets them as UTF-8.
 */
#include "WzPDFOutputWriter.h"

#include "WzString.h"
#include "libziputils.h"

bool WzPDFOutputWriter::CreateZipFolderAtPath(WzString* folder, WzString* archivePath) {
    if (folder == nullptr || archivePath == nullptr || folder->byteLength() == 0 ||
        archivePath->byteLength() == 0)
        return false;
    return wz_zip_folder(folder->UTF8String(), archivePath->UTF8String()) == WZ_ZIP_SUCCESS;
}

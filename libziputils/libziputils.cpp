/*
 * Packs either a whole folder tree or a list of files into a ZIP archive through the ZipWriter
 * calls CreateZip, ZipAdd and CloseZipZ. Each public entry point removes any file at the archive
 * path, creates the archive, adds entries and closes it. A ZipContext carries the open handle and
 * the path, so that abandonArchive or closeArchive can delete an archive left incomplete or
 * failing to close. Folder entries take names relative to the top folder, joined with '/'.
 * wz_run_tests_libziputils zips a small generated folder in a temporary directory and deletes it
 * afterwards.
 */
#include "libziputils.h"

#include "ZipWriter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <ftw.h>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// What the folder walk hands down: the open archive and where it lives.
struct ZipContext {
  // Set to null once the handle has been closed.
  HZIP zip;
  std::string zipPath;
};

// Result of _addFileToZip when the file cannot be examined.
const int kFileStatusFailure = 1;

// Checks with stat first so a missing or unreadable file is reported by its path before ZipAdd is
// tried.
int _addFileToZip(ZipContext* context, const char* filePath, const char* entryName)
{
  struct stat status;
  if (stat(filePath, &status) != 0) {
    fprintf(stderr, "Error getting file status, %s\n", filePath);
    return kFileStatusFailure;
  }
  if (ZipAdd(context->zip, entryName, filePath) != 0) {
    fprintf(stderr, "Error add File to Zip: %s\n", entryName);
    return WZ_ZIP_FAILURE;
  }
  return WZ_ZIP_SUCCESS;
}

// Examines a path that must be a folder; reports and fails otherwise.
bool checkFolder(const char* folderPath)
{
  struct stat status;
  if (stat(folderPath, &status) != 0) {
    fprintf(stderr, "Error getting file status, %s\n", folderPath);
    return false;
  }
  if (!S_ISDIR(status.st_mode)) {
    fprintf(stderr, "Error is not an folder\n");
    return false;
  }
  return true;
}

// Walks the folder in readdir order, recursing into subfolders, and stops at the first failure;
// entryPrefix is "" at the top. From the top folder "pkg/", the file "word/document.xml" is read
// from "pkg//word/document.xml" and named "word/document.xml".
int _addFolderToZip(ZipContext* context, const char* folderPath, const char* entryPrefix)
{
  if (!checkFolder(folderPath))
    return WZ_ZIP_FAILURE;
  DIR* folder = opendir(folderPath);
  if (folder == nullptr) {
    fprintf(stderr, "Error opening directory");
    return WZ_ZIP_FAILURE;
  }
  int result = WZ_ZIP_SUCCESS;
  while (struct dirent* item = readdir(folder)) {
    std::string name = item->d_name;
    if (name == "." || name == "..")
      continue;
    std::string fullPath = std::string(folderPath) + "/" + name;
    std::string entryName = entryPrefix[0] != '\0' ? std::string(entryPrefix) + "/" + name : name;
    struct stat status;
    // stat follows symbolic links, so a link is packed as what it points to.
    if (stat(fullPath.c_str(), &status) != 0) {
      fprintf(stderr, "Error getting file status, %s\n", fullPath.c_str());
      result = WZ_ZIP_FAILURE;
      break;
    }
    if (S_ISDIR(status.st_mode)) {
      if (_addFolderToZip(context, fullPath.c_str(), entryName.c_str()) != WZ_ZIP_SUCCESS) {
        fprintf(stderr, "Error add Folder to Zip: %s\n", entryName.c_str());
        result = WZ_ZIP_FAILURE;
        break;
      }
    } else if (S_ISREG(status.st_mode)) {
      if (_addFileToZip(context, fullPath.c_str(), entryName.c_str()) != WZ_ZIP_SUCCESS) {
        fprintf(stderr, "Error add File to Zip: %s\n", entryName.c_str());
        result = WZ_ZIP_FAILURE;
        break;
      }
    }
    // Devices, pipes and sockets are not packed.
  }
  // Every break above ends here, so the directory is closed on each path.
  closedir(folder);
  return result;
}

// Drops an unfinished archive: it would lack its central directory.
int abandonArchive(ZipContext& context)
{
  // The close result is not checked, since the file is removed anyway.
  CloseZipZ(context.zip);
  context.zip = nullptr;
  remove(context.zipPath.c_str());
  return WZ_ZIP_FAILURE;
}

int closeArchive(ZipContext& context)
{
  // A failed close leaves the archive without its central directory, so it is deleted.
  int closed = CloseZipZ(context.zip);
  context.zip = nullptr;
  if (closed != 0) {
    fprintf(stderr, "Error closing zip file\n");
    remove(context.zipPath.c_str());
    return WZ_ZIP_FAILURE;
  }
  return WZ_ZIP_SUCCESS;
}

} // namespace

// The folder gets a trailing '/' so that entry paths join correctly: "/a/b" becomes "/a/b/".
int wz_zip_folder(const char* folderPath, const char* zipPath)
{
  if (folderPath == nullptr || zipPath == nullptr || !checkFolder(folderPath))
    return WZ_ZIP_FAILURE;
  std::string folder = folderPath;
  if (folder.empty() || folder.back() != '/')
    folder += '/';

  // Any older archive is removed first, so a failed run leaves no archive at zipPath.
  remove(zipPath);
  ZipContext context{CreateZip(zipPath, nullptr), zipPath};
  if (context.zip == nullptr) {
    fprintf(stderr, "Error opening zip file\n");
    return WZ_ZIP_FAILURE;
  }
  if (_addFolderToZip(&context, folder.c_str(), "") != WZ_ZIP_SUCCESS) {
    fprintf(stderr, "Error add Folder to Zip: %s\n", folder.c_str());
    return abandonArchive(context);
  }
  return closeArchive(context);
}

// A count of 0 or less writes an empty archive; filePaths may then be null. Each file is stored
// under its last path component: "dir/a.txt" becomes "a.txt".
int wz_zip_files(const char* zipPath, const char* const* filePaths, int count)
{
  if (zipPath == nullptr || (filePaths == nullptr && count > 0))
    return WZ_ZIP_FAILURE;
  remove(zipPath);
  ZipContext context{CreateZip(zipPath, nullptr), zipPath};
  if (context.zip == nullptr) {
    fprintf(stderr, "Error opening zip file for writing\n");
    return WZ_ZIP_FAILURE;
  }
  for (int i = 0; i < count; ++i) {
    // A null path becomes "", which fails stat and abandons the archive.
    const char* path = filePaths[i] != nullptr ? filePaths[i] : "";
    const char* slash = strrchr(path, '/');
    const char* name = slash != nullptr ? slash + 1 : path;
    if (_addFileToZip(&context, path, name) != WZ_ZIP_SUCCESS) {
      fprintf(stderr, "Error add File to Zip: %s\n", name);
      return abandonArchive(context);
    }
  }
  return closeArchive(context);
}

namespace {

// fclose is checked as well as fputs, since buffered data is only written out when the file is
// closed.
bool writeSmallFile(const std::string& path, const char* text)
{
  FILE* file = fopen(path.c_str(), "wb");
  if (file == nullptr)
    return false;
  bool written = fputs(text, file) >= 0;
  return fclose(file) == 0 && written;
}

// Always returns 0 so the walk goes on past an entry it could not remove.
int removeTreeEntry(const char* path, const struct stat*, int, struct FTW*)
{
  remove(path);
  return 0;
}

} // namespace

// Always returns 0 and only prints the outcome. The archives are written beside the package
// folder, not inside it, so the walk never packs them, and they lie under root, so the final
// cleanup removes them too.
int wz_run_tests_libziputils()
{
  printf("===> Start testing...\n");
  const char* tmp = getenv("TMPDIR");
  std::string root = std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") +
                     "/wz_ziputils_XXXXXX";
  // mkdtemp replaces the X characters inside the string's own buffer, which is why a writable
  // pointer is passed.
  if (mkdtemp(&root[0]) == nullptr) {
    printf("Zip folder error, \nfolder_path: %s", root.c_str());
    printf("===> End testing.\n");
    return 0;
  }
  std::string folder = root + "/package";
  bool made = mkdir(folder.c_str(), 0700) == 0 && mkdir((folder + "/word").c_str(), 0700) == 0 &&
              writeSmallFile(folder + "/[Content_Types].xml", "<Types/>\n") &&
              writeSmallFile(folder + "/word/document.xml", "<document/>\n");
  if (made)
    wz_zip_folder(folder.c_str(), (folder + ".zip").c_str());
  // Only this second archive's result is reported; the .zip result is ignored.
  int result = made ? wz_zip_folder(folder.c_str(), (folder + ".docx").c_str()) : WZ_ZIP_FAILURE;
  if (result == WZ_ZIP_SUCCESS)
    printf("Zip folder success, \nfolder_path: %s", folder.c_str());
  else
    printf("Zip folder error, \nfolder_path: %s", folder.c_str());
  // FTW_DEPTH visits a folder's contents before the folder, so each folder is empty when removed;
  // FTW_PHYS removes links without following them.
  nftw(root.c_str(), removeTreeEntry, 16, FTW_DEPTH | FTW_PHYS);
  printf("===> End testing.\n");
  return 0;
}

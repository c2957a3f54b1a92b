#pragma once

// Packing files into a ZIP archive.  Every failure is reported on standard
// error and gives WZ_ZIP_FAILURE; a failed run leaves no archive behind.

enum : int {
  WZ_ZIP_SUCCESS = 0,
  WZ_ZIP_FAILURE = 0x05000000
};

// Packs every regular file below folderPath (symbolic links followed, other
// special files skipped, no entries for folders) under its path relative to
// the folder, components joined by '/'.  An existing file at zipPath is
// removed once the folder has been checked.
int wz_zip_folder(const char* folderPath, const char* zipPath);

// Packs count files, each under the text after its last '/'.  An existing
// file at zipPath is removed first.
int wz_zip_files(const char* zipPath, const char* const* filePaths, int count);

// Self-test: packs a small folder made in a temporary folder into a .zip and a
// .docx archive beside it, prints the outcome on standard output, removes
// what it made.  Gives 0.
int wz_run_tests_libziputils();

#include "ZipWriter.h"

#include "ZipEntryDeflater.h"

#include <libdeflate.h>
#include <zip.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <strings.h>
#include <ctime>
#include <sys/stat.h>

struct ZipWriterHandle {
  zipFile archive;
};

HZIP CreateZip(const char* zipPath, const char* password)
{
  if (zipPath == nullptr || (password != nullptr && password[0] != '\0'))
    return nullptr;
  zipFile archive = zipOpen64(zipPath, APPEND_STATUS_CREATE);
  if (archive == nullptr)
    return nullptr;
  return new ZipWriterHandle{archive};
}

namespace {

// ZIP time stamps are local calendar times.
void fillFileInfo(zip_fileinfo& info, time_t modified)
{
  info = zip_fileinfo();
  struct tm local = {};
  if (localtime_r(&modified, &local) == nullptr)
    return;
  info.tmz_date.tm_sec = local.tm_sec;
  info.tmz_date.tm_min = local.tm_min;
  info.tmz_date.tm_hour = local.tm_hour;
  info.tmz_date.tm_mday = local.tm_mday;
  info.tmz_date.tm_mon = local.tm_mon;
  info.tmz_date.tm_year = local.tm_year + 1900;
}

// PNG and JPEG data are deflated already: deflating them again costs time
// and gains about one percent.  Decided by the entry name's extension.
bool storedAsItIs(const char* entryName)
{
  const char* dot = strrchr(entryName, '.');
  if (dot == nullptr || strchr(dot, '/') != nullptr)
    return false;
  for (const char* extension : {".png", ".jpeg", ".jpg"}) {
    if (strcasecmp(dot, extension) == 0)
      return true;
  }
  return false;
}

// Most JPEG data is packed as tightly as deflate can: but a scanner's page
// image of mostly white paper may deflate to a third (a PDF that holds one
// deflates it over its DCT data: 65 KB of JPEG in 24 KB). JPEG data whose
// first 64 KB deflate (libdeflate's fastest level) to under seven eighths
// is deflated with the other entries; what is no JPEG data is left as its
// name says. The file is read from its start again after.
bool jpegDeflatesWell(FILE* file)
{
  static const size_t kSample = 64 * 1024;
  std::unique_ptr<unsigned char[]> sample(new unsigned char[kSample]);
  const size_t got = fread(sample.get(), 1, kSample, file);
  const bool readAgain = fseek(file, 0, SEEK_SET) == 0;
  if (!readAgain || got < 1024 || sample[0] != 0xFF || sample[1] != 0xD8)
    return false;
  const size_t bound = libdeflate_deflate_compress_bound(nullptr, got);
  std::unique_ptr<unsigned char[]> packed(new unsigned char[bound]);
  libdeflate_compressor* compressor = libdeflate_alloc_compressor(1);
  if (compressor == nullptr)
    return false;
  const size_t size = libdeflate_deflate_compress(compressor, sample.get(), got, packed.get(), bound);
  libdeflate_free_compressor(compressor);
  return size > 0 && size < got - got / 8;
}

bool isJPEGName(const char* entryName)
{
  const char* dot = strrchr(entryName, '.');
  return dot != nullptr && (strcasecmp(dot, ".jpeg") == 0 || strcasecmp(dot, ".jpg") == 0);
}

// Entries past this size are deflated by igzip (see addDeflated): a page of
// thousands of drawings writes tens of megabytes of XML, where zlib's
// default level takes fifteen times as long for a fifth less (18.7 MB:
// 0.091 s and 758 KB against 0.006 s and 929 KB).  Smaller entries keep
// zlib's default level, which packs the documents' parts of up to 4 MB a
// fifth smaller than igzip does.
const long long kFastDeflateSize = 4LL * 1024 * 1024;

// Copies the open file into the open entry; 0 on success.
int copyFileIntoEntry(zipFile archive, FILE* file)
{
  static const size_t kChunk = 64 * 1024;
  unsigned char buffer[kChunk];
  for (;;) {
    size_t got = fread(buffer, 1, kChunk, file);
    if (got > 0 && zipWriteInFileInZip(archive, buffer, static_cast<unsigned>(got)) != ZIP_OK)
      return ZIP_ERRNO;
    if (got < kChunk)
      return ferror(file) ? ZIP_ERRNO : ZIP_OK;
  }
}

// Deflates the open file into a new entry with igzip, a piece at a time,
// and writes the pieces raw with the checksum libdeflate works out.  On the
// 18.7 MB of XML of a page of thousands of drawings zlib's fastest level
// took 413 million instructions and gave 993 KB, igzip takes 90 million and
// gives 929 KB, with memory as bounded; zlib's checksum took 72 million
// instructions, libdeflate's 5.  The entry is recorded as deflated at the
// fastest level.  0 on success.
int addDeflated(zipFile archive, const char* entryName, const zip_fileinfo& info, FILE* file, int zip64)
{
  ZipEntryDeflater deflater;
  int result = zipOpenNewFileInZip2_64(archive, entryName, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                       Z_BEST_SPEED, 1, zip64);
  if (result != ZIP_OK)
    return result;
  bool written = true;
  const ZipEntryDeflater::Sink write = [archive, &written](const unsigned char* data, size_t size) {
    written = zipWriteInFileInZip(archive, data, static_cast<unsigned>(size)) == ZIP_OK;
    return written;
  };
  static const size_t kChunk = 64 * 1024;
  std::unique_ptr<unsigned char[]> in(new unsigned char[kChunk]);
  uint32_t crc = 0;
  uint64_t size = 0;
  for (bool end = false; !end;) {
    const size_t got = fread(in.get(), 1, kChunk, file);
    if (got < kChunk) {
      if (ferror(file)) {
        result = ZIP_ERRNO;
        break;
      }
      end = true;
    }
    crc = libdeflate_crc32(crc, in.get(), got);
    size += got;
    if (!deflater.deflate(in.get(), got, end, write)) {
      result = written ? ZIP_INTERNALERROR : ZIP_ERRNO;
      break;
    }
  }
  const int closed = zipCloseFileInZipRaw64(archive, size, crc);
  return result == ZIP_OK ? closed : result;
}

} // namespace

int ZipAdd(HZIP zip, const char* entryName, const char* filePath)
{
  if (zip == nullptr || entryName == nullptr || entryName[0] == '\0' || filePath == nullptr)
    return ZIP_PARAMERROR;
  FILE* file = fopen(filePath, "rb");
  if (file == nullptr)
    return ZIP_ERRNO;
  struct stat status;
  if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) {
    fclose(file);
    return ZIP_ERRNO;
  }
  zip_fileinfo info;
  fillFileInfo(info, status.st_mtime);
  int zip64 = static_cast<unsigned long long>(status.st_size) >= 0xffffffffULL ? 1 : 0;
  const bool stored = storedAsItIs(entryName) && !(isJPEGName(entryName) && jpegDeflatesWell(file));
  if (!stored && status.st_size > kFastDeflateSize) {
    const int result = addDeflated(zip->archive, entryName, info, file, zip64);
    fclose(file);
    return result;
  }
  int result = zipOpenNewFileInZip64(zip->archive, entryName, &info, nullptr, 0, nullptr, 0,
                                     nullptr, stored ? 0 : Z_DEFLATED,
                                     stored ? 0 : Z_DEFAULT_COMPRESSION, zip64);
  if (result == ZIP_OK) {
    result = copyFileIntoEntry(zip->archive, file);
    int closed = zipCloseFileInZip(zip->archive);
    if (result == ZIP_OK)
      result = closed;
  }
  fclose(file);
  return result;
}

int CloseZipZ(HZIP zip)
{
  if (zip == nullptr)
    return ZIP_PARAMERROR;
  int result = zipClose(zip->archive, nullptr);
  delete zip;
  return result;
}

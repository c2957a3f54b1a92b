/*
 * Tells an image file's kind in two ways: from its leading bytes, matched against a signature
 * table scanned in order, and from its name's extension, matched against an extension table. Both
 * return an agg_file_type code, with 0 for anything unreadable or unmatched.
 */
#include <cctype>
#include <cstdio>
#include <cstring>

#include "libagg.h"

namespace {

const unsigned char kPng4[] = {0x89, 0x50, 0x4E, 0x47};
const unsigned char kJpeg3[] = {0xFF, 0xD8, 0xFF};
const unsigned char kPng8[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
const unsigned char kJpeg2[] = {0xFF, 0xD8};
const unsigned char kHeicIsom[] = {0, 0, 0, 0x12, 'f', 't', 'y', 'p', 'i', 's', 'o', 'm', 0, 0, 0, 0};
const unsigned char kHeicMoov[] = {0, 0, 0, 0x12, 'f', 't', 'y', 'p', 'm', 'o', 'o', 'v', 0, 0, 0, 0};

const unsigned char kBmp[] = {'B', 'M'};
const unsigned char kTiffII[] = {'I', 'I'};
const unsigned char kTiffMM[] = {'M', 'M'};
const unsigned char kPpmP3[] = {'P', '3'};
const unsigned char kPpmP6[] = {'P', '6'};
const unsigned char kPdf[] = {'%', 'P', 'D', 'F'};
const unsigned char kPs[] = {'%', '!'};
const unsigned char kUrf[] = {'U', 'N', 'I', 'R', 'A', 'S', 'T'};

// The most bytes a signature needs.
const size_t kSignatureWindow = 16;

struct ExtensionCode {
    const char* extension;
    int type;
};

// Entries are compared whole and lower-case, and none is longer than the four characters
// agg_getFileType keeps.
const ExtensionCode kExtensions[] = {
    {"png", agg_file_type_png},   {"jpg", agg_file_type_jpeg}, {"jpeg", agg_file_type_jpeg},
    {"bmp", agg_file_type_bmp},   {"tiff", agg_file_type_tiff}, {"tif", agg_file_type_tiff},
    {"ppm", agg_file_type_ppm},   {"pdf", agg_file_type_pdf},   {"ps", agg_file_type_ps},
    {"heic", agg_file_type_heic}, {"urf", agg_file_type_urf},
};

}  // namespace

// Rows are tried top to bottom and the first match wins; the final row of type 0 only ends the
// scan.
const agg_file_signature _aggg_signatures[] = {
    {agg_file_type_png, kPng4, 4},
    {agg_file_type_jpeg, kJpeg3, 3},
    {agg_file_type_png, kPng8, 8},
    {agg_file_type_jpeg, kJpeg2, 2},
    {agg_file_type_bmp, kBmp, 2},
    {agg_file_type_tiff, kTiffII, 2},
    {agg_file_type_tiff, kTiffMM, 2},
    {agg_file_type_ppm, kPpmP3, 2},
    {agg_file_type_ppm, kPpmP6, 2},
    {agg_file_type_pdf, kPdf, 4},
    {agg_file_type_ps, kPs, 2},
    {agg_file_type_heic, kHeicIsom, 16},
    {agg_file_type_heic, kHeicMoov, 16},
    {agg_file_type_urf, kUrf, 7},
    {agg_file_type_unknown, nullptr, 0},
};

int agg_detectFileType(const char* path)
{
    if (path == nullptr) {
        return agg_file_type_unknown;
    }
    FILE* file = fopen(path, "rb");
    if (file == nullptr) {
        return agg_file_type_unknown;
    }
    unsigned char head[kSignatureWindow];
    // A file shorter than the window leaves got below 16, and rows longer than got are skipped; an
    // empty file matches no row.
    const size_t got = fread(head, 1, sizeof head, file);
    fclose(file);
    for (const agg_file_signature* row = _aggg_signatures; row->type != 0; ++row) {
        const size_t length = static_cast<size_t>(row->length);
        if (got >= length && memcmp(head, row->signature, length) == 0) {
            return row->type;
        }
    }
    return agg_file_type_unknown;
}

int agg_getFileType(const char* path)
{
    // strrchr finds the last dot anywhere in the path, a dot in a directory name included.
    const char* dot = path != nullptr ? strrchr(path, '.') : nullptr;
    if (dot == nullptr) {
        return agg_file_type_unknown;
    }
    // Five zeroed bytes hold at most four characters and always end the string, so "photo.JPEGX"
    // becomes "jpeg" and gives agg_file_type_jpeg.
    char extension[5] = {0};
    for (size_t i = 0; i < 4 && dot[1 + i] != '\0'; ++i) {
        // The cast to unsigned char keeps tolower away from negative char values.
        extension[i] = static_cast<char>(tolower(static_cast<unsigned char>(dot[1 + i])));
    }
    // A name ending in a dot leaves the extension empty, which matches no entry.
    for (const ExtensionCode& row : kExtensions) {
        if (strcmp(extension, row.extension) == 0) {
            return row.type;
        }
    }
    return agg_file_type_unknown;
}

/*
 * Maps each font file read-only on first use and keeps the mapping until the engine is destroyed.
 * Before a face is loaded, the engine checks it has room and rejects bad input, then hands the
 * mapped bytes to AGG's FreeType engine under a path-and-index key.
 */
#include "agg2d_font_engine.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <limits>

Agg2DFontFiles::~Agg2DFontFiles()
{
    for (auto& entry : m_files)
        munmap(entry.second.data, entry.second.size);
}

bool Agg2DFontFiles::fileBytes(const char* path, const char** data, size_t* size)
{
    auto found = m_files.find(path);
    if (found == m_files.end())
    {
        int fd = open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        struct stat st;
        void* mapped = MAP_FAILED;
        // Only regular, non-empty files are mapped, and only when their size fits a long, which
        // load_font receives below.
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
            static_cast<unsigned long long>(st.st_size) <=
                static_cast<unsigned long long>(std::numeric_limits<long>::max()))
        {
            mapped = mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        }
        // Closing the descriptor leaves the mapping valid.
        close(fd);
        if (mapped == MAP_FAILED)
            return false;
        // Failures are not cached, so a path that failed is tried again on the next call.
        found = m_files.emplace(path, Mapping{mapped, size_t(st.st_size)}).first;
    }
    *data = static_cast<const char*>(found->second.data);
    *size = found->second.size;
    return true;
}

Agg2DFontEngine::Agg2DFontEngine() : agg::font_engine_freetype_int32(kMaxFaces)
{
}

std::string Agg2DFontEngine::faceKey(const char* path, int faceIndex)
{
    return std::string(path) + "?index=" + std::to_string(faceIndex);
}

bool Agg2DFontEngine::isFullFor(const char* path, int faceIndex) const
{
    return path != nullptr && m_openKeys.size() >= kMaxFaces &&
           m_openKeys.count(faceKey(path, faceIndex)) == 0;
}

bool Agg2DFontEngine::loadFace(const char* path, int faceIndex,
                               agg::glyph_rendering glyphRendering)
{
    if (path == nullptr || faceIndex < 0 || isFullFor(path, faceIndex))
        return false;
    const char* data = nullptr;
    size_t size = 0;
    if (!fileBytes(path, &data, &size))
        return false;
    const std::string key = faceKey(path, faceIndex);
    if (!load_font(key.c_str(), unsigned(faceIndex), glyphRendering, data, long(size)))
        return false;
    // The key is recorded only after a successful load, so failed loads never count toward
    // kMaxFaces.
    m_openKeys.insert(key);
    return true;
}

bool Agg2DFontEngine::prepare_glyph(unsigned glyphCode)
{
    if (!font_engine_freetype_int32::prepare_glyph(glyphCode))
        return false;
    return glyph_index() != 0;
}

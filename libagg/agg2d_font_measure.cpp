#include "agg2d_font_measure.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include FT_OUTLINE_H

namespace
{
    // FreeType reads a glyph's bytes, then its advance (and, in a font with
    // vertical metrics, its height) from tables of their own, a few bytes
    // each, and each read would be a system call: the file is read in aligned
    // blocks, the last few kept.
    const unsigned long kBlock = 4096;
    const size_t kBlocks = 4;

    // `count` bytes at `offset` of the file, as many as there are.
    unsigned long readFile(int fd, unsigned long offset, unsigned char* buffer,
                           unsigned long count)
    {
        unsigned long done = 0;
        while (done < count)
        {
            const ssize_t n = pread(fd, buffer + done, count - done, off_t(offset + done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += static_cast<unsigned long>(n);
        }
        return done;
    }

    // Outline callbacks that only walk the outline: the walk fails where
    // AGG's engine gives up on the outline, and such a glyph has no width.
    int moveTo(const FT_Vector*, void*) { return 0; }
    int lineTo(const FT_Vector*, void*) { return 0; }
    int conicTo(const FT_Vector*, const FT_Vector*, void*) { return 0; }
    int cubicTo(const FT_Vector*, const FT_Vector*, const FT_Vector*, void*) { return 0; }
}

struct Agg2DFontMeasure::Face
{
    int fd = -1;
    FT_StreamRec stream;
    // Blocks of the file read, the one used longest ago replaced first.
    struct Block
    {
        unsigned long at = 0;
        unsigned long size = 0;
        unsigned long used = 0;
        unsigned char bytes[kBlock];
    };
    Block blocks[kBlocks];
    unsigned long uses = 0;
    FT_Face face = nullptr;
    // The size last set on the face.
    FT_F26Dot6 height = -1;
    unsigned resolution = 0;

    Face() { std::memset(&stream, 0, sizeof stream); }

    // FreeType's stream reader: `count` bytes at `offset` into `buffer`, or
    // with a count of 0 a seek (0 when the offset lies within the file).
    static unsigned long read(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                              unsigned long count)
    {
        if (count == 0)
            return offset > stream->size ? 1 : 0;
        Face* face = static_cast<Face*>(stream->descriptor.pointer);
        if (count > kBlock)
            return readFile(face->fd, offset, buffer, count);
        unsigned long done = 0;
        while (done < count)
        {
            const unsigned long at = offset + done;
            const Block& block = face->block(at - at % kBlock);
            if (at - block.at >= block.size)
                break;  // the file ends before
            const unsigned long part = std::min(count - done, block.size - (at - block.at));
            std::memcpy(buffer + done, block.bytes + (at - block.at), part);
            done += part;
        }
        return done;
    }

    // The block of the file at `at` (a multiple of kBlock), read if need be.
    const Block& block(unsigned long at)
    {
        Block* oldest = &blocks[0];
        for (Block& b : blocks)
        {
            if (b.used != 0 && b.at == at)
            {
                b.used = ++uses;
                return b;
            }
            if (b.used < oldest->used)
                oldest = &b;
        }
        oldest->at = at;
        oldest->size = readFile(fd, at, oldest->bytes, kBlock);
        oldest->used = ++uses;
        return *oldest;
    }

    ~Face()
    {
        if (face != nullptr)
            FT_Done_Face(face);
        if (fd >= 0)
            close(fd);
    }
};

Agg2DFontMeasure::Agg2DFontMeasure()
    : m_library(nullptr), m_face(nullptr), m_height(0), m_resolution(0), m_hinting(true),
      m_setting(0)
{
    if (FT_Init_FreeType(&m_library) != 0)
        m_library = nullptr;
}

Agg2DFontMeasure::~Agg2DFontMeasure()
{
    m_faces.clear();
    if (m_library != nullptr)
        FT_Done_FreeType(m_library);
}

bool Agg2DFontMeasure::setFace(const char* path, int faceIndex, double height,
                               unsigned resolution, bool hinting)
{
    m_face = nullptr;
    // AGG's engine keeps the height as 26.6 units cut to a whole number.
    const double units = height * 64.0;
    if (m_library == nullptr || path == nullptr || faceIndex < 0 || !(units >= 0) ||
        units > double(INT_MAX))
        return false;
    const std::string key = std::string(path) + '\0' + std::to_string(faceIndex);
    auto found = m_faces.find(key);
    if (found == m_faces.end())
    {
        std::unique_ptr<Face> face(new Face);
        face->fd = open(path, O_RDONLY | O_CLOEXEC);
        if (face->fd < 0)
            return false;
        struct stat st;
        if (fstat(face->fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 ||
            static_cast<unsigned long long>(st.st_size) > ULONG_MAX)
            return false;
        face->stream.size = static_cast<unsigned long>(st.st_size);
        face->stream.descriptor.pointer = face.get();
        face->stream.read = Face::read;
        FT_Open_Args args;
        std::memset(&args, 0, sizeof args);
        args.flags = FT_OPEN_STREAM;
        args.stream = &face->stream;
        if (FT_Open_Face(m_library, &args, FT_Long(faceIndex), &face->face) != 0)
        {
            face->face = nullptr;
            return false;
        }
        if (m_faces.size() >= kMaxFaces)
        {
            // Every remembered advance names a setting of a face closed now.
            m_faces.clear();
            m_settings.clear();
            m_glyphs.clear();
        }
        found = m_faces.emplace(key, std::move(face)).first;
    }
    m_face = found->second.get();
    m_height = FT_F26Dot6(int(units));
    m_resolution = resolution;
    m_hinting = hinting;
    std::string setting = key;
    setting.append(reinterpret_cast<const char*>(&m_height), sizeof m_height);
    setting.append(reinterpret_cast<const char*>(&m_resolution), sizeof m_resolution);
    setting.push_back(hinting ? 'h' : 'n');
    if (m_settings.size() >= kMaxSettings && m_settings.count(setting) == 0)
    {
        m_settings.clear();
        m_glyphs.clear();
    }
    const auto numbered = m_settings.emplace(setting, uint32_t(m_settings.size()));
    m_setting = numbered.first->second;
    return true;
}

void Agg2DFontMeasure::sizeFace()
{
    if (m_face->height != m_height || m_face->resolution != m_resolution)
    {
        // As AGG's engine sets it: the width taken from the height.
        FT_Set_Char_Size(m_face->face, 0, m_height, m_resolution, m_resolution);
        m_face->height = m_height;
        m_face->resolution = m_resolution;
    }
}

bool Agg2DFontMeasure::glyph(unsigned code, Glyph* out)
{
    if (m_glyphs.size() >= kMaxGlyphs)
        m_glyphs.clear();
    const uint64_t key = (uint64_t(m_setting) << 32) | code;
    auto found = m_glyphs.find(key);
    if (found != m_glyphs.end())
    {
        *out = found->second;
        return out->ok;
    }
    Glyph g{false, 0, 0.0};
    FT_Face face = m_face->face;
    sizeFace();
    g.index = FT_Get_Char_Index(face, code);
    if (g.index != 0 &&
        FT_Load_Glyph(face, g.index, m_hinting ? FT_LOAD_DEFAULT : FT_LOAD_NO_HINTING) == 0)
    {
        static const FT_Outline_Funcs walk = {moveTo, lineTo, conicTo, cubicTo, 0, 0};
        g.ok = face->glyph->format != FT_GLYPH_FORMAT_OUTLINE ||
               FT_Outline_Decompose(&face->glyph->outline, &walk, nullptr) == 0;
        g.advance = double(face->glyph->advance.x) / 64.0;
    }
    m_glyphs.emplace(key, g);
    *out = g;
    return g.ok;
}

template <typename Code>
double Agg2DFontMeasure::measure(Code code, size_t count)
{
    if (m_face == nullptr)
        return 0.0;
    FT_Face face = m_face->face;
    double x = 0.0;
    unsigned previous = 0;
    for (size_t i = 0; i < count; ++i)
    {
        Glyph g;
        if (!glyph(code(i), &g))
            return 0.0;  // text that cannot be shown whole has no width
        if (i > 0 && previous != 0 && g.index != 0 && FT_HAS_KERNING(face))
        {
            // Kerning is scaled by the face's size, which another setting
            // of the face may have changed since the glyph was remembered.
            sizeFace();
            FT_Vector delta;
            if (FT_Get_Kerning(face, previous, g.index, FT_KERNING_DEFAULT, &delta) == 0)
                x += double(delta.x) / 64.0;
        }
        x += g.advance;
        previous = g.index;
    }
    return x;
}

double Agg2DFontMeasure::width(const uint16_t* units, size_t count)
{
    if (units == nullptr)
        return 0.0;
    return measure([units](size_t i) { return unsigned(units[i]); }, count);
}

double Agg2DFontMeasure::byteWidth(const char* text)
{
    if (text == nullptr)
        return 0.0;
    return measure([text](size_t i) { return unsigned(static_cast<unsigned char>(text[i])); },
                   std::strlen(text));
}

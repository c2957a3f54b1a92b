#include "XPDFStreamBytes.h"

#include <algorithm>
#include <climits>
#include <new>

#include <zlib.h>

#include "Object.h"
#include "Stream.h"

namespace {

// Deflated bytes handed to zlib at a time.
constexpr int kInputChunk = 1 << 16;

// The dictionary entry under its full name, else under its abbreviation.
Object lookupEither(Dict *dict, const char *name, const char *abbreviation)
{
    Object value = dict->lookup(name);
    if (value.isNull()) {
        return dict->lookup(abbreviation);
    }
    return value;
}

}  // namespace

struct XPDFStreamBytes::Inflater {
    explicit Inflater(Stream *deflated) : input(deflated) { }
    ~Inflater()
    {
        if (started) {
            inflateEnd(&z);
        }
    }

    bool start()
    {
        z.zalloc = Z_NULL;
        z.zfree = Z_NULL;
        z.opaque = Z_NULL;
        z.next_in = Z_NULL;
        z.avail_in = 0;
        started = inflateInit(&z) == Z_OK;
        return started;
    }

    size_t read(unsigned char *to, size_t count)
    {
        size_t total = 0;
        while (total < count && !ended) {
            const size_t piece = std::min(count - total, static_cast<size_t>(UINT_MAX));
            z.next_out = to + total;
            z.avail_out = static_cast<uInt>(piece);
            while (z.avail_out > 0 && !ended) {
                if (z.avail_in == 0 && !inputEnded) {
                    const int got = input->doGetChars(kInputChunk, buffer);
                    if (got <= 0) {
                        inputEnded = true;
                    } else {
                        z.next_in = buffer;
                        z.avail_in = static_cast<uInt>(got);
                    }
                }
                const int status = inflate(&z, Z_NO_FLUSH);
                if (status == Z_STREAM_END) {
                    ended = true;
                } else if (status == Z_BUF_ERROR) {
                    // No progress: more input is needed, and there is none.
                    ended = inputEnded && z.avail_in == 0;
                } else if (status != Z_OK) {
                    // Broken data (or a sum that does not match, at the end):
                    // what came before it stands, as the core's inflater
                    // has it. Refused before any byte came out, the core
                    // reads the stream instead.
                    refused = z.total_out == 0;
                    ended = true;
                }
            }
            total += piece - z.avail_out;
        }
        return total;
    }

    Stream *input;
    z_stream z{};
    bool started = false;
    bool inputEnded = false;
    bool ended = false;
    bool refused = false;
    unsigned char buffer[kInputChunk];
};

XPDFStreamBytes::XPDFStreamBytes(Stream *stream) : stream_(stream)
{
    if (!stream_) {
        return;
    }
    if (InflatesItself(stream_)) {
        try {
            inflater_ = std::make_unique<Inflater>(stream_->getNextStream());
        } catch (const std::bad_alloc &) {
            inflater_.reset();
        }
        if (inflater_ && inflater_->start()) {
            inflater_->input->reset();
            return;
        }
        inflater_.reset();
    }
    stream_->reset();
}

XPDFStreamBytes::~XPDFStreamBytes()
{
    if (stream_) {
        stream_->close();
    }
}

bool XPDFStreamBytes::InflatesItself(Stream *stream)
{
    if (!stream || stream->getKind() != strFlate || !stream->getNextStream()) {
        return false;
    }
    // An inline image's data runs on into the page's content: only the
    // core's filter knows where it ends.
    if (dynamic_cast<EmbedStream *>(stream->getBaseStream())) {
        return false;
    }
    Dict *dict = stream->getDict();
    if (!dict) {
        return false;
    }
    Object params = lookupEither(dict, "DecodeParms", "DP");
    if (params.isNull()) {
        return true;
    }
    // Parameters of the one filter, without a predictor.
    Object filter = lookupEither(dict, "Filter", "F");
    if (!filter.isName() || !params.isDict()) {
        return false;
    }
    Object predictor = params.dictLookup("Predictor");
    return predictor.isNull() || (predictor.isInt() && predictor.getInt() == 1);
}

size_t XPDFStreamBytes::read(unsigned char *to, size_t count)
{
    if (!stream_ || !to) {
        return 0;
    }
    if (inflater_) {
        const size_t got = inflater_->read(to, count);
        if (!inflater_->refused) {
            return got;
        }
        inflater_.reset();
        stream_->reset();
    }
    return readThroughCore(to, count);
}

size_t XPDFStreamBytes::readThroughCore(unsigned char *to, size_t count)
{
    size_t total = 0;
    while (total < count) {
        const int piece = static_cast<int>(std::min(count - total, static_cast<size_t>(INT_MAX)));
        const int got = stream_->doGetChars(piece, to + total);
        if (got <= 0) {
            break;
        }
        total += static_cast<size_t>(got);
    }
    return total;
}

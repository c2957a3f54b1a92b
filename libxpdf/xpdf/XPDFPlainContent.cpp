#include "XPDFPlainContent.h"

#include <Array.h>
#include <goo/GooString.h>
#include <Stream.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

constexpr int kMaxIntegerDigits = 9;  // an int then never overflows
constexpr size_t kMaxNameLength = 120;
constexpr size_t kMaxOperatorLength = XPDFPlainContent::kMaxOperatorText;

// Byte classes, looked up once per byte: the tokenizer reads every byte of
// the content twice (checking it, then making the objects).  The lookups
// (and the tokenizer's helpers below) are inlined even in a build without
// optimisation, where a call per byte would make content of a few
// megabytes take seconds.
enum ByteClass : unsigned char {
    kBlank = 1,      // space, tab, line feed, carriage return
    kDelimiter = 2,  // ( ) < > [ ] { } / %
    kDigit = 4,
    kOperator = 8,   // letters, digits, '*', quote, double quote
};

struct ByteClasses {
    unsigned char of[256];
    constexpr ByteClasses() : of()
    {
        for (int c : {' ', '\t', '\n', '\r'}) of[c] = kBlank;
        for (int c : {'(', ')', '<', '>', '[', ']', '{', '}', '/', '%'}) of[c] = kDelimiter;
        for (int c = '0'; c <= '9'; ++c) of[c] = kDigit | kOperator;
        for (int c = 'A'; c <= 'Z'; ++c) of[c] = kOperator;
        for (int c = 'a'; c <= 'z'; ++c) of[c] = kOperator;
        for (int c : {'*', '\'', '"'}) of[c] = kOperator;
    }
};
constexpr ByteClasses kClasses;

[[gnu::always_inline]] inline bool isBlank(unsigned char c)
{
    return kClasses.of[c] & kBlank;
}

[[gnu::always_inline]] inline bool isDelimiter(unsigned char c)
{
    return kClasses.of[c] & kDelimiter;
}

[[gnu::always_inline]] inline bool isDigit(unsigned char c)
{
    return kClasses.of[c] & kDigit;
}

[[gnu::always_inline]] inline bool isOctal(unsigned char c)
{
    return c >= '0' && c <= '7';
}

[[gnu::always_inline]] inline bool isOperatorByte(unsigned char c)
{
    return kClasses.of[c] & kOperator;
}

// Operators left to the core's parser: keywords it makes other objects of,
// the reference mark and the inline image's.
bool isReservedOperator(const char* text, size_t length)
{
    const auto is = [text](const char* word, size_t wordLength) { return std::memcmp(word, text, wordLength) == 0; };
    switch (length) {
    case 1: return text[0] == 'R';
    case 2: return is("BI", 2) || is("ID", 2) || is("EI", 2);
    case 4: return is("true", 4) || is("null", 4);
    case 5: return is("false", 5);
    default: return false;
    }
}

}  // namespace

bool XPDFPlainContent::load(Object* contents, size_t limit, bool knownPlain)
{
    bytes_.clear();
    pos_ = 0;
    checkedTo_ = 0;
    checkedInArray_ = false;
    checkedBytes_ = 0;
    cut_ = false;
    if (!contents) return false;
    const size_t most = std::min(limit, kMaxBytes);
    const int count = contents->isArray() ? contents->arrayGetLength() : 1;
    unsigned char buffer[4096];
    // Content that is not plain is found out as it is read, a few kilobytes
    // at a time, rather than decoded whole for nothing.  A look goes again
    // through a token the last one found cut off (a long string, say), so
    // the next comes only once as many bytes again have come: each byte is
    // then looked at a few times at most, however long the token.
    size_t nextLook = 4096;
    size_t streamBytes = 0;  // the streams' own bytes, without the line ends put after them
    for (int i = 0; i < count && !cut_; ++i) {
        Object element = contents->isArray() ? contents->arrayGet(i) : Object();
        Object* stream = contents->isArray() ? &element : contents;
        if (!stream->isStream()) return false;
        Stream* str = stream->getStream();
        str->reset();
        int n = 0;
        bool notPlain = false;
        while ((n = str->doGetChars(sizeof buffer, buffer)) > 0) {
            // Past the limit the content ends, as though the stream ended
            // there: the core's parser reading it through the same limit
            // meets the end of its stream at the very same byte.
            size_t take = static_cast<size_t>(n);
            if (take > most - streamBytes) {
                take = most - streamBytes;
                cut_ = true;
            }
            streamBytes += take;
            bytes_.append(reinterpret_cast<const char*>(buffer), take);
            if (cut_) break;
            if (!knownPlain && bytes_.size() >= nextLook) {
                if (!plain(false)) {
                    notPlain = true;
                    break;
                }
                nextLook = bytes_.size() + std::max<size_t>(4096, bytes_.size() - checkedTo_);
            }
        }
        str->close();
        if (notPlain) {
            bytes_.clear();
            return false;
        }
        // The core's parser ends a token at the end of each stream.
        bytes_.push_back('\n');
    }
    // A stream drawn again may be cut elsewhere than the first time: its
    // end is then checked again.
    return (knownPlain && !cut_) || plain(true);
}

bool XPDFPlainContent::loadBytes(const char* bytes, size_t size)
{
    pos_ = 0;
    checkedTo_ = 0;
    checkedInArray_ = false;
    checkedBytes_ = 0;
    cut_ = false;
    if (size > kMaxBytes) {
        bytes_.clear();
        return false;
    }
    bytes_.assign(bytes, bytes + size);
    return plain(true);
}

bool XPDFPlainContent::plain(bool complete)
{
    const size_t from = checkedTo_;
    size_t pos = checkedTo_;
    bool inArray = checkedInArray_;
    const auto verdict = [&](bool isPlain) {
        checkedBytes_ += pos - from;
        return isPlain;
    };
    for (;;) {
        const size_t before = pos;
        const Token token = next(pos);
        switch (token.kind) {
        case Kind::End:
            // Blanks up to the end make no token: the next look starts
            // after them (unless the token before them is the one the end
            // may have cut off).
            if (before == checkedTo_) {
                checkedTo_ = pos;
                checkedInArray_ = inArray;
            }
            return verdict(!inArray || !complete);
        case Kind::Bad: return verdict(!complete && pos >= bytes_.size());  // perhaps cut off
        case Kind::ArrayOpen:
            if (inArray) return verdict(false);
            inArray = true;
            break;
        case Kind::ArrayClose:
            if (!inArray) return verdict(false);
            inArray = false;
            break;
        case Kind::Name:
        case Kind::Operator:
            if (inArray) return verdict(false);
            break;
        case Kind::Integer:
        case Kind::Real:
        case Kind::String: break;
        }
        // A token that ends before the last byte read stays what it is
        // whatever comes after.
        if (pos < bytes_.size()) {
            checkedTo_ = pos;
            checkedInArray_ = inArray;
        }
    }
}

XPDFPlainContent::Token XPDFPlainContent::next(size_t& position) const
{
    // In locals, which the compiler keeps in registers: stores of the
    // token's fields could otherwise be the string's or the position's.
    const size_t size = bytes_.size();
    const unsigned char* const data = reinterpret_cast<const unsigned char*>(bytes_.data());
    size_t pos = position;
    const auto at = [data](size_t i) __attribute__((always_inline)) { return data[i]; };
    // A number or an operator must end where the core's parser ends it too.
    const auto endsHere = [&](size_t i) __attribute__((always_inline)) { return i >= size || isBlank(at(i)) || isDelimiter(at(i)); };
    Token token;
    const auto done = [&]() __attribute__((always_inline)) {
        position = pos;
        return token;
    };
    // A long run of spaces (padding) is passed eight at a time.
    constexpr uint64_t kEightSpaces = 0x2020202020202020ull;
    for (uint64_t eight = 0; size - pos >= 8; pos += 8) {
        std::memcpy(&eight, data + pos, 8);
        if (eight != kEightSpaces) break;
    }
    while (pos < size && isBlank(at(pos))) ++pos;
    if (pos >= size) return done();
    const unsigned char c = at(pos);
    token.start = pos;
    if (c == '[' || c == ']') {
        ++pos;
        token.kind = c == '[' ? Kind::ArrayOpen : Kind::ArrayClose;
        return done();
    }
    if (c == '(') {
        const size_t start = ++pos;
        while (pos < size && at(pos) != ')') {
            const unsigned char b = at(pos);
            if (b == '\\') {
                // An escape of a character that is not a line end: an octal
                // code of up to three digits, or the character after the
                // backslash, some of them standing for others.
                if (pos + 1 >= size) {
                    pos = size;
                    token.kind = Kind::Bad;
                    return done();
                }
                if (at(pos + 1) < 0x20) {
                    token.kind = Kind::Bad;
                    return done();
                }
                token.escaped = true;
                const bool octal = isOctal(at(pos + 1));
                pos += 2;
                for (int digits = 1; octal && digits < 3 && pos < size && isOctal(at(pos)); ++digits) ++pos;
                continue;
            }
            if (b < 0x20 || b == '(') {
                token.kind = Kind::Bad;
                return done();
            }
            ++pos;
        }
        if (pos >= size) {
            token.kind = Kind::Bad;
            return done();
        }
        token.kind = Kind::String;
        token.start = start;
        token.length = pos - start;
        ++pos;
        return done();
    }
    if (c == '/') {
        const size_t start = ++pos;
        while (pos < size && !isBlank(at(pos)) && !isDelimiter(at(pos))) {
            const unsigned char b = at(pos);
            if (b < 0x21 || b > 0x7E || b == '#' || b == '\\') {
                token.kind = Kind::Bad;
                return done();
            }
            ++pos;
        }
        token.start = start;
        token.length = pos - start;
        token.kind = token.length == 0 || token.length > kMaxNameLength ? Kind::Bad : Kind::Name;
        return done();
    }
    if (isDigit(c) || c == '-' || c == '.') {
        const bool negative = c == '-';
        if (negative) ++pos;
        int integer = 0;
        int integerDigits = 0;
        while (pos < size && isDigit(at(pos))) {
            if (++integerDigits > kMaxIntegerDigits) {
                token.kind = Kind::Bad;
                return done();
            }
            integer = integer * 10 + (at(pos) - '0');
            ++pos;
        }
        if (pos < size && at(pos) == '.') {
            ++pos;
            // The core's own reading of the fraction, for the very same double.
            double real = integer;
            double scale = 0.1;
            int fractionDigits = 0;
            while (pos < size && isDigit(at(pos))) {
                real = real + scale * (at(pos) - '0');
                scale *= 0.1;
                ++fractionDigits;
                ++pos;
            }
            if (integerDigits + fractionDigits == 0 || !endsHere(pos)) {
                token.kind = Kind::Bad;
                return done();
            }
            token.kind = Kind::Real;
            token.real = negative ? -real : real;
            return done();
        }
        if (integerDigits == 0 || !endsHere(pos)) {
            token.kind = Kind::Bad;
            return done();
        }
        token.kind = Kind::Integer;
        token.integer = negative ? -integer : integer;
        return done();
    }
    if (isOperatorByte(c) && !isDigit(c) && c != '*') {
        while (pos < size && isOperatorByte(at(pos))) ++pos;
        token.length = pos - token.start;
        const bool reserved = isReservedOperator(reinterpret_cast<const char*>(data) + token.start, token.length);
        token.kind = endsHere(pos) && token.length <= kMaxOperatorLength && !reserved ? Kind::Operator : Kind::Bad;
        return done();
    }
    token.kind = Kind::Bad;
    return done();
}

GooString* XPDFPlainContent::unescaped(const Token& token) const
{
    std::string text;
    text.reserve(token.length);
    const char* bytes = bytes_.data() + token.start;
    for (size_t i = 0; i < token.length; ++i) {
        if (bytes[i] != '\\') {
            text.push_back(bytes[i]);
            continue;
        }
        const char escape = bytes[++i];  // the token holds no backslash at its end
        switch (escape) {
        case 'n': text.push_back('\n'); break;
        case 'r': text.push_back('\r'); break;
        case 't': text.push_back('\t'); break;
        case 'b': text.push_back('\b'); break;
        case 'f': text.push_back('\f'); break;
        default:
            if (isOctal(static_cast<unsigned char>(escape))) {
                int code = escape - '0';
                for (int digits = 1; digits < 3 && i + 1 < token.length && isOctal(static_cast<unsigned char>(bytes[i + 1])); ++digits) {
                    code = (code << 3) + (bytes[++i] - '0');
                }
                text.push_back(static_cast<char>(code));
            } else {
                text.push_back(escape);
            }
            break;
        }
    }
    return new GooString(std::move(text));
}

Object XPDFPlainContent::getObj()
{
    const char* op = nullptr;
    Object object = getObjOrOperator(&op);
    if (op) return Object(objCmd, op);
    return object;
}

bool XPDFPlainContent::operatorIsNext(char name)
{
    size_t pos = pos_;
    const Token token = next(pos);
    if (token.kind != Kind::Operator || token.length != 1 || bytes_[token.start] != name) return false;
    lookedAhead_ = pos;
    return true;
}

Object XPDFPlainContent::getObjOrOperator(const char** op)
{
    *op = nullptr;
    const Token token = next(pos_);
    char text[kMaxNameLength + 1];
    switch (token.kind) {
    case Kind::Integer: return Object(token.integer);
    case Kind::Real: return Object(token.real);
    case Kind::String: return Object(token.escaped ? unescaped(token) : new GooString(bytes_.data() + token.start, static_cast<int>(token.length)));
    case Kind::Name:
        std::memcpy(text, bytes_.data() + token.start, token.length);
        text[token.length] = '\0';
        return Object(objName, text);
    case Kind::Operator:
        std::memcpy(operator_, bytes_.data() + token.start, token.length);
        operator_[token.length] = '\0';
        *op = operator_;
        return Object();
    case Kind::ArrayOpen: {
        Object array(new Array(xref_));
        for (;;) {
            Object element = getObj();
            if (element.isCmd() || element.isEOF()) break;  // the closing bracket
            array.arrayAdd(std::move(element));
        }
        return array;
    }
    case Kind::ArrayClose: return Object(objCmd, "]");
    case Kind::End:
    case Kind::Bad: break;
    }
    return Object(objEOF);
}

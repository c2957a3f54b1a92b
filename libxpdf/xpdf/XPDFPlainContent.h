#ifndef XPDF_PLAIN_CONTENT_H
#define XPDF_PLAIN_CONTENT_H

#include <Object.h>

#include <cstddef>
#include <string>
#include <utility>

class GooString;
class XRef;

// A content stream made only of the plainest tokens, read from memory: the
// core's parser reads a content stream a character at a time through
// virtual calls and spends several hundred instructions on every token,
// most of a page's scanning time on pages of many small objects.
//
// load() decodes the content (a stream, or an array of streams, each
// ending a token as the core's parser ends one at a stream's end) and
// takes it only when every token is one of: an integer of at most 9
// digits; a real number ("-"? digits "." digits, at least one digit in
// all, no more than 9 before the point); a literal string of bytes from
// 0x20 up without unescaped parentheses, whose escapes are not of line
// ends; a name of printable ASCII without a number sign or a backslash; an
// operator of letters, digits, '*', quote and double quote (not "true",
// "false", "null", "R", "BI", "ID" or "EI"); arrays of numbers and
// strings; all between blanks, tabs and line ends, a number or an operator
// ending at a blank or a delimiter.  Everything else (comments, hex
// strings, dictionaries, inline images, references, bytes the core would
// take as errors) is left to the core's parser.  Content past its limit (at
// most kMaxBytes) is read up to the limit, as the core's parser reads it
// through a count of the bytes it may take.  For content it takes, getObj()
// gives the objects the core's parser gives, in the same order, then the
// end of the stream.
class XPDFPlainContent {
public:
    static constexpr size_t kMaxBytes = size_t(16) << 20;
    // The longest operator taken.
    static constexpr size_t kMaxOperatorText = 100;

    // `room`: a buffer of an earlier reading to read into, so that content
    // drawn again (a form, a glyph procedure) is not read into memory
    // allocated afresh every time.
    explicit XPDFPlainContent(XRef* xref, std::string room = std::string()) : xref_(xref), bytes_(std::move(room)) {}
    // The buffer, for a later reading.
    std::string takeRoom() { return std::move(bytes_); }

    // Whether the first `limit` bytes (at most kMaxBytes) of `contents` are
    // plain content; it is read either way (the core's parser resets the
    // streams again).  With `knownPlain` the content was found plain before
    // (the same stream drawn again): it is read without the check, unless
    // the limit cuts it.
    bool load(Object* contents, size_t limit = kMaxBytes, bool knownPlain = false);
    // Whether the content went on past the limit of the last load().
    bool cut() const { return cut_; }
    // The bytes the check has gone through so far, a byte looked at again
    // counted again: content however split and however long is checked in
    // time linear in its size.
    size_t checkedBytes() const { return checkedBytes_; }
    // The content's size in bytes, as read (a line end after each stream).
    size_t size() const { return bytes_.size(); }
    // Whether `bytes` (as one stream) is plain content.
    bool loadBytes(const char* bytes, size_t size);

    Object getObj();
    // As getObj(), but an operator comes as a null object with its name in
    // `op` (null for any other object; the text is valid until the next
    // call): the core's operator object copies its name into a block of its
    // own, one allocation for every operator of a page.
    Object getObjOrOperator(const char** op);
    // Whether the next object is the one-letter operator `name`; nothing is
    // read.  passOperator() then passes over it.
    bool operatorIsNext(char name);
    void passOperator() { pos_ = lookedAhead_; }
    // Where the next object starts, in the content's bytes (each stream of
    // an array after the one before it and a line end).
    Goffset position() const { return static_cast<Goffset>(pos_); }

private:
    enum class Kind { End, Integer, Real, String, Name, Operator, ArrayOpen, ArrayClose, Bad };
    struct Token {
        Kind kind = Kind::End;
        size_t start = 0;   // of the token's text (a string's or name's without its delimiter)
        size_t length = 0;
        int integer = 0;
        double real = 0;
        bool escaped = false;  // a string holding escapes
    };
    Token next(size_t& pos) const;
    // The text of a string token with its escapes, as the core reads them.
    GooString* unescaped(const Token& token) const;
    // Whether the bytes read so far are plain; with `complete` false, a
    // token or an array the end of them cuts off may still be.  Tokens
    // found plain before the last one are not looked at again.
    bool plain(bool complete);

    XRef* xref_;
    std::string bytes_;  // appended and grown by memcpy, even in a build without optimisation
    char operator_[kMaxOperatorText + 1];
    size_t pos_ = 0;
    size_t lookedAhead_ = 0;  // the end of the operator operatorIsNext() found
    size_t checkedTo_ = 0;         // where the tokens not yet found plain start
    bool checkedInArray_ = false;  // whether an array is open there
    size_t checkedBytes_ = 0;
    bool cut_ = false;
};

#endif

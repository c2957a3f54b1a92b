// A property-list text of the plainest kind, read straight into a flat tree
// of views into the text: dictionaries, arrays, strings, keys, numbers and
// booleans, each element on its own without attributes, text without
// entities or carriage returns, no comments.  The built-in font tables are
// written so; reading them this way takes a fraction of what a general XML
// parser and the property-list map take.  Any other text is refused, and
// its reader is the general one.
#ifndef WZ_PLAIN_PLIST_H
#define WZ_PLAIN_PLIST_H

#include <cstddef>
#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

class WzPlainPlist {
public:
    enum class Kind { Dict, Array, String, Real, Integer, True, False };
    static constexpr uint32_t kNone = UINT32_MAX;

    struct Node {
        Kind kind;
        // A string's or number's text as the XML reader gives it (empty for
        // text of blanks only); the key of a dictionary's entry.
        std::string_view text;
        std::string_view key;
        uint32_t first = kNone;  // a dictionary's or array's first entry
        uint32_t next = kNone;   // the next entry of the same container
    };

    // Reads the text; false (and no tree) when it is not of the plainest
    // kind or nests deeper than kMaxDepth.  The text must outlive the tree.
    bool read(const char* text, size_t length);

    // The value inside the "plist" element; only after a successful read.
    const Node& root() const { return nodes_.front(); }
    const Node& node(uint32_t index) const { return nodes_[index]; }
    // A dictionary's entries by key byte by byte, the later of a key given
    // twice: as the property-list reader's map holds them.
    std::map<std::string_view, const Node*> entries(const Node& dict) const;

    static constexpr int kMaxDepth = 64;

private:
    bool value(int depth, uint32_t* made);
    bool element(std::string_view* name, bool* empty);
    bool closing(std::string_view name);
    bool textUntilTag(std::string_view* text);
    void skipBlanks();

    const char* at_ = nullptr;
    const char* end_ = nullptr;
    std::vector<Node> nodes_;
};

#endif

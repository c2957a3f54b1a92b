#include "WzDocxFontName.h"

#include <cstring>
#include <mutex>
#include <string>
#include <unordered_set>

#include "XPDFBoundedCopy.h"

namespace {

struct NamePool {
    std::mutex lock;
    std::unordered_set<std::string> names;  // nodes: their texts never move
};

NamePool& pool()
{
    static NamePool* shared = new NamePool();  // lives until the process ends
    return *shared;
}

}  // namespace

void WzDocxFontName::assign(const char* text)
{
    if (text == nullptr || text[0] == 0) {
        text_ = "";
        return;
    }
    char bounded[WzDocx_FontNameSize];
    XPDFCopyBounded(bounded, sizeof bounded, text, std::strlen(text));
    if (std::strcmp(bounded, text_) == 0)
        return;
    // The names this thread took last: a page assigns the same few names
    // to every glyph run, and the pool's copies never go away.
    thread_local const char* recent[4] = {};
    thread_local size_t next = 0;
    for (const char* name : recent) {
        if (name != nullptr && std::strcmp(name, bounded) == 0) {
            text_ = name;
            return;
        }
    }
    NamePool& names = pool();
    {
        std::lock_guard<std::mutex> guard(names.lock);
        text_ = names.names.emplace(bounded).first->c_str();
    }
    recent[next] = text_;
    next = (next + 1) % (sizeof recent / sizeof recent[0]);
}

// Answers kept for the process by a key, for questions whose answers depend
// on the installed-font list alone (and on tables fixed for the process): a
// document's pages and texts ask the same ones again and again.  They are
// dropped when the list changes (WzSystemFontSearch::listGeneration), and
// all at once when `limit` have gathered.  Locked: a conversion on a
// background thread may ask while the command line does.
#ifndef WZ_FONT_LIST_MEMO_H
#define WZ_FONT_LIST_MEMO_H

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

#include "WzSystemFontSearch.h"

template <typename Answer>
class WzFontListMemo {
public:
    explicit WzFontListMemo(size_t limit) : limit_(limit) {}

    // The answer kept under `key`; else `ask()`, asked without the lock
    // held (it may ask other memos), kept and returned.
    template <typename Ask>
    Answer answer(const std::string& key, Ask ask)
    {
        unsigned long asked;
        {
            std::lock_guard<std::mutex> guard(lock_);
            settle();
            auto found = answers_.find(key);
            if (found != answers_.end())
                return found->second;
            asked = generation_;
        }
        Answer answer = ask();
        std::lock_guard<std::mutex> guard(lock_);
        settle();
        // An answer worked out from a list that changed meanwhile is not kept.
        if (generation_ == asked)
            answers_.insert_or_assign(key, answer);
        return answer;
    }

private:
    // Called with the lock held.
    void settle()
    {
        const unsigned long generation = WzSystemFontSearch::listGeneration();
        if (generation != generation_ || answers_.size() >= limit_) {
            answers_.clear();
            generation_ = generation;
        }
    }

    std::mutex lock_;
    unsigned long generation_ = 0;
    std::unordered_map<std::string, Answer> answers_;
    const size_t limit_;
};

#endif

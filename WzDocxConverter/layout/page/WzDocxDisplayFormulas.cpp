#include "WzDocxDisplayFormulas.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <string>

namespace {

using Glyphs = WzDocxDisplayFormulas::Glyphs;

// Sizes above this are no formula's (a poster's title); they neither seed
// nor bound the reach of a search.
constexpr float kLargestSize = 50.0f;
// Pairs of strings looked at for stacks, at most: past it the page is left
// as it is rather than searched further.
constexpr size_t kMostPairs = 1000000;
// Rows a strip may hold: a taller block is a page of something else.
constexpr size_t kMostRows = 40;
// How far (times a row's size) the running text that gives a one-line
// display's column is looked for above and below it: past an aligned
// display's other rows and the space around it, and over enough lines that
// one of them runs to the column's right edge (a paragraph's last line and
// a line of a list stop short of it).
constexpr float kColumnReach = 16.0f;
// The widest space within a one-line display, times its size.
constexpr float kWidestSpace = 2.0f;

struct Row {
    float base = 0, top = 0, bottom = 0, size = 0;
    float left = 0, right = 0;
    std::vector<size_t> glyphs;  // by left edge
    bool prose = false;
};

bool usable(const Glyphs& g)
{
    return std::isfinite(g.left) && std::isfinite(g.right) && std::isfinite(g.base) && std::isfinite(g.top) &&
           std::isfinite(g.bottom) && g.size > 0 && g.size <= kLargestSize && g.right >= g.left;
}

float overlapX(float l1, float r1, float l2, float r2) { return std::min(r1, r2) - std::max(l1, l2); }

}  // namespace

Glyphs WzDocxDisplayFormulas::Extent(float left, float right, float base, float size)
{
    Glyphs g;
    g.left = left;
    g.right = right;
    g.base = base;
    g.size = size;
    g.top = base - 0.7f * size;
    g.bottom = base + 0.2f * size;
    return g;
}

float WzDocxDisplayFormulas::HangingRadicalDrop(const char* fontName, const std::vector<uint32_t>& text, float size)
{
    // The ems the stand-in's radical rises over its base line above what
    // TeX's reaches over its own (0.04 em).
    constexpr float kStandInTop = 0.75f, kHangingTop = 0.04f;
    if (!fontName || !(size > 0) || !std::isfinite(size)) return 0;
    size_t radicals = 0;
    for (uint32_t c : text) {
        if (c == 0x221A) ++radicals;
        else if (c != ' ') return 0;
    }
    if (radicals != 1) return 0;
    const char* plus = std::strchr(fontName, '+');
    if (plus && plus - fontName == 6) fontName = plus + 1;
    std::string lower;
    for (const char* c = fontName; *c; ++c) lower += char(std::tolower(static_cast<unsigned char>(*c)));
    const bool symbols = lower.compare(0, 4, "cmsy") == 0 || lower.compare(0, 5, "cmbsy") == 0 ||
                         lower.find("mathsymbols") != std::string::npos;
    if (!symbols) return 0;
    return -std::round((kStandInTop - kHangingTop) * size * 2) / 2;
}

std::vector<WzDocxDisplayFormulas::Strip> WzDocxDisplayFormulas::Find(const std::vector<Glyphs>& glyphs,
                                                                      const std::vector<WzRect>& rules)
{
    std::vector<Strip> strips;
    if (glyphs.empty() || glyphs.size() > kMostGlyphs || rules.size() > kMostRules) return strips;

    // Rows: strings on one base line, across the page.
    std::vector<size_t> order;
    for (size_t i = 0; i < glyphs.size(); ++i)
        if (usable(glyphs[i])) order.push_back(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return glyphs[a].base < glyphs[b].base; });
    std::vector<Row> rows;
    for (size_t i : order) {
        const Glyphs& g = glyphs[i];
        if (rows.empty() || g.base - rows.back().base > kSameBase) {
            Row row;
            row.base = g.base;
            row.top = g.top;
            row.bottom = g.bottom;
            rows.push_back(row);
        }
        Row& row = rows.back();
        row.top = std::min(row.top, g.top);
        row.bottom = std::max(row.bottom, g.bottom);
        row.size = std::max(row.size, g.size);
        row.glyphs.push_back(i);
    }
    for (Row& row : rows) {
        std::stable_sort(row.glyphs.begin(), row.glyphs.end(),
                         [&](size_t a, size_t b) { return glyphs[a].left < glyphs[b].left; });
        size_t words = 0, letters = 0;
        for (size_t i : row.glyphs) {
            words += glyphs[i].longWords;
            letters += glyphs[i].letters;
        }
        row.prose = words >= kProseWords || letters >= kProseLetters;
        row.left = glyphs[row.glyphs.front()].left;
        row.right = row.left;
        for (size_t i : row.glyphs) row.right = std::max(row.right, glyphs[i].right);
    }
    const size_t n = rows.size();
    // The first row whose base line lies at or below y.
    const auto rowFrom = [&](float y) {
        return size_t(std::lower_bound(rows.begin(), rows.end(), y, [](const Row& r, float v) { return r.base < v; }) -
                      rows.begin());
    };

    // Seeds: pairs of rows (upper, lower) that a stack joins.
    std::vector<std::pair<size_t, size_t>> seeds;
    for (const WzRect& rule : rules) {
        const float ruleTop = WzRectGetMinY(rule), ruleBottom = WzRectGetMaxY(rule);
        const float left = WzRectGetMinX(rule), right = WzRectGetMaxX(rule);
        if (!std::isfinite(ruleTop) || !std::isfinite(ruleBottom) || !std::isfinite(left) || !std::isfinite(right) ||
            !(rule.size.height <= kThickestRule) || !(rule.size.width >= kShortestRule))
            continue;
        // A string the rule runs over: its middle within the rule's ends.
        const auto under = [&](const Glyphs& g) {
            const float middle = (g.left + g.right) / 2;
            return middle > left && middle < right;
        };
        long over = -1, below = -1;
        bool maths = false;
        for (size_t r = rowFrom(ruleTop - 1.0f * kLargestSize); r < n && rows[r].base < ruleTop; ++r)
            for (size_t i : rows[r].glyphs)
                if (under(glyphs[i]) && ruleTop - glyphs[i].base <= 1.0f * glyphs[i].size) {
                    over = long(r);
                    maths = maths || glyphs[i].maths;
                }
        for (size_t r = rowFrom(ruleBottom); r < n && rows[r].base <= ruleBottom + 1.3f * kLargestSize; ++r) {
            bool found = false;
            for (size_t i : rows[r].glyphs)
                if (under(glyphs[i]) && glyphs[i].base - ruleBottom <= 1.3f * glyphs[i].size) {
                    found = true;
                    maths = maths || glyphs[i].maths;
                }
            if (found) {
                below = long(r);
                break;
            }
        }
        // A fraction's rule stands on its formula's axis, beside the rest of
        // the formula's line (its left side, its number); a table's rule
        // between two rows of cells stands where no text does.
        bool level = false;
        const float middle = (ruleTop + ruleBottom) / 2;
        for (size_t r = rowFrom(middle); r < n && rows[r].base < middle + kLargestSize && !level; ++r)
            for (size_t i : rows[r].glyphs) {
                const Glyphs& g = glyphs[i];
                if ((g.right <= left || g.left >= right) && middle > g.base - 0.6f * g.size && middle < g.base) {
                    level = true;
                    break;
                }
            }
        if (over >= 0 && below >= 0 && maths && level) seeds.emplace_back(size_t(over), size_t(below));
    }
    // The page's body size: the size most strings are set in (to a half
    // point); a script is set markedly smaller.
    std::map<int, size_t> sizes;
    for (size_t i : order) ++sizes[int(std::lround(2 * glyphs[i].size))];
    int body = 0;
    size_t most = 0;
    for (const auto& s : sizes)
        if (s.second > most) {
            most = s.second;
            body = s.first;
        }
    const auto script = [&](const Glyphs& g) { return 2 * g.size < 0.85f * float(body); };

    // Strings stacked one over another closer than a line's spacing (a
    // script under a script, closer than their size; an operator's limit),
    // the upper one in a maths font or a script: a table's next row under
    // its heading is no stack, whatever its exponents; or a delimiter drawn
    // taller than its size.
    size_t pairs = 0;
    for (size_t r = 0; r < n && pairs < kMostPairs; ++r) {
        for (size_t i : rows[r].glyphs)
            if (glyphs[i].tall) seeds.emplace_back(r, r);
        for (size_t s = r + 1; s < n && rows[s].base - rows[r].base < kLargestSize && pairs < kMostPairs; ++s) {
            for (size_t i : rows[r].glyphs) {
                const Glyphs& a = glyphs[i];
                for (size_t j : rows[s].glyphs) {
                    const Glyphs& b = glyphs[j];
                    if (b.left >= a.right) break;
                    if (++pairs >= kMostPairs) break;
                    const float d = b.base - a.base, size = std::max(a.size, b.size);
                    const float narrower = std::min(a.right - a.left, b.right - b.left);
                    const float reach = script(a) && script(b) ? 1.1f : 0.95f;
                    if (d >= 0.25f * size && d < reach * size && (a.maths || b.maths) && (a.maths || script(a)) &&
                        overlapX(a.left, a.right, b.left, b.right) >= 0.5f * narrower)
                        seeds.emplace_back(r, s);
                }
            }
        }
    }
    if (pairs >= kMostPairs) return strips;

    // Displays on one line: a row of maths set apart from the running text
    // around it, whose rows within reach give the column's edges.
    for (size_t r = 0; r < n; ++r) {
        const Row& row = rows[r];
        if (row.prose) continue;
        // The number: the row's last strings, after the formula.
        size_t formula = row.glyphs.size();
        while (formula > 0 && glyphs[row.glyphs[formula - 1]].number) --formula;
        if (formula == 0) continue;
        const bool numbered = formula < row.glyphs.size();
        const float left = glyphs[row.glyphs.front()].left;
        float right = left;
        size_t mathsStrings = 0;
        bool sign = false, bodySized = false;
        for (size_t k = 0; k < formula; ++k) {
            const Glyphs& g = glyphs[row.glyphs[k]];
            right = std::max(right, g.right);
            mathsStrings += g.mathsLetters ? 1 : 0;
            sign = sign || g.sign;
            bodySized = bodySized || !script(g);
        }
        if (mathsStrings == 0 || !bodySized) continue;
        // Scripts: strings on base lines within half the row's size, over
        // the formula's width.
        std::vector<std::pair<float, float>> spans;
        for (size_t k = 0; k < formula; ++k) spans.emplace_back(glyphs[row.glyphs[k]].left, glyphs[row.glyphs[k]].right);
        const size_t own = spans.size();
        const auto scripts = [&](size_t k) {
            for (size_t i : rows[k].glyphs)
                if (glyphs[i].left < right && glyphs[i].right > left) spans.emplace_back(glyphs[i].left, glyphs[i].right);
        };
        for (size_t k = r; k-- > 0 && row.base - rows[k].base < 0.5f * row.size;) scripts(k);
        for (size_t k = r + 1; k < n && rows[k].base - row.base < 0.5f * row.size; ++k) scripts(k);
        const bool scripted = spans.size() > own;
        // A gap wider than a formula's widest space (\qquad) parts a table's
        // cells: a row of figures, signs and units is no display. A script
        // fills the gap it stands in (a long index between a letter and the
        // sign after it), but not in a sentence with maths in it, whose
        // words of a text face run between its signs.
        size_t words = 0, letters = 0;
        for (size_t k = 0; k < formula; ++k) {
            words += glyphs[row.glyphs[k]].longWords;
            letters += glyphs[row.glyphs[k]].letters;
        }
        if (words > 0 || 2 * letters >= kProseLetters) spans.resize(own);
        std::stable_sort(spans.begin(), spans.end());
        bool cells = false;
        for (size_t k = 1, reach = 0; k < spans.size(); ++k) {
            if (spans[k].second > spans[reach].second) {
                cells = cells || spans[k].first - spans[reach].second > kWidestSpace * row.size;
                reach = k;
            }
        }
        if (cells) continue;
        if (!(sign || scripted || mathsStrings >= 2 || numbered)) continue;
        float columnLeft = 0, columnRight = 0;
        bool column = false;
        const float reach = kColumnReach * row.size;
        const auto widen = [&](const Row& other) {
            columnLeft = column ? std::min(columnLeft, other.left) : other.left;
            columnRight = column ? std::max(columnRight, other.right) : other.right;
            column = true;
        };
        for (size_t k = r; k-- > 0 && row.base - rows[k].base < reach;)
            if (rows[k].prose) widen(rows[k]);
        for (size_t k = r + 1; k < n && rows[k].base - row.base < reach; ++k)
            if (rows[k].prose) widen(rows[k]);
        if (!column) continue;
        const float em = row.size;
        const float leftGap = left - columnLeft;
        float whole = right;  // the row's right end, number and all
        for (size_t k = formula; k < row.glyphs.size(); ++k) whole = std::max(whole, glyphs[row.glyphs[k]].right);
        bool display = false;
        if (numbered) {
            // At the column's right edge, apart from the formula; the formula
            // not at the column's left edge, where a paragraph's line starts.
            display = glyphs[row.glyphs[formula]].left - right >= 0.3f * em &&
                      std::fabs(whole - columnRight) <= em && leftGap >= 0.3f * em;
        }
        if (!display) {
            // Centred between the column's edges, well in from both (what
            // read as a number may be the formula's own "(1)").
            const float rightGap = columnRight - whole;
            display = leftGap >= 2 * em && rightGap >= 2 * em &&
                      std::fabs(leftGap - rightGap) <= std::max(3 * em, 0.1f * (columnRight - columnLeft));
        }
        if (display) seeds.emplace_back(r, r);
    }

    // Strips: each seed's rows, grown by the rows whose height meets them.
    std::vector<int> taken(n, 0);  // 1 in a strip, -1 in a strip of running text
    std::vector<std::pair<size_t, size_t>> found;
    for (const auto& seed : seeds) {
        if (taken[seed.first] != 0 || taken[seed.second] != 0) continue;
        size_t lo = seed.first, hi = seed.second;
        float top = rows[lo].top, bottom = rows[lo].bottom;
        for (size_t r = lo; r <= hi; ++r) {
            top = std::min(top, rows[r].top);
            bottom = std::max(bottom, rows[r].bottom);
        }
        bool grown = true;
        while (grown && hi - lo < kMostRows) {
            grown = false;
            const auto meets = [&](const Row& row) {
                const float margin = 0.1f * row.size;
                return row.top < bottom - margin && row.bottom > top + margin;
            };
            while (lo > 0 && meets(rows[lo - 1])) {
                --lo;
                top = std::min(top, rows[lo].top);
                bottom = std::max(bottom, rows[lo].bottom);
                grown = true;
            }
            while (hi + 1 < n && meets(rows[hi + 1])) {
                ++hi;
                top = std::min(top, rows[hi].top);
                bottom = std::max(bottom, rows[hi].bottom);
                grown = true;
            }
            // A row further off whose height still reaches the strip (a
            // tall delimiter's) is looked for among the next few.
            for (size_t r = lo; r-- > 0 && rows[r].base > top - kLargestSize;)
                if (meets(rows[r])) {
                    lo = r;
                    grown = true;
                }
            for (size_t r = hi + 1; r < n && rows[r].base < bottom + kLargestSize; ++r)
                if (meets(rows[r])) {
                    hi = r;
                    grown = true;
                }
            for (size_t r = lo; r <= hi; ++r) {
                top = std::min(top, rows[r].top);
                bottom = std::max(bottom, rows[r].bottom);
            }
        }
        bool prose = hi - lo >= kMostRows;
        for (size_t r = lo; r <= hi && !prose; ++r) prose = rows[r].prose || taken[r] != 0;
        for (size_t r = lo; r <= hi; ++r)
            if (taken[r] == 0) taken[r] = prose ? -1 : 1;
        if (!prose) found.emplace_back(lo, hi);
    }
    std::stable_sort(found.begin(), found.end());
    // A row of dots alone between two strips, a line from the row over it
    // and the row under it: the rows an aligned display leaves out.
    std::vector<std::pair<size_t, size_t>> joined;
    for (const auto& f : found) {
        if (!joined.empty() && f.first == joined.back().second + 2) {
            const size_t r = f.first - 1;
            const Row& row = rows[r];
            bool dots = taken[r] == 0 && !row.prose && row.base - rows[r - 1].base < 2 * row.size &&
                        rows[r + 1].base - row.base < 2 * row.size;
            for (size_t i : row.glyphs) dots = dots && glyphs[i].dots;
            if (dots) {
                joined.back().second = f.second;
                continue;
            }
        }
        joined.push_back(f);
    }
    for (const auto& f : joined) {
        Strip strip;
        strip.top = rows[f.first].top;
        strip.bottom = rows[f.first].bottom;
        float left = 0, right = 0;
        bool any = false;
        for (size_t r = f.first; r <= f.second; ++r) {
            strip.top = std::min(strip.top, rows[r].top);
            strip.bottom = std::max(strip.bottom, rows[r].bottom);
            for (size_t i : rows[r].glyphs) {
                strip.glyphs.push_back(i);
                left = any ? std::min(left, glyphs[i].left) : glyphs[i].left;
                right = any ? std::max(right, glyphs[i].right) : glyphs[i].right;
                any = true;
            }
        }
        for (size_t k = 0; k < rules.size(); ++k) {
            const WzRect& rule = rules[k];
            const float middle = WzRectGetMidY(rule);
            if (middle > strip.top && middle < strip.bottom && WzRectGetMaxX(rule) > left && WzRectGetMinX(rule) < right)
                strip.rules.push_back(k);
        }
        strips.push_back(std::move(strip));
    }
    return strips;
}

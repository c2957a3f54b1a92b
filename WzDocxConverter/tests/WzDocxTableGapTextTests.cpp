#include <gtest/gtest.h>

#include "TableLineTestSupport.h"
#include "WzDocxTableGapText.h"

using tabletest::Rules;
using tabletest::stroke;

// Two parallel rules a row of small type apart (0.4 wide), and the words
// that stand between them or not; the same turned a quarter for upright rules.
TEST(WzDocxTableGapText, WordsBetweenTwoRulesSeparateThem) {
    struct Case {
        const char* what;
        WzRect word;
        bool between;
    };
    // Rules across at y 100 and 108.4 from x 50 to 250.
    const Case cases[] = {
        {"a word in the row", {{60, 101}, {40, 6.5f}}, true},
        {"a word whose box reaches over both rules", {{60, 99}, {40, 11}}, true},
        {"no word", {{0, 0}, {0, 0}}, false},
        {"a word above the upper rule", {{60, 90}, {40, 7}}, false},
        {"a word beside the rules", {{260, 101}, {40, 6.5f}}, false},
        {"a heading more than twice as tall as the gap", {{60, 86}, {40, 36}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rules r;
        WzDocxTableLine* upper = r.h(50, 250, 100, stroke(0.4f));
        WzDocxTableLine* lower = r.h(50, 250, 108.4f, stroke(0.4f));
        const WzDocxTableGapText words({c.word});
        EXPECT_EQ(words.separates(upper, lower, true), c.between);
        EXPECT_EQ(words.separates(lower, upper, true), c.between);
        WzDocxTableLine* left = r.v(100, 50, 250, stroke(0.4f));
        WzDocxTableLine* right = r.v(108.4f, 50, 250, stroke(0.4f));
        const WzDocxTableGapText turned({WzRect{{c.word.origin.y, c.word.origin.x}, {c.word.size.height, c.word.size.width}}});
        EXPECT_EQ(turned.separates(left, right, false), c.between);
    }
    // Pieces of one rule in line have no gap between them.
    Rules r;
    const WzDocxTableGapText words({WzRect{{60, 99}, {200, 2}}});
    EXPECT_FALSE(words.separates(r.h(50, 150, 100), r.h(160, 250, 100), true));
}

// Path runs drawn together as VML groups: which paths of a page join a
// group (stacking order, the side of the text, what lies between them), and
// what a group writes.
#include <gtest/gtest.h>

#include <climits>
#include <regex>
#include <string>
#include <vector>

#include "DocxXMLCapture.h"
#include "PathRunTestSupport.h"
#include "WzDocxImageInfo.h"
#include "WzDocxRunImage.h"
#include "WzDocxRunPathGroup.h"

using namespace pathtest;

namespace {

constexpr int kBehind = -251657498;  // the first z-index of a drawing behind the text
constexpr int kFront = 3814;         // the same drawing brought in front of it

// A page's drawings as the grouping sees them: path runs (a short rule each,
// laid left to right 10 points apart unless placed) and pictures, each with
// its z-index.
struct Drawings {
    WzArray* picts = new WzArray();
    ~Drawings() { picts->release(); }

    WzDocxRunPath* rule(int z, float x, float y)
    {
        WzDocxRunPath* run = newRun({{x, y}, {x + 8, y}}, stroke(1), z);
        run->pictZIndex = z;
        picts->addObject(run);
        run->release();
        return run;
    }
    void rules(int count, int z, float x = 100, float y = 100, float step = 10)
    {
        for (int i = 0; i < count; ++i)
            rule(z + i, x + step * i, y);
    }
    WzDocxRunImage* picture(int z, WzRect rect)
    {
        WzDocxRunImage* image = new WzDocxRunImage();
        auto* info = new WzDocxImageInfo();
        info->displayX = rect.origin.x;
        info->displayY = rect.origin.y;
        info->displayWidth = rect.size.width;
        info->displayHeight = rect.size.height;
        image->pictInfo = info;
        image->pictZIndex = z;
        picts->addObject(image);
        image->release();
        return image;
    }
};

// The result as text: "P" for a path left alone, "I" for a picture, "G<n>"
// for a group of n members; each group's members must be in stacking order.
std::string shape(WzArray* result)
{
    std::string text;
    for (int i = 0; i < result->count; ++i) {
        WzObject* object = result->objectAtIndex(i);
        if (!text.empty())
            text += " ";
        if (auto* group = dynamic_cast<WzDocxRunPathGroup*>(object)) {
            text += "G" + std::to_string(group->members()->count);
            int last = INT_MIN;
            for (int m = 0; m < group->members()->count; ++m) {
                auto* path = static_cast<WzDocxRunPath*>(group->members()->objectAtIndex(m));
                EXPECT_GT(path->pictZIndex, last) << "members in stacking order";
                last = path->pictZIndex;
            }
            EXPECT_EQ(group->pictZIndex,
                      static_cast<WzDocxRunPath*>(group->members()->objectAtIndex(0))->pictZIndex);
        } else if (dynamic_cast<WzDocxRunImage*>(object)) {
            text += "I";
        } else {
            text += "P";
        }
    }
    return text;
}

std::string repeat(const std::string& item, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += (i ? " " : "") + item;
    return text;
}

struct GroupCase {
    const char* name;
    void (*make)(Drawings&);
    bool textEverywhere;  // every path meets text
    std::string expected;
};

TEST(WzDocxRunPathGroup, WhichPathsAreDrawnTogether)
{
    const GroupCase cases[] = {
        {"a page of few paths stays as it is", [](Drawings& d) { d.rules(15, kBehind); }, false, repeat("P", 15)},
        {"paths in a row behind the text", [](Drawings& d) { d.rules(20, kBehind); }, false, "G20"},
        {"a picture stacked between them, over a later path, parts them",
         [](Drawings& d) {
             d.rules(10, kBehind);
             d.picture(kBehind + 10, {{195, 95}, {20, 10}});  // over the 11th rule (x 200)
             d.rules(10, kBehind + 11, 200);
         },
         false, "G10 I G10"},
        {"a picture stacked between them that meets none of them does not",
         [](Drawings& d) {
             d.rules(10, kBehind);
             d.picture(kBehind + 10, {{100, 300}, {50, 50}});
             d.rules(10, kBehind + 11, 200);
         },
         false, "G20 I"},
        {"a picture stacked between them over an earlier path ends the group, which would hide it",
         [](Drawings& d) {
             d.rules(10, kBehind);
             d.picture(kBehind + 10, {{135, 95}, {20, 10}});  // over the 5th rule (x 140) only
             d.rules(10, kBehind + 11, 200);
         },
         false, "G10 I G10"},
        {"in front, where the group goes behind and the picture stays over it, it does not",
         [](Drawings& d) {
             d.rules(10, kFront);
             d.picture(kFront + 10, {{135, 95}, {20, 10}});
             d.rules(10, kFront + 11, 200);
         },
         false, "G20 I"},
        {"paths far apart are two figures",
         [](Drawings& d) {
             d.rules(10, kBehind);
             d.rules(10, kBehind + 10, 100, 400);
         },
         false, "G10 G10"},
        {"the side of the text parts them",
         [](Drawings& d) {
             d.rules(10, kBehind);
             d.rules(10, kFront, 200);
         },
         false, "G10 G10"},
        {"paths in front of text stay in front of it", [](Drawings& d) { d.rules(20, kFront); }, true,
         repeat("P", 20)},
        {"paths in front away from text are grouped", [](Drawings& d) { d.rules(20, kFront); }, false, "G20"},
        {"a picture in front, stacked below a path it meets, keeps that path in front",
         [](Drawings& d) {
             d.picture(kFront - 1, {{122, 99}, {2, 2}});  // meets the 2nd rule only
             d.rules(20, kFront, 100, 100, 20);
         },
         false, "I G19 P"},
        {"a letter drawn by its outline stays a shape of its own, stacked where the page draws it",
         [](Drawings& d) {
             d.rules(20, kFront);
             d.rule(kFront + 20, 150, 100)->isLetterGlyph = true;
         },
         false, "G20 P"},
        {"a lone path in front goes behind as a group of one",
         [](Drawings& d) {
             d.rules(16, kBehind);
             d.rule(kFront, 100, 500);
         },
         false, "G16 G1"},
    };
    for (const GroupCase& c : cases) {
        SCOPED_TRACE(c.name);
        Drawings drawings;
        c.make(drawings);
        const bool text = c.textEverywhere;
        WzArray* result = WzDocxRunPathGroup::GroupPaths(drawings.picts, [text](WzRect) { return text; });
        EXPECT_EQ(shape(result), c.expected);
        result->release();
    }
}

// The group writes each member's shape as the member alone would, placed in
// the group's coordinates (twentieths of a point of the page), in order.
TEST(WzDocxRunPathGroup, WritesTheMembersShapesInOrder)
{
    Drawings drawings;
    drawings.rules(20, kBehind);
    std::vector<std::string> alone;
    const std::regex pathAttribute(" path=\"([^\"]*)\"");
    for (int i = 0; i < drawings.picts->count; ++i) {
        auto* path = static_cast<WzDocxRunPath*>(drawings.picts->objectAtIndex(i));
        const std::string xml = CaptureDocxXML([&](WzXMLFileWriter* writer) { path->writeWithXMLWriter(writer); });
        std::smatch match;
        ASSERT_TRUE(std::regex_search(xml, match, pathAttribute)) << xml;
        alone.push_back(match[1]);
    }
    WzArray* result = WzDocxRunPathGroup::GroupPaths(drawings.picts, nullptr);
    ASSERT_EQ(result->count, 1);
    auto* group = dynamic_cast<WzDocxRunPathGroup*>(result->objectAtIndex(0));
    ASSERT_NE(group, nullptr);
    const std::string xml = CaptureDocxXML([&](WzXMLFileWriter* writer) { group->writeWithXMLWriter(writer); });
    result->release();

    std::vector<std::string> grouped;
    for (std::sregex_iterator it(xml.begin(), xml.end(), pathAttribute), end; it != end; ++it)
        grouped.push_back((*it)[1]);
    EXPECT_EQ(grouped, alone);
    // One group in one run, wrapped once; the box of the rules (x 100 to
    // 298, y 100, a point more on each side, the stroke 1 high).
    EXPECT_NE(xml.find("<v:group id=\"WS_Group "), std::string::npos) << xml;
    EXPECT_NE(xml.find("coordorigin=\"1980,1980\" coordsize=\"4000,60\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("style=\"position:absolute;left:1980;top:1980;width:200;height:60\""), std::string::npos)
        << xml;
    EXPECT_EQ(std::regex_search(xml, std::regex("<w10:wrap [^>]*/>\\s*</v:shape>")), false) << xml;
    EXPECT_NE(xml.find("<w10:wrap type=\"none\"/></v:group></w:pict></w:r>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("z-index:" + std::to_string(kBehind)), std::string::npos) << xml;
}

// ----- Strokes drawn alike joined into one path on pages of very many -------

constexpr int kMany = int(WzDocxRunPathGroup::kManyPaths);

// A rule painted as `paint`, the next in stacking order after `z`.
WzDocxRunPath* paintedRule(Drawings& d, int z, float x, Paint paint)
{
    WzDocxRunPath* run = newRun({{x, 100}, {x + 8, 100}}, paint, z);
    run->pictZIndex = z;
    d.picts->addObject(run);
    run->release();
    return run;
}

// The result as text: "P" for a path left as it was, "I" for a picture,
// "J<n>" for a new path drawing n sub-paths; runs of one item are counted
// ("P*1999").
std::string joinedShape(WzArray* before, WzArray* result)
{
    std::vector<std::string> items;
    for (int i = 0; i < result->count; ++i) {
        WzObject* object = result->objectAtIndex(i);
        std::string item = dynamic_cast<WzDocxRunImage*>(object) ? "I" : "P";
        if (!before->containObject(object)) {
            auto* path = static_cast<WzDocxRunPath*>(object);
            int moves = 0;
            for (int e = 0; e < path->runWzPath->count; ++e)
                moves += path->runWzPath->elements[e].type == kWzPathElementTypeMoveToPoint;
            item = "J" + std::to_string(moves);
        }
        items.push_back(item);
    }
    std::string text;
    for (size_t i = 0; i < items.size();) {
        size_t n = 1;
        while (i + n < items.size() && items[i + n] == items[i]) ++n;
        text += (text.empty() ? "" : " ") + items[i] + (n > 1 ? "*" + std::to_string(n) : "");
        i += n;
    }
    return text;
}

struct JoinCase {
    const char* name;
    void (*make)(Drawings&);
    std::string expected;
};

TEST(WzDocxRunPathGroup, WhichStrokesAreJoined)
{
    const JoinCase cases[] = {
        {"a page of fewer paths stays as it is", [](Drawings& d) { d.rules(kMany - 1, kBehind); },
         "P*" + std::to_string(kMany - 1)},
        {"strokes alike one after another, a thousand at most in one",
         [](Drawings& d) { d.rules(kMany + 1, kFront); }, "J1000*2 P"},
        {"a picture stacked between them parts them",
         [](Drawings& d) {
             d.rules(5, kBehind);
             d.picture(kBehind + 5, {{0, 500}, {5, 5}});
             d.rules(kMany, kBehind + 6);
         },
         "J5 I J1000*2"},
        {"another colour, weight or side of the text parts them; fills, dashes and translucent strokes stay",
         [](Drawings& d) {
             d.rules(kMany, kBehind);
             paintedRule(d, 0, 10, stroke(1, 0xFF0000));
             paintedRule(d, 1, 20, stroke(1, 0xFF0000));
             paintedRule(d, 2, 30, stroke(2, 0xFF0000));
             paintedRule(d, 3, 40, stroke(2, 0xFF0000));
             paintedRule(d, 4, 50, fill(0xFF0000));
             paintedRule(d, 5, 60, fill(0xFF0000));
             Paint faint = stroke(2, 0xFF0000);
             faint.strokeAlpha = 0.5f;
             paintedRule(d, 6, 70, faint);
             paintedRule(d, 7, 80, faint);
         },
         "J1000*2 J2*2 P*4"},
        {"the order they are stacked in, not the order of the list",
         [](Drawings& d) {
             for (int i = 0; i < kMany; ++i)
                 d.rule(kBehind + (i % 2 ? kMany + i : i), 100 + float(i), 100);
         },
         "J1000*2"},
    };
    for (const JoinCase& c : cases) {
        SCOPED_TRACE(c.name);
        Drawings drawings;
        c.make(drawings);
        WzArray* result = WzDocxRunPathGroup::JoinLikeStrokes(drawings.picts);
        EXPECT_EQ(joinedShape(drawings.picts, result), c.expected);
        result->release();
    }
}

// A joined stroke draws its members' paths one after another, in a box
// holding them all, at the first one's stacking place.
TEST(WzDocxRunPathGroup, AJoinedStrokeDrawsItsMembersPaths)
{
    Drawings drawings;
    drawings.rules(kMany, kFront, 100, 100, 10);
    WzArray* result = WzDocxRunPathGroup::JoinLikeStrokes(drawings.picts);
    ASSERT_EQ(result->count, 2);
    auto* joined = static_cast<WzDocxRunPath*>(result->objectAtIndex(0));
    EXPECT_EQ(joined->pictZIndex, kFront);
    const std::string xml = CaptureDocxXML([&](WzXMLFileWriter* writer) { joined->writeWithXMLWriter(writer); });
    result->release();
    std::string path = "m2000,2000l2160,2000";
    for (int i = 1; i < 1000; ++i)
        path += "m" + std::to_string(2000 + 200 * i) + ",2000l" + std::to_string(2160 + 200 * i) + ",2000";
    EXPECT_NE(xml.find(" path=\"" + path + "e\""), std::string::npos) << xml.substr(0, 2000);
    // Its coordinate space is its box: a point more on every side, the
    // stroke one point high.
    EXPECT_NE(xml.find("coordorigin=\"1980,1980\" coordsize=\"200000,60\""), std::string::npos)
        << xml.substr(0, 2000);
}

}  // namespace

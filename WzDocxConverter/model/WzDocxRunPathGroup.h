// A group of path runs written as one VML group: the shapes of a figure,
// each as it would be written alone, inside one drawing object of the page.
// A word processor lays out every drawing object anchored in the text on its
// own, at a cost that grows faster than their number (a page of 680 path
// shapes took LibreOffice about 4 s, the same shapes in a few groups 0.6 s);
// inside a group the shapes are drawn in their order and cost next to
// nothing to lay out.
//
// Grouping keeps the drawing: the members are taken in stacking order, the
// group stands where its first member stood, and a path joins only when no
// drawing stacked between it and the group meets it, so nothing that lay
// over or under a member changes place with it.  LibreOffice lays every
// VML group behind the text whatever its z-index (measured: 7.4), so a
// shape in front of the text is grouped only where nothing of the text
// layer or in front of it would then cover it.
#ifndef WZ_DOCX_RUN_PATH_GROUP_H
#define WZ_DOCX_RUN_PATH_GROUP_H

#include <cstddef>
#include <functional>

#include "WzDocxRunPict.h"
#include "WzGeometry.h"

class WzArray;
class WzDocxRunPath;

class WzDocxRunPathGroup : public WzDocxRunPict {
public:
    // Paths are grouped only on pages with at least this many: a few shapes
    // cost a word processor nothing and stay as they are.
    static constexpr size_t kFewestPaths = 16;
    // The most members of one group, and the most drawings stacked between
    // its members that it steps over, so that grouping stays linear.
    static constexpr size_t kMostMembers = 1000;
    static constexpr size_t kMostSkipped = 64;
    // A path joins a group only within this many points of the group's box:
    // a group is one figure, not every shape of the page.
    static constexpr float kReach = 36.0f;

    // An empty group: no members, a zero frame.
    WzDocxRunPathGroup();
    ~WzDocxRunPathGroup() override;

    // A new group owned by the caller with the same members (shared) and frame.
    WzDocxRunPathGroup* copy() override;
    WzDocxRunPathGroup* retain() override;
    const char* idClassName() override;
    const char* className() override;

    // Adds `path` (retained) as the last member and widens the frame to the
    // box it is written in.
    void addMember(WzDocxRunPath* path);
    // The members in drawing order (WzDocxRunPath, retained by the group).
    WzArray* members() { return _members; }

    // One w:r holding a v:group of the members' shapes.  Writing may change
    // the members' records.
    void writeWithXMLWriter(WzXMLFileWriter* writer) override;
    WzRect displayRect() override;
    // The frame: the union of the members' written boxes.
    WzDocxRunPictInfo* getPictInfo() override;

    // A new array of the drawings of `picts` (any WzDocxRunPict; others are
    // kept as they are), in their order, in which path runs that can be
    // drawn together have become groups (a group stands at its first
    // member's place, with its z-index); nothing changes below kFewestPaths
    // path runs.  A path run is drawn together with the group before it in
    // stacking order (z-index, then place in `picts`) when it is on the same
    // side of the text, comes within kReach of the group's box, and meets
    // no drawing stacked between the group's first member and itself that
    // did not join; a group ends at a drawing behind the text, stacked
    // after its first member, that meets one of its members (a word
    // processor draws a group behind the text over all such drawings).
    // A word processor may draw any group behind the text:
    // a path in front of the text (z-index 0 or more) joins only when it
    // meets no text (`meetsText`, given its ink's box; none: no text) and
    // no drawing that stays in front and is stacked below it, and it is
    // then a group even alone.  A path behind the text alone stays a path.
    static WzArray* GroupPaths(WzArray* picts, const std::function<bool(WzRect)>& meetsText);

    // Strokes are joined only on pages with at least this many path runs:
    // pages of ordinary drawings keep a shape per path.
    static constexpr size_t kManyPaths = 2000;
    // The most paths one joined stroke draws.
    static constexpr size_t kMostJoined = 1000;
    // A new array of the drawings of `picts` in their order, in which each
    // run of strokes drawn alike (solid, opaque, unfilled, in one colour,
    // weight and run properties, on one side of the text) that follow one
    // another in stacking order has become one path run drawing all their
    // paths, at the first one's place and with its z-index: nothing is
    // stacked between them, and one opaque stroke over another of the same
    // paint draws what the two draw.  Nothing changes below kManyPaths path
    // runs.  A word processor lays out each shape on its own, and a page of
    // tens of thousands of ruled cells would not open.
    static WzArray* JoinLikeStrokes(WzArray* picts);

private:
    WzArray* _members;
    WzDocxRunPictInfo* _frame;
};

#endif

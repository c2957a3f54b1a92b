#include "WzDocxRunPathGroup.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "WzArray.h"
#include "WzCast.h"
#include "WzDecimal.h"
#include "WzDocxPathInfo.h"
#include "WzDocxRunPath.h"
#include "WzDocxRunPictInfo.h"
#include "WzDocxUtilities.h"
#include "WzDocxVMLText.h"
#include "WzPDFOpenXMLNameSpace.h"
#include "WzPath.h"
#include "WzXMLFileWriter.h"
#include "WzXMLFragment.h"

using WzDocxVMLText::number;

namespace {

// Group coordinates are twentieths of a point of the page: a member keeps
// its place to a twentieth of a point.
constexpr double kUnitsPerPoint = 20.0;

// A length in group units, kept well inside the int range.
long units(double points)
{
    return std::lround(std::clamp(number(points) * kUnitsPerPoint, -1.0e8, 1.0e8));
}

// Where a drawing may leave ink, for the stacking test: a path's written box
// grown by twice its stroke weight (joins and caps reach past the box); any
// other drawing's box turned about its centre in any way (a text box or
// picture may be rotated), a point more on every side.
WzRect inkReach(WzDocxRunPict* pict)
{
    if (auto* path = WzCast<WzDocxRunPath>(pict)) {
        WzDocxPathInfo* info = path->getPictInfo();
        float grow = info && info->stroked ? 2 * std::max(0.0f, float(number(info->strokeweight))) : 0;
        return WzRectInset(path->vmlBox(), -grow, -grow);
    }
    WzRect box = pict->displayRect();
    float w = float(number(box.size.width)), h = float(number(box.size.height));
    float half = 0.5f * std::sqrt(w * w + h * h) + 1;
    float cx = float(number(box.origin.x)) + w / 2, cy = float(number(box.origin.y)) + h / 2;
    return {{cx - half, cy - half}, {2 * half, 2 * half}};
}

// Behind the text (negative z-index) or in front of it.
bool behindText(WzDocxRunPict* pict) { return pict->pictZIndex < 0; }

// A path that may join a group. A letter drawn by its outline is text and
// keeps its own place in the stack: in a group it stood at the group's
// first member's, under the fill of the shaded cell it was drawn on.
WzDocxRunPath* groupablePath(WzDocxRunPict* pict)
{
    auto* path = WzCast<WzDocxRunPath>(pict);
    return path && path->getPictInfo() && !path->isLetterGlyph ? path : nullptr;
}

// The drawings of `picts` (null for any other object) and their stacking
// order: z-index, then place (a stable sort keeps equal ones in the order
// they are written).  False, and nothing sorted, with fewer than `fewest`
// path runs among them.
bool stackOf(WzArray* picts, size_t fewest, std::vector<WzDocxRunPict*>& all, std::vector<size_t>& order)
{
    const size_t count = picts ? size_t(picts->count) : 0;
    all.assign(count, nullptr);
    size_t paths = 0;
    for (size_t i = 0; i < count; ++i) {
        all[i] = WzCast<WzDocxRunPict>(picts->objectAtIndex(int(i)));
        if (all[i] && groupablePath(all[i]))
            ++paths;
    }
    if (count == 0 || paths < fewest)
        return false;
    order.reserve(count);
    for (size_t i = 0; i < count; ++i)
        if (all[i])
            order.push_back(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return all[a]->pictZIndex < all[b]->pictZIndex; });
    return true;
}

// A solid, opaque, unfilled stroke: one drawn over another of the same
// paint leaves what the two leave.
bool plainStroke(WzDocxRunPict* pict)
{
    WzDocxRunPath* path = groupablePath(pict);
    if (!path || typeid(*path) != typeid(WzDocxRunPath) || !path->runWzPath)
        return false;
    WzDocxPathInfo* info = path->getPictInfo();
    return info->stroked && !info->filled && info->strokeAlpha >= 1.0f &&
           !(info->strokeDashPattern && info->strokeDashPattern->count > 0);
}

bool drawnAlike(WzDocxRunPath* a, WzDocxRunPath* b)
{
    WzDocxPathInfo* x = a->getPictInfo();
    WzDocxPathInfo* y = b->getPictInfo();
    WzDocx_RPr ra = a->rProperty, rb = b->rProperty;
    ra.vanish = rb.vanish = false;  // a drawing is shown in any case
    ra.color = rb.color;            // and shows no text in the run's colour
    return behindText(a) == behindText(b) && x->strokeweight == y->strokeweight &&
           IsEqualColor(x->strokeColorValue, y->strokeColorValue) && IsSameWrittenRPr(ra, rb);
}

// One path run drawing the paths of `members` (the first one's record,
// properties, place and z-index, the union of their frames).
WzDocxRunPath* joinedStroke(const std::vector<WzDocxRunPath*>& members)
{
    WzDocxRunPath* first = members.front();
    WzDocxPathInfo* from = first->getPictInfo();
    WzPath* path = new WzPath();
    WzRect frame = first->displayRect();
    for (WzDocxRunPath* member : members) {
        path->append(member->runWzPath);
        frame = WzRectUnion(frame, member->displayRect());
    }
    WzDocxPathInfo* info = new WzDocxPathInfo();
    from->copyFrameTo(info);
    info->displayX = frame.origin.x;
    info->displayY = frame.origin.y;
    info->displayWidth = frame.size.width;
    info->displayHeight = frame.size.height;
    info->stroked = true;
    info->filled = false;
    info->strokeweight = from->strokeweight;
    info->setStrokecolor(from->strokecolor);
    info->setStrokeAlpha(from->strokeAlpha);
    info->setFillcolor(from->fillcolor);
    info->setFillAlpha(from->fillAlpha);
    WzDocxRunPath* joined = new WzDocxRunPath(path, info);
    path->release();
    info->release();
    joined->rProperty = first->rProperty;
    joined->anchorParagraph = first->anchorParagraph;
    joined->anchorOffset = first->anchorOffset;
    joined->pictZIndex = first->pictZIndex;
    joined->setPdfScanIndex(first->pdfScanIndex);
    joined->pdfScanIndexCount = first->pdfScanIndexCount;
    return joined;
}

}  // namespace

WzDocxRunPathGroup::WzDocxRunPathGroup() : _members(new WzArray()), _frame(new WzDocxRunPictInfo()) {}

WzDocxRunPathGroup::~WzDocxRunPathGroup()
{
    _members->release();
    _frame->release();
}

WzDocxRunPathGroup* WzDocxRunPathGroup::copy()
{
    WzDocxRunPathGroup* group = new WzDocxRunPathGroup();
    group->rProperty = rProperty;
    group->anchorParagraph = anchorParagraph;
    group->anchorOffset = anchorOffset;
    group->pictZIndex = pictZIndex;
    group->_members->addObjectsFromArray(_members);
    _frame->copyFrameTo(group->_frame);
    return group;
}

WzDocxRunPathGroup* WzDocxRunPathGroup::retain()
{
    WzObject::retain();
    return this;
}

const char* WzDocxRunPathGroup::idClassName() { return typeid(WzDocxRunPathGroup*).name(); }

const char* WzDocxRunPathGroup::className() { return "WzDocxRunPathGroup"; }

void WzDocxRunPathGroup::addMember(WzDocxRunPath* path)
{
    if (!path)
        return;
    WzRect box = path->vmlBox();
    WzRect frame = _members->count == 0 ? box : WzRectUnion(_frame->displayRectangle(), box);
    _members->addObject(path);
    _frame->displayX = frame.origin.x;
    _frame->displayY = frame.origin.y;
    _frame->displayWidth = frame.size.width;
    _frame->displayHeight = frame.size.height;
}

WzRect WzDocxRunPathGroup::displayRect() { return _frame->displayRectangle(); }

WzDocxRunPictInfo* WzDocxRunPathGroup::getPictInfo() { return _frame; }

void WzDocxRunPathGroup::writeWithXMLWriter(WzXMLFileWriter* writer)
{
    if (!writer || _members->count == 0)
        return;
    // The group's box in whole units, so that its members' places, also in
    // whole units, fall inside it.
    const long left = units(_frame->displayX), top = units(_frame->displayY);
    const long right = std::max(left + 1, units(double(_frame->displayX) + _frame->displayWidth));
    const long bottom = std::max(top + 1, units(double(_frame->displayY) + _frame->displayHeight));
    const double x = left / kUnitsPerPoint, y = top / kUnitsPerPoint;

    std::string style = "position:absolute;left:0;text-align:left;margin-left:";
    WzDecimal::append(style, x, 2);
    style += "pt;width:";
    WzDecimal::append(style, (right - left) / kUnitsPerPoint, 2);
    style += "pt;height:";
    WzDecimal::append(style, (bottom - top) / kUnitsPerPoint, 2);
    style += "pt;mso-position-horizontal-relative:page;margin-top:";
    double anchor;
    if (anchorTop(&anchor)) {
        WzDecimal::append(style, number(y - anchor), 2);
        style += "pt;mso-position-vertical-relative:paragraph;";
    } else {
        WzDecimal::append(style, y, 2);
        style += "pt;mso-position-vertical-relative:page;";
    }
    style += "z-index:" + std::to_string(pictZIndex);

    std::string id;
    WzDocxVMLText::append(id, "WS_Group %d_%u", pdfScanIndex + 1, WzDocxVMLText::nextShapeSerial());
    std::string origin, size;
    WzDocxVMLText::append(origin, "%ld,%ld", left, top);
    WzDocxVMLText::append(size, "%ld,%ld", right - left, bottom - top);

    writeStartRunPict(writer);
    writer->writeStartElementWithNamespace(gl_namespace_xmlns_v, "group");
    writer->writeAttribute("id", id.c_str());
    writer->writeAttribute("style", style.c_str());
    writer->writeAttribute("coordorigin", origin.c_str());
    writer->writeAttribute("coordsize", size.c_str());
    WzXMLFragment markup(writer);
    std::string place;
    for (int i = 0; i < _members->count; ++i) {
        auto* path = static_cast<WzDocxRunPath*>(_members->objectAtIndex(i));
        const WzRect box = path->vmlBox();
        const long memberLeft = units(box.origin.x), memberTop = units(box.origin.y);
        // "position:absolute;left:%ld;top:%ld;width:%ld;height:%ld"
        place = "position:absolute;left:";
        WzDocxVMLText::appendWhole(place, memberLeft);
        place += ";top:";
        WzDocxVMLText::appendWhole(place, memberTop);
        place += ";width:";
        WzDocxVMLText::appendWhole(place, std::max(1L, units(double(box.origin.x) + box.size.width) - memberLeft));
        place += ";height:";
        WzDocxVMLText::appendWhole(place, std::max(1L, units(double(box.origin.y) + box.size.height) - memberTop));
        path->writeShape(markup, &place);
        markup.endElement();  // shape
    }
    markup.finish();
    // The group takes the wrapping its members would each have had.
    WzDocxUtilities::WriteWrapNoneAndCloseDrawing(writer);
}

WzArray* WzDocxRunPathGroup::GroupPaths(WzArray* picts, const std::function<bool(WzRect)>& meetsText)
{
    WzArray* result = new WzArray();
    std::vector<WzDocxRunPict*> all;
    std::vector<size_t> order;
    if (!stackOf(picts, kFewestPaths, all, order)) {
        if (picts)
            result->addObjectsFromArray(picts);
        return result;
    }
    const size_t count = all.size();

    // A word processor may put a group behind the text whatever its
    // z-index: a path in front of the text joins a group only when that
    // cannot show, that is when it meets no text or table and nothing that
    // stays in front and is stacked below it (a text box, a picture, a path
    // that does not join).
    std::vector<WzRect> staysInFront;
    const auto mayLeaveTheFront = [&](WzRect ink) {
        return staysInFront.size() < kMostSkipped * 8 && !(meetsText && meetsText(ink)) &&
               std::none_of(staysInFront.begin(), staysInFront.end(), [&](WzRect r) { return WzRectMeetsRect(r, ink); });
    };

    // groupOf[i]: the group (index into `groups`) path i joined; the group
    // stands at the place of its first member.
    std::vector<std::vector<size_t>> groups;
    std::vector<long> groupOf(count, -1);
    std::vector<WzRect> skipped;
    std::vector<WzRect> memberInks;  // of the open group
    WzRect reach = WzRectZero;
    bool open = false;
    for (size_t i : order) {
        WzDocxRunPict* pict = all[i];
        const WzRect ink = inkReach(pict);
        bool joins = groupablePath(pict) != nullptr;
        if (joins && !behindText(pict))
            joins = mayLeaveTheFront(ink);
        if (!joins) {
            if (!behindText(pict))
                staysInFront.push_back(ink);
            // A word processor draws a group behind the text over every
            // drawing behind the text, whatever their z-indexes: one stacked
            // above a member it meets ends the group, or the group would
            // hide it (a list's bullet pictures over a box's fill).
            if (open && behindText(pict) &&
                std::any_of(memberInks.begin(), memberInks.end(), [&](WzRect r) { return WzRectMeetsRect(r, ink); }))
                open = false;
            if (open && skipped.size() < kMostSkipped)
                skipped.push_back(ink);
            else
                open = false;
            continue;
        }
        if (open) {
            const std::vector<size_t>& group = groups.back();
            const bool sameSide = behindText(all[group.front()]) == behindText(pict);
            const bool near = WzRectMeetsRect(WzRectInset(reach, -kReach, -kReach), ink);
            const bool clear = std::none_of(skipped.begin(), skipped.end(), [&](WzRect r) { return WzRectMeetsRect(r, ink); });
            open = sameSide && near && clear && group.size() < kMostMembers;
        }
        if (open) {
            groups.back().push_back(i);
            memberInks.push_back(ink);
            reach = WzRectUnion(reach, ink);
        } else {
            groups.push_back({i});
            skipped.clear();
            memberInks.assign(1, ink);
            reach = ink;
            open = true;
        }
        groupOf[i] = long(groups.size() - 1);
    }

    for (size_t i = 0; i < count; ++i) {
        const long g = groupOf[i];
        // A path behind the text alone stays a shape; one in front of it
        // goes behind with the groups (see above), so it is a group too.
        const bool alone = g >= 0 && groups[size_t(g)].size() < 2 && behindText(all[i]);
        if (g < 0 || alone) {
            result->addObject(picts->objectAtIndex(int(i)));
            continue;
        }
        // The group is written at its first member's place, the others
        // inside it.
        const std::vector<size_t>& members = groups[size_t(g)];
        if (i != members.front())
            continue;
        WzDocxRunPathGroup* group = new WzDocxRunPathGroup();
        WzDocxRunPath* first = static_cast<WzDocxRunPath*>(all[members.front()]);
        group->rProperty = first->rProperty;
        group->pictZIndex = first->pictZIndex;
        group->setPdfScanIndex(first->pdfScanIndex);
        for (size_t m : members)
            group->addMember(static_cast<WzDocxRunPath*>(all[m]));
        result->addObject(group);
        group->release();
    }
    return result;
}

WzArray* WzDocxRunPathGroup::JoinLikeStrokes(WzArray* picts)
{
    WzArray* result = new WzArray();
    std::vector<WzDocxRunPict*> all;
    std::vector<size_t> order;
    if (!stackOf(picts, kManyPaths, all, order)) {
        if (picts)
            result->addObjectsFromArray(picts);
        return result;
    }
    const size_t count = all.size();
    // runOf[i]: the run (index into `runs`) that drawing i belongs to.
    std::vector<std::vector<WzDocxRunPath*>> runs;
    std::vector<long> runOf(count, -1);
    for (size_t k = 0; k < order.size(); ++k) {
        const size_t i = order[k];
        if (!plainStroke(all[i]))
            continue;
        auto* path = static_cast<WzDocxRunPath*>(all[i]);
        const bool joins = k > 0 && runOf[order[k - 1]] >= 0 && runs.back().size() < kMostJoined &&
                           drawnAlike(runs.back().front(), path);
        if (!joins)
            runs.emplace_back();
        runs.back().push_back(path);
        runOf[i] = long(runs.size() - 1);
    }
    for (size_t i = 0; i < count; ++i) {
        const long r = runOf[i];
        if (r < 0 || runs[size_t(r)].size() < 2) {
            result->addObject(picts->objectAtIndex(int(i)));
            continue;
        }
        if (all[i] != runs[size_t(r)].front())
            continue;
        WzDocxRunPath* joined = joinedStroke(runs[size_t(r)]);
        result->addObject(joined);
        joined->release();
    }
    return result;
}

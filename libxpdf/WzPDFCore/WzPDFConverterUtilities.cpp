#include "WzPDFConverterUtilities.h"

#include <cmath>

namespace {

bool overlaps(WzRect i)
{
    return i.size.width > 0.0f && i.size.height > 0.0f;
}

}  // namespace

float WzPDFConverterUtilities::PecentAreaOfIntersectRect(WzRect r, WzRect s)
{
    WzRect i = WzRectIntersection(r, s);
    if (!overlaps(i))
        return 0.0f;
    // A rectangle stored with a negative side overlaps in its normalised
    // form; its signed area would give a negative share.
    float area = std::fabs(r.size.width * r.size.height);
    return i.size.width * i.size.height / area;
}

float WzPDFConverterUtilities::WidthOfNoneIntersectRect(WzRect r, WzRect s)
{
    WzRect i = WzRectIntersection(r, s);
    if (!overlaps(i))
        return 0.0f;
    return r.size.width - i.size.width;
}

// Colour and colour-space operators.  Colour spaces are parsed by the core
// (through the resource chain's ColorSpace entries), always with a state.
#include "XPDFGfx.h"

#include "XPDFErrorReporter.h"
#include "XPDFGfxResources.h"
#include "XPDFPatternAccess.h"

#include <Gfx.h>
#include <GfxState.h>

#include <memory>

namespace {

// Clears the pattern on the chosen side before setting the space and then the colour. Callers pass
// a freshly made or parsed space, hand it to the state, and keep no pointer to it.
void setSpaceAndColor(GfxState* s, bool stroke, GfxColorSpace* space, const GfxColor& color)
{
    if (stroke) {
        s->setStrokePattern(nullptr);
        s->setStrokeColorSpace(space);
        s->setStrokeColor(&color);
    } else {
        s->setFillPattern(nullptr);
        s->setFillColorSpace(space);
        s->setFillColor(&color);
    }
}

// Reads at most gfxColorMaxComps components, and any argument that is not a number stays zero. For
// example, with count 2 and args (0.5, /X), c[0] is dblToCol(0.5) and c[1] is 0.
GfxColor colorFrom(Object args[], int count)
{
    GfxColor color = {};
    for (int i = 0; i < count && i < gfxColorMaxComps; ++i) {
        if (!args[i].isNum()) continue;
        // Components far outside 0..1 mean nothing; limiting them keeps the
        // core's fixed-point conversion inside an int.
        const double v = args[i].getNum();
        // NaN fails v == v and becomes 0. A value of 1e9 becomes 30000, and -1e9 becomes -30000.
        color.c[i] = dblToCol(v > 30000.0 ? 30000.0 : v < -30000.0 ? -30000.0 : v == v ? v : 0.0);
    }
    return color;
}

}  // namespace

void XPDFGfx::opSetFillGray(Object args[], int /*numArgs*/)
{
    // The component count is fixed per operator and numArgs is not checked here, so args must hold
    // at least one entry. The same holds for the four and three components read below.
    setSpaceAndColor(state_->state(), false, new GfxDeviceGrayColorSpace(), colorFrom(args, 1));
}

void XPDFGfx::opSetStrokeGray(Object args[], int /*numArgs*/)
{
    setSpaceAndColor(state_->state(), true, new GfxDeviceGrayColorSpace(), colorFrom(args, 1));
}

void XPDFGfx::opSetFillCMYKColor(Object args[], int /*numArgs*/)
{
    setSpaceAndColor(state_->state(), false, new GfxDeviceCMYKColorSpace(), colorFrom(args, 4));
}

void XPDFGfx::opSetStrokeCMYKColor(Object args[], int /*numArgs*/)
{
    setSpaceAndColor(state_->state(), true, new GfxDeviceCMYKColorSpace(), colorFrom(args, 4));
}

void XPDFGfx::opSetFillRGBColor(Object args[], int /*numArgs*/)
{
    setSpaceAndColor(state_->state(), false, new GfxDeviceRGBColorSpace(), colorFrom(args, 3));
}

void XPDFGfx::opSetStrokeRGBColor(Object args[], int /*numArgs*/)
{
    setSpaceAndColor(state_->state(), true, new GfxDeviceRGBColorSpace(), colorFrom(args, 3));
}

void XPDFGfx::opSetFillColorSpace(Object args[], int /*numArgs*/)
{
    setColorSpace(args, false);
}

void XPDFGfx::opSetStrokeColorSpace(Object args[], int /*numArgs*/)
{
    setColorSpace(args, true);
}

void XPDFGfx::setColorSpace(Object args[], bool stroke)
{
    GfxState* s = state_->state();
    if (stroke) {
        s->setStrokePattern(nullptr);
    } else {
        s->setFillPattern(nullptr);
    }
    // A name found among the resources' ColorSpace entries is parsed from that entry. A null
    // lookup falls back to parsing the operand itself, which covers names that are not resources.
    Object entry = res_->core()->lookupColorSpace(args[0].getName());
    GfxColorSpace* space = GfxColorSpace::parse(res_->core(), entry.isNull() ? &args[0] : &entry, &colorSpaces_, s);
    // The pattern on this side has already been cleared by this point, while the old space and
    // colour remain in the state.
    if (!space) {
        XPDFErrorReporter::report(errSyntaxError, position(), stroke ? "Bad color space (stroke)" : "Bad color space (fill)");
        return;
    }
    // The space's default sets only its own components; the rest are
    // zero, not whatever the stack held (a shading fill reads the colour
    // through a space of more components).
    GfxColor color = {};
    space->getDefaultColor(&color);
    setSpaceAndColor(s, stroke, space, color);
}

void XPDFGfx::opSetFillColor(Object args[], int numArgs)
{
    setColor(args, numArgs, false);
}

void XPDFGfx::opSetStrokeColor(Object args[], int numArgs)
{
    setColor(args, numArgs, true);
}

void XPDFGfx::setColor(Object args[], int numArgs, bool stroke)
{
    setComponents(args, numArgs, stroke,
                  stroke ? "Incorrect number of arguments in 'SC' command"
                         : "Incorrect number of arguments in 'sc' command");
}

void XPDFGfx::setComponents(Object args[], int numArgs, bool stroke, const char* countMessage)
{
    GfxState* s = state_->state();
    GfxColorSpace* space = stroke ? s->getStrokeColorSpace() : s->getFillColorSpace();
    // The argument count must equal the current space's component count. For example, four
    // arguments under an RGB space are reported and leave the state unchanged.
    if (!space || numArgs != space->getNComps()) {
        XPDFErrorReporter::report(errSyntaxError, position(), countMessage);
        return;
    }
    // Unlike setColorSpace, the space stays as it is, and only the pattern and the colour are
    // replaced.
    const GfxColor color = colorFrom(args, numArgs);
    if (stroke) {
        s->setStrokePattern(nullptr);
        s->setStrokeColor(&color);
    } else {
        s->setFillPattern(nullptr);
        s->setFillColor(&color);
    }
}

void XPDFGfx::opSetFillColorN(Object args[], int numArgs)
{
    setColorN(args, numArgs, false);
}

void XPDFGfx::opSetStrokeColorN(Object args[], int numArgs)
{
    setColorN(args, numArgs, true);
}

void XPDFGfx::setColorN(Object args[], int numArgs, bool stroke)
{
    GfxState* s = state_->state();
    GfxColorSpace* space = stroke ? s->getStrokeColorSpace() : s->getFillColorSpace();
    const char* message = stroke ? "Incorrect number of arguments in 'SCN' command"
                                 : "Incorrect number of arguments in 'scn' command";
    // In a pattern space the operands are optional colour components for the space that
    // XPDFPatternUnderSpace returns, followed by a pattern name. This branch always returns
    // without reaching setComponents.
    if (space && space->getMode() == csPattern) {
        GfxColorSpace* under = XPDFPatternUnderSpace(space);
        // For example, "1 0 0 /P1 scn" over a three-component space gives numArgs 4, so three
        // components are checked and set. A lone name skips this block.
        if (numArgs > 1) {
            if (!under || numArgs - 1 != under->getNComps()) {
                XPDFErrorReporter::report(errSyntaxError, position(), message);
                return;
            }
            const GfxColor color = colorFrom(args, numArgs - 1);
            if (stroke) {
                s->setStrokeColor(&color);
            } else {
                s->setFillColor(&color);
            }
        }
        // When the name is unknown, the components set just above stay in the state even though
        // the pattern is not changed.
        if (numArgs > 0 && args[numArgs - 1].isName()) {
            const char* name = args[numArgs - 1].getName();
            if (!res_->hasEntry("Pattern", name)) {
                XPDFErrorReporter::report(errSyntaxError, position(), "Unknown pattern '{0:s}'", name);
                return;
            }
            // A null lookup leaves the previous pattern in place and reports nothing.
            if (GfxPattern* pattern = res_->lookupPattern(name, s)) {
                if (stroke) {
                    s->setStrokePattern(pattern);
                } else {
                    s->setFillPattern(pattern);
                }
            }
        }
        return;
    }
    // A space that is not a pattern takes the same path as sc/SC, reporting with the scn/SCN
    // message.
    setComponents(args, numArgs, stroke, message);
}

// gs: extended graphics states.  The entries that single operators also set
// go through the same setters; the opacities matter to the scanner, which
// drops paths that are all but invisible.  A soft mask is checked but its
// group is not run, so nothing inside it is reported; the state records
// that one is in force.
#include "XPDFGfx.h"

#include "XPDFErrorReporter.h"
#include "XPDFGfxResources.h"

#include <Function.h>
#include <Gfx.h>
#include <GfxState.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// An opacity limited to 0..1; false for a value that is not a number.
bool opacityOf(const Object& value, double* out)
{
    if (!value.isNum()) return false;
    const double v = value.getNum();
    if (!(v == v)) return false;
    *out = std::clamp(v, 0.0, 1.0);
    return true;
}

bool isDefaultTransfer(const Object& value)
{
    return value.isName("Default") || value.isName("Identity");
}

}  // namespace

void XPDFGfx::opSetExtGState(Object args[], int /*numArgs*/)
{
    const char* name = args[0].getName();
    Object obj = res_->core()->lookupGState(name);
    if (obj.isNull()) {
        XPDFErrorReporter::report(errSyntaxError, position(), "ExtGState '{0:s}' is unknown", name);
        return;
    }
    if (!obj.isDict()) {
        XPDFErrorReporter::report(errSyntaxError, position(), "ExtGState '{0:s}' is wrong type", name);
        return;
    }
    if (printCommands()) {
        std::fputs("  gfx state dict: ", stdout);
        obj.print(stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    GfxState* s = state_->state();

    Object value = obj.dictLookup("LW");
    if (value.isNum()) s->setLineWidth(value.getNum());
    value = obj.dictLookup("LC");
    if (value.isInt()) s->setLineCap(value.getInt());
    value = obj.dictLookup("LJ");
    if (value.isInt()) s->setLineJoin(value.getInt());
    value = obj.dictLookup("ML");
    if (value.isNum()) s->setMiterLimit(value.getNum());
    value = obj.dictLookup("D");
    if (value.isArray() && value.arrayGetLength() == 2) {
        Object dash[2] = {value.arrayGet(0), value.arrayGet(1)};
        if (dash[0].isArray() && dash[1].isNum()) opSetDash(dash, 2);
    }
    value = obj.dictLookup("FL");
    if (value.isNum()) opSetFlat(&value, 1);
    value = obj.dictLookup("BM");
    if (!value.isNull()) {
        GfxBlendMode mode = gfxBlendNormal;
        if (s->parseBlendMode(&value, &mode)) {
            s->setBlendMode(mode);
        } else {
            XPDFErrorReporter::report(errSyntaxError, position(), "Invalid blend mode in ExtGState");
        }
    }
    double opacity = 1;
    if (opacityOf(obj.dictLookup("ca"), &opacity)) s->setFillOpacity(opacity);
    if (opacityOf(obj.dictLookup("CA"), &opacity)) s->setStrokeOpacity(opacity);
    Object fillOverprint = obj.dictLookup("op");
    if (fillOverprint.isBool()) s->setFillOverprint(fillOverprint.getBool());
    value = obj.dictLookup("OP");
    if (value.isBool()) {
        s->setStrokeOverprint(value.getBool());
        if (!fillOverprint.isBool()) s->setFillOverprint(value.getBool());
    }
    value = obj.dictLookup("OPM");
    if (value.isInt()) s->setOverprintMode(value.getInt());
    value = obj.dictLookup("SA");
    if (value.isBool()) s->setStrokeAdjust(value.getBool());

    // Transfer functions: TR2 before TR.
    value = obj.dictLookup("TR2");
    if (value.isNull()) value = obj.dictLookup("TR");
    Function* funcs[4] = {nullptr, nullptr, nullptr, nullptr};
    if (isDefaultTransfer(value)) {
        s->setTransfer(funcs);
    } else if (value.isArray() && value.arrayGetLength() == 4) {
        bool all = true;
        for (int i = 0; i < 4; ++i) {
            Object element = value.arrayGet(i);
            funcs[i] = Function::parse(&element);
            all = all && funcs[i];
        }
        if (all) {
            s->setTransfer(funcs);
        } else {
            for (Function* f : funcs) delete f;
        }
    } else if (value.isName() || value.isDict() || value.isStream()) {
        funcs[0] = Function::parse(&value);
        if (funcs[0]) s->setTransfer(funcs);
    } else if (!value.isNull()) {
        XPDFErrorReporter::report(errSyntaxError, position(), "Invalid transfer function in ExtGState");
    }

    // Soft mask.  Its backdrop colour, blending colour space and flags would
    // only matter to drawing the group, which never happens here.
    value = obj.dictLookup("SMask");
    if (value.isDict()) {
        Object transfer = value.dictLookup("TR");
        if (!transfer.isNull() && !isDefaultTransfer(transfer)) {
            std::unique_ptr<Function> f(Function::parse(&transfer));
            if (!f || f->getInputSize() != 1 || f->getOutputSize() != 1) {
                XPDFErrorReporter::report(errSyntaxError, position(),
                                          "Invalid transfer function in soft mask in ExtGState");
            }
        }
        Object group = value.dictLookup("G");
        Object groupDict = group.isStream() ? group.streamGetDict()->lookup("Group") : Object();
        if (groupDict.isDict()) {
            doSoftMask(&group);
            state_->extension().softMaskInForce = 1;
        } else {
            XPDFErrorReporter::report(errSyntaxError, position(), "Invalid soft mask in ExtGState - missing group");
        }
    } else if (value.isName("None")) {
        state_->extension().softMaskInForce = 0;
    } else if (!value.isNull()) {
        XPDFErrorReporter::report(errSyntaxError, position(), "Invalid soft mask in ExtGState");
    }
}

void XPDFGfx::doSoftMask(Object* str)
{
    if (formDepth_ > kMaxSoftMaskDepth) return;
    Dict* dict = str->streamGetDict();
    Object formType = dict->lookup("FormType");
    if (!formType.isNull() && !(formType.isInt() && formType.getInt() == 1)) {
        XPDFErrorReporter::report(errSyntaxError, position(), "Unknown form type");
    }
    Object bbox = dict->lookup("BBox");
    if (!bbox.isArray()) {
        XPDFErrorReporter::report(errSyntaxError, position(), "Bad form bounding box");
        return;
    }
    // The group's content is not run: the soft-mask flag is on only for the
    // instant the group is taken up, so no operator ever runs with it.
    XPDFStateExtension& extension = state_->extension();
    ++formDepth_;
    extension.formDepth = formDepth_;
    const int inSoftMask = extension.inSoftMask;
    extension.inSoftMask = 1;
    extension.inSoftMask = inSoftMask;
    --formDepth_;
    extension.formDepth = formDepth_;
}

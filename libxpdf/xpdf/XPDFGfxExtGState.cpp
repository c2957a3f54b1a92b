// gs: extended graphics states.  The entries that single operators also set
// go through the same setters; the opacities matter to the scanner, which
// drops paths that are all but invisible.  A soft mask is checked but its
// group is not run, so nothing inside it is reported; the state records
// that one is in force, and the opacity it gives where its group paints
// its whole box in one colour.
#include "XPDFGfx.h"

#include "XPDFErrorReporter.h"
#include "XPDFGfxResources.h"
#include "XPDFPlainContent.h"

#include <Function.h>
#include <Gfx.h>
#include <GfxState.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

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

// The numbers of an array of `count` numbers.
bool numbersOf(const Object& array, int count, double* out)
{
    if (!array.isArray() || array.arrayGetLength() != count) return false;
    for (int i = 0; i < count; ++i) {
        Object v = array.arrayGet(i);
        if (!v.isNum() || !std::isfinite(v.getNum())) return false;
        out[i] = v.getNum();
    }
    return true;
}

// The opacity a soft mask's group gives everything inside its box when that
// is the same throughout, which is known without running the group when its
// content paints its whole box with one rectangle in one colour and does
// nothing else: under a luminosity mask the colour's luminosity, under an
// alpha mask full opacity. -1 for any other content (a shading, a form, a
// picture, several shapes), which only running the group could tell.
double uniformMaskOpacity(XRef* xref, Object& group, bool luminosity)
{
    double box[4];
    if (!numbersOf(group.streamGetDict()->lookup("BBox"), 4, box)) return -1;
    // A content this short holds a few operators at most; a longer one is
    // not read (nor decoded) any further.
    constexpr size_t kMostBytes = 512;
    XPDFPlainContent content(xref);
    if (!content.load(&group, kMostBytes) || content.cut()) return -1;

    std::vector<double> operands;
    std::vector<double> saved;  // grey levels at each q
    double grey = 0;            // the luminosity of the fill colour (black)
    double rect[4] = {0, 0, 0, 0};
    bool pendingRect = false;
    int fills = 0;
    bool covers = false;
    double painted = 0;
    const auto unit = [](double v) { return std::clamp(v, 0.0, 1.0); };
    for (;;) {
        const char* name = nullptr;
        Object object = content.getObjOrOperator(&name);
        if (object.isEOF()) break;
        if (!name) {
            // Numbers are operands; names, strings and arrays belong to
            // no operator this content may use.
            if (!object.isNum() || !std::isfinite(object.getNum()) || operands.size() >= 8) return -1;
            operands.push_back(object.getNum());
            continue;
        }
        const std::string op = name;
        const size_t n = operands.size();
        const double* a = operands.data();
        if (op == "q" && n == 0) {
            if (saved.size() >= 16) return -1;
            saved.push_back(grey);
        } else if (op == "Q" && n == 0) {
            if (saved.empty()) return -1;
            grey = saved.back();
            saved.pop_back();
        } else if (op == "g" && n == 1) {
            grey = unit(a[0]);
        } else if (op == "rg" && n == 3) {
            grey = unit(0.30 * unit(a[0]) + 0.59 * unit(a[1]) + 0.11 * unit(a[2]));
        } else if (op == "k" && n == 4) {
            grey = 1 - unit(0.30 * unit(a[0]) + 0.59 * unit(a[1]) + 0.11 * unit(a[2]) + unit(a[3]));
        } else if ((op == "G" && n == 1) || (op == "RG" && n == 3) || (op == "K" && n == 4) ||
                   ((op == "w" || op == "J" || op == "j" || op == "M") && n == 1)) {
            // Stroke settings: nothing is stroked.
        } else if (op == "re" && n == 4) {
            if (pendingRect || fills > 0) return -1;
            rect[0] = std::min(a[0], a[0] + a[2]);
            rect[1] = std::min(a[1], a[1] + a[3]);
            rect[2] = std::max(a[0], a[0] + a[2]);
            rect[3] = std::max(a[1], a[1] + a[3]);
            pendingRect = true;
        } else if ((op == "f" || op == "f*" || op == "F") && n == 0) {
            if (!pendingRect) return -1;
            pendingRect = false;
            ++fills;
            constexpr double kSlack = 0.01;
            covers = rect[0] <= std::min(box[0], box[2]) + kSlack && rect[1] <= std::min(box[1], box[3]) + kSlack &&
                     rect[2] >= std::max(box[0], box[2]) - kSlack && rect[3] >= std::max(box[1], box[3]) - kSlack;
            painted = grey;
        } else if (op == "n" && n == 0) {
            pendingRect = false;
        } else {
            return -1;
        }
        operands.clear();
    }
    if (fills != 1 || !covers || !operands.empty()) return -1;
    return luminosity ? painted : 1;
}

// The box in device space that `group`'s box covers under its matrix and
// `ctm`; false unless it is an upright rectangle there.
bool maskAreaOf(Object& group, const double* ctm, double* area)
{
    double box[4];
    double m[6] = {1, 0, 0, 1, 0, 0};
    Dict* dict = group.streamGetDict();
    if (!numbersOf(dict->lookup("BBox"), 4, box)) return false;
    Object matrix = dict->lookup("Matrix");
    if (!matrix.isNull() && !numbersOf(matrix, 6, m)) return false;
    // The matrix, then the CTM.
    const double t[6] = {m[0] * ctm[0] + m[1] * ctm[2], m[0] * ctm[1] + m[1] * ctm[3],
                         m[2] * ctm[0] + m[3] * ctm[2], m[2] * ctm[1] + m[3] * ctm[3],
                         m[4] * ctm[0] + m[5] * ctm[2] + ctm[4], m[4] * ctm[1] + m[5] * ctm[3] + ctm[5]};
    constexpr double kStraight = 1e-6;
    const bool upright = (std::fabs(t[1]) < kStraight && std::fabs(t[2]) < kStraight) ||
                         (std::fabs(t[0]) < kStraight && std::fabs(t[3]) < kStraight);
    if (!upright) return false;
    area[0] = area[1] = HUGE_VAL;
    area[2] = area[3] = -HUGE_VAL;
    for (int corner = 0; corner < 4; ++corner) {
        const double x = box[(corner & 1) ? 2 : 0];
        const double y = box[(corner & 2) ? 3 : 1];
        const double dx = t[0] * x + t[2] * y + t[4];
        const double dy = t[1] * x + t[3] * y + t[5];
        area[0] = std::min(area[0], dx);
        area[1] = std::min(area[1], dy);
        area[2] = std::max(area[2], dx);
        area[3] = std::max(area[3], dy);
    }
    return std::isfinite(area[0]) && std::isfinite(area[1]) && std::isfinite(area[2]) && std::isfinite(area[3]);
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
        const bool plainTransfer = transfer.isNull() || isDefaultTransfer(transfer);
        if (!plainTransfer) {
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
            XPDFStateExtension& extension = state_->extension();
            extension.softMaskInForce = 1;
            extension.softMaskOpacity = -1;
            Object type = value.dictLookup("S");
            if (plainTransfer && (type.isName("Luminosity") || type.isName("Alpha")) &&
                maskAreaOf(group, s->getCTM(), extension.softMaskArea)) {
                extension.softMaskOpacity = uniformMaskOpacity(xref_, group, type.isName("Luminosity"));
            }
        } else {
            XPDFErrorReporter::report(errSyntaxError, position(), "Invalid soft mask in ExtGState - missing group");
        }
    } else if (value.isName("None")) {
        state_->extension().softMaskInForce = 0;
        state_->extension().softMaskOpacity = -1;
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

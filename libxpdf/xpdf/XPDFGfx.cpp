#include "XPDFGfx.h"

#include "XPDFContentBudget.h"
#include "XPDFErrorReporter.h"
#include "XPDFGfxResources.h"
#include "XPDFGlobalSettings.h"
#include "XPDFPlainContent.h"
#include "XPDFScannerBase.h"

#include <Dict.h>
#include <Gfx.h>
#include <GfxState.h>
#include <OptionalContent.h>
#include <PDFDoc.h>
#include <Page.h>
#include <Parser.h>
#include <Stream.h>
#include <XRef.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace {

constexpr double kMatrixLimit = 1e10;

double clampMatrixElement(double v)
{
    if (v > kMatrixLimit) return kMatrixLimit;
    if (v < -kMatrixLimit) return -kMatrixLimit;
    return v;  // a NaN stays; the core's own arithmetic takes it as it does
}

}  // namespace

// The operator table, sorted by byte order of the names for the binary
// search.  Operand kinds past the count are unused.
#define K(k) XPDFGfx::ArgKind::k
#define N1 {K(Num)}
#define N2 {K(Num), K(Num)}
#define N3 {K(Num), K(Num), K(Num)}
#define N4 {K(Num), K(Num), K(Num), K(Num)}
#define N6 {K(Num), K(Num), K(Num), K(Num), K(Num), K(Num)}
#define SCN33                                                                                                         \
    {K(SCN), K(SCN), K(SCN), K(SCN), K(SCN), K(SCN), K(SCN), K(SCN), K(SCN), K(SCN), K(SCN),                      \
     K(SCN), K(SCN), K(SCN), K(SCN), K(SCN), K(SCN), K(SCN), K(SCN), K(SCN), K(SCN), K(SCN),                      \
     K(SCN), K(SCN), K(SCN), K(SCN), K(SCN), K(SCN), K(SCN), K(SCN), K(SCN), K(SCN), K(SCN)}
const XPDFGfx::OperatorEntry XPDFGfx::opTab_[XPDFGfx::kOperatorCount] = {
    {"\"", 3, {K(Num), K(Num), K(String)}, &XPDFGfx::opMoveSetShowText},
    {"'", 1, {K(String)}, &XPDFGfx::opMoveShowText},
    {"B", 0, {}, &XPDFGfx::opFillStroke},
    {"B*", 0, {}, &XPDFGfx::opEOFillStroke},
    {"BDC", 2, {K(Name), K(Props)}, &XPDFGfx::opBeginMarkedContent},
    {"BI", 0, {}, &XPDFGfx::opBeginImage},
    {"BMC", 1, {K(Name)}, &XPDFGfx::opBeginMarkedContent},
    {"BT", 0, {}, &XPDFGfx::opBeginText},
    {"BX", 0, {}, &XPDFGfx::opBeginIgnoreUndef},
    {"CS", 1, {K(Name)}, &XPDFGfx::opSetStrokeColorSpace},
    {"DP", 2, {K(Name), K(Props)}, &XPDFGfx::opMarkPoint},
    {"Do", 1, {K(Name)}, &XPDFGfx::opXObject},
    {"EI", 0, {}, &XPDFGfx::opEndImage},
    {"EMC", 0, {}, &XPDFGfx::opEndMarkedContent},
    {"ET", 0, {}, &XPDFGfx::opEndText},
    {"EX", 0, {}, &XPDFGfx::opEndIgnoreUndef},
    {"F", 0, {}, &XPDFGfx::opFill},
    {"G", 1, N1, &XPDFGfx::opSetStrokeGray},
    {"ID", 0, {}, &XPDFGfx::opImageData},
    {"J", 1, {K(Int)}, &XPDFGfx::opSetLineCap},
    {"K", 4, N4, &XPDFGfx::opSetStrokeCMYKColor},
    {"M", 1, N1, &XPDFGfx::opSetMiterLimit},
    {"MP", 1, {K(Name)}, &XPDFGfx::opMarkPoint},
    {"Q", 0, {}, &XPDFGfx::opRestore},
    {"RG", 3, N3, &XPDFGfx::opSetStrokeRGBColor},
    {"S", 0, {}, &XPDFGfx::opStroke},
    {"SC", -4, N4, &XPDFGfx::opSetStrokeColor},
    {"SCN", -33, SCN33, &XPDFGfx::opSetStrokeColorN},
    {"T*", 0, {}, &XPDFGfx::opTextNextLine},
    {"TD", 2, N2, &XPDFGfx::opTextMoveSet},
    {"TJ", 1, {K(Array)}, &XPDFGfx::opShowSpaceText},
    {"TL", 1, N1, &XPDFGfx::opSetTextLeading},
    {"Tc", 1, N1, &XPDFGfx::opSetCharSpacing},
    {"Td", 2, N2, &XPDFGfx::opTextMove},
    {"Tf", 2, {K(Name), K(Num)}, &XPDFGfx::opSetFont},
    {"Tj", 1, {K(String)}, &XPDFGfx::opShowText},
    {"Tm", 6, N6, &XPDFGfx::opSetTextMatrix},
    {"Tr", 1, {K(Int)}, &XPDFGfx::opSetTextRender},
    {"Ts", 1, N1, &XPDFGfx::opSetTextRise},
    {"Tw", 1, N1, &XPDFGfx::opSetWordSpacing},
    {"Tz", 1, N1, &XPDFGfx::opSetHorizScaling},
    {"W", 0, {}, &XPDFGfx::opClip},
    {"W*", 0, {}, &XPDFGfx::opEOClip},
    {"b", 0, {}, &XPDFGfx::opCloseFillStroke},
    {"b*", 0, {}, &XPDFGfx::opCloseEOFillStroke},
    {"c", 6, N6, &XPDFGfx::opCurveTo},
    {"cm", 6, N6, &XPDFGfx::opConcat},
    {"cs", 1, {K(Name)}, &XPDFGfx::opSetFillColorSpace},
    {"d", 2, {K(Array), K(Num)}, &XPDFGfx::opSetDash},
    {"d0", 2, N2, &XPDFGfx::opSetCharWidth},
    {"d1", 6, N6, &XPDFGfx::opSetCacheDevice},
    {"f", 0, {}, &XPDFGfx::opFill},
    {"f*", 0, {}, &XPDFGfx::opEOFill},
    {"g", 1, N1, &XPDFGfx::opSetFillGray},
    {"gs", 1, {K(Name)}, &XPDFGfx::opSetExtGState},
    {"h", 0, {}, &XPDFGfx::opClosePath},
    {"i", 1, N1, &XPDFGfx::opSetFlat},
    {"j", 1, {K(Int)}, &XPDFGfx::opSetLineJoin},
    {"k", 4, N4, &XPDFGfx::opSetFillCMYKColor},
    {"l", 2, N2, &XPDFGfx::opLineTo},
    {"m", 2, N2, &XPDFGfx::opMoveTo},
    {"n", 0, {}, &XPDFGfx::opEndPath},
    {"q", 0, {}, &XPDFGfx::opSave},
    {"re", 4, N4, &XPDFGfx::opRectangle},
    {"rg", 3, N3, &XPDFGfx::opSetFillRGBColor},
    {"ri", 1, {K(Name)}, &XPDFGfx::opSetRenderingIntent},
    {"s", 0, {}, &XPDFGfx::opCloseStroke},
    {"sc", -4, N4, &XPDFGfx::opSetFillColor},
    {"scn", -33, SCN33, &XPDFGfx::opSetFillColorN},
    {"sh", 1, {K(Name)}, &XPDFGfx::opShFill},
    {"v", 4, N4, &XPDFGfx::opCurveTo1},
    {"w", 1, N1, &XPDFGfx::opSetLineWidth},
    {"y", 4, N4, &XPDFGfx::opCurveTo2},
};
#undef SCN33
#undef N6
#undef N4
#undef N3
#undef N2
#undef N1
#undef K

XPDFGfx::XPDFGfx(PDFDoc* doc, int pageNum, Dict* resDict, const PDFRectangle* box, const PDFRectangle* cropBox,
                 int rotate, XPDFScannerBase* scanner)
    : doc_(doc), xref_(doc ? doc->getXRef() : nullptr), pageNum_(pageNum), scanner_(scanner)
{
    res_ = new XPDFGfxResources(xref_, resDict, nullptr);
    fonts_.setCache(scanner ? scanner->documentFontCache() : nullptr);
    state_ = std::make_unique<XPDFGfxState>(box, rotate);
    std::copy(state_->state()->getCTM(), state_->state()->getCTM() + 6, baseMatrix_);
    if (cropBox) {
        GfxState* s = state_->state();
        s->moveTo(cropBox->x1, cropBox->y1);
        s->lineTo(cropBox->x2, cropBox->y1);
        s->lineTo(cropBox->x2, cropBox->y2);
        s->lineTo(cropBox->x1, cropBox->y2);
        s->closePath();
        s->clip();
        s->clearPath();
    }
}

XPDFGfx::~XPDFGfx()
{
    // What the page ran is charged to the document.
    if (budget_) budget_->spend(budgetGranted_ - std::min(pageContentLeft_, budgetGranted_));
    // The state's levels go with it; the chain is deleted innermost first.
    state_.reset();
    while (res_) popResources();
}

// ---------------------------------------------------------------------------
// Operator table

namespace {

// An operator name of one to three bytes packed into a number, its first
// byte highest and shorter names filled with zero bytes, so the numbers
// compare as strcmp compares the names; 0 for any other name.
uint32_t packedOperatorName(const char* name)
{
    uint32_t key = 0;
    int length = 0;
    for (; length < 4 && name[length] != '\0'; ++length) key = key << 8 | static_cast<unsigned char>(name[length]);
    if (length == 0 || length > 3) return 0;
    return key << (8 * (3 - length));
}

// The operator names' numbers spread over a table of 1024 slots by a
// multiplier under which no two of them share a slot; each slot holds its
// name's index plus one, or 0.
struct OperatorHash {
    uint32_t multiplier = 0;
    std::array<uint8_t, 1024> slots{};

    static unsigned slotOf(uint32_t key, uint32_t multiplier) { return (key * multiplier) >> 22; }
};

}  // namespace

const XPDFGfx::OperatorEntry* XPDFGfx::findOperator(const char* name)
{
    // Every operator of the page's content is looked up.
    static const std::array<uint32_t, kOperatorCount> keys = [] {
        std::array<uint32_t, kOperatorCount> packed{};
        for (int i = 0; i < kOperatorCount; ++i) packed[i] = packedOperatorName(opTab_[i].name);
        return packed;
    }();
    static const OperatorHash hash = [] {
        OperatorHash h;
        for (uint32_t m = 0x9E3779B1u;; m += 2) {
            h.slots.fill(0);
            bool clash = false;
            for (int i = 0; i < kOperatorCount && !clash; ++i) {
                uint8_t& slot = h.slots[OperatorHash::slotOf(keys[i], m)];
                clash = slot != 0;
                slot = static_cast<uint8_t>(i + 1);
            }
            if (!clash) {
                h.multiplier = m;
                return h;
            }
        }
    }();
    if (!name) return nullptr;
    const uint32_t key = packedOperatorName(name);
    if (key == 0) return nullptr;
    const int slot = hash.slots[OperatorHash::slotOf(key, hash.multiplier)];
    return slot != 0 && keys[slot - 1] == key ? &opTab_[slot - 1] : nullptr;
}

bool XPDFGfx::isOperator(const char* name)
{
    return name && findOperator(name) != nullptr;
}

const char* XPDFGfx::operatorName(int index)
{
    return index >= 0 && index < kOperatorCount ? opTab_[index].name : nullptr;
}

bool XPDFGfx::checkArg(const Object& arg, ArgKind kind)
{
    switch (kind) {
    case ArgKind::Int: return arg.isInt();
    case ArgKind::Num: return arg.isNum();
    case ArgKind::String: return arg.isString();
    case ArgKind::Name: return arg.isName();
    case ArgKind::Array: return arg.isArray();
    case ArgKind::Props: return arg.isDict() || arg.isName();
    case ArgKind::SCN: return arg.isNum() || arg.isName();
    case ArgKind::None: return false;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Running content

namespace {

// A content stream read through a count of the bytes it may still give,
// which the streams of one reading share: at zero it ends, as if the
// content ended there.  The stream object is kept alive by the reading.
class BoundedContentStream : public Stream {
public:
    BoundedContentStream(Object&& source, size_t* left, bool* cut)
        : source_(std::move(source)), str_(source_.getStream()), left_(left), cut_(cut)
    {
    }
    StreamKind getKind() const override { return strWeird; }
    void reset() override { str_->reset(); }
    void close() override { str_->close(); }
    int getChar() override
    {
        if (*left_ == 0) return ended();
        const int c = str_->getChar();
        if (c != EOF) --*left_;
        return c;
    }
    int lookChar() override { return *left_ == 0 ? ended() : str_->lookChar(); }
    int getUnfilteredChar() override { return getChar(); }
    void unfilteredReset() override { reset(); }
    Goffset getPos() override { return str_->getPos(); }
    void setPos(Goffset, int) override { }
    bool isBinary(bool last) const override { return str_->isBinary(last); }
    BaseStream* getBaseStream() override { return str_->getBaseStream(); }
    Stream* getUndecodedStream() override { return this; }
    Dict* getDict() override { return str_->getDict(); }
    Object* getDictObject() override { return str_->getDictObject(); }

private:
    bool hasGetChars() override { return true; }
    int getChars(int nChars, unsigned char* buffer) override
    {
        if (*left_ == 0) {
            ended();
            return 0;
        }
        const int most = static_cast<int>(std::min<size_t>(static_cast<size_t>(std::max(nChars, 0)), *left_));
        const int n = str_->doGetChars(most, buffer);
        *left_ -= static_cast<size_t>(std::max(n, 0));
        return n;
    }
    // The end of what may be read; cut short when the stream goes on.
    int ended()
    {
        if (!*cut_ && str_->lookChar() != EOF) *cut_ = true;
        return EOF;
    }

    Object source_;
    Stream* str_;
    size_t* left_;
    bool* cut_;
};

// `contents` (a stream, or an array of streams) with each stream read
// through the count `left`.
Object boundedContents(XRef* xref, Object* contents, size_t* left, bool* cut)
{
    const auto bounded = [&](Object&& stream) {
        return Object(static_cast<Stream*>(new BoundedContentStream(std::move(stream), left, cut)));
    };
    if (!contents->isArray()) return bounded(contents->copy());
    Object streams(new Array(xref));
    for (int i = 0; i < contents->arrayGetLength(); ++i) streams.arrayAdd(bounded(contents->arrayGet(i)));
    return streams;
}

}  // namespace

void XPDFGfx::display(Object* contents, bool /*topLevel*/, Ref source)
{
    if (!contents) return;
    if (contents->isArray()) {
        for (int i = 0; i < contents->arrayGetLength(); ++i) {
            Object element = contents->arrayGet(i);
            if (!element.isStream()) {
                XPDFErrorReporter::report(errSyntaxError, -1, "Weird page contents");
                return;
            }
        }
    } else if (!contents->isStream()) {
        XPDFErrorReporter::report(errSyntaxError, -1, "Weird page contents");
        return;
    }
    // What an enclosing reading has read so far counts before this one.
    settleReading();
    takeDocumentBudget();
    const ContentCut pageBound = documentBound_ ? ContentCut::Document : ContentCut::Page;
    if (pageContentLeft_ == 0) {
        noteContentCut(pageBound);
        return;
    }
    const bool mayRepeat = source != Ref::INVALID();
    const size_t allowed = std::min(maxContentBytes_, pageContentLeft_);
    const ContentCut bound = maxContentBytes_ <= pageContentLeft_ ? ContentCut::Stream : pageBound;
    Parser* enclosing = parser_;
    const XPDFPlainContent* enclosingPlain = plain_;
    size_t* enclosingLeft = readingLeft_;
    // Plain content is read in memory; the rest (and an inline image's
    // data, which needs the core's stream) through the core's parser.  A
    // stream drawn again is not checked again.
    const auto known = mayRepeat ? plainVerdicts_.find(source) : plainVerdicts_.end();
    const bool knownPlain = known != plainVerdicts_.end() && known->second;
    const bool knownNotPlain = known != plainVerdicts_.end() && !known->second;
    XPDFPlainContent plain(xref_, takeContentRoom());
    bool isPlain = false;
    if (!knownNotPlain) {
        contentChecks_ += knownPlain ? 0 : 1;
        isPlain = plain.load(contents, allowed, knownPlain);
        // Content cut short was checked only up to where it was cut.
        if (mayRepeat && !knownPlain && (!isPlain || !plain.cut())) plainVerdicts_[source] = isPlain;
    }
    readingLeft_ = nullptr;
    if (isPlain) {
        // Cut short, it takes what the core's parser would have taken.
        const size_t size = plain.cut() ? allowed : plain.size();
        pageContentLeft_ -= std::min(size, pageContentLeft_);
        parser_ = nullptr;
        plain_ = &plain;
        go(plain);
        if (plain.cut()) noteContentCut(bound);
    } else {
        size_t left = allowed;
        bool cut = false;
        Object bounded = boundedContents(xref_, contents, &left, &cut);
        readingLeft_ = &left;
        readingSettled_ = left;
        Parser parser(xref_, &bounded, false);
        parser_ = &parser;
        plain_ = nullptr;
        go(parser);
        settleReading();
        readingLeft_ = nullptr;
        if (cut) noteContentCut(bound);
    }
    contentRooms_.push_back(plain.takeRoom());
    parser_ = enclosing;
    plain_ = enclosingPlain;
    readingLeft_ = enclosingLeft;
    if (readingLeft_) {
        // The enclosing reading may take no more than the page has left.
        *readingLeft_ = std::min(*readingLeft_, pageContentLeft_);
        readingSettled_ = *readingLeft_;
    }
}

std::string XPDFGfx::takeContentRoom()
{
    if (contentRooms_.empty()) return std::string();
    std::string room = std::move(contentRooms_.back());
    contentRooms_.pop_back();
    return room;
}

void XPDFGfx::settleReading()
{
    if (!readingLeft_) return;
    pageContentLeft_ -= std::min(readingSettled_ - *readingLeft_, pageContentLeft_);
    readingSettled_ = *readingLeft_;
}

void XPDFGfx::takeDocumentBudget()
{
    if (budgetTaken_) return;
    budgetTaken_ = true;
    budget_ = scanner_ ? scanner_->documentContentBudget() : nullptr;
    if (!budget_) return;
    const size_t left = budget_->beginPage();
    if (left < pageContentLeft_) {
        pageContentLeft_ = left;
        documentBound_ = true;
    }
    budgetGranted_ = pageContentLeft_;
}

void XPDFGfx::noteContentCut(ContentCut why)
{
    if (contentCut_ != ContentCut::None) return;
    contentCut_ = why;
    // The document's cut is told once, on the page it begins.
    if (!scanner_ || (why == ContentCut::Document && !budget_->tellsCut())) return;
    const auto megabytes = [](size_t bytes) { return std::to_string((bytes + (size_t(1) << 20) - 1) >> 20) + " MB"; };
    const auto kilobytes = [](size_t bytes) { return std::to_string((bytes + 1023) >> 10) + " KB"; };
    const std::string text =
        why == ContentCut::Stream ? "a content stream decodes to more than " + megabytes(maxContentBytes_)
        : why == ContentCut::Page ? "the page's content comes to more than " + megabytes(maxPageContentBytes_)
        : why == ContentCut::InlineImage
            ? std::string("an inline image has no EI before the end of its content, which was read as its data")
            : "the document's content comes to more than " + megabytes(budget_->limit()) + "; later pages run at most " +
                  kilobytes(budget_->pageShare()) + " each";
    scanner_->xpdf_callBack_didCutContent(text.c_str());
}

void XPDFGfx::setContentLimits(size_t streamBytes, size_t pageBytes)
{
    maxContentBytes_ = streamBytes;
    maxPageContentBytes_ = pageBytes;
    pageContentLeft_ = pageBytes;
}

Goffset XPDFGfx::position() const
{
    if (plain_) return plain_->position();
    return parser_ ? parser_->getPos() : -1;
}

bool XPDFGfx::abortRequested()
{
    return scanner_ && scanner_->abortCheckCbk();
}

bool XPDFGfx::printCommands()
{
    auto settings = XPDFGlobalSettings::current();
    return settings && settings->printCommands();
}

void XPDFGfx::printArgs(const char* prefix, Object args[], int numArgs)
{
    std::fputs(prefix, stdout);
    for (int i = 0; i < numArgs; ++i) {
        std::fputc(' ', stdout);
        args[i].print(stdout);
    }
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

namespace {

// The next object of the content; `op` is set to an operator's name where
// the source gives it without an object (null otherwise).
Object nextObject(Parser& parser, const char** op)
{
    *op = nullptr;
    return parser.getObj();
}

Object nextObject(XPDFPlainContent& content, const char** op)
{
    return content.getObjOrOperator(op);
}

// Whether the next object is a Q, where the source can look ahead without
// cost (content read in memory); passRestore() then passes over it.
bool restoreIsNext(Parser& /*parser*/)
{
    return false;
}

bool restoreIsNext(XPDFPlainContent& content)
{
    return content.operatorIsNext('Q');
}

void passRestore(Parser& /*parser*/) {}

void passRestore(XPDFPlainContent& content)
{
    content.passOperator();
}

// The operands met since the last operator.  Each is made in its slot by the
// parser and destroyed once when the operator has run: moving objects into
// a plain array and resetting it afterwards cost the core's out-of-line
// object clean-up three or four times per content token.
class OperandStack {
public:
    OperandStack() = default;
    OperandStack(const OperandStack&) = delete;
    OperandStack& operator=(const OperandStack&) = delete;
    ~OperandStack() { clear(); }

    Object* data() { return std::launder(reinterpret_cast<Object*>(slots_)); }
    int size() const { return count_; }
    // The source's next object, made in the next free slot; an operator
    // of plain content comes as a null object and its name (see
    // nextObject).
    template <class Source>
    Object& pushNext(Source& source, const char** op)
    {
        Object* slot = new (&slots_[count_]) Object(nextObject(source, op));
        ++count_;
        return *slot;
    }
    // Destroys the newest object (the end of the stream, or an operand
    // past the most an operator can take).
    void dropLast() { data()[--count_].~Object(); }
    void clear()
    {
        Object* objects = data();
        for (int i = 0; i < count_; ++i) objects[i].~Object();
        count_ = 0;
    }

private:
    struct alignas(Object) Slot {
        unsigned char bytes[sizeof(Object)];
    };
    Slot slots_[XPDFGfx::kMaxArgs + 1];  // one more for the object read after a full stack
    int count_ = 0;
};

}  // namespace

template <class Source>
void XPDFGfx::go(Source& source)
{
    const bool print = printCommands();
    OperandStack args;
    updateLevel_ = 1;
    lastAbortCheck_ = 0;

    // Counts an operator run; true when the periodic check finds the page
    // cancelled.
    const auto operatorRan = [this]() {
        if (++updateLevel_ >= 20000) {
            updateLevel_ = 0;
            lastAbortCheck_ = 0;
        }
        if (updateLevel_ - lastAbortCheck_ > 10) {
            if (abortRequested()) return true;
            lastAbortCheck_ = updateLevel_;
        }
        return false;
    };
    for (;;) {
        const char* op = nullptr;
        Object& obj = args.pushNext(source, &op);
        if (obj.isEOF() || abortRequested()) {
            args.dropLast();
            break;
        }
        if (op || obj.isCmd()) {
            // The operator stays in its slot, after its operands.
            const char* name = op ? op : obj.getCmd();
            const int numArgs = args.size() - 1;
            if (print) {
                std::fputs(name, stdout);
                printArgs("", args.data(), numArgs);
            }
            // A q with its Q at once after it leaves everything as it was
            // (the q is only counted as deferred and the Q uncounts it),
            // unless the q is past the limit of levels, where its Q would
            // uncount an excess q instead: the pair is passed over without
            // running either, the counts and abort checks kept as they
            // were. Content of nothing but such pairs then runs no operator.
            if (!print && numArgs == 0 && name[0] == 'q' && name[1] == '\0' && excessSaves_ == 0 &&
                state_->saveDepth() + deferredSaves_ < kMaxSaveDepth && restoreIsNext(source)) {
                if (operatorRan() || abortRequested()) {
                    // Stopped before the Q: the q stays as it ran.
                    execOp(name, args.data(), numArgs);
                    args.clear();
                    break;
                }
                passRestore(source);
                args.clear();
                if (operatorRan()) break;
                continue;
            }
            execOp(name, args.data(), numArgs);
            args.clear();
            if (operatorRan()) break;
        } else if (args.size() > kMaxArgs) {
            XPDFErrorReporter::report(errSyntaxError, position(), "Too many args in content stream");
            if (print) {
                std::fputs("throwing away arg: ", stdout);
                obj.print(stdout);
                std::fputc('\n', stdout);
                std::fflush(stdout);
            }
            args.dropLast();
        }
    }

    // A q left open at the end stays open, as in the content.
    settleSaves();
    const int numArgs = args.size();
    if (numArgs > 0) {
        XPDFErrorReporter::report(errSyntaxError, position(), "Leftover args in content stream");
        if (print) {
            std::printf("%d leftovers:", numArgs);
            printArgs("", args.data(), numArgs);
        }
    }
}

void XPDFGfx::execOp(const char* name, Object args[], int numArgs)
{
    const OperatorEntry* op = findOperator(name);
    if (deferredSaves_ > 0 && !(op && (op->handler == &XPDFGfx::opSave || op->handler == &XPDFGfx::opRestore))) settleSaves();
    if (!op) {
        if (ignoreUndef_ == 0) XPDFErrorReporter::report(errSyntaxError, position(), "Unknown operator '{0:s}'", name);
        return;
    }
    Object* argPtr = args;
    if (op->numArgs >= 0) {
        if (numArgs < op->numArgs) {
            XPDFErrorReporter::report(errSyntaxError, position(), "Too few ({0:d}) args to '{1:s}' operator", numArgs,
                                      name);
            return;
        }
        if (numArgs > op->numArgs) {
            argPtr += numArgs - op->numArgs;
            numArgs = op->numArgs;
        }
    } else if (numArgs > -op->numArgs) {
        XPDFErrorReporter::report(errSyntaxError, position(), "Too many ({0:d}) args to '{1:s}' operator", numArgs,
                                  name);
        return;
    }
    for (int i = 0; i < numArgs; ++i) {
        if (!checkArg(argPtr[i], op->kinds[i])) {
            XPDFErrorReporter::report(errSyntaxError, position(), "Arg #{0:d} to '{1:s}' operator is wrong type ({2:s})",
                                      i, name, argPtr[i].getTypeName());
            return;
        }
    }
    (this->*op->handler)(argPtr, numArgs);
}

// ---------------------------------------------------------------------------
// State and resource stacks

void XPDFGfx::saveState()
{
    state_->save();
}

void XPDFGfx::restoreState()
{
    state_->restore();
}

void XPDFGfx::settleSaves()
{
    for (; deferredSaves_ > 0; --deferredSaves_) saveState();
}

std::unique_ptr<XPDFGfxState> XPDFGfx::saveStateStack()
{
    std::unique_ptr<XPDFGfxState> saved = std::move(state_);
    state_ = saved->copy();
    return saved;
}

void XPDFGfx::restoreStateStack(std::unique_ptr<XPDFGfxState> saved)
{
    if (saved) state_ = std::move(saved);
}

void XPDFGfx::pushResources(Dict* resDict)
{
    res_ = new XPDFGfxResources(xref_, resDict, res_);
}

void XPDFGfx::popResources()
{
    if (!res_) return;
    XPDFGfxResources* outer = res_->next();
    delete res_;
    res_ = outer;
}

XPDFFont* XPDFGfx::lookupFont(const char* name)
{
    XPDFFont* font = res_ ? res_->lookupFont(name, fonts_, fontsByRef_) : nullptr;
    if (!font) XPDFErrorReporter::report(errSyntaxError, position(), "Unknown font tag '{0:s}'", name);
    return font;
}

void XPDFGfx::setCTMClamped(const double m[6])
{
    state_->state()->setCTM(clampMatrixElement(m[0]), clampMatrixElement(m[1]), clampMatrixElement(m[2]),
                            clampMatrixElement(m[3]), clampMatrixElement(m[4]), clampMatrixElement(m[5]));
}

void XPDFGfx::concatTextMat(double a, double b, double c, double d, double e, double f)
{
    GfxState* s = state_->state();
    const double* t = s->getTextMat();
    const double m[6] = {a * t[0] + b * t[2], a * t[1] + b * t[3],     c * t[0] + d * t[2],
                         c * t[1] + d * t[3], e * t[0] + f * t[2] + t[4], e * t[1] + f * t[3] + t[5]};
    s->setTextMat(clampMatrixElement(m[0]), clampMatrixElement(m[1]), clampMatrixElement(m[2]),
                  clampMatrixElement(m[3]), clampMatrixElement(m[4]), clampMatrixElement(m[5]));
}

// ---------------------------------------------------------------------------
// Marked content and optional content

void XPDFGfx::opBeginMarkedContent(Object args[], int numArgs)
{
    if (printCommands()) printArgs(numArgs == 2 ? "  marked content:" : "  marked content tag:", args, numArgs);

    // Records past the limit are only counted (and take no effect), so that
    // their EMC still pairs.
    if (markedContent_.size() >= kMaxMarkedContentDepth) {
        if (excessMarkedContent_ < 2147483647) ++excessMarkedContent_;
        return;
    }
    MarkedContentKind kind = MarkedContentOther;
    bool classified = false;
    if (numArgs == 2 && std::strcmp(args[0].getName(), "OC") == 0 && args[1].isName()) {
        Object props = res_ ? res_->core()->lookupMarkedContentNF(args[1].getName()) : Object();
        if (!props.isNull()) {
            OCGs* ocgs = doc_ ? doc_->getOptContentConfig() : nullptr;
            if (ocgs) ocState_ = ocgs->optContentIsVisible(&props);
            kind = MarkedContentOC;
            classified = true;
        } else {
            XPDFErrorReporter::report(errSyntaxError, position(), "Properties '{0:s}' is unknown", args[1].getName());
        }
    }
    // The text of an ActualText span stands for the glyphs the span shows.
    // Shown besides them it would double the text (and push the glyphs
    // along the line), so it is kept until the span ends and shown only
    // when the span's own glyphs gave no text.
    std::string actualText;
    if (!classified && numArgs == 2 && std::strcmp(args[0].getName(), "Span") == 0 && args[1].isDict()) {
        Object text = args[1].dictLookup("ActualText");
        if (text.isString()) {
            kind = MarkedContentActualText;
            actualText = text.getString()->toStr();
        }
    }
    markedContent_.push_back({kind, ocState_, std::move(actualText), glyphTextShown_});
}

void XPDFGfx::opEndMarkedContent(Object /*args*/[], int /*numArgs*/)
{
    if (excessMarkedContent_ > 0) {
        --excessMarkedContent_;
        return;
    }
    if (markedContent_.empty()) {
        XPDFErrorReporter::report(errSyntaxWarning, position(), "Mismatched EMC operator");
        return;
    }
    MarkedContent ended = std::move(markedContent_.back());
    markedContent_.pop_back();
    if (ended.kind == MarkedContentOC) ocState_ = markedContent_.empty() ? true : markedContent_.back().ocState;
    if (ended.kind == MarkedContentActualText && glyphTextShown_ == ended.glyphTextAtStart) showActualText(ended.actualText);
}

// Shows an ActualText span's text as codes of the current font, without
// moving the glyphs that follow. A text string in UTF-16 is shown only when
// every character is ASCII, which a simple font's codes can carry; other
// characters would come out as unrelated glyphs.
void XPDFGfx::showActualText(const std::string& text)
{
    GfxState* s = state_->state();
    if (!s->getFont() || text.empty()) return;
    std::string codes;
    const bool utf16 = text.size() >= 2 && static_cast<unsigned char>(text[0]) == 0xFE && static_cast<unsigned char>(text[1]) == 0xFF;
    if (utf16) {
        for (size_t i = 2; i + 1 < text.size(); i += 2) {
            const unsigned char high = static_cast<unsigned char>(text[i]);
            const unsigned char low = static_cast<unsigned char>(text[i + 1]);
            if (high != 0 || low == 0 || low >= 0x80) return;
            codes.push_back(static_cast<char>(low));
        }
    } else {
        codes = text;
    }
    if (codes.empty()) return;
    const double lineX = s->getLineX();
    const double lineY = s->getLineY();
    const GooString string(codes);
    doShowText(&string);
    state_->state()->textSetPos(lineX, lineY);
}

void XPDFGfx::opMarkPoint(Object args[], int numArgs)
{
    if (printCommands()) printArgs("  mark point:", args, numArgs);
}

// ---------------------------------------------------------------------------
// Events

void XPDFGfx::sendCallback_didScanFont(XPDFFont* font, float size)
{
    if (scanner_) scanner_->xpdf_callBack_didScanFont(state_.get(), font, size);
}

bool XPDFGfx::sendCallback_didScanText(unsigned int* unicodes, int count, double dx, double dy)
{
    return scanner_ && scanner_->xpdf_callBack_didScanText(state_.get(), unicodes, count, dx, dy);
}

void XPDFGfx::sendCallback_didScanPath(bool stroke, bool fill, bool eoFill)
{
    if (scanner_) scanner_->xpdf_callBack_didScanPath(state_.get(), stroke, fill, eoFill);
}

void XPDFGfx::sendCallback_didScanPathPattern(bool stroke, bool fill, bool eoFill, const char* key)
{
    if (scanner_) scanner_->xpdf_callBack_didScanPathPattern(state_.get(), stroke, fill, eoFill, key);
}

void XPDFGfx::sendCallback_didScanTilingFill(const XPDFTilingFill& fill)
{
    if (scanner_) scanner_->xpdf_callBack_didScanTilingFill(state_.get(), fill);
}

void XPDFGfx::sendCallback_didScanShadingFill(GfxShading* shading, const char* key)
{
    if (scanner_) scanner_->xpdf_callBack_didScanShadingFill(state_.get(), shading, key);
}

void XPDFGfx::sendCallback_didScanXObjectImage(Object* reference, Stream* stream, int inlineImg, const char* key)
{
    if (scanner_) scanner_->xpdf_callBack_didScanXObjectImage(state_.get(), reference, stream, inlineImg, key);
}

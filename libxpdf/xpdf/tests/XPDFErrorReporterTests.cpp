/*
 * Checks that XPDFErrorReporter fills positional placeholders, passes each message to the callback
 * set last, drops messages while none is set, and that after silenceCore the core's error() writes
 * nothing to standard error.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Error.h"

#include "XPDFErrorReporter.h"

namespace {

struct Report {
    ErrorCategory category;
    Goffset position;
    std::string message;
};

// `data` is the vector given to setCallback.
void collect(ErrorCategory category, Goffset position, const char *message, void *data)
{
    static_cast<std::vector<Report> *>(data)->push_back({ category, position, message });
}

} // namespace

TEST(XPDFErrorReporter, FormatsForTheCallbackAndDropsWithoutOne)
{
    std::vector<Report> reports;
    // The previous callback is kept and restored at the end so the test leaves it as it was.
    XPDFErrorReporter::Callback previous = XPDFErrorReporter::setCallback(&collect, &reports);
    XPDFErrorReporter::report(errSyntaxError, 42, "Too few ({0:d}) args to '{1:s}' operator", 2, "re");
    XPDFErrorReporter::setCallback(nullptr);
    // With no callback this report is dropped, which is why exactly one report is expected.
    XPDFErrorReporter::report(errSyntaxError, -1, "dropped {0:s}", "text");
    XPDFErrorReporter::setCallback(previous);

    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].category, errSyntaxError);
    EXPECT_EQ(reports[0].position, 42);
    EXPECT_EQ(reports[0].message, "Too few (2) args to 're' operator");
}

TEST(XPDFErrorReporter, CoreMessagesNeverReachStandardError)
{
    XPDFErrorReporter::silenceCore();
    testing::internal::CaptureStderr();
    error(errSyntaxError, 7, "a message from the core {0:s}", "here");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

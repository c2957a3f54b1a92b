/*
 * Checks DocxFragmentCheck against the external checker: a well-formed paragraph passes, two
 * bodies the schema refuses fail with a report, and a package path that does not exist fails with
 * a non-empty report.
 */
#include "DocxFragmentCheck.h"

#include <gtest/gtest.h>

namespace {

TEST(DocxFragmentCheck, AcceptsValidBodyAndRefusesInvalidOne)
{
  std::string report;
  EXPECT_TRUE(DocxFragmentCheck::validateBody(
      DocxFragmentCheck::paragraphWithRun("<w:pPr><w:jc w:val=\"center\"/></w:pPr>",
                                          "<w:rPr><w:b/></w:rPr>", "Hello"),
      &report))
      << report;

  // An alignment name the schema does not know, and run properties out of
  // the order Word requires.
  for (const char* body : {"<w:p><w:pPr><w:jc w:val=\"middle\"/></w:pPr></w:p>",
                           "<w:p><w:r><w:rPr><w:sz w:val=\"24\"/><w:b/></w:rPr></w:r></w:p>"}) {
    // Names the body in any failure raised inside the loop.
    SCOPED_TRACE(body);
    EXPECT_FALSE(DocxFragmentCheck::validateBody(body, &report));
    // Relies on the checker's output containing the word "problem" when it refuses a package.
    EXPECT_NE(report.find("problem"), std::string::npos) << report;
  }
}

TEST(DocxFragmentCheck, MissingPackageIsReported)
{
  std::string report;
  EXPECT_FALSE(DocxFragmentCheck::validatePackage("/nonexistent/fragment.docx", &report));
  EXPECT_FALSE(report.empty());
}

} // namespace

// The cost fields every result window shows below its grid.
#include "solver/result_fields.h"

#include <gtest/gtest.h>

using namespace vexo;

namespace {

// Right-justifies a number to the 11-character width that every cost field uses.
QString num(const char *text)
{
    return QString::fromUtf8(text).rightJustified(11, u' ');
}

} // namespace

TEST(ResultFields, ZeroCostsKeepTheirFields)
{
    CostTexts shown;
    shown.previous = QStringLiteral("old");
    shown.currentDifference = QStringLiteral("old diff");
    // A zero cost leaves the previous and current-difference fields as they were shown. The
    // current and saved costs are formatted, and their difference is 12.345 - 12.300 = 0.045.
    const CostTexts out = costTexts(shown, 12.345, 0, 12.300);
    EXPECT_EQ(out.current, num("12.345"));
    EXPECT_EQ(out.saved, num("12.300"));
    EXPECT_EQ(out.previous, QStringLiteral("old"));
    EXPECT_EQ(out.currentDifference, QStringLiteral("old diff"));
    EXPECT_EQ(out.savedDifference, num("0.045"));
}

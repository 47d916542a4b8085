// FormatNumber: counts as the screens show them.
#include "GameTestSupport.h"
#include "data/TrelixLanguage.h"
#include "ui/TrelixUI.h"

#include <gtest/gtest.h>

namespace {

// Checks a table of counts against their displayed text, first in the starting language and then
// in English.
class FormatNumber : public TrelixTest::DataTest {};

TEST_F(FormatNumber, GroupsSmallNumbersAndWritesLargeOnesInTenThousands) {
    struct Case {
        int number;
        const char* text;
    };
    // The short form begins at 10000 and rounds to one decimal: 10500 is 1.05 ten-thousands and
    // shows as 1.1, and 99999 rounds up to 10.0. Negative numbers are grouped however large they
    // are.
    const Case cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {2108, "2,108"},
        {9999, "9,999"},
        {-5, "-5"},
        {-1234, "-1,234"},
        {-1234567, "-1,234,567"},
        {10000, "1.0万"},
        {12345, "1.2万"},
        {10500, "1.1万"},
        {99999, "10.0万"},
        {123456789, "12345.7万"},
        {2147483647, "214748.4万"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TrelixPort::TrelixUI::FormatNumber(c.number), c.text) << c.number;

    // In English a large number counts in thousands.
    TrelixPort::TrelixLanguage::Use("en");
    EXPECT_EQ(TrelixPort::TrelixUI::FormatNumber(12345), "12.3K");
    EXPECT_EQ(TrelixPort::TrelixUI::FormatNumber(99999), "100.0K");
    // English divides by 1000 but keeps the same threshold of 10000, so 9999 is still written out
    // in full.
    EXPECT_EQ(TrelixPort::TrelixUI::FormatNumber(9999), "9,999");
}

} // namespace

#include "core/validation.h"

#include <gtest/gtest.h>

#include "support/case_names.h"

namespace velmora {
namespace {

struct CodeCase {
    const char* code;
    bool valid;
    friend void PrintTo(const CodeCase& c, std::ostream* os) { *os << '"' << c.code << '"'; }
};

class FiscalCodeTest : public testing::TestWithParam<CodeCase> {};

TEST_P(FiscalCodeTest, ChecksTheControlDigit) {
    EXPECT_EQ(IsValidFiscalCode(GetParam().code), GetParam().valid) << GetParam().code;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FiscalCodeTest,
    testing::Values(CodeCase{"14399840", true}, CodeCase{"14399841", false},
                    CodeCase{"1234567897", true}, CodeCase{"1234567896", false},
                    // Short codes are padded with zeros on the left.
                    CodeCase{"981", true}, CodeCase{"982", false}, CodeCase{"108", true},
                    // A remainder of 10 gives the control digit 0.
                    CodeCase{"1090", true}, CodeCase{"18547290", true}, CodeCase{"18547291", false},
                    // Length limits.
                    CodeCase{"98", false}, CodeCase{"", false}, CodeCase{"12345678975", false},
                    // Anything but digits.
                    CodeCase{"RO14399840", false}, CodeCase{"1439 9840", false},
                    CodeCase{"14399a40", false}),
    [](const auto& info) { return testing_support::CaseName(info.index, info.param.code); });

struct AccountCase {
    const char* account;
    bool valid;
    friend void PrintTo(const AccountCase& c, std::ostream* os) { *os << '"' << c.account << '"'; }
};

class AccountTest : public testing::TestWithParam<AccountCase> {};

TEST_P(AccountTest, ChecksTheIban) {
    EXPECT_EQ(IsValidAccount(GetParam().account), GetParam().valid) << GetParam().account;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AccountTest,
    testing::Values(AccountCase{"RO49AAAA1B31007593840000", true},
                    // Spaces, dashes and lower case are ignored.
                    AccountCase{"ro49 aaaa 1b31 0075 9384 0000", true},
                    AccountCase{"RO49-AAAA-1B31-0075-9384-0000", true},
                    // One character changed or two swapped.
                    AccountCase{"RO49AAAA1B31007593840001", false},
                    AccountCase{"RO94AAAA1B31007593840000", false},
                    AccountCase{"RO49AAAA1B31007593840000X", false},  // 25 characters
                    AccountCase{"RO49AAAA1B3100759384000", false},    // 23 characters
                    // Right remainder, but not a Romanian account or letters as check digits.
                    AccountCase{"RX22AAAA1B31007593840000", false},
                    AccountCase{"ROAIAAAA1B31007593840000", false}, AccountCase{"", false}),
    [](const auto& info) { return testing_support::CaseName(info.index, info.param.account); });

}  // namespace
}  // namespace velmora

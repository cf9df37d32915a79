// The fiscal certificate and the garnishment documents: the salutation from
// the personal or fiscal code, and the placeholders in their order.
#include "documents/certificates.h"

#include <gtest/gtest.h>

#include "support/case_names.h"
#include "support/documents_data.h"

namespace velmora {
namespace {

using testing_support::DocumentsDataDir;

// One salutation case: a personal or fiscal code and the salutation expected for it.
struct SalutationCase {
    const char* cnp;
    const char* expected;
};

class CertificateSalutation : public testing::TestWithParam<SalutationCase> {};

TEST_P(CertificateSalutation, FollowsTheFirstCharacterOfTheCode) {
    EXPECT_EQ(Salutation(GetParam().cnp), GetParam().expected);
}

// A first digit of 2 or 6 gives "doamna" and 1 or 5 gives "domnul". A code starting with 3 also
// gives "doamna". An empty code gives "domnul". " 1" gives "doamna", so a leading blank is not
// trimmed before the first character is read.
INSTANTIATE_TEST_SUITE_P(Codes, CertificateSalutation,
                         testing::Values(SalutationCase{"2800101123456", "doamna"},
                                         SalutationCase{"6010101123456", "doamna"},
                                         SalutationCase{"1700101123456", "domnul"},
                                         SalutationCase{"5010101123456", "domnul"},
                                         SalutationCase{"3456789", "doamna"},  // a fiscal code
                                         SalutationCase{"", "domnul"},
                                         SalutationCase{" 1", "doamna"}),
                         [](const testing::TestParamInfo<SalutationCase>& info) {
                             return testing_support::CaseName(info.index, info.param.cnp);
                         });

// ReadHousehold returns nothing for an id that was never added. The fields list the data
// directory's constants first, then the taxpayer's. "[DL]" comes from Salutation on the CNP.
TEST(CertificateFields, TownHallThenTaxpayerInTheirOrder) {
    DocumentsDataDir d;
    d.AddTaxpayer(4, "DEAL", "12", "POPESCU ANA", "2800101123456", "NR. 3");
    const std::optional<Household> taxpayer = ReadHousehold(d.store(), 4);
    ASSERT_TRUE(taxpayer);
    EXPECT_FALSE(ReadHousehold(d.store(), 5));
    const MergeFields expected = {
        {"[JUDET]", "Arges"},
        {"[PRIMARIA]", "Comunei Valea Mare"},
        {"[PRIMAR]", "Ionescu Vasile"},
        {"[CUI]", "4122563"},
        {"[ROL]", "12"},
        {"[DL]", "doamna"},
        {"[NUMEP]", "POPESCU ANA"},
        {"[ADRESA]", "NR. 3"},
        {"[CNP]", "2800101123456"},
    };
    EXPECT_EQ(CertificateFields(d.state.constants, *taxpayer), expected);
}

}  // namespace
}  // namespace velmora

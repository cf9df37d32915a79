#include "core/text.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(Trim, RemovesBlanksAndControlCharactersAtBothEnds) {
    EXPECT_EQ(Trim("  a b \t\r\n"), "a b");
    EXPECT_EQ(Trim(" \t "), "");
    EXPECT_EQ(Trim(""), "");
    EXPECT_EQ(Trim("\xC8\x99"), "\xC8\x99");  // bytes above 127 are text
}

TEST(JoinFilters, JoinsParenthesisedConditionsWithAnd) {
    EXPECT_EQ(JoinFilters("(A)(B)"), "(A) AND (B)");
    EXPECT_EQ(JoinFilters("  (A)(B)(C) "), "(A) AND (B) AND (C)");
    EXPECT_EQ(JoinFilters("(A=1)"), "(A=1)");
    EXPECT_EQ(JoinFilters("   "), "");
    EXPECT_EQ(JoinFilters("(A) (B)"), "(A) (B)");  // only adjacent ")(" pairs
}

TEST(CompactSpaces, TrimsAndCollapsesRunsOfSpaces) {
    EXPECT_EQ(CompactSpaces("  Valea   Mare  de  Jos "), "Valea Mare de Jos");
    EXPECT_EQ(CompactSpaces("Sat"), "Sat");
    EXPECT_EQ(CompactSpaces("    "), "");
}

TEST(JoinLines, ConcatenatesLinesEndedByLfOrCrLf) {
    EXPECT_EQ(JoinLines("SELECT *\r\nFROM T\nWHERE A=1\r\n"), "SELECT *FROM TWHERE A=1");
    EXPECT_EQ(JoinLines("one"), "one");
    EXPECT_EQ(JoinLines(""), "");
    EXPECT_EQ(JoinLines("a\n\nb"), "ab");
    EXPECT_EQ(JoinLines("a\rb"), "a\rb");  // a lone CR does not end a line
}

TEST(ToUpperRo, UpperCasesAsciiAndRomanianLetters) {
    EXPECT_EQ(ToUpperRo("popescu ion"), "POPESCU ION");
    // ă â î ș ț ş ţ
    EXPECT_EQ(ToUpperRo("\xC4\x83\xC3\xA2\xC3\xAE\xC8\x99\xC8\x9B\xC5\x9F\xC5\xA3"),
              "\xC4\x82\xC3\x82\xC3\x8E\xC8\x98\xC8\x9A\xC5\x9E\xC5\xA2");
    // "țară 1b" -> "ȚARĂ 1B"
    EXPECT_EQ(ToUpperRo("\xC8\x9B"
                        "ar\xC4\x83 1b"),
              "\xC8\x9A"
              "AR\xC4\x82 1B");
    // Upper-case letters and other letters (é) stay as they are.
    EXPECT_EQ(ToUpperRo("\xC8\x98"
                        "\xC3\xA9"),
              "\xC8\x98"
              "\xC3\xA9");
}

TEST(EqualsNoCase, IgnoresAsciiCaseOnly) {
    EXPECT_TRUE(EqualsNoCase("Velmora.SET", "velmora.set"));
    EXPECT_FALSE(EqualsNoCase("abc", "abcd"));
    EXPECT_FALSE(EqualsNoCase("\xC8\x99", "\xC8\x98"));
}

}  // namespace
}  // namespace velmora

/*
 * Exercises RtfMerge, which turns a model RTF into one output holding several filled-in documents.
 * The order the tests follow is setSource, then PrepareDest or setDest, then CopyHeader, which
 * writes the lines before the first \pard. For each document, AddField calls are followed by
 * MergeBody, with NewPage between documents, and CloseDest writes the single closing brace. Adding
 * a value again under the same key makes a row list whose line is repeated once per value.
 * OpenDest hands the finished file to the FileOpener.
 */
#include "documents/rtf_merge.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/store_fixture.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadFileBytes;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

// Records the paths handed over for opening so tests can see whether OpenDest passed anything on.
class RecordingOpener final : public FileOpener {
  public:
    void Open(const fs::path& file) override { opened.push_back(file); }
    std::vector<fs::path> opened;
};

// A small model: a header of two lines, a body, the closing brace alone.
constexpr const char* kModel =
    "{\\rtf1\\ansi\\ansicpg1250\\deff0\r\n"
    "{\\fonttbl{\\f0 Arial;}}\r\n"
    "  \\viewkind4 \\pard\\plain Nr. [Nr] din [Data]\\par\r\n"
    "\r\n"
    "{\\b [NumeP]}\\par\r\n"
    "[Taxe]\\par\r\n"
    "}\r\n";

class RtfMergeTest : public ::testing::Test {
  protected:
    // Writes the model text into the scratch folder and returns its path, replacing any earlier
    // file of that name.
    fs::path Model(const std::string& text, const char* name = "Model.rtf") {
        const fs::path p = dir.path() / name;
        WriteFileBytes(p, text);
        return p;
    }
    // One run of documents, the fields of each given as (placeholder, value).
    std::string Run(const std::string& model,
                    const std::vector<std::vector<std::pair<const char*, std::string>>>& docs) {
        merge.setSource(Model(model));
        // PrepareDest takes a prefix and picks a numbered file name, for example "Out0.rtf".
        EXPECT_TRUE(merge.PrepareDest(dir.path() / "Out"));
        EXPECT_TRUE(merge.CopyHeader());
        for (std::size_t i = 0; i < docs.size(); ++i) {
            // NewPage goes before every document but the first, so a single document has no page
            // break.
            if (i > 0) merge.NewPage();
            for (const auto& [key, value] : docs[i]) merge.AddField(key, value);
            // The expected output shows each document with only its own values.
            merge.MergeBody(1);
        }
        merge.CloseDest();
        return ReadFileBytes(merge.dest());
    }
    // The line of a single body with the fields in place.
    std::string Line(const std::string& line,
                     const std::vector<std::pair<const char*, std::string>>& fields) {
        merge.ClearFields();
        for (const auto& [key, value] : fields) merge.AddField(key, value);
        return merge.ReplaceLine(line);
    }

    TempDir dir;
    RecordingOpener opener;
    RtfMerge merge{opener};
};

TEST_F(RtfMergeTest, TwoDocumentsShareTheHeaderAndOneClosingBrace) {
    const std::string out =
        Run(kModel, {{{"[Nr]", "7"}, {"[Data]", "01.02.2011"}, {"[NumeP]", "POP ION"}},
                     {{"[Nr]", "8"}, {"[Data]", "01.02.2011"}, {"[NumeP]", "ANA"}}});
    // The header loses its carriage returns and leading spaces and drops blank lines. The text
    // before \pard on the first body line becomes a header line of its own. The model's closing
    // brace is written once, at the end.
    EXPECT_EQ(out,
              "{\\rtf1\\ansi\\ansicpg1250\\deff0\n"
              "{\\fonttbl{\\f0 Arial;}}\n"
              "\\viewkind4\n"
              "\\pard\\plain Nr. 7 din 01.02.2011\\par\n"
              "{\\b POP ION}\\par\n"
              "[Taxe]\\par\n"  // no value added: the placeholder stays
              "\\par \\page\n"
              "\\pard\\plain Nr. 8 din 01.02.2011\\par\n"
              "{\\b ANA}\\par\n"
              "[Taxe]\\par\n"
              "}\n");
    EXPECT_EQ(out.find("\\page\n\\page"), std::string::npos);
}

TEST_F(RtfMergeTest, SeveralCopiesAreSeparatedByAPageBreak) {
    // Copies made by MergeBody(2) are separated by a bare \page, unlike NewPage, which writes
    // "\par \page".
    merge.setSource(Model("{\\rtf1\n\\pard [A]\\par\n}\n"));
    merge.setDest(dir.path() / "Out0.rtf");
    ASSERT_TRUE(merge.CopyHeader());
    merge.AddField("[A]", "x");
    merge.MergeBody(2);
    merge.CloseDest();
    EXPECT_EQ(ReadFileBytes(merge.dest()), "{\\rtf1\n\\pard x\\par\n\\page\n\\pard x\\par\n}\n");
}

TEST_F(RtfMergeTest, ARowListRepeatsItsLineOncePerValue) {
    // The three [Taxe] values fill three copies of its line, in the order they were added, while
    // the single-valued keys before and after them fill their places once.
    const std::string out = Run(kModel, {{{"[NumeP]", "POP"},
                                          {"[Taxe]", "Paza\\tab 10 lei."},
                                          {"[Taxe]", "PSI\\tab 5 lei."},
                                          {"[Taxe]", "Apa\\tab 1 lei."},
                                          {"[Nr]", "3"}}});
    EXPECT_NE(out.find("{\\b POP}\\par\n"
                       "Paza\\tab 10 lei.\\par\n"
                       "PSI\\tab 5 lei.\\par\n"
                       "Apa\\tab 1 lei.\\par\n}\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("Nr. 3 din [Data]"), std::string::npos) << out;  // [Data] not added
}

TEST_F(RtfMergeTest, OtherPlaceholdersOnARepeatedLineKeepTheirValue) {
    // The output is read before CloseDest, which is why it has no closing brace.
    merge.setSource(Model("{\\rtf1\n\\pard [ROL]: [Taxe] / [ROL]\\par\n}\n"));
    merge.setDest(dir.path() / "Out0.rtf");
    ASSERT_TRUE(merge.CopyHeader());
    merge.AddField("[Taxe]", "a");
    merge.AddField("[Taxe]", "b");
    merge.AddField("[ROL]", "12");
    merge.MergeBody(1);
    EXPECT_EQ(ReadFileBytes(merge.dest()),
              "{\\rtf1\n\\pard 12: a / 12\\par\n\\pard 12: b / 12\\par\n");
}

TEST_F(RtfMergeTest, ValuesFollowTheCaseThePlaceholderIsWrittenIn) {
    struct Case {
        const char* line;
        const char* key;
        const char* value;
        const char* expected;
    };
    // The model's spelling of the placeholder decides case, whatever the key's spelling. All
    // capitals upper-case the value, all small letters lower-case it, and mixed case keeps it.
    // Three-character placeholders keep it, and one with no letters lower-cases it. Control words
    // after a backslash keep their case, an empty value becomes ten dots, and braces become
    // parentheses.
    const std::vector<Case> cases = {
        {"[rol]", "[ROL]", "12a Bis", "12a bis"},
        {"[ROL]", "[ROL]", "12a Bis", "12A BIS"},
        {"[Nr]", "[Nr]", "Ab", "Ab"},                            // 4 characters, mixed case
        {"[Nr]", "[NR]", "Ab", "Ab"},                            // the model's writing decides
        {"[N]", "[N]", "Ab", "Ab"},                              // 3 characters never change
        {"[12]", "[12]", "Ab", "ab"},                            // no letter at all: small letters
        {"[DEBITE]", "[Debite]", "Lemn\\tab x", "LEMN\\tab X"},  // control words kept
        {"[Data]", "[Data]", "", ".........."},
        {"[Data]", "[Data]", "{tip}", "(tip)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Line(c.line, {{c.key, c.value}}), c.expected) << c.line << " " << c.value;
}

TEST_F(RtfMergeTest, ValuesAreWrittenInTheModelsCodePage) {
    // Capital S and T with cedilla (or comma below) are escaped; the other
    // Romanian letters go out as their cp1250 bytes; a backslash passes.
    EXPECT_EQ(Line("[NumeP]", {{"[NumeP]",
                                "\xC5\x9E"
                                "erban \xC8\x9A"
                                "ara {x}\\tab"}}),
              "\\'aaerban \\'deara (x)\\tab");
    EXPECT_EQ(Line("[NumeP]", {{"[NumeP]", "P\xC4\x83r\xC3\xA2u"}}), "P\xE3r\xE2u");
}

TEST_F(RtfMergeTest, EveryLineEnds) {
    // A value holding its own placeholder is not replaced again.
    EXPECT_EQ(Line("[A] [A]", {{"[A]", "x[A]"}}), "x[A] x[A]");
    // Two different row lists on one line: the first expands, the second
    // keeps its first value, and the line ends.
    merge.setSource(Model("{\\rtf1\n\\pard [T] [D]\\par\n}\n"));
    merge.setDest(dir.path() / "Out0.rtf");
    ASSERT_TRUE(merge.CopyHeader());
    for (const char* v : {"t1", "t2"}) merge.AddField("[T]", v);
    for (const char* v : {"d1", "d2", "d3"}) merge.AddField("[D]", v);
    merge.MergeBody(1);
    // Only the first row list on a line repeats it; the second contributes only its first value,
    // and RepeatIndex is -1 once the body is done.
    EXPECT_EQ(ReadFileBytes(merge.dest()), "{\\rtf1\n\\pard t1 d1\\par\n\\pard t2 d1\\par\n");
    EXPECT_EQ(merge.RepeatIndex(), -1);
}

TEST_F(RtfMergeTest, AOneLineBodyLosesOnlyTheClosingBrace) {
    // The body and the closing brace share one line: the body loses the brace, and CloseDest
    // writes it back on its own line.
    merge.setSource(Model("{\\rtf1\\ansi\n\\pard Salut [X]\\par}\n"));
    merge.setDest(dir.path() / "Out0.rtf");
    ASSERT_TRUE(merge.CopyHeader());
    merge.AddField("[X]", "ION");
    merge.MergeBody(1);
    merge.CloseDest();
    EXPECT_EQ(ReadFileBytes(merge.dest()), "{\\rtf1\\ansi\n\\pard Salut ION\\par\n}\n");
}

TEST_F(RtfMergeTest, UnusableModelsMakeNoDocument) {
    const fs::path out = dir.path() / "Out0.rtf";
    struct Case {
        const char* what;
        const char* model;  // nullptr: no model file
        bool outputKept;
    };
    // A missing model leaves an earlier output in place. An empty model, or one with no \pard,
    // deletes the output before failing.
    const std::vector<Case> cases = {
        {"missing model", nullptr, true},
        {"empty model", "", false},
        {"model without a paragraph", "{\\rtf1\\ansi\n{\\fonttbl}\n}\n", false},
    };
    for (const auto& c : cases) {
        WriteFileBytes(out, "old");
        merge.setSource(c.model ? Model(c.model, "Bad.rtf") : dir.path() / "Missing.rtf");
        merge.setDest(out);
        EXPECT_FALSE(merge.CopyHeader()) << c.what;
        EXPECT_EQ(fs::exists(out), c.outputKept) << c.what;
        fs::remove(dir.path() / "Bad.rtf");
    }
    // An empty source path also fails.
    merge.setSource({});
    EXPECT_FALSE(merge.CopyHeader());
}

TEST_F(RtfMergeTest, TheOutputNameSkipsADocumentAnEditorHoldsOpen) {
    const fs::path prefix = dir.path() / "Instiintare";
    WriteFileBytes(dir.path() / "Instiintare0.rtf", "old");
    ASSERT_TRUE(merge.PrepareDest(prefix));
    // An unlocked earlier file is deleted and its name reused.
    EXPECT_EQ(merge.dest(), dir.path() / "Instiintare0.rtf");  // unlocked: deleted and reused
    EXPECT_FALSE(fs::exists(merge.dest()));

    WriteFileBytes(dir.path() / "Instiintare0.rtf", "open");
    WriteFileBytes(dir.path() / ".~lock.Instiintare0.rtf#", "editor");
    // Suffix 0 is held by a lock file, and suffix 1 is a folder that cannot be deleted as a file,
    // so the search moves on to 2 and leaves the locked document untouched.
    fs::create_directory(dir.path() / "Instiintare1.rtf");  // cannot be deleted
    ASSERT_TRUE(merge.PrepareDest(prefix));
    EXPECT_EQ(merge.dest(), dir.path() / "Instiintare2.rtf");
    EXPECT_EQ(ReadFileBytes(dir.path() / "Instiintare0.rtf"), "open");
}

TEST_F(RtfMergeTest, OpenDestShowsTheDocumentOnlyWhenThereIsOne) {
    // Before any destination is set, and for a bare file name with no folder part, OpenDest passes
    // nothing to the opener.
    merge.OpenDest();
    merge.setDest("Out0.rtf");  // no folder
    merge.OpenDest();
    EXPECT_TRUE(opener.opened.empty());
    merge.setDest(dir.path() / "Out0.rtf");
    merge.OpenDest();
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0], dir.path() / "Out0.rtf");
}

}  // namespace
}  // namespace velmora

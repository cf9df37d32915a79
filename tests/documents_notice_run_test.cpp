// The runs of payment notices, summons and enforcement titles over a small
// locality: who is selected and in which order, the dialog's checks, and the
// merged output of a small model of the test's own, line by line.
#include "documents/notice_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/cli_run.h"
#include "support/documents_data.h"
#include "support/notice_data.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

// One-line header ending at the font table, so the merge copies it unchanged before the first
// \pard.
constexpr const char* kHeader =
    "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\n";

// Uses two of the four group slots and two of the four detail rows. Slots with no value stay
// literal in the output, while an empty detail or fee row list comes out as dashes. "[Debite]" is
// spelled in mixed case here, while the shipped models use "[DEBITE]".
constexpr const char* kBody =
    "\\pard\\plain\\f0 [Nr]/[Data] [NumeP] [TIPCNP] [CNP] rol [ROL] [Localitate] total "
    "[Total]\\par\n"
    "[GRUPA1] sold [SOLD1] rest [REST1] curent [CURENT1] penal [PENAL1] total [TOTAL1]\\par\n"
    "[Detalii1]\\par\n"
    "[GRUPA2] sold [SOLD2] rest [REST2] curent [CURENT2] penal [PENAL2] total [TOTAL2]\\par\n"
    "[Detalii2]\\par\n"
    "[Taxe]\\par\n"
    "[Debite]\\par\n"
    "}\n";

// Records the paths it is asked to open instead of showing them, so a test can check which
// document would be shown and how often.
class RecordingOpener final : public FileOpener {
  public:
    void Open(const fs::path& file) override { opened.push_back(file); }
    std::vector<fs::path> opened;
};

// Keeps the caption and maximum from Start and the sum of all Step amounts; captions set later are
// ignored.
class CountingProgress final : public Progress {
  public:
    void Start(const std::string& text, int max) override {
        caption = text;
        maximum = max;
    }
    void SetCaption(const std::string&) override {}
    void Step(int by) override { steps += by; }
    void Finish() override { finished = true; }
    std::string caption;
    int maximum = 0, steps = 0;
    bool finished = false;
};

// DEAL: ROL "2" owes on buildings and has an overpaid land group, items, a fee
// and a debit; ROL "10" owes nothing; ROL "11" is a legal person without
// increases; one household has no ROL. VALE: ROL "1" owes.
class NoticeRunTest : public testing::Test {
  protected:
    // Writes the five households into the store of d, then puts the test's own model under the
    // data folder as Instiintare.rtf, the model the notice kind reads.
    void SetUp() override {
        testing_support::NoticeData n(d);
        n.Taxpayer(1, "DEAL", "2", "POPESCU ANA", "2800101123456", "FIZICA", "NU");
        n.Group(1, "Impozit pe cladiri", 101, 60);
        n.Group(1, "Impozit pe teren intravilan", 100, 100, /*depoz=*/120);
        n.Item(1, "DEAL", "Impozit pe cladiri", "Casa", 1, "buc");
        n.Item(1, "DEAL", "Impozit pe cladiri", "Anexa {vechi}", 2.5, "mp");
        n.Item(1, "DEAL", "Impozit pe cladiri", "Magazie", 0, "mp");  // no quantity
        n.Fee(1, "DEAL", "Taxa pe pasune", "Vaca", 30, 5, 3);
        n.Fee(1, "DEAL", "Iluminat", "Iluminat", 10, 0, 10);  // nothing to pay: not listed
        n.Debit(1, "Cumparare", 100);
        n.Taxpayer(2, "DEAL", "10", "STAN ION", "1700101123456", "FIZICA", "NU");
        n.Group(2, "Impozit pe cladiri", 80, 0);
        n.Taxpayer(3, "DEAL", "11", "FIRMA SRL", "123", "JURIDICA", "DA");
        n.Group(3, "Impozit pe cladiri", 50, 50, 0, /*dator=*/40);
        n.Taxpayer(4, "VALE", "1", "RADU GEO", "", "FIZICA", "NU");
        n.Group(4, "Impozit pe cladiri", 70, 70);
        n.Taxpayer(5, "DEAL", "", "FARA ROL", "", "FIZICA", "NU");
        n.Group(5, "Impozit pe cladiri", 70, 70);
        WriteFileBytes(d.state.paths.dataDir / "Instiintare.rtf", std::string(kHeader) + kBody);
    }

    // Always selects DEAL. The 10 October date is the day increases are counted to, 100 is the
    // first document number, and 12 October is the date printed beside each number.
    NoticeRunResult Run(std::int64_t rolFrom, std::int64_t rolTo,
                        NoticeKind kind = NoticeKind::Notice) {
        const NoticeSelection selection{
            "DEAL", rolFrom, rolTo, 2011y / October / 10, 100, 2011y / October / 12};
        return RunNotices({d.store(), d.state.paths, d.state.constants, progress, opener}, kind,
                          selection);
    }

    testing_support::DocumentsDataDir d;
    RecordingOpener opener;
    CountingProgress progress;
};

// Reduces the selection to its roll numbers so both membership and order can be compared in one
// check.
std::vector<std::string> Rols(const std::vector<Household>& taxpayers) {
    std::vector<std::string> out;
    for (const Household& t : taxpayers) out.push_back(t.rol);
    return out;
}

TEST_F(NoticeRunTest, SelectsTheLocalityAndTheRangeInRollTextOrder) {
    struct Case {
        std::int64_t from, to;
        std::vector<std::string> rols;
    };
    const std::vector<Case> cases = {
        // 0 to 1 is no range at all: the whole locality, a missing ROL first.
        {0, 1, {"", "10", "11", "2"}},
        // Within a range roll numbers compare as numbers: 10 and 11 lie
        // between 2 and 11 although their text sorts before "2".
        {2, 11, {"10", "11", "2"}},
        {3, 10, {"10"}},
        {11, 999999, {"11"}},
        // 1 to 1 is a range: the first roll number alone, none here.
        {1, 1, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Rols(SelectNoticeTaxpayers(d.store(), "DEAL", c.from, c.to)), c.rols)
            << c.from << ".." << c.to;
    }
    // The locality filter keeps VALE's roll "1" out of the DEAL cases, and here 1 to 1 finds it.
    EXPECT_EQ(Rols(SelectNoticeTaxpayers(d.store(), "VALE", 1, 1)), std::vector<std::string>{"1"});
    // A locality name is a value, never SQL.
    EXPECT_TRUE(SelectNoticeTaxpayers(d.store(), "DEAL' OR '1'='1", 0, 1).empty());
}

// The first case has both an empty locality and a reversed range, yet the locality refusal wins,
// so the checks run in the order listed. A range of 0 to 0 counts as not chosen, while 0 to 1 and
// any from ≤ to pass.
TEST(NoticeSelectionTest, RefusesWhatTheDialogRefusesInItsOrder) {
    struct Case {
        const char* locality;
        std::int64_t from, to;
        std::optional<Refusal> refusal;
    };
    const std::vector<Case> cases = {
        {"", 5, 1, Refusal{"SATUL", "Nu aveti nici o localitate selectata!"}},
        {"DEAL", 5, 1, Refusal{"ROL0", "Interval incorect!"}},
        {"DEAL", 0, 0, Refusal{"ROL1", "Nu ati ales intervalul!"}},
        {"DEAL", 0, 1, std::nullopt},
        {"DEAL", 7, 7, std::nullopt},
    };
    for (const Case& c : cases) {
        NoticeSelection s;
        s.locality = c.locality;
        s.rolFrom = c.from;
        s.rolTo = c.to;
        EXPECT_EQ(NoticeSelectionRefusal(s), c.refusal)
            << c.locality << " " << c.from << ".." << c.to;
    }
}

// On 10 October: ROL "11" owes 50 current and 40 arrears with no increase
// (NOTAX); ROL "2" owes buildings 101 with 60 unpaid (9 from 31 March, 51
// from 30 September: 1 + 1 lei increases), is 20 lei overpaid on land (a
// deposit of 120 against 100), owes the fee 30 - 3 + 5 and the debit 100 with
// 9 x 2 % from January. ROL "10" owes nothing: no document, no number.
TEST_F(NoticeRunTest, MergesOneDocumentPerTaxpayerWhoOwes) {
    // 0 to 1 selects the whole locality: four DEAL households, of which "10" owes nothing.
    const NoticeRunResult result = Run(0, 1);
    ASSERT_FALSE(result.notice);
    // The output goes to the program folder with suffix 0, not beside the model in the data
    // folder.
    const fs::path out = d.state.paths.programDir / "Instiintare0.rtf";
    ASSERT_EQ(result.document, out);
    EXPECT_EQ(result.documents, 3);  // "", "11", "2"
    // Numbers 100, 101 and 102 go to the three documents, so the next one is 103; ROL "10" takes
    // none.
    EXPECT_EQ(result.nextNumber, 103);
    EXPECT_EQ(opener.opened, std::vector<fs::path>{out});
    EXPECT_EQ(progress.caption, "Generare Formulare...");
    // The progress maximum counts every selected household, including the one that owes nothing,
    // and each gets one step.
    EXPECT_EQ(progress.maximum, 4);
    EXPECT_EQ(progress.steps, 4);
    EXPECT_TRUE(progress.finished);

    // The no-ROL household prints ten dots for its empty CNP and ROL. The legal person gets "C.F."
    // instead of "C.N.P.". Values in the upper-case group placeholder come out upper-cased. For
    // ROL 2 the total is 62 - 20 + 32 + 118 = 192. The zero-quantity item and the fee with nothing
    // to pay are left out, and braces in the item name become parentheses.
    const std::string expected =
        std::string(kHeader) +
        // the household without ROL: 70 lei, 35 of them overdue since 31
        // March (7 x 2 % = 4.9) and 35 since 30 September (0.7): 5 + 1
        "\\pard\\plain\\f0 100/12.10.2011 FARA ROL C.N.P. .......... rol .......... DEAL total "
        "76\\par\n"
        "IMPOZIT PE CLADIRI sold 0 rest 0 curent 70 penal 6 total 76\\par\n"
        "- - -\\par\n"
        "[GRUPA2] sold [SOLD2] rest [REST2] curent [CURENT2] penal [PENAL2] total [TOTAL2]\\par\n"
        "[Detalii2]\\par\n"
        " - \\par\n"
        " - \\par\n"
        "\\par \\page\n"
        "\\pard\\plain\\f0 101/12.10.2011 FIRMA SRL C.F. 123 rol 11 DEAL total 90\\par\n"
        "IMPOZIT PE CLADIRI sold 0 rest 40 curent 50 penal 0 total 90\\par\n"
        "- - -\\par\n"
        "[GRUPA2] sold [SOLD2] rest [REST2] curent [CURENT2] penal [PENAL2] total [TOTAL2]\\par\n"
        "[Detalii2]\\par\n"
        " - \\par\n"
        " - \\par\n"
        "\\par \\page\n"
        "\\pard\\plain\\f0 102/12.10.2011 POPESCU ANA C.N.P. 2800101123456 rol 2 DEAL total "
        "192\\par\n"
        "IMPOZIT PE CLADIRI sold 0 rest 0 curent 60 penal 2 total 62\\par\n"
        "Casa   : 1buc;\\par\n"
        "Anexa (vechi)   : 2.5mp;\\par\n"
        "IMPOZIT PE TEREN INTRAVILAN sold 20 rest 0 curent 0 penal 0 total -20\\par\n"
        "- - -\\par\n"
        "Vaca HCL 3 din 05.01.2011  : \\tab 32 lei.\\par\n"
        "Lemne PV 1 / 01.01.2011  : \\tab restanta : 100\\tab majorari : 18\\tab total :118 "
        "lei.\\par\n"
        "}\n";
    EXPECT_EQ(ReadFileBytes(out), expected);
}

TEST_F(NoticeRunTest, NobodyOwingGivesAnEmptyDocumentThatIsStillShown) {
    // ROL 10 alone is selected but owes nothing. The document is then the header and the closing
    // brace, numbering stays at 100, and the file is still opened once.
    const NoticeRunResult result = Run(10, 10);
    ASSERT_FALSE(result.notice);
    ASSERT_TRUE(result.document);
    EXPECT_EQ(result.documents, 0);
    EXPECT_EQ(result.nextNumber, 100);
    EXPECT_EQ(ReadFileBytes(*result.document), std::string(kHeader) + "}\n");
    EXPECT_EQ(opener.opened.size(), 1u);
}

TEST_F(NoticeRunTest, AMissingModelOrAnEmptySelectionIsSaidAndNothingIsWritten) {
    // Unlike 10 to 10, a range matching no roll at all yields a message and no document.
    const NoticeRunResult empty = Run(20, 30);
    ASSERT_TRUE(empty.notice);
    EXPECT_EQ(empty.notice->title, "Listare Formular");
    EXPECT_EQ(empty.notice->text, "Nu exista nici un ROL in conditiile alese!");

    // Removing the summons model makes that kind fail with a message that starts with the missing
    // path and " !\r".
    fs::remove(d.state.paths.dataDir / "Somatie.rtf");
    const NoticeRunResult missing = Run(0, 1, NoticeKind::Summons);
    ASSERT_TRUE(missing.notice);
    EXPECT_EQ(missing.notice->title, "Listare");
    EXPECT_EQ(
        missing.notice->text.rfind(
            "Va lipseste fisierul " + (d.state.paths.dataDir / "Somatie.rtf").string() + " !\r", 0),
        0u);
    EXPECT_FALSE(empty.document);
    EXPECT_FALSE(missing.document);
    EXPECT_TRUE(opener.opened.empty());
    // Neither failure leaves an output file behind, and nothing is passed to the opener.
    EXPECT_FALSE(fs::exists(d.state.paths.programDir / "Instiintare0.rtf"));
    EXPECT_FALSE(fs::exists(d.state.paths.programDir / "Somatie0.rtf"));
}

TEST_F(NoticeRunTest, EachKindWritesItsOwnOutputFromItsOwnModel) {
    const fs::path data = d.state.paths.dataDir;
    // The title kind reads Executoriu.rtf, so a one-line body with only [ROL] shows that model was
    // used.
    WriteFileBytes(data / "Executoriu.rtf", std::string(kHeader) + "\\pard TITLU [ROL]\\par\n}\n");
    // The notice of a run before is still open in the word processor.
    Run(0, 1);
    // An editor's lock file beside Instiintare0.rtf makes the next notice run skip that name.
    WriteFileBytes(d.state.paths.programDir / ".~lock.Instiintare0.rtf#", "editor");
    EXPECT_EQ(Run(0, 1).document, d.state.paths.programDir / "Instiintare1.rtf");
    // Titles keep their own file prefix, so the first title output takes suffix 0 even after two
    // notice outputs.
    const NoticeRunResult title = Run(11, 11, NoticeKind::Title);
    ASSERT_EQ(title.document, d.state.paths.programDir / "Executoriu0.rtf");
    EXPECT_EQ(ReadFileBytes(*title.document), std::string(kHeader) + "\\pard TITLU 11\\par\n}\n");
}

TEST_F(NoticeRunTest, CommandLineRunsTheSameRunAndPrintsTheDocumentAndItsCount) {
    const std::string dir = d.state.paths.dataDir.string();
    const fs::path programDir = d.state.paths.dataDir.parent_path();
    // Dropping the fixture's store leaves the command line to open the data folder itself.
    d.state.store.reset();
    std::string printed;
    ASSERT_EQ(testing_support::RunCli(
                  "notices '" + dir + "' notice DEAL 0 1 10.10.2011 100 12.10.2011", printed),
              0)
        << printed;
    // The command prints the output path and then the document count, each on its own line.
    EXPECT_EQ(printed, (programDir / "Instiintare0.rtf").string() + "\n3\n");
    EXPECT_NE(ReadFileBytes(programDir / "Instiintare0.rtf")
                  .find("102/12.10.2011 POPESCU ANA C.N.P. 2800101123456 rol 2 DEAL total 192"),
              std::string::npos);

    struct Refused {
        std::string args;
        int status;
        std::string says;
    };
    // Shared tail of arguments: computation date, first number, document date.
    const std::string d10 = " 10.10.2011 1 10.10.2011";
    // Refusals that the dialog would show exit with 1 and print its message. An impossible date
    // such as 31.02 or missing arguments exit with 2 and print usage text.
    for (const Refused& r : {
             Refused{"DEAL 0 0" + d10, 1, "Nu ati ales intervalul!"},
             Refused{"DEAL 20 30" + d10, 1, "Nu exista nici un ROL in conditiile alese!"},
             Refused{"DEAL 0 1 31.02.2011 1 10.10.2011", 2, "Folosire"},
             Refused{"DEAL 0 1", 2, "Folosire"},
         }) {
        printed.clear();
        EXPECT_EQ(testing_support::RunCli("notices '" + dir + "' summons " + r.args, printed),
                  r.status)
            << r.args << ": " << printed;
        EXPECT_NE(printed.find(r.says), std::string::npos) << r.args << ": " << printed;
    }
    printed.clear();
    // An unknown document kind is also a usage error.
    EXPECT_EQ(testing_support::RunCli("notices '" + dir + "' letter DEAL 0 1" + d10, printed), 2);
}

}  // namespace
}  // namespace velmora

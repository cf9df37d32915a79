// The printed receipt as the office sees it: rendered to PDF and read back
// with pdftotext, and the printing entry's messages for an empty receipt, a
// missing printer and the preview.
#include "ui/collections/receipt_print.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrinterInfo>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>

#include "collections/receipt_form.h"
#include "core/settings_file.h"
#include "report/qt/report_printing.h"
#include "report/qt/report_renderer.h"
#include "support/fakes.h"
#include "support/receipt_rows.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using testing_support::InsertReceiptLine;
using testing_support::ReceiptAmounts;
using testing_support::ReceiptDataDir;
using testing_support::ReceiptHead;
using testing_support::RecordingMessages;
using testing_support::TempDir;

// Returns pdftotext's stdout and stderr together. Layout mode keeps each printed row on one text
// line, so a regex can match a whole row. The result is empty if popen fails.
std::string PdfText(const std::filesystem::path& pdf) {
    std::string out;
    // The path is single-quoted so that spaces in the temporary folder do not split it.
    FILE* pipe = ::popen(("pdftotext -layout '" + pdf.string() + "' - 2>&1").c_str(), "r");
    if (pipe == nullptr) return out;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    ::pclose(pipe);
    return out;
}

// The search resumes after each match, so overlapping occurrences count once: "aa" in "aaa" counts
// 1.
int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + what.size()))
        ++n;
    return n;
}

// Counts non-overlapping matches by walking a sregex_iterator from begin to end.
int CountMatches(const std::string& text, const std::string& pattern) {
    const std::regex re(pattern);
    return static_cast<int>(
        std::distance(std::sregex_iterator(text.begin(), text.end(), re), std::sregex_iterator()));
}

// The lines of TEXT that hold WHAT.
std::vector<std::string> LinesWith(const std::string& text, const std::string& what) {
    // Splits on '\n'. A last line without a newline is still checked, and start moves past each
    // newline.
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (line.find(what) != std::string::npos) out.push_back(line);
        start = end + 1;
    }
    return out;
}

class ReceiptPrintTest : public ::testing::Test {
  protected:
    TempDir dir;
    // Declared after dir, so it is built from a folder that already exists.
    ReceiptDataDir data{dir.path()};
    // Tests change head's fields before inserting lines, because every line copies them.
    ReceiptHead head;

    // The receipt rendered to PDF and read back.
    std::string Printed() {
        RecordingMessages messages;
        auto form = PrepareReceiptForm(data.state, head.idchit, messages);
        // Any message means PrepareReceiptForm refused the receipt; the empty text then makes the
        // test's own checks fail too.
        EXPECT_THAT(messages.shown, IsEmpty());
        if (!form) return {};
        const auto pdf = dir.path() / "chitanta.pdf";
        report::WriteReportPdf(*form, pdf);
        // VELMORA_KEEP_PDF names a folder where the printed receipts are kept
        // for looking at them.
        if (const char* keep = std::getenv("VELMORA_KEEP_PDF"))
            std::filesystem::copy_file(
                pdf,
                std::filesystem::path(keep) /
                    (::testing::UnitTest::GetInstance()->current_test_info()->name() +
                     std::string(".pdf")),
                std::filesystem::copy_options::overwrite_existing);
        // pdftotext ends each page with a form feed, which the page-count checks rely on.
        return PdfText(pdf);
    }
};

TEST_F(ReceiptPrintTest, NineLineReceiptPrintsEightLinesAndTotalsWithTheNinth) {
    // Line k: current k, arrears 10*k; line 9 also increases 4 and reduction 2.
    for (int k = 1; k <= 9; ++k) {
        ReceiptAmounts a;
        a.curent = k;
        a.restanta = 10 * k;
        if (k == 9) {
            a.majorest = 4;
            a.reducere = 2;
        }
        InsertReceiptLine(data.store(), head, "G" + std::to_string(k), "DEBIT " + std::to_string(k),
                          "0702" + std::to_string(k), a);
    }
    const std::string text = Printed();
    // A single form feed means the receipt fits on one page.
    EXPECT_EQ(Count(text, "\f"), 1) << "one page";
    // Two CHITANTA headings mean two copies of the receipt on that page.
    EXPECT_EQ(CountMatches(text, R"(CHITANTA\s)"), 2) << text;
    // Slot 8: Curente 8, Restante 80, Majorari 0, Bonificatie 0, TOTAL 88.
    EXPECT_EQ(CountMatches(text, R"(G8 - DEBIT 8\s+07028\s+8\s+80\s+0\s+0\s+88\b)"), 2) << text;
    // The ninth line is not printed as a line, yet its amounts are in the totals below.
    EXPECT_EQ(Count(text, "G9 - DEBIT 9"), 0);
    // Totals: 1+..+9 = 45, 10+..+90 = 450, 4, 2; 45 + 450 + 4 - 2 = 497.
    EXPECT_EQ(CountMatches(text, R"(T ?O ?T ?A ?L\s+45\s+450\s+4\s+2\s+497\b)"), 2) << text;
}

TEST_F(ReceiptPrintTest, DepositOnlyLineUnderCurenteAndEmptySlotsDashed) {
    ReceiptAmounts deposit;
    deposit.depozit = 70;
    InsertReceiptLine(data.store(), head, "Impozit pe teren intravilan", "", "07020201", deposit);
    const std::string text = Printed();
    // A deposit of 70 is printed under Curente, giving 70 0 0 0 70.
    EXPECT_EQ(
        CountMatches(text, R"(Impozit pe teren intravilan -\s+07020201\s+70\s+0\s+0\s+0\s+70\b)"),
        2)
        << text;
    // Seven empty slots per copy, each " - " in its seven cells.
    const std::regex dashes(R"(\s*-(\s+-){6}\s*)");
    int dashed = 0;
    for (const std::string& line : LinesWith(text, "-"))
        if (std::regex_match(line, dashes)) ++dashed;
    EXPECT_EQ(dashed, 14) << text;
    EXPECT_EQ(CountMatches(text, R"(T ?O ?T ?A ?L\s+70\s+0\s+0\s+0\s+70\b)"), 2);
}

TEST_F(ReceiptPrintTest, LegalPersonShowsPjAndTheRegistrationCode) {
    // With tipf "J", the rol line shows PJ, and the code goes to the registration line instead of
    // the personal code line.
    head.tipf = "J";
    head.cnp = "RO4122563";
    head.numep = "SC AGRO VALEA SRL";
    ReceiptAmounts a;
    a.curent = 100;
    InsertReceiptLine(data.store(), head, "Impozit pe cladiri", "", "07020102", a);
    const std::string text = Printed();
    const auto rol = LinesWith(text, "NR.DE ROL NOMINAL UNIC");
    ASSERT_EQ(rol.size(), 2u) << text;
    for (const std::string& line : rol) EXPECT_THAT(line, ::testing::ContainsRegex(R"(PJ\s+125)"));
    const auto personal = LinesWith(text, "Cod numeric personal");
    ASSERT_EQ(personal.size(), 2u);
    for (const std::string& line : personal) {
        // The personal code line ends with a dash and must not carry the code.
        EXPECT_THAT(line, ::testing::ContainsRegex(R"(Cod numeric personal\s+-\s*$)"));
        EXPECT_THAT(line, Not(HasSubstr("RO4122563")));
    }
    const auto registration = LinesWith(text, "Cod unic de inregistrare");
    ASSERT_EQ(registration.size(), 2u);
    for (const std::string& line : registration)
        EXPECT_THAT(line, ::testing::ContainsRegex(R"(Cod unic de inregistrare\s+RO4122563\s*$)"));
}

TEST_F(ReceiptPrintTest, NoticePrintedWhenTheVersoSettingIsMissing) {
    ReceiptAmounts a;
    a.curent = 10;
    InsertReceiptLine(data.store(), head, "Impozit pe cladiri", "", "07020101", a);
    const std::string text = Printed();
    // The notice is printed once in each copy.
    EXPECT_EQ(Count(text, "Chitantele sunt valabile numai daca au aplicat pe verso"), 2) << text;
    EXPECT_EQ(Count(text, "sigiliul autoritatii administratiei publice locale."), 2);
    // After printing, the settings file holds PE_VERSO = DA.
    EXPECT_EQ(SettingsRead(dir.path(), "SERVER", "PE_VERSO"), "DA");
    // Each of these texts appears once per copy, so twice in all.
    for (const char* shown : {"Judetul Arges", "Primaria comunei Valea Mare", "VALEA MARE",
                              "PENTRU CREANTE ALE BUGETELOR LOCALE", "DATA INCASARII :",
                              "15.03.2011", "IONESCU ANA", "SX 123456", "SEMNATURA,"})
        EXPECT_EQ(Count(text, shown), 2) << shown;
}

TEST_F(ReceiptPrintTest, FieldsAtTheirFullWidthAreNotCut) {
    // Every field as wide as Chitante.dbf lets it be.
    head.seria = "ABCDEFGHIJ";
    head.nr = 9999999999;
    head.rol = "123456789";
    head.numep = "CONSTANTINESCU-VLADIMIRESCU ALEXANDRU IO";
    head.adresa = "STR. PRINCIPALA BL. A12 SC. B AP. 45 NR.";
    head.platnume = "DUMITRESCU-POPOVICI MARIA MAGDALENA ELEN";
    head.incanume = "GHEORGHIU-DUMITRESCU ANA MARIA E";
    head.legitima = "SERIA XB NR. 123456 ELIB. SPCLEP";
    // Each line's TOTAL is 333333 * 3 = 999999, the most a stored line
    // holds; the two lines make 1999998 on the totals row.
    ReceiptAmounts a;
    a.curent = 333333;
    a.restanta = 333333;
    a.majorest = 333333;
    InsertReceiptLine(
        data.store(), head, "Impozit pe mijloace de transport pentru autovehicule grele X",
        "DECIZIE DE IMPUNERE NR. 12345 DIN 01.02.2011 FINAL", "070202010203040506070809", a);
    InsertReceiptLine(data.store(), head, "Impozit pe cladiri", "", "07020101", a);
    const std::string text = Printed();
    for (const std::string& field :
         {head.seria, std::string("9999999999"), head.rol, head.numep, head.adresa, head.platnume,
          head.incanume, head.legitima, std::string("070202010203040506070809"),
          std::string("1999998")})
        EXPECT_EQ(Count(text, field), 2) << field << "\n" << text;
    // Two lines times two copies give the four 999999 TOTALs; 1999998 on the totals row does not
    // match \b999999\b.
    EXPECT_EQ(CountMatches(text, R"(\b999999\b)"), 4) << "each line's TOTAL in both copies";
    // Each of the three filled columns sums to 333333 * 2 = 666666, and two copies make six.
    EXPECT_EQ(CountMatches(text, R"(\b666666\b)"), 6) << "three summed columns in both copies";
    // The line's name may take two lines of its cell but keeps its last word.
    EXPECT_EQ(Count(text, "FINAL"), 2) << text;
}

TEST_F(ReceiptPrintTest, EmptyReceiptIsToldAndNothingPrinted) {
    // TIP "N" leaves the receipt empty, so PrintReceipt only reports it.
    head.tip = "N";
    ReceiptAmounts a;
    a.curent = 50;
    InsertReceiptLine(data.store(), head, "Impozit pe cladiri", "", "07020101", a);
    RecordingMessages messages;
    // The receipt is printed with a null parent widget.
    PrintReceipt(data.state, head.idchit, messages, nullptr);
    EXPECT_THAT(messages.Lines("|"), ElementsAre("Listare chitanta|Chitanta nu contine nimic!"));
}

TEST_F(ReceiptPrintTest, DirectPrintWithoutPrinterTellsToPrintFromHistory) {
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "a default printer is installed here";
    ReceiptAmounts a;
    a.curent = 10;
    InsertReceiptLine(data.store(), head, "Impozit pe cladiri", "", "07020101", a);
    // Direct printing is chosen, so the missing printer is what produces the message.
    data.state.options.previewl = false;
    RecordingMessages messages;
    PrintReceipt(data.state, head.idchit, messages, nullptr);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].title, "Listare chitanta");
    EXPECT_EQ(messages.shown[0].text,
              "Imprimanta nu este pregatita sau nu este instalata!\rIntrati la istoric chitante si "
              "listati din nou!");
    EXPECT_EQ(messages.shown[0].kind, MessageKind::Eroare);
    // With no default printer, PrintReport throws PrinterNotReady. The message above is what
    // PrintReceipt shows instead of letting that exception through.
    EXPECT_THROW(report::PrintReport(report::Report{}), report::PrinterNotReady);
}

TEST_F(ReceiptPrintTest, AnUnreadableReceiptTableIsToldNotThrown) {
    ReceiptAmounts a;
    a.curent = 10;
    InsertReceiptLine(data.store(), head, "Impozit pe cladiri", "", "07020101", a);
    // Another program leaves the receipts file cut short.
    std::filesystem::resize_file(dir.path() / "Chitante.dbf", 10);
    RecordingMessages messages;
    EXPECT_NO_THROW(PrintReceipt(data.state, head.idchit, messages, nullptr));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].title, "Listare chitanta");
    EXPECT_EQ(messages.shown[0].kind, MessageKind::Eroare);
}

TEST_F(ReceiptPrintTest, PreviewSettingShowsThePreviewInsteadOfPrinting) {
    ReceiptAmounts a;
    a.curent = 10;
    InsertReceiptLine(data.store(), head, "Impozit pe cladiri", "", "07020101", a);
    data.state.options.previewl = true;
    bool previewShown = false;
    // Fires 300 ms later inside the preview's modal loop and rejects the preview, so PrintReceipt
    // returns. If no preview opened, previewShown stays false.
    QTimer::singleShot(300, [&previewShown] {
        if (auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget())) {
            previewShown = true;
            preview->reject();
        }
    });
    RecordingMessages messages;
    PrintReceipt(data.state, head.idchit, messages, nullptr);
    EXPECT_TRUE(previewShown);
    EXPECT_THAT(messages.shown, IsEmpty());
}

}  // namespace
}  // namespace velmora

// The merged documents: a fiscal certificate, a garnishment address written
// while the certificate is still open in the word processor, and a
// confirmation of received debts, from small models of the test's own; then
// every model we ship, merged for one taxpayer who owes on every group. Both
// are opened by LibreOffice headless (a reader we did not write) with the
// taxpayer's and the town hall's data and the amounts in place. A missing
// model; the command-line paths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "documents/certificates.h"
#include "documents/confirmations.h"
#include "documents/document_models.h"
#include "documents/notice_run.h"
#include "support/cli_run.h"
#include "support/documents_data.h"
#include "support/notice_data.h"
#include "support/office_convert.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using testing_support::DocumentsDataDir;
using testing_support::ReadFileBytes;
using testing_support::RunCli;
using testing_support::WriteFileBytes;

// RTF header with code page 1250 and one Arial font. Every small model written in SetUp starts
// with it.
constexpr const char* kHeader =
    "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\n";

// Records the path of each document it is asked to open instead of launching anything. Tests check
// the order of those paths and then pass them to the converter.
class RecordingOpener final : public FileOpener {
  public:
    void Open(const fs::path& file) override { opened.push_back(file); }
    std::vector<fs::path> opened;
};

class MergedDocuments : public testing::Test {
  protected:
    // The three models use mixed-case placeholders such as "[Judet]" and "[dl]". The expected
    // texts show these are filled from the upper-case field keys.
    void SetUp() override {
        const fs::path data = d.state.paths.dataDir;
        WriteFileBytes(data / "CFisc.rtf",
                       std::string(kHeader) +
                           "\\pard\\plain\\f0 CERTIFICAT FISCAL [Judet] / [Primaria]\\par\n"
                           "Primar [Primar], CUI [Cui]\\par\n"
                           "Catre [dl] [NumeP], rol [Rol], CNP [Cnp], [Adresa]\\par\n}\n");
        WriteFileBytes(data / "AIP.rtf",
                       std::string(kHeader) +
                           "\\pard\\plain\\f0 ADRESA DE INFIINTARE A POPRIRII pentru [dl] "
                           "[NumeP] rol [Rol]\\par\n}\n");
        WriteFileBytes(data / "ConfirmareD.rtf",
                       std::string(kHeader) +
                           "\\pard\\plain\\f0 Confirmarea nr. [NrConf] din [DataConf], borderou "
                           "[BordNr]/[Bordata]\\par\n"
                           "Catre [NumeDest], [AdrDest], [LocDest]\\par\n"
                           "Debitor [NumeP], rol [Rol], [Satul], [Adresa]\\par\n"
                           "Suma [Suma] lei ([SumaText]) cod [CodCl] natura [NatCl]\\par\n"
                           "Adresa [AdrNr]/[AdrData]; [Judet] [Localitatea] CF [Cf]\\par\n}\n");
        // The CNP starts with 2, so every document addresses her as "doamna".
        d.AddTaxpayer(4, "DEAL", "12", "POPESCU ANA", "2800101123456", "NR. 3");
    }

    // The text LibreOffice reads from each of DOCUMENTS, in order.
    std::vector<std::string> Texts(const std::vector<fs::path>& documents) {
        // All documents are converted in one call. Each text is then read back by the document's
        // file name with a .txt extension, and a leading UTF-8 byte order mark is removed so
        // comparisons start at the first word.
        const fs::path out = d.dir.path() / "txt";
        fs::create_directories(out);
        testing_support::ConvertWithOffice(d.dir.path(), "txt:Text (encoded):UTF8", documents, out);
        std::vector<std::string> texts;
        for (const fs::path& doc : documents) {
            std::string text = ReadFileBytes(out / doc.filename().replace_extension(".txt"));
            if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);  // the byte order mark
            texts.push_back(text);
        }
        return texts;
    }

    DocumentsDataDir d;
    RecordingOpener opener;
    SilentProgress progress;
};

// Sets the counter to 41 before adding, so the stored confirmation is number 41. Its amount 1345
// is spelled "unamiitreisutepatruzecisicinci" in the document.
std::int64_t StoredConfirmation(store::Store& store) {
    Choice c;
    c.taxpayer =
        testing_support::Taxpayer(4, "DEAL", "12", "POPESCU ANA", "2800101123456", "NR. 3");
    ConfirmationInput in;
    in.suma = 1345;
    in.dataConf = 2011y / March / 15;
    in.bordNr = 17;
    in.bordData = 2011y / March / 1;
    in.classification = "Impozit pe cladiri  >> PF >>  07.02.01.01";
    in.numeDest = "Primaria Orasului X";
    in.locDest = "Orasul X";
    in.adrDest = "Str. Mare 1";
    in.adrNr = 450;
    in.adrData = 2011y / March / 2;
    c.confirmation = in;
    c.classification = SplitClassification(in.classification);
    SetConfirmationNumber(store, 41);
    return AddConfirmation(store, c);
}

// The first certificate goes to Cert0.rtf. Once a lock file marks Cert0.rtf as open, the next
// certificate goes to Cert1.rtf instead. Confirmations use their own name series, starting at
// Confirm0.rtf.
TEST_F(MergedDocuments, OpenInTheWordProcessorWithTheirDataInPlace) {
    const Household taxpayer = *ReadHousehold(d.store(), 4);
    const ProcessPaths& paths = d.state.paths;
    const ProducedDocument certificate =
        ProduceCertificate(CertificateKind::Fiscal, paths, d.state.constants, taxpayer, opener);
    ASSERT_FALSE(certificate.notice);
    ASSERT_EQ(certificate.document, paths.programDir / "Cert0.rtf");
    // The certificate is still open in the word processor.
    WriteFileBytes(paths.programDir / ".~lock.Cert0.rtf#", "editor");
    const ProducedDocument garnishment = ProduceCertificate(CertificateKind::Garnishment, paths,
                                                            d.state.constants, taxpayer, opener);
    ASSERT_EQ(garnishment.document, paths.programDir / "Cert1.rtf");
    const ProducedDocument confirmation = ProduceConfirmation(
        d.store(), paths, d.state.constants, StoredConfirmation(d.store()), opener);
    ASSERT_EQ(confirmation.document, paths.programDir / "Confirm0.rtf");
    EXPECT_EQ(opener.opened, (std::vector<fs::path>{*certificate.document, *garnishment.document,
                                                    *confirmation.document}));

    const std::vector<std::string> texts = Texts(opener.opened);
    EXPECT_EQ(texts[0],
              "CERTIFICAT FISCAL Arges / Comunei Valea Mare\n"
              "Primar Ionescu Vasile, CUI 4122563\n"
              "Catre doamna POPESCU ANA, rol 12, CNP 2800101123456, NR. 3\n");
    EXPECT_EQ(texts[1], "ADRESA DE INFIINTARE A POPRIRII pentru doamna POPESCU ANA rol 12\n");
    EXPECT_EQ(texts[2],
              "Confirmarea nr. 41 din 15.03.2011, borderou 17/01.03.2011\n"
              "Catre Primaria Orasului X, Str. Mare 1, Orasul X\n"
              "Debitor POPESCU ANA, rol 12, DEAL, NR. 3\n"
              "Suma 1345 lei (unamiitreisutepatruzecisicinci) cod 07.02.01.01 natura Impozit pe "
              "cladiri\n"
              "Adresa 450/02.03.2011; Arges Valea Mare CF 4122563\n");
}

// On 10 March, before the first term: the four groups owe their current
// amounts (the reduction is never granted on these documents); the
// transport group also owes 50 lei of arrears with 2 x 2 % since 1 January,
// and the debit 100 lei with the same 4 %. 120 + 60 + 30 + 252 + 25 + 104.
TEST_F(MergedDocuments, EveryShippedModelOpensWithTheTaxpayersDataAndAmountsInPlace) {
    // The shipped models are removed and then installed again, and the install must report
    // nothing.
    const ProcessPaths& paths = d.state.paths;
    for (const char* model : kDocumentModels) fs::remove(paths.dataDir / model);
    ASSERT_TRUE(InstallDocumentModels(paths.dataDir).empty());
    testing_support::NoticeData n(d);
    n.Group(4, "Impozit pe cladiri", 120, 120);
    n.Group(4, "Impozit pe teren intravilan", 60, 60);
    n.Group(4, "Impozit pe teren extravilan", 30, 30);
    // Transport: 200 current plus 50 arrears with 4 %, so 50 + 2 = 52 and the group total is 252.
    // The 100 lei debit becomes 104. Together with 120, 60, 30 and the 25 lei fee, that makes the
    // 591 checked below.
    n.Group(4, "Impozit pe mijloace de transport", 200, 200, 0, /*dator=*/50);
    d.store().exec("UPDATE SoldCalc SET REDUC = 10 WHERE IDGOS = 4");
    for (const char* group : {"Impozit pe cladiri", "Impozit pe teren intravilan",
                              "Impozit pe teren extravilan", "Impozit pe mijloace de transport"})
        n.Item(4, "DEAL", group, "Bun", 1, "buc");
    n.Fee(4, "DEAL", "Taxa pe pasune", "Vaca", 25, 0, 0);
    n.Debit(4, "Cumparare", 100);

    std::vector<fs::path> documents;
    // One notice, summons and title run each for roll 12 only in DEAL, numbered 7 of 11.03.2011,
    // and each must produce exactly one document.
    for (NoticeKind kind : {NoticeKind::Notice, NoticeKind::Summons, NoticeKind::Title}) {
        const NoticeRunResult run =
            RunNotices({d.store(), paths, d.state.constants, progress, opener}, kind,
                       {"DEAL", 12, 12, 2011y / March / 10, 7, 2011y / March / 11});
        ASSERT_FALSE(run.notice);
        ASSERT_EQ(run.documents, 1);
        documents.push_back(*run.document);
    }
    const Household taxpayer = *ReadHousehold(d.store(), 4);
    // Each certificate gets a lock file right after it is produced, so the next one is written
    // under a new name rather than over it.
    for (CertificateKind kind : {CertificateKind::Fiscal, CertificateKind::Garnishment,
                                 CertificateKind::GarnishmentLetter}) {
        ProduceCertificate(kind, paths, d.state.constants, taxpayer, opener);
        WriteFileBytes(opener.opened.back().parent_path() /
                           (".~lock." + opener.opened.back().filename().string() + "#"),
                       "editor");
    }
    ProduceConfirmation(d.store(), paths, d.state.constants, StoredConfirmation(d.store()), opener);
    // Three notices, three certificates and one confirmation.
    ASSERT_EQ(opener.opened.size(), 7u);

    const std::vector<std::string> texts = Texts(opener.opened);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // The text export puts a narrow space (U+2006) before each blank of
        // a run of blanks.
        std::string text = texts[i];
        for (std::size_t at; (at = text.find("\xE2\x80\x86")) != std::string::npos;)
            text.erase(at, 3);
        // An ASCII upper-case copy, so the town-hall name is found whatever case a model prints it
        // in.
        std::string upper = text;
        for (char& c : upper)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        const std::string what = opener.opened[i].filename().string();
        // No '[' left means no placeholder stayed unmerged.
        EXPECT_EQ(text.find('['), std::string::npos) << what << ":\n" << text;
        EXPECT_NE(text.find("POPESCU ANA"), std::string::npos) << what;
        EXPECT_NE(upper.find("VALEA MARE"), std::string::npos) << what;
        // Only the first three documents, the notice runs, carry amounts and the document number.
        if (i < 3) {
            EXPECT_NE(text.find("TOTAL DE PLATA: 591 lei"), std::string::npos) << what;
            EXPECT_NE(text.find("Nr. 7 din 11.03.2011"), std::string::npos) << what;
            EXPECT_NE(text.find("Total: 252 lei"), std::string::npos) << what;
            EXPECT_NE(text.find("Ramasita: 50 lei"), std::string::npos) << what;
            EXPECT_NE(text.find("Vaca HCL 3 din 05.01.2011  : \t25 lei."), std::string::npos)
                << what;
            EXPECT_NE(text.find("total :104 lei."), std::string::npos) << what;
            EXPECT_NE(text.find("Bun   : 1buc;"), std::string::npos) << what;
        }
    }
    // The seventh document is the confirmation.
    EXPECT_NE(texts[6].find("1345"), std::string::npos);

    // Every document must also convert to PDF, which is checked by the "%PDF" signature at the
    // start of each file.
    const fs::path pdf = d.dir.path() / "pdf";
    fs::create_directories(pdf);
    testing_support::ConvertWithOffice(d.dir.path(), "pdf", opener.opened, pdf);
    for (const fs::path& doc : opener.opened)
        EXPECT_EQ(ReadFileBytes(pdf / doc.filename().replace_extension(".pdf")).rfind("%PDF", 0),
                  0u)
            << doc;
}

// A missing model gives a notice naming its full path, with "\r" between the two sentences. The
// confirmation's notice names the model by its relative data path. Nothing is opened, and no
// output file is created.
TEST_F(MergedDocuments, AMissingModelIsSaidAndNothingIsWritten) {
    const ProcessPaths& paths = d.state.paths;
    fs::remove(paths.dataDir / "Aferent.rtf");
    const ProducedDocument letter =
        ProduceCertificate(CertificateKind::GarnishmentLetter, paths, d.state.constants,
                           *ReadHousehold(d.store(), 4), opener);
    ASSERT_TRUE(letter.notice);
    EXPECT_EQ(letter.notice->title, "Fisier lipsa");
    EXPECT_EQ(letter.notice->text, "Modelul " + (paths.dataDir / "Aferent.rtf").string() +
                                       " nu exista!\rActualizati programul!");
    fs::remove(paths.dataDir / "ConfirmareD.rtf");
    const ProducedDocument confirmation = ProduceConfirmation(
        d.store(), paths, d.state.constants, StoredConfirmation(d.store()), opener);
    ASSERT_TRUE(confirmation.notice);
    EXPECT_EQ(confirmation.notice->title, "Listare Confirmare de primire a debitelor");
    EXPECT_EQ(confirmation.notice->text,
              "Fisierul \\DATA\\ConfirmareD.rtf nu exista!\rActualizati programul!");
    EXPECT_TRUE(opener.opened.empty());
    EXPECT_FALSE(fs::exists(paths.programDir / "Cert0.rtf"));
    EXPECT_FALSE(fs::exists(paths.programDir / "Confirm0.rtf"));
}

// The store is released so each command opens the data directory itself. Documents land in the
// data directory's parent. Exit status 1 means an unknown taxpayer or confirmation, and 2 means an
// unknown kind or a missing argument.
TEST_F(MergedDocuments, CommandLineWritesTheDocumentsAndPrintsTheirPaths) {
    const std::int64_t idconf = StoredConfirmation(d.store());
    const std::string dir = d.state.paths.dataDir.string();
    const fs::path programDir = d.state.paths.dataDir.parent_path();
    d.state.store.reset();
    std::string printed;
    ASSERT_EQ(RunCli("certificate '" + dir + "' garnishment 4", printed), 0) << printed;
    EXPECT_EQ(printed, (programDir / "Cert0.rtf").string() + "\n");
    EXPECT_NE(ReadFileBytes(programDir / "Cert0.rtf").find("pentru doamna POPESCU ANA rol 12"),
              std::string::npos);
    printed.clear();
    ASSERT_EQ(RunCli("confirmation '" + dir + "' " + std::to_string(idconf), printed), 0)
        << printed;
    EXPECT_EQ(printed, (programDir / "Confirm0.rtf").string() + "\n");

    struct Refused {
        std::string args;
        int status;
    };
    for (const Refused& r :
         {Refused{"certificate '" + dir + "' fiscal 99", 1},
          Refused{"certificate '" + dir + "' other 4", 2},
          Refused{"confirmation '" + dir + "' 99", 1}, Refused{"confirmation '" + dir + "'", 2}}) {
        printed.clear();
        EXPECT_EQ(RunCli(r.args, printed), r.status) << r.args << ": " << printed;
    }
}

}  // namespace
}  // namespace velmora

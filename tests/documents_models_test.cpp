/*
 * Checks the RTF models shipped as resources and the step that installs them into a folder. The
 * first test reads each model by its file stem. It then checks the cp1250 RTF header, the
 * placeholders (matched without regard to ASCII case), that row-list placeholders stand alone on a
 * line ending in \par, that braces balance, and that the body starts at a \pard and ends with a
 * lone closing brace. The second test shows installation leaving an existing file untouched. It
 * returns an empty list on success and one entry per model when the target folder does not exist.
 */
#include "documents/document_models.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/resources.h"
#include "support/store_fixture.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// One model and what it must hold: the resource path, placeholders that may appear anywhere, and
// row-list placeholders that the merge repeats once per value and so must fill a whole line.
struct ModelPlaceholders {
    const char* file;
    std::vector<std::string> single;    // each must stand somewhere
    std::vector<std::string> repeated;  // each must stand alone on its line
};

// Eleven fixed names plus six numbered stems for groups 1 to 4, 35 in all; for example p = 2 adds
// "[GRUPA2]", "[SOLD2]", "[REST2]", "[CURENT2]", "[PENAL2]" and "[TOTAL2]".
std::vector<std::string> StatementPlaceholders() {
    std::vector<std::string> out = {"[Judet]", "[PRIMARIA]",   "[Nr]",   "[Data]",
                                    "[CUI]",   "[NumeP]",      "[CNP]",  "[TIPCNP]",
                                    "[ROL]",   "[Localitate]", "[Total]"};
    for (int p = 1; p <= 4; ++p)
        for (const char* stem : {"[GRUPA", "[SOLD", "[REST", "[CURENT", "[PENAL", "[TOTAL"})
            out.push_back(stem + std::to_string(p) + "]");
    return out;
}

// Row lists shared by the three statement models, which all take the same placeholder set.
std::vector<std::string> StatementRows() {
    return {"[Detalii1]", "[Detalii2]", "[Detalii3]", "[Detalii4]", "[Taxe]", "[DEBITE]"};
}

const std::vector<std::string> kCertificatePlaceholders = {
    "[JUDET]", "[PRIMARIA]", "[PRIMAR]", "[CUI]", "[ROL]", "[DL]", "[NUMEP]", "[ADRESA]", "[CNP]"};

// Upper-cases ASCII letters only; every other byte, including cp1250 letters, passes unchanged, so
// the comparisons below ignore case only for ASCII.
std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Splits on '\n' alone, so a '\r' before it stays at the end of its line; a final newline adds no
// empty element, so back() is the last written line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// Every model we ship is a plain RTF document carrying every placeholder its
// document fills, each row list on a line of its own, and a body that starts
// at a paragraph and closes the document with its last line.
TEST(DocumentModels, CarryEveryPlaceholderOfTheirDocument) {
    // The row order need not match anything, but the row count must equal kDocumentModels, so a
    // model added there without a row here fails the assertion below.
    const std::vector<ModelPlaceholders> models = {
        {kNoticeModel, StatementPlaceholders(), StatementRows()},
        {kSummonsModel, StatementPlaceholders(), StatementRows()},
        {kTitleModel, StatementPlaceholders(), StatementRows()},
        {kFiscalCertificateModel, kCertificatePlaceholders, {}},
        {kGarnishmentModel, kCertificatePlaceholders, {}},
        {kGarnishmentCompanionModel, kCertificatePlaceholders, {}},
        {kDebtConfirmationModel,
         {"[JUDET]",    "[LOCALITATEA]", "[CF]",      "[NRCONF]",   "[DATACONF]",
          "[BORDNR]",   "[BORDATA]",     "[CODCL]",   "[NUMEDEST]", "[ADRDEST]",
          "[ROL]",      "[NUMEP]",       "[ADRESA]",  "[LOCDEST]",  "[SUMA]",
          "[SUMATEXT]", "[ADRNR]",       "[ADRDATA]", "[NATCL]",    "[SATUL]"},
         {}},
    };
    ASSERT_EQ(models.size(), kDocumentModels.size());
    for (const auto& m : models) {
        // Models are looked up by the file stem and the type "RTF"; for example "dir/Name.rtf"
        // gives "Name".
        const auto bytes = FindResource(fs::path(m.file).stem().string(), "RTF");
        ASSERT_TRUE(bytes) << m.file;
        const std::string text(*bytes);
        const std::string upper = Upper(text);
        // rfind from position 0 matches only at the start, so this is a starts-with test.
        EXPECT_EQ(text.rfind("{\\rtf1\\ansi\\ansicpg1250", 0), 0u) << m.file;
        for (const auto& p : m.single)
            EXPECT_NE(upper.find(Upper(p)), std::string::npos) << m.file << " " << p;

        int depth = 0;
        bool body = false;
        const auto lines = Lines(text);
        for (const auto& line : lines) {
            // Counts raw brace characters with no regard for RTF escapes, so an escaped brace also
            // moves the depth.
            for (char c : line) depth += c == '{' ? 1 : c == '}' ? -1 : 0;
            // Latches true at the first line holding \pard and stays true.
            body = body || line.find("\\pard") != std::string::npos;
            for (const auto& p : m.repeated) {
                // Once a line mentions a row list, it must be exactly that placeholder followed by
                // \par, ignoring case, with no spaces, no other text and no trailing '\r'.
                if (Upper(line).find(Upper(p)) != std::string::npos) {
                    EXPECT_EQ(Upper(line), Upper(p) + "\\PAR") << m.file << " " << p;
                }
            }
        }
        EXPECT_TRUE(body) << m.file;
        EXPECT_EQ(depth, 0) << m.file;
        EXPECT_EQ(lines.back(), "}") << m.file;
        // The line loop checks only the row lists it finds, so each one must also be shown to
        // appear at least once.
        for (const auto& p : m.repeated)
            EXPECT_NE(upper.find(Upper(p)), std::string::npos) << m.file << " " << p;
    }
}

// A file named "cfisc.RTF" differs only in letter case from the model "CFisc.rtf", yet it counts
// as present: its edited content stays and no second copy is made. Other models, such as
// "Somatie.rtf", are written byte for byte from their resources.
TEST(DocumentModels, AreWrittenOnlyWhereMissing) {
    testing_support::ScratchDir dir;
    testing_support::WriteFileBytes(dir.path() / "cfisc.RTF", "edited by the office");
    EXPECT_TRUE(InstallDocumentModels(dir.path()).empty());
    EXPECT_EQ(testing_support::ReadFileBytes(dir.path() / "cfisc.RTF"), "edited by the office");
    EXPECT_FALSE(fs::exists(dir.path() / "CFisc.rtf"));
    EXPECT_EQ(testing_support::ReadFileBytes(dir.path() / "Somatie.rtf"),
              std::string(*FindResource("Somatie", "RTF")));
    // The "absent" subfolder is never created, so every model fails to install and each one is
    // reported.
    EXPECT_EQ(InstallDocumentModels(dir.path() / "absent").size(), kDocumentModels.size());
}

}  // namespace
}  // namespace velmora

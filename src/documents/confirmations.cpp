/*
 * Keeps the register of debt confirmations in CONFIRM. Rows are read with an optional roll and
 * name filter, added from a taxpayer choice with numbers taken from two counters of the settings
 * section "SERVER", deleted only from the end, and turned into merge fields for the
 * "ConfirmareD.rtf" model. PeekConfirmationNumber reads the next printed number without taking it,
 * SetConfirmationNumber overwrites it, and AddConfirmation takes both an identifier and a number.
 * The helpers Cut, Date and Whole turn stored values into the texts the table and the document
 * need.
 */
#include "documents/confirmations.h"

#include <cmath>

#include "core/counters.h"
#include "core/files.h"
#include "core/text.h"
#include "core/words.h"
#include "documents/document_models.h"

namespace velmora {

namespace {

constexpr const char* kSection = "SERVER";
constexpr const char* kIdCounter = "IDCONF";
constexpr const char* kNumberCounter = "CONFNR";

// TEXT cut to WIDTH characters (UTF-8 sequences kept whole): a text field of
// CONFIRM.dbf holds one byte per character.
std::string Cut(std::string_view text, std::size_t width) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) == 0x80) continue;  // continuation byte
        // Reached at the lead byte of the character after WIDTH, so a cut never splits a
        // multi-byte sequence; for "Ștefan" and width 2 the result is "Șt", three bytes.
        if (chars == width) return std::string(text.substr(0, i));
        ++chars;
    }
    return std::string(text);
}

// Null gives an empty text here and in Whole, so a blank column prints as nothing in the document
// and in the delete question.
std::string Date(const store::Value& stored) {
    return store::IsNull(stored) ? std::string() : ShownStoreDate(store::ToText(stored));
}

std::string Whole(const store::Value& v) {
    return store::IsNull(v) ? std::string() : std::to_string(store::ToInt(v));
}

}  // namespace

store::ResultSet ConfirmationRows(store::Store& store, const ConfirmationFilter& filter) {
    std::string sql = "SELECT * FROM CONFIRM";
    std::vector<std::string> conditions;
    store::Params params;
    const std::string rol = Trim(filter.rol);
    const std::string numep = Trim(filter.numep);
    if (!rol.empty()) {
        conditions.push_back("ROL = ?");
        params.push_back(rol);
    }
    if (!numep.empty()) {
        // A prefix test: the name is bound twice, once for its length and once for the comparison,
        // so "ION" keeps "IONESCU" but not "POPA ION".
        conditions.push_back("substr(NUMEP, 1, length(?)) = ?");
        params.push_back(numep);
        params.push_back(numep);
    }
    // The first condition opens with WHERE and any further one with AND; with no condition the
    // whole table is listed.
    for (std::size_t i = 0; i < conditions.size(); ++i)
        sql += (i == 0 ? " WHERE " : " AND ") + conditions[i];
    sql += " ORDER BY DATACONF, NRCONF";
    return store.query(sql, params);
}

std::int64_t PeekConfirmationNumber(store::Store& store) {
    return PeekNextId(store.dataDir(), kSection, kNumberCounter);
}

std::optional<Refusal> SetConfirmationNumber(store::Store& store, std::int64_t next) {
    // Zero and negative values are refused before the counter file is touched.
    if (next <= 0) return Refusal{kConfirmationNumberField, "Numar de Confirmare Debit incorect!"};
    SetNextId(store.dataDir(), kSection, kNumberCounter, next);
    return std::nullopt;
}

std::int64_t AddConfirmation(store::Store& store, const Choice& choice) {
    if (!choice.confirmation)
        throw std::invalid_argument("AddConfirmation: a choice without the confirmation panel");
    const ConfirmationInput& c = *choice.confirmation;
    const Household& t = choice.taxpayer;
    // Two separate counters: IDCONF identifies the row for deleting and printing, while CONFNR is
    // the printed number that PeekConfirmationNumber and SetConfirmationNumber show and change.
    const std::int64_t idconf = TakeNextId(store.dataDir(), kSection, kIdCounter);
    const std::int64_t nrconf = TakeNextId(store.dataDir(), kSection, kNumberCounter);
    // Texts are cut to the widths of their CONFIRM columns; the amount is truncated toward zero,
    // so 123.9 stores 123 and -5.7 stores -5.
    store.exec(
        "INSERT INTO CONFIRM (IDCONF, IDGOS, NRCONF, DATACONF, BORDNR, BORDATA, ROL, CODCL, "
        "NUMEDEST, ADRDEST, LOCDEST, ADRNR, ADRDATA, SUMA, NATCL, NUMEP, ADRESA, SATUL) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {idconf, t.idgos, nrconf, FormatStoreDate(c.dataConf), c.bordNr,
         FormatStoreDate(c.bordData), Cut(t.rol, 9), Cut(choice.classification.codcl, 24),
         Cut(c.numeDest, 40), Cut(c.adrDest, 40), Cut(c.locDest, 32), c.adrNr,
         FormatStoreDate(c.adrData), static_cast<std::int64_t>(std::trunc(c.suma)),
         Cut(choice.classification.natcl, 60), Cut(t.numep, 40), Cut(t.adresa, 40),
         Cut(t.satul, 32)});
    return idconf;
}

bool DeleteConfirmation(store::Store& store, Messages& messages,
                        std::optional<std::int64_t> idconf) {
    // Read before the checks: its IDCONF is compared with the chosen row, and its number and date
    // go into the question.
    const store::ResultSet last = store.query(
        "SELECT IDCONF, NRCONF, DATACONF FROM CONFIRM ORDER BY DATACONF DESC, NRCONF DESC "
        "LIMIT 1");
    if (!idconf || last.empty()) {
        messages.Show(kDeleteConfirmationTitle, "Nu aveti ce sterge!", kButtonsOk,
                      MessageKind::Atentie);
        return false;
    }
    if (store::ToInt(last.rows[0][0]) != *idconf) {
        messages.Show(kDeleteConfirmationTitle, "Nu puteti sterge decat ultima Confirmare !",
                      kButtonsOk, MessageKind::Atentie);
        return false;
    }
    const std::string question = "Doriti sa stergeti Confirmarea nr." + Whole(last.rows[0][1]) +
                                 " / " + Date(last.rows[0][2]) + " ?";
    if (messages.Show(kDeleteConfirmationTitle, question, kButtonsDaNu, MessageKind::Confirmare) !=
        Answer::Da)
        return false;
    store.exec("DELETE FROM CONFIRM WHERE IDCONF = ?", {*idconf});
    return true;
}

std::optional<MergeFields> ConfirmationFields(store::Store& store, const Constants& constants,
                                              std::int64_t idconf) {
    const store::ResultSet rs = store.query("SELECT * FROM CONFIRM WHERE IDCONF = ?", {idconf});
    if (rs.empty()) return std::nullopt;
    const auto text = [&](const char* field) { return store::ToText(rs.at(0, field)); };
    // Formatted once, so the digits and the words of "[SUMATEXT]" come from the same whole number.
    const std::string suma = Whole(rs.at(0, "SUMA"));
    return MergeFields{
        {"[JUDET]", constants.Text("JudetulLab")},
        {"[LOCALITATEA]", constants.Text("LocalitateaLab")},
        {"[CF]", constants.Text("CUILab")},
        {"[NRCONF]", Whole(rs.at(0, "NRCONF"))},
        {"[DATACONF]", Date(rs.at(0, "DATACONF"))},
        {"[BORDNR]", Whole(rs.at(0, "BORDNR"))},
        {"[BORDATA]", Date(rs.at(0, "BORDATA"))},
        {"[CODCL]", text("CODCL")},
        {"[NUMEDEST]", text("NUMEDEST")},
        {"[ADRDEST]", text("ADRDEST")},
        {"[ROL]", text("ROL")},
        {"[NUMEP]", text("NUMEP")},
        {"[ADRESA]", text("ADRESA")},
        {"[LOCDEST]", text("LOCDEST")},
        {"[SUMA]", suma},
        {"[SUMATEXT]", AmountInWords(suma)},
        {"[ADRNR]", Whole(rs.at(0, "ADRNR"))},
        {"[ADRDATA]", Date(rs.at(0, "ADRDATA"))},
        {"[NATCL]", text("NATCL")},
        {"[SATUL]", text("SATUL")},
    };
}

ProducedDocument ProduceConfirmation(store::Store& store, const ProcessPaths& paths,
                                     const Constants& constants, std::int64_t idconf,
                                     FileOpener& opener) {
    const std::filesystem::path model = FindFileNoCase(paths.dataDir, kDebtConfirmationModel);
    if (!std::filesystem::exists(model))
        return {Notice{kPrintConfirmationTitle,
                       "Fisierul \\DATA\\ConfirmareD.rtf nu exista!\rActualizati programul!",
                       MessageKind::Atentie},
                std::nullopt};
    const std::optional<MergeFields> fields = ConfirmationFields(store, constants, idconf);
    // A confirmation row that no longer exists gives neither a notice nor a document.
    if (!fields) return {};
    return {std::nullopt,
            MergeSingleDocument(model, paths.programDir / "Confirm", *fields, opener)};
}

}  // namespace velmora

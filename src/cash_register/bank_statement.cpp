/*
 * Posts a bank statement line by line. Each line that is neither blank nor a comment is split on
 * ';' and parsed by ParseLine, then checked against Chitante by AlreadyPosted. A new document goes
 * to PostTypedPayment through one Workspace that the whole run shares. The run sits in one store
 * batch and each line in its own store unit. A parse error, a refusal or an exception on one line
 * becomes that line's StatementResult and does not stop the run.
 */
#include "cash_register/bank_statement.h"

#include <optional>
#include <string_view>

#include "collections/typed_payment.h"
#include "collections/workspace.h"
#include "core/dates.h"
#include "core/refusal.h"
#include "core/text.h"

namespace velmora {

namespace {

// Parses an integer that may start with '-', after trimming; anything else, including a lone "-"
// or an empty field, gives nothing. The 15-character cap allows at most 15 digits, so the value
// stays below 10^15 and the multiply-add loop cannot overflow int64.
std::optional<std::int64_t> Whole(std::string_view text) {
    const std::string t = Trim(text);
    if (t.empty() || t.size() > 15) return std::nullopt;
    std::size_t i = t.front() == '-' ? 1 : 0;
    if (i == t.size()) return std::nullopt;
    std::int64_t value = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9') return std::nullopt;
        value = value * 10 + (t[i] - '0');
    }
    return t.front() == '-' ? -value : value;
}

// Splits on every SEPARATOR and keeps empty fields: "1;;2;" gives "1", "", "2", "", and an empty
// text gives one empty field.
std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        out.emplace_back(text.substr(start, at == std::string_view::npos ? at : at - start));
        if (at == std::string_view::npos) return out;
        start = at + 1;
    }
}

// The payment of one line, or why the line is not one.
std::optional<TypedPayment> ParseLine(std::string_view text, std::string& why) {
    const std::vector<std::string> fields = Split(text, ';');
    if (fields.size() < 5) {
        why = "Linia trebuie sa aiba forma IDGOS;DATA;TIP;NUMAR;LINIE=SUMA...";
        return std::nullopt;
    }
    TypedPayment p;
    const auto idgos = Whole(fields[0]);
    if (!idgos || *idgos <= 0) {
        why = "Contribuabil incorect: " + Trim(fields[0]) + ".";
        return std::nullopt;
    }
    p.idgos = *idgos;
    const auto date = ParseDisplayDate(fields[1]);
    if (!date) {
        why = "Data incorecta: " + Trim(fields[1]) + ".";
        return std::nullopt;
    }
    p.date = *date;
    const std::string kind = ToUpperRo(Trim(fields[2]));
    if (kind != "V" && kind != "O" && kind != "N") {
        why = "Tipul documentului trebuie sa fie V, O sau N.";
        return std::nullopt;
    }
    p.kind = kind;
    const auto number = Whole(fields[3]);
    if (!number || *number <= 0) {
        why = "Numar incorect!";
        return std::nullopt;
    }
    p.number = *number;
    // Fields from the fifth on are LINE=AMOUNT pairs. rfind takes the last '=', so "IDDAT:7=250"
    // gives the line "IDDAT:7" and 250. An empty field, such as the one a trailing ';' leaves, is
    // passed over.
    for (std::size_t i = 4; i < fields.size(); ++i) {
        const std::string field = Trim(fields[i]);
        if (field.empty()) continue;
        const auto eq = field.rfind('=');
        const auto amount =
            eq == std::string::npos ? std::nullopt : Whole(std::string_view(field).substr(eq + 1));
        // A field with no '=', with nothing before it, or with a non-integer after it refuses the
        // whole line; Whole accepts a leading minus, so the sign of an amount is not checked here.
        if (eq == 0 || !amount) {
            why = "Suma incorecta: " + field + ".";
            return std::nullopt;
        }
        p.amounts.push_back({Trim(field.substr(0, eq)), *amount});
    }
    if (p.amounts.empty()) {
        why = "Nu este nicio suma de operat.";
        return std::nullopt;
    }
    return p;
}

// The document already stored for the same taxpayer, kind, number and date.
std::optional<std::int64_t> AlreadyPosted(store::Store& store, const TypedPayment& p) {
    // MIN gives NULL when no document matches, and the lowest IDCHIT when several do.
    const store::Value id = store.scalar(
        "SELECT MIN(IDCHIT) FROM Chitante WHERE IDGOS = ? AND TIP = ? AND NR = ? AND DATAI = ?",
        {p.idgos, *p.kind, *p.number, FormatStoreDate(p.date)});
    if (store::IsNull(id)) return std::nullopt;
    return store::ToInt(id);
}

// Joins a multi-line refusal into one line: each run of CR/LF becomes a single space, never a
// leading one, so "A\r\nB" gives "A B". A nonempty TITLE is put in front as "TITLE: ".
std::string Flat(const std::string& title, const std::string& text) {
    std::string flat;
    for (char c : text) {
        if (c == '\r' || c == '\n') {
            if (!flat.empty() && flat.back() != ' ') flat += ' ';
        } else {
            flat += c;
        }
    }
    return title.empty() ? flat : title + ": " + flat;
}

}  // namespace

std::vector<StatementResult> PostBankStatement(store::Store& store, const CurrentUser& user,
                                               const Options& options, std::istream& statement) {
    std::vector<StatementResult> results;
    Workspace workspace(store);
    std::string text;
    // Counts every physical line, skipped ones included, so results point at the file's own line
    // numbers.
    int number = 0;
    store.batch([&] {
        while (std::getline(statement, text)) {
            ++number;
            // Drops the CR that getline leaves at the end of each line of a CRLF file.
            if (!text.empty() && text.back() == '\r') text.pop_back();
            const std::string trimmed = Trim(text);
            if (trimmed.empty() || trimmed.front() == '#') continue;
            StatementResult r;
            r.line = number;
            std::string why;
            const std::optional<TypedPayment> payment = ParseLine(trimmed, why);
            if (!payment) {
                r.message = why;
                results.push_back(std::move(r));
                continue;
            }
            try {
                // The duplicate check and the posting share one unit; a document found already
                // stored is reported with its IDCHIT, and nothing is written for it.
                store.unit([&] {
                    if (const auto stored = AlreadyPosted(store, *payment)) {
                        r.status = StatementStatus::AlreadyPosted;
                        r.idchit = *stored;
                        return;
                    }
                    const TypedPaymentOutcome outcome =
                        PostTypedPayment(workspace, user, options, *payment);
                    if (outcome.idchit) {
                        r.status = StatementStatus::Posted;
                        r.idchit = *outcome.idchit;
                    } else {
                        // The status stays at its default Refused, and the message is the
                        // posting's refusal text.
                        r.message = Flat(outcome.title, outcome.refusal);
                    }
                });
            } catch (const std::exception& error) {
                r.status = StatementStatus::Refused;
                // Cleared again because the unit may have set it before throwing.
                r.idchit = 0;
                r.message = error.what();
            }
            results.push_back(std::move(r));
        }
    });
    return results;
}

}  // namespace velmora

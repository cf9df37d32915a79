/*
 * Posts a payment described as data (a taxpayer, a date, and amounts each aimed at a balance group
 * by name or at a fee or debit line by key) through the same steps the collection dialog takes,
 * without showing it. PostTypedPayment recomputes the workspace for the taxpayer on the date and
 * types each amount with SetPaid. It then runs PreparePosting, builds the confirmation the dialog
 * would return, and runs CheckConfirmation and WritePosting. Every refusal returns as text before
 * WritePosting is reached.
 */
#include "collections/typed_payment.h"

#include <set>
#include <utility>

#include "admin/tax_year.h"
#include "collections/receipt_posting.h"
#include "core/text.h"

namespace velmora {

namespace {

// Accepts only an optional leading '-' followed by digits. "-42" gives -42, while "", "-", "+5"
// and " 5" give nothing.
std::optional<std::int64_t> Whole(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::size_t i = text.front() == '-' ? 1 : 0;
    if (i == text.size()) return std::nullopt;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return text.front() == '-' ? -value : value;
}

// The working-table row LINE names, or the reason it names none.
struct LineRef {
    // The table and the row's key in it: IDRES for Impozite, IDDAT for Taxe, IDDEB for Debite.
    WorkTable table = WorkTable::Impozite;
    std::int64_t key = 0;
};

std::optional<LineRef> Resolve(const Workspace& w, const std::string& line, std::string& why) {
    for (auto [prefix, table] :
         {std::pair{"IDDAT:", WorkTable::Taxe}, std::pair{"IDDEB:", WorkTable::Debite}}) {
        const std::string p = prefix;
        if (line.size() < p.size() || !EqualsNoCase(line.substr(0, p.size()), p)) continue;
        auto key = Whole(std::string_view(line).substr(p.size()));
        if (!key) break;
        if (table == WorkTable::Taxe) {
            for (const FeeLine& f : w.Fees())
                if (f.iddat == *key) return LineRef{table, *key};
        } else {
            for (const DebitLine& d : w.Debits())
                if (d.iddeb == *key) return LineRef{table, *key};
        }
        why = "Linia " + line + " nu este deschisa la acest contribuabil.";
        return std::nullopt;
    }
    for (const GroupLine& g : w.Groups())
        if (EqualsNoCase(Trim(g.grupa), Trim(line))) return LineRef{WorkTable::Impozite, g.idres};
    why = "Contribuabilul nu are grupa " + line + ".";
    return std::nullopt;
}

TypedPaymentOutcome Refuse(std::string text, std::string title = {}) {
    TypedPaymentOutcome out;
    out.title = std::move(title);
    out.refusal = std::move(text);
    return out;
}

}  // namespace

TypedPaymentOutcome PostTypedPayment(Workspace& workspace, const CurrentUser& user,
                                     const Options& options, const TypedPayment& p) {
    if (const std::optional<std::string> refusal = CalculationDateRefusal(p.date))
        return Refuse(*refusal + ".");
    if (p.amounts.empty()) return Refuse("Nu este nicio suma de operat.");
    store::Store& store = workspace.store();
    const std::optional<Household> taxpayer = FindTaxpayer(store, p.idgos);
    if (!taxpayer) return Refuse("Contribuabilul " + std::to_string(p.idgos) + " nu exista.");
    workspace.Compute(taxpayer->idgos, p.date, taxpayer->exemptFromIncreases(),
                      taxpayer->naturalPerson(), options);

    // Keyed by table and row, so one line named twice in different spellings, such as "iddat:5"
    // and "IDDAT:5", is still refused.
    std::set<std::pair<int, std::int64_t>> seen;
    for (const TypedAmount& t : p.amounts) {
        std::string why;
        const std::optional<LineRef> ref = Resolve(workspace, t.line, why);
        if (!ref) return Refuse(why);
        if (!seen.insert({static_cast<int>(ref->table), ref->key}).second)
            return Refuse("Linia " + t.line + " apare de doua ori.");
        // SetPaid returns the amount it actually stored. Any difference means the workspace
        // limited it, and the posting stops, reporting the allowed value.
        const std::int64_t stored = workspace.SetPaid(ref->table, ref->key, t.amount);
        if (stored != t.amount)
            return Refuse("Suma " + std::to_string(t.amount) + " la " + t.line +
                          " nu se poate opera; suma permisa este " + std::to_string(stored) + ".");
    }

    const DraftOutcome outcome = PreparePosting(workspace, *taxpayer, user, options);
    if (outcome.refusal) return Refuse(outcome.refusal->text, outcome.refusal->title);
    const PostingDraft& draft = *outcome.draft;

    PostingConfirmation confirmation;
    confirmation.date = p.date;
    confirmation.kind = draft.kind;
    // Only "V" may change the classified kind, and only from a receipt to a bank transfer. Any
    // other choice must equal the classified TIP, so "C" on a compensation note is refused.
    if (p.kind) {
        const std::string k = ToUpperRo(Trim(*p.kind));
        if (k == "V" && draft.kind == DocumentKind::Receipt) {
            confirmation.kind = DocumentKind::BankTransfer;
        } else if (k != KindTip(draft.kind)) {
            return Refuse("Sumele fac un document de tip " + KindTip(draft.kind) + "; tipul " +
                          *p.kind + " nu se poate alege.");
        }
    }
    // A receipt takes the cashier's peeked number. The other kinds take the given number, or 0
    // when none is given.
    confirmation.number =
        confirmation.kind == DocumentKind::Receipt ? draft.peekedNumber : p.number.value_or(0);
    // Without a payer, the taxpayer's name is used.
    confirmation.payer = p.payer.value_or(taxpayer->numep);

    // The store's data folder gives CheckConfirmation the closed-year setting to check the date
    // against.
    if (auto refusal = CheckConfirmation(store.dataDir(), draft, confirmation))
        return Refuse(refusal->text, refusal->title);
    TypedPaymentOutcome done;
    done.idchit = WritePosting(store, draft, confirmation, user);
    return done;
}

}  // namespace velmora

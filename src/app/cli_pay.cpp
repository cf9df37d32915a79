// velmora-cli pay DIR IDGOS DATE USER LINE=AMOUNT... [--kind V --number N]
// [--payer NAME]: posts the amounts as the cashier USER would from the
// collection workspace on DATE ("dd.MM.yyyy", also the document's date).
// LINE is a tax group of the taxpayer ("Impozit pe cladiri"), IDDAT:<n> for a
// fee or fine line or IDDEB:<n> for a debit. The kind of document follows
// from the amounts; --kind V turns a receipt into a bank transfer, whose
// number --number gives (as it gives the number of a compensation note or a
// payment order). --payer names who pays (the taxpayer by default).
// Prints the document's IDCHIT. Refusals are the dialog's messages (exit 1).
// An amount the workspace would cap is refused rather than posted changed,
// so a listed transfer is never booked for another sum.
#include <charconv>
#include <iostream>
#include <optional>
#include <set>

#include "admin/tax_year.h"
#include "app/cli_commands.h"
#include "app/cli_support.h"
#include "collections/receipt_posting.h"
#include "collections/workspace.h"
#include "core/text.h"
#include "store/store.h"

namespace velmora::cli {

namespace {

constexpr const char* kPayUsage =
    "Folosire: velmora-cli pay DIR IDGOS DATA UTILIZATOR LINIE=SUMA... [--kind V --number N] "
    "[--payer NUME]\n"
    "  LINIE: grupa de impozit a contribuabilului, IDDAT:<n> sau IDDEB:<n>\n";

struct TypedAmount {
    std::string line;
    std::int64_t amount = 0;
};

struct PayArgs {
    std::string dir;
    std::int64_t idgos = 0;
    CalendarDate date{};
    std::string user;
    std::vector<TypedAmount> amounts;
    std::optional<std::string> kind;
    std::optional<std::int64_t> number;
    std::optional<std::string> payer;
};

std::optional<PayArgs> ParseArgs(const std::vector<std::string>& args) {
    if (args.size() < 5) return std::nullopt;
    PayArgs p;
    p.dir = args[0];
    auto idgos = WholeNumber(args[1]);
    auto date = ParseDisplayDate(args[2]);
    if (!idgos || !date) return std::nullopt;
    p.idgos = *idgos;
    p.date = *date;
    p.user = args[3];
    for (std::size_t i = 4; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--kind" || a == "--number" || a == "--payer") {
            if (i + 1 >= args.size()) return std::nullopt;
            const std::string& v = args[++i];
            if (a == "--kind") {
                p.kind = v;
            } else if (a == "--payer") {
                p.payer = v;
            } else {
                p.number = WholeNumber(v);
                if (!p.number) return std::nullopt;
            }
            continue;
        }
        const auto eq = a.rfind('=');
        if (eq == std::string::npos || eq == 0) return std::nullopt;
        auto amount = WholeNumber(std::string_view(a).substr(eq + 1));
        if (!amount) return std::nullopt;
        p.amounts.push_back({a.substr(0, eq), *amount});
    }
    if (p.amounts.empty()) return std::nullopt;
    return p;
}

// The working-table row LINE names, or the reason it names none.
struct LineRef {
    WorkTable table = WorkTable::Impozite;
    std::int64_t key = 0;
};

std::optional<LineRef> Resolve(const Workspace& w, const std::string& line, std::string& why) {
    for (auto [prefix, table] :
         {std::pair{"IDDAT:", WorkTable::Taxe}, std::pair{"IDDEB:", WorkTable::Debite}}) {
        const std::string p = prefix;
        if (line.size() < p.size() || !EqualsNoCase(line.substr(0, p.size()), p)) continue;
        auto key = WholeNumber(std::string_view(line).substr(p.size()));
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

}  // namespace

int PayCommand(const std::vector<std::string>& args) {
    const std::optional<PayArgs> p = ParseArgs(args);
    if (!p) {
        std::cerr << kPayUsage;
        return 2;
    }
    if (const std::optional<std::string> refusal = CalculationDateRefusal(p->date)) {
        std::cerr << *refusal << ".\n";
        return 1;
    }
    AppState state = OpenDataDir(p->dir);
    store::Store& store = *state.store;
    // "Incasari" is open to every role that can log in.
    CurrentUser user;
    if (!LoginAs(state.paths.dataDir, p->user, user)) return 1;

    const std::optional<Household> taxpayer = FindTaxpayer(store, p->idgos);
    if (!taxpayer) {
        std::cerr << "Contribuabilul " << p->idgos << " nu exista.\n";
        return 1;
    }
    Workspace workspace(store);
    workspace.Compute(taxpayer->idgos, p->date, taxpayer->exemptFromIncreases(),
                      taxpayer->naturalPerson(), state.options);

    std::set<std::pair<int, std::int64_t>> seen;
    for (const TypedAmount& t : p->amounts) {
        std::string why;
        const std::optional<LineRef> ref = Resolve(workspace, t.line, why);
        if (!ref) {
            std::cerr << why << "\n";
            return 1;
        }
        if (!seen.insert({static_cast<int>(ref->table), ref->key}).second) {
            std::cerr << "Linia " << t.line << " apare de doua ori.\n";
            return 1;
        }
        const std::int64_t stored = workspace.SetPaid(ref->table, ref->key, t.amount);
        if (stored != t.amount) {
            std::cerr << "Suma " << t.amount << " la " << t.line << " nu se poate opera; "
                      << "suma permisa este " << stored << ".\n";
            return 1;
        }
    }

    const DraftOutcome outcome = PreparePosting(workspace, *taxpayer, user, state.options);
    if (outcome.refusal) {
        ConsoleMessages messages;
        ShowNotice(messages, *outcome.refusal);
        return 1;
    }
    const PostingDraft& draft = *outcome.draft;

    PostingConfirmation confirmation;
    confirmation.date = p->date;
    confirmation.kind = draft.kind;
    if (p->kind) {
        const std::string k = ToUpperRo(Trim(*p->kind));
        if (k == "V" && draft.kind == DocumentKind::Receipt) {
            confirmation.kind = DocumentKind::BankTransfer;
        } else if (k != KindTip(draft.kind)) {
            std::cerr << "Sumele fac un document de tip " << KindTip(draft.kind) << "; tipul "
                      << *p->kind << " nu se poate alege.\n";
            return 1;
        }
    }
    confirmation.number =
        confirmation.kind == DocumentKind::Receipt ? draft.peekedNumber : p->number.value_or(0);
    confirmation.payer = p->payer.value_or(taxpayer->numep);

    if (auto refusal = CheckConfirmation(state.paths.dataDir, draft, confirmation)) {
        ConsoleMessages messages;
        messages.Show(refusal->title, refusal->text, kButtonsOk, MessageKind::Atentie);
        return 1;
    }
    const std::int64_t idchit = WritePosting(store, draft, confirmation, user);
    std::cout << idchit << "\n";
    return 0;
}

}  // namespace velmora::cli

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
#include <iostream>
#include <optional>

#include "admin/tax_year.h"
#include "app/cli_commands.h"
#include "app/cli_support.h"
#include "collections/typed_payment.h"
#include "collections/workspace.h"
#include "core/text.h"
#include "store/store.h"

namespace velmora::cli {

namespace {

constexpr const char* kPayUsage =
    "Folosire: velmora-cli pay DIR IDGOS DATA UTILIZATOR LINIE=SUMA... [--kind V --number N] "
    "[--payer NUME]\n"
    "  LINIE: grupa de impozit a contribuabilului, IDDAT:<n> sau IDDEB:<n>\n";

struct PayArgs {
    std::string dir;
    std::string user;
    TypedPayment payment;
};

std::optional<PayArgs> ParseArgs(const std::vector<std::string>& args) {
    if (args.size() < 5) return std::nullopt;
    PayArgs p;
    p.dir = args[0];
    auto idgos = WholeNumber(args[1]);
    auto date = ParseDisplayDate(args[2]);
    if (!idgos || !date) return std::nullopt;
    p.payment.idgos = *idgos;
    p.payment.date = *date;
    p.user = args[3];
    for (std::size_t i = 4; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--kind" || a == "--number" || a == "--payer") {
            if (i + 1 >= args.size()) return std::nullopt;
            const std::string& v = args[++i];
            if (a == "--kind") {
                p.payment.kind = v;
            } else if (a == "--payer") {
                p.payment.payer = v;
            } else {
                p.payment.number = WholeNumber(v);
                if (!p.payment.number) return std::nullopt;
            }
            continue;
        }
        const auto eq = a.rfind('=');
        if (eq == std::string::npos || eq == 0) return std::nullopt;
        auto amount = WholeNumber(std::string_view(a).substr(eq + 1));
        if (!amount) return std::nullopt;
        p.payment.amounts.push_back({a.substr(0, eq), *amount});
    }
    if (p.payment.amounts.empty()) return std::nullopt;
    return p;
}

}  // namespace

int PayCommand(const std::vector<std::string>& args) {
    const std::optional<PayArgs> p = ParseArgs(args);
    if (!p) {
        std::cerr << kPayUsage;
        return 2;
    }
    if (const std::optional<std::string> refusal = CalculationDateRefusal(p->payment.date)) {
        std::cerr << *refusal << ".\n";
        return 1;
    }
    AppState state = OpenDataDir(p->dir);
    // "Incasari" is open to every role that can log in.
    CurrentUser user;
    if (!LoginAs(state.paths.dataDir, p->user, user)) return 1;

    Workspace workspace(*state.store);
    const TypedPaymentOutcome outcome =
        PostTypedPayment(workspace, user, state.options, p->payment);
    if (!outcome.idchit) {
        ConsoleMessages messages;
        messages.Show(outcome.title, outcome.refusal, kButtonsOk, MessageKind::Atentie);
        return 1;
    }
    std::cout << *outcome.idchit << "\n";
    return 0;
}

}  // namespace velmora::cli

// velmora-cli pay-without-debit DIR USER --payer NAME --address TEXT
// [--code CNP] [--kind O] ACCOUNT=AMOUNT...: posts a document without debit
// as the cashier USER would from "Operatiuni fara debit" today: a receipt
// (the cashier's series and next receipt number), or with --kind O a payment
// order (the office's next payment-order number). NAME is the holder and the
// payer; the lines take the natural-person accounts, the legal-person ones
// when CNP is a fiscal code. Prints the document's IDCHIT. Refusals are the
// dialog's messages (exit 1).
#include <chrono>
#include <iostream>
#include <optional>

#include "app/cli_commands.h"
#include "app/cli_support.h"
#include "collections/without_debit.h"
#include "core/text.h"
#include "core/validation.h"
#include "register/households.h"

namespace velmora::cli {
namespace {

constexpr const char* kUsage =
    "Folosire: velmora-cli pay-without-debit DIR UTILIZATOR --payer NUME --address TEXT "
    "[--code CNP] [--kind O] CONT=SUMA...\n";

struct Args {
    std::string dir;
    std::string user;
    NoDebitPayer payer;
    NoDebitKind kind = NoDebitKind::Receipt;
    std::vector<std::pair<std::string, std::int64_t>> lines;
};

std::optional<Args> Parse(const std::vector<std::string>& args) {
    if (args.size() < 3) return std::nullopt;
    Args a;
    a.dir = args[0];
    a.user = args[1];
    for (std::size_t i = 2; i < args.size(); ++i) {
        const std::string& w = args[i];
        if (w == "--payer" || w == "--address" || w == "--code" || w == "--kind") {
            if (i + 1 >= args.size()) return std::nullopt;
            const std::string& v = args[++i];
            if (w == "--payer") {
                a.payer.holder = v;
                a.payer.payer = v;
            } else if (w == "--address") {
                a.payer.address = v;
            } else if (w == "--code") {
                a.payer.code = v;
            } else if (ToUpperRo(Trim(v)) == "O") {
                a.kind = NoDebitKind::PaymentOrder;
            } else if (ToUpperRo(Trim(v)) != "C") {
                return std::nullopt;
            }
            continue;
        }
        const auto eq = w.rfind('=');
        if (eq == std::string::npos || eq == 0) return std::nullopt;
        const std::optional<std::int64_t> amount = WholeNumber(std::string_view(w).substr(eq + 1));
        if (!amount) return std::nullopt;
        a.lines.emplace_back(w.substr(0, eq), *amount);
    }
    return a;
}

CalendarDate Today() {
    return CalendarDate{std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
}

void Refuse(const Refusal& refusal) {
    std::cerr << refusal.text << "\n";
}

}  // namespace

int PayWithoutDebitCommand(const std::vector<std::string>& args) {
    const std::optional<Args> a = Parse(args);
    if (!a) {
        std::cerr << kUsage;
        return 2;
    }
    AppState state = OpenDataDir(a->dir);
    CurrentUser user;
    if (!LoginAs(state.paths.dataDir, a->user, user)) return 1;

    const std::string code = Trim(a->payer.code);
    const bool natural = code.empty() || IsValidPersonalCode(code) || !IsValidFiscalCode(code);
    const CalendarDate today = Today();
    NoDebitDocument document(*state.store, user);
    for (const auto& [account, amount] : a->lines) {
        const NoDebitLine line{static_cast<double>(amount), account, "", natural};
        if (std::optional<Refusal> refusal = document.AddLine(a->kind, today, line)) {
            Refuse(*refusal);
            return 1;
        }
    }
    NoDebitPayer payer = a->payer;
    if (std::optional<Refusal> refusal = document.Check(payer)) {
        Refuse(*refusal);
        return 1;
    }
    std::cout << document.Post(a->kind, today, payer) << "\n";
    return 0;
}

}  // namespace velmora::cli

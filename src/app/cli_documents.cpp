// velmora-cli certificate DIR KIND IDGOS and confirmation DIR IDCONF: the
// fiscal certificate, the garnishment address or its letter for one
// taxpayer, and a stored confirmation of received debts, merged from the
// data folder's models by the same code as the menu entries; the document's
// path is printed where the desktop would open it.
#include <iostream>

#include "app/cli_commands.h"
#include "app/cli_support.h"
#include "core/file_opener.h"
#include "documents/certificates.h"
#include "documents/confirmations.h"

namespace velmora::cli {

namespace {

std::optional<CertificateKind> KindArgument(const std::string& text) {
    if (text == "fiscal") return CertificateKind::Fiscal;
    if (text == "garnishment") return CertificateKind::Garnishment;
    if (text == "garnishment-letter") return CertificateKind::GarnishmentLetter;
    return std::nullopt;
}

// 0 when the document was written (its path printed), 1 otherwise.
int Report(const ProducedDocument& produced) {
    if (produced.notice) {
        ConsoleMessages().Show(produced.notice->title, produced.notice->text, kButtonsOk,
                               produced.notice->kind);
        return 1;
    }
    if (!produced.document) {
        std::cerr << "Nu exista un nume liber pentru document in directorul programului.\n";
        return 1;
    }
    return 0;
}

}  // namespace

int CertificateCommand(const std::vector<std::string>& args) {
    const std::optional<CertificateKind> kind =
        args.size() == 3 ? KindArgument(args[1]) : std::nullopt;
    const std::optional<std::int64_t> idgos =
        args.size() == 3 ? WholeNumber(args[2]) : std::nullopt;
    if (!kind || !idgos) {
        std::cerr << "Folosire: velmora-cli certificate DIR fiscal|garnishment|garnishment-letter "
                     "IDGOS\n";
        return 2;
    }
    AppState state = OpenDataDir(args[0]);
    const std::optional<Household> taxpayer = ReadHousehold(*state.store, *idgos);
    if (!taxpayer) {
        std::cerr << "Nu exista contribuabilul " << *idgos << ".\n";
        return 1;
    }
    PathPrintingOpener opener(std::cout);
    return Report(ProduceCertificate(*kind, state.paths, state.constants, *taxpayer, opener));
}

int ConfirmationCommand(const std::vector<std::string>& args) {
    const std::optional<std::int64_t> idconf =
        args.size() == 2 ? WholeNumber(args[1]) : std::nullopt;
    if (!idconf) {
        std::cerr << "Folosire: velmora-cli confirmation DIR IDCONF\n";
        return 2;
    }
    AppState state = OpenDataDir(args[0]);
    if (store::ToInt(
            state.store->scalar("SELECT COUNT(*) FROM CONFIRM WHERE IDCONF = ?", {*idconf})) == 0) {
        std::cerr << "Nu exista confirmarea " << *idconf << ".\n";
        return 1;
    }
    PathPrintingOpener opener(std::cout);
    const ProducedDocument produced =
        ProduceConfirmation(*state.store, state.paths, state.constants, *idconf, opener);
    return Report(produced);
}

}  // namespace velmora::cli

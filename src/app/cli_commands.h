// The commands of velmora-cli beyond the set-up ones. Each takes the words
// after its own name and returns the process exit status: 0 done, 1 refused
// or failed (the reason on standard error), 2 wrong usage.
#pragma once

#include <string>
#include <vector>

namespace velmora::cli {

// assess DIR [IDGOS...]
int AssessCommand(const std::vector<std::string>& args);
// statement DIR IDGOS DATE
int StatementCommand(const std::vector<std::string>& args);
// pay DIR IDGOS DATE USER LINE=AMOUNT... [--kind V --number N] [--payer NAME]
int PayCommand(const std::vector<std::string>& args);
// receipt DIR IDCHIT PDF
int ReceiptCommand(const std::vector<std::string>& args);
// cancel DIR IDCHIT USER
int CancelCommand(const std::vector<std::string>& args);
// paza-psi DIR OUT
int PazaPsiCommand(const std::vector<std::string>& args);
// bordereau DIR TYPE NR DATE OUT
int BordereauCommand(const std::vector<std::string>& args);
// bordereaux DIR FROM TO OUT
int BordereauxCommand(const std::vector<std::string>& args);
// certificate DIR KIND IDGOS
int CertificateCommand(const std::vector<std::string>& args);
// confirmation DIR IDCONF
int ConfirmationCommand(const std::vector<std::string>& args);
// pay-without-debit DIR USER --payer NAME --address TEXT [--code CNP] [--kind O] ACCOUNT=AMOUNT...
int PayWithoutDebitCommand(const std::vector<std::string>& args);
// list DIR KIND OUT [--locality NAME] [--rol FROM TO] [--date D] [--exclude]
//      [--with-overpaid] [--with-zero] [--with-empty] [--idgos N]
int ListCommand(const std::vector<std::string>& args);
// notices DIR KIND LOCALITY ROL0 ROL1 DATE REGNR REGDATE
int NoticesCommand(const std::vector<std::string>& args);
// backup DIR FILE.v11
int BackupCommand(const std::vector<std::string>& args);
// restore FILE.v11 DIR
int RestoreCommand(const std::vector<std::string>& args);
// import-ra DIR FILE.rg1 [--no-land] [--no-buildings] [--no-animals]
int ImportRaCommand(const std::vector<std::string>& args);
// import-ra-2009 DIR FILE.ra
int ImportRa2009Command(const std::vector<std::string>& args);
// new-year OLD_DIR NEW_DIR [--no-arrears] [--no-fees]
int NewYearCommand(const std::vector<std::string>& args);

// pay-file DIR USER FILE.csv
int PayFileCommand(const std::vector<std::string>& args);
// cash-register DIR DATE OUT.xls [--cashier NAME]
int CashRegisterCommand(const std::vector<std::string>& args);
// summary DIR KIND FROM TO OUT.xls [--cashier NAME] [--transfers] [--user USER]
int SummaryCommand(const std::vector<std::string>& args);
// upgrade DIR
int UpgradeCommand(const std::vector<std::string>& args);

}  // namespace velmora::cli

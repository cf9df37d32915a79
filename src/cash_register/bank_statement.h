// The posting of a bank statement: a text file of documents received through
// the bank, one a line,
//
//     IDGOS;DATE;KIND;NUMBER;LINE=AMOUNT[;LINE=AMOUNT...]
//
// DATE "dd.MM.yyyy", KIND "V" (bank transfer), "O" (payment order) or "N"
// (compensation note), NUMBER the bank's document number, LINE as the
// collection workspace names it (a tax group, IDDAT:<n>, IDDEB:<n>). Empty
// lines and lines starting with "#" are passed over.
//
// Each line is posted as one document, exactly as a single payment is, in
// one unit of the store: a refused line writes nothing and the run goes on.
// A document already stored for the same taxpayer, kind, number and date is
// not posted again, so running the same file twice posts each line once.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "admin/options.h"
#include "admin/users.h"
#include "store/store.h"

namespace velmora {

enum class StatementStatus { Posted, AlreadyPosted, Refused };

struct StatementResult {
    int line = 0;  // 1-based line of the file
    StatementStatus status = StatementStatus::Refused;
    std::int64_t idchit = 0;  // the document posted, or the one already stored
    std::string message;      // the refusal
};

// Posts every document of STATEMENT for USER and returns one result per
// document line, in file order.
std::vector<StatementResult> PostBankStatement(store::Store& store, const CurrentUser& user,
                                               const Options& options, std::istream& statement);

}  // namespace velmora

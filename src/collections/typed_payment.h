// One payment given as text, posted as the cashier would post it from the
// collection workspace: the taxpayer, the date (also the document's date),
// the amount per line, and for a document other than a receipt its kind and
// number. Shared by velmora-cli's pay and the posting of bank statements.
//
// A line names a tax group of the taxpayer ("Impozit pe cladiri"),
// IDDAT:<n> for a fee or fine line or IDDEB:<n> for a debit. An amount the
// workspace would cap is refused rather than posted changed, so a listed
// transfer is never booked for another sum.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "admin/options.h"
#include "admin/users.h"
#include "collections/workspace.h"
#include "core/dates.h"
#include "store/store.h"

namespace velmora {

struct TypedAmount {
    std::string line;
    std::int64_t amount = 0;
};

struct TypedPayment {
    std::int64_t idgos = 0;
    CalendarDate date{};
    std::vector<TypedAmount> amounts;
    std::optional<std::string> kind;  // "V" turns a receipt into a bank transfer
    std::optional<std::int64_t> number;
    std::optional<std::string> payer;  // the taxpayer's name when not given
};

// What became of a payment: the document's IDCHIT, or the refusal as the
// program words it (TITLE empty for a refusal without a dialog title).
struct TypedPaymentOutcome {
    std::optional<std::int64_t> idchit;
    std::string title;
    std::string refusal;
};

// Posts PAYMENT for USER. WORKSPACE is the store's one collection workspace
// (recomputed for the taxpayer). Nothing is written when it is refused.
TypedPaymentOutcome PostTypedPayment(Workspace& workspace, const CurrentUser& user,
                                     const Options& options, const TypedPayment& payment);

}  // namespace velmora

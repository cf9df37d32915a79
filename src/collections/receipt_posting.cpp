/*
 * Turns the amounts typed for one taxpayer's groups, fees and debits into a posted document.
 * ClassifyAmounts picks the document kind from the signs of the amounts. AllocateAmounts splits
 * each amount into arrears, increases, deposit, current amount and reduction, and computes the new
 * balances. GroupSteps merges those steps into document lines, and PreparePosting gathers
 * everything into a draft with the account codes and, for receipts, the series and a peeked
 * number. WritePosting checks the confirmation, then in one store unit re-checks the stored rows,
 * saves the undo snapshot, writes the balances and inserts the Chitante lines; a failed unit gives
 * back the receipt number when it is still the last one taken.
 */
#include "collections/receipt_posting.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <stdexcept>
#include <tuple>
#include <utility>

#include "admin/classification.h"
#include "collections/undo_snapshot.h"
#include "core/counters.h"
#include "core/settings_file.h"
#include "core/text.h"
#include "store/catalogue.h"

namespace velmora {

namespace {

// Settings section of the shared IDANUL and IDCHIT counters that WritePosting takes from.
constexpr const char* kServerSection = "SERVER";
// ANINCHIS in this section holds the last closed year that CheckConfirmation enforces.
constexpr const char* kClosedYearSection = "VARIABILE";
constexpr const char* kClosedYearKey = "ANINCHIS";
// Counted in characters, not bytes, by CutCharacters.
constexpr std::size_t kPayerLength = 40;

using std::chrono::sys_days;

// Strict comparison, so !After(laData, due) means the payment date is on or before the due date.
bool After(CalendarDate a, CalendarDate b) {
    return sys_days{a} > sys_days{b};
}

// Compares only the components, never TOTAL; Emit uses it to drop a step that moved nothing.
bool AllZero(const DocumentLine& l) {
    return l.restanta == 0 && l.majorest == 0 && l.depozit == 0 && l.curent == 0 && l.major == 0 &&
           l.reducere == 0;
}

// The allocation of one group row. Lines go to STEPS; the new balances are
// returned. A negative amount that no deposit can give is refused.
struct GroupAllocator {
    // Held by reference, so the allocator must not outlive the GroupLine or the steps vector it
    // was built on.
    const GroupLine& row;
    bool exempt;
    CalendarDate laData;
    std::string tip;
    std::vector<DocumentLine>& steps;

    // Working balances: they start from the loaded row and are lowered as the allocation goes.
    // Balance() returns them, and SUMA always goes back unchanged.
    std::int64_t suma = row.suma, rest = row.rest, dator = row.dator, depoz = row.depoz,
                 major = row.major;
    // The reduction given when the current amount is cleared on or before the first due date.
    const std::int64_t r = row.red1;

    // The returned reference points at the back of STEPS and stays valid only until the next push.
    // Each caller therefore finishes a line before it asks for another.
    DocumentLine& Line() {
        DocumentLine l;
        l.grupa = row.grupa;
        l.tip = tip;
        steps.push_back(std::move(l));
        return steps.back();
    }

    void Emit(const DocumentLine& l) {
        // Pops the back, so L must be the line the last Line() call returned. Deposit lines built
        // in Run skip Emit and are always kept.
        if (AllZero(l)) steps.pop_back();
    }

    // Uses the existing deposit: first on the arrears and their increases
    // (the arrears before the increases when it does not cover both), then
    // on the current amount net of the reduction. Writes no line.
    void UseDeposit() {
        // Example: depoz 50, dator 30, major 40 gives owed 70; onArrears is 30 and left is 20, so
        // major drops to 20 and depoz to 0. With depoz 100 instead, both owed fields are cleared
        // and depoz is left at 30.
        const std::int64_t owed = dator + major;
        if (depoz > 0 && owed > 0) {
            if (depoz >= owed) {
                depoz -= owed;
                dator = 0;
                major = 0;
            } else {
                std::int64_t left = depoz;
                // The clamp keeps a negative dator from growing the deposit.
                const std::int64_t onArrears = std::clamp<std::int64_t>(dator, 0, left);
                dator -= onArrears;
                left -= onArrears;
                major -= left;
                depoz = 0;
            }
        }
        if (depoz > 0 && rest > 0) {
            // Clearing rest through the deposit costs only rest - r, so the reduction is granted
            // here too. Example: rest 100, r 10, depoz 95 gives d 90, depoz 5, rest 0.
            const std::int64_t d = rest - r;
            if (depoz < d) {
                rest -= depoz;
                depoz = 0;
            } else {
                depoz -= d;
                rest = 0;
            }
        }
    }

    // One instalment of AMOUNT with its increase INCREASE out of E: a full
    // line (true, E lowered) or a partial one (false, E used up).
    bool PayInstalment(std::int64_t& e, std::int64_t amount, std::int64_t increase) {
        // A partial payment splits E between the increase and the instalment in the ratio of E to
        // O. Rounding falls on curent, so curent + major always equals E.
        const std::int64_t o = amount + increase;
        DocumentLine& l = Line();
        if (o > e) {
            const std::int64_t q = RatioUnits(e, o);
            l.major = ApplyRatio(q, increase);
            l.curent = e - l.major;
            rest -= l.curent;
            e = 0;
            Emit(l);
            // Returning false tells PayCurrent to stop, since a later instalment cannot be reached
            // once this one is short.
            return false;
        }
        l.curent = amount;
        l.major = increase;
        e -= o;
        rest -= amount;
        Emit(l);
        return true;
    }

    void PayCurrent(std::int64_t& e) {
        // Nothing current is left to pay; the caller puts E into the deposit.
        if (rest <= 0) return;
        const auto [u1, u2] = SplitInstalments(suma, rest);
        // First case, on or before the first due date. Paying at least rest - r clears rest with
        // the reduction, and any surplus goes to the deposit on the same line. Example: rest 100,
        // r 10, e 95 gives curent 100, reducere 10, depozit 5, whose sum is 95.
        if (!After(laData, FirstInstalmentDue())) {
            DocumentLine& l = Line();
            if (e >= rest - r) {
                l.curent = rest;
                l.reducere = r;
                l.depozit = e - rest + r;
                rest = 0;
                depoz += l.depozit;
            } else {
                l.curent = e;
                rest -= e;
            }
            e = 0;
            Emit(l);
        } else if (!After(laData, SecondInstalmentDue())) {
            const std::int64_t i1 = CalcMajorari(exempt, FirstInstalmentDue(), laData, u1);
            const std::int64_t o = rest + i1;
            DocumentLine& l = Line();
            if (e >= o) {
                l.curent = rest;
                l.major = i1;
                l.depozit = e - o;
                rest = 0;
                depoz += l.depozit;
            } else {
                const std::int64_t t = u1 + i1;
                // The ratio is taken against the first instalment with its increase and is capped
                // at the whole. Example: u1 50, i1 5, e 33 gives major 3, curent 30. With e 70 and
                // rest 100 the ratio is full, giving major 5, curent 65.
                const std::int64_t q = e >= t ? kMoneyScale : RatioUnits(e, t);
                l.major = ApplyRatio(q, i1);
                l.curent = e - l.major;
                rest -= l.curent;
            }
            e = 0;
            Emit(l);
        } else {
            const std::int64_t i1 =
                u1 > 0 ? CalcMajorari(exempt, FirstInstalmentDue(), laData, u1) : 0;
            if (!PayInstalment(e, u1, i1)) return;
            if (u2 > 0 && e > 0) {
                const std::int64_t i2 = CalcMajorari(exempt, SecondInstalmentDue(), laData, u2);
                PayInstalment(e, u2, i2);
            }
        }
    }

    // Returns the refusal when a negative amount cannot be taken out.
    std::optional<Notice> Run() {
        // E is the amount typed for the group; a negative value asks to take money out of the
        // deposit.
        std::int64_t e = row.achitat;
        // Runs even when E is 0, so an existing deposit still settles debts and changes the
        // balances while writing no line.
        UseDeposit();
        // While a deposit remains, the whole amount only moves the deposit; a withdrawal larger
        // than it is refused.
        if (depoz > 0 && e != 0) {
            if (depoz + e < 0) return Unavailable(e);
            DocumentLine& l = Line();
            l.depozit = e;
            depoz += e;
            return std::nullopt;
        }
        // With no deposit left, nothing can be taken out.
        if (e < 0) return Unavailable(e);
        if (e > 0) {
            // Arrears with their stored and new increases.
            std::int64_t owed = dator + major;
            std::int64_t increase = 0;
            if (dator > 0) {
                // New increases on the arrears run from the start of the year to laData.
                increase = CalcMajorari(exempt, YearStart(), laData, dator);
                owed += increase;
            }
            if (owed > 0) {
                DocumentLine& l = Line();
                // For a short payment, the stored increases and the arrears get their proportional
                // shares, and the new increase gets the remainder, which also absorbs rounding.
                // Example: dator 100, major 20, increase 10, e 65: owed 130, so majorest 10,
                // restanta 50, major 5.
                if (owed > e) {
                    const std::int64_t q = RatioUnits(e, owed);
                    l.majorest = ApplyRatio(q, major);
                    l.restanta = ApplyRatio(q, dator);
                    l.major = e - l.majorest - l.restanta;
                    e = 0;
                    major -= l.majorest;
                    dator -= l.restanta;
                } else {
                    l.restanta = dator;
                    l.majorest = major;
                    // The new increase is recorded only on the line; the MAJOR balance is zeroed,
                    // not raised.
                    l.major = increase;
                    e -= owed;
                    dator = 0;
                    major = 0;
                }
                Emit(l);
            }
        }
        if (e > 0) PayCurrent(e);
        // What neither the arrears nor the current amount took becomes deposit.
        if (e > 0) {
            DocumentLine& l = Line();
            l.depozit = e;
            depoz += e;
        }
        return std::nullopt;
    }

    Notice Unavailable(std::int64_t e) const {
        // The message uses -E as the amount asked for and never shows a negative deposit.
        return Notice{kOperareTitle,
                      "Nu puteti scoate " + std::to_string(-e) + " lei din depozitul grupei " +
                          row.grupa + "!\rDepozitul disponibil este " +
                          std::to_string(std::max<std::int64_t>(depoz, 0)) + " lei.",
                      MessageKind::Atentie};
    }

    // The fields are in GroupBalance's order; the reduction goes back as loaded.
    GroupBalance Balance() const { return {row.idres, suma, rest, r, dator, depoz, major}; }
};

// DENUM carries the fee's DOCJUS, so each fee forms its own document line apart from the group
// lines, whose DENUM is empty.
void AllocateFee(const FeeLine& row, const std::string& tip, Allocation& out) {
    const std::int64_t e = row.achitat;
    std::int64_t suma = row.suma;
    std::int64_t rest = row.rest;
    DocumentLine l;
    l.grupa = row.grupa;
    l.denum = row.docjus;
    l.tip = tip;
    const std::int64_t x = e - rest;
    // REST is paid first and the surplus X then goes to SUMA. Example: rest 40, suma 100, e 60
    // gives restanta 40, then curent 20, leaving suma 80 and rest 0.
    if (x >= 0) {
        l.restanta = rest;
        rest = 0;
    } else if (e >= 0) {
        l.restanta = e;
        rest -= e;
    } else {
        // A negative amount raises REST. It is recorded as a negative curent, or as a reduction of
        // -E when the fee has REDUC of 1 or more.
        rest -= e;
        if (row.reduc < 1)
            l.curent = e;
        else
            l.reducere = -e;
    }
    if (x > 0) {
        if (x >= suma) {
            l.curent = suma;
            suma = 0;
        } else {
            l.curent = x;
            suma -= x;
        }
    }
    out.steps.push_back(std::move(l));
    out.fees.push_back({row.iddat, suma, rest});
}

void AllocateDebit(const DebitLine& row, const std::string& tip, Allocation& out) {
    const std::int64_t e = row.achitat;
    DocumentLine l;
    l.grupa = row.grupa;
    l.denum = row.docjus;
    l.tip = tip;
    std::int64_t sumac = row.sumac;
    // X is what the amount leaves after the whole SUMAC and its increase are paid.
    const std::int64_t x = e - row.sumac - row.major;
    if (x >= 0) {
        l.major = row.major;
        l.curent = e - row.major;
        // Overpayment stays on the debit as a negative SUMAC. Example: sumac 100, major 10, e 120
        // gives x 10, major 10, curent 110, sumac -10.
        sumac = -x;
    } else if (e >= 0) {
        // A short payment is split in the ratio of E to SUMAC + MAJOR. The increase takes the
        // rounding, so the line always sums to E.
        const std::int64_t q = RatioUnits(e, row.sumac + row.major);
        l.curent = ApplyRatio(q, row.sumac);
        l.major = e - l.curent;
        sumac -= l.curent;
    } else {
        // A negative amount raises SUMAC and carries no increase.
        l.curent = e;
        l.major = 0;
        sumac -= e;
    }
    out.steps.push_back(std::move(l));
    out.debits.push_back({row.iddeb, sumac});
}

// The grouped document lines of STEPS: one per (GRUPA, DENUM, TIP), ordered
// by DENUM, GRUPA, TIP.
std::vector<DocumentLine> GroupSteps(const std::vector<DocumentLine>& steps, DocumentKind kind) {
    // The tuple key sorts the lines by DENUM, then GRUPA, then TIP, and merges steps that share
    // all three.
    std::map<std::tuple<std::string, std::string, std::string>, DocumentLine> grouped;
    for (const DocumentLine& s : steps) {
        auto [it, fresh] = grouped.try_emplace({s.denum, s.grupa, s.tip});
        DocumentLine& g = it->second;
        if (fresh) {
            g.grupa = s.grupa;
            g.denum = s.denum;
            g.tip = s.tip;
            // Set from the draft's kind here; WritePosting sets it again from the confirmed kind.
            g.docjus = KindDocjus(kind);
        }
        g.restanta += s.restanta;
        g.majorest += s.majorest;
        g.depozit += s.depozit;
        g.curent += s.curent;
        g.major += s.major;
        g.reducere += s.reducere;
    }
    std::vector<DocumentLine> lines;
    lines.reserve(grouped.size());
    for (auto& [key, line] : grouped) {
        // TOTAL is fixed here, and CheckLineEdit and WritePosting later require the components to
        // still add up to it.
        line.total = line.ComponentSum();
        lines.push_back(std::move(line));
    }
    return lines;
}

// UTF-8 TEXT cut to at most MAX characters.
std::string CutCharacters(const std::string& text, std::size_t max) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only lead bytes are counted, since UTF-8 continuation bytes have the form 10xxxxxx. The
        // cut falls before the first byte of character MAX+1, so no character is split.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (count == max) return text.substr(0, i);
            ++count;
        }
    }
    return text;
}

// Puts the receipt number TAKEN back when it is still the last one taken
// from USER's counter (the failed posting used no number then).
void GiveBackReceiptNumber(const std::filesystem::path& dataDir, const std::string& user,
                           std::int64_t taken) {
    try {
        SettingsUpdate(dataDir, [&](IniFile& ini) {
            // The counter holds the next number, so TAKEN+1 means nobody has taken one since;
            // otherwise the number stays skipped.
            if (Trim(ini.Read(user, "CHIT")) == std::to_string(taken + 1))
                ini.Write(user, "CHIT", std::to_string(taken));
        });
    } catch (...) {
        // The number stays skipped; the failure being reported matters more.
    }
}

// True when the stored rows the posting changes still hold the amounts the
// draft was computed from.
bool StillAsLoaded(store::Store& store, const PostingDraft& draft) {
    const std::int64_t idgos = draft.taxpayer.idgos;
    std::map<std::int64_t, std::vector<std::int64_t>> stored;
    // Every SoldCalc row of the taxpayer is read, with NULL read as 0, to compare with the rows
    // the draft was loaded from.
    store.forEach(
        "SELECT IDRES, IFNULL(SUMA, 0), IFNULL(REST, 0), IFNULL(REDUC, 0), IFNULL(SCUTIRE, 0), "
        "IFNULL(DATOR, 0), IFNULL(DEPOZ, 0), IFNULL(MAJOR, 0) FROM SoldCalc WHERE IDGOS = ?",
        {idgos}, [&](const store::Row& row) {
            stored[row.integer(0)] = {row.integer(1), row.integer(2), row.integer(3),
                                      row.integer(4), row.integer(5), row.integer(6),
                                      row.integer(7)};
        });
    for (const GroupLine& g : draft.loadedGroups) {
        auto it = stored.find(g.idres);
        // A group row that has vanished, or differs in any field the allocation used, makes the
        // draft stale.
        if (it == stored.end() ||
            it->second != std::vector<std::int64_t>{g.suma, g.rest, g.reduc, g.scutire, g.dator,
                                                    g.depoz, g.major})
            return false;
    }
    // Only fees and debits with a nonzero amount are checked, since only they are rewritten.
    for (const FeeLine& f : draft.loadedFees) {
        auto rs = store.query(
            "SELECT IFNULL(SUMA, 0), IFNULL(REST, 0) FROM Datorii WHERE IDDAT = ? AND IDGOS = ?",
            {f.iddat, idgos});
        if (rs.empty() || store::ToInt(rs.rows[0][0]) != f.suma ||
            store::ToInt(rs.rows[0][1]) != f.rest)
            return false;
    }
    for (const DebitLine& d : draft.loadedDebits) {
        const store::Value sumac = store.scalar(
            "SELECT IFNULL(SUMAC, 0) FROM Debit WHERE IDDEB = ? AND IDGOS = ?", {d.iddeb, idgos});
        if (store::IsNull(sumac) || store::ToInt(sumac) != d.sumac) return false;
    }
    return true;
}

}  // namespace

// PaymentOrder and any value outside the enum fall through to "O"; KindDocjus does the same with
// "O.P.".
std::string KindTip(DocumentKind kind) {
    switch (kind) {
        case DocumentKind::Receipt:
            return "C";
        case DocumentKind::BankTransfer:
            return "V";
        case DocumentKind::CompensationNote:
            return "N";
        case DocumentKind::PaymentOrder:
            break;
    }
    return "O";
}

std::string KindDocjus(DocumentKind kind) {
    switch (kind) {
        case DocumentKind::Receipt:
            return "CHITANTA";
        case DocumentKind::BankTransfer:
            return "VIRAMENT";
        case DocumentKind::CompensationNote:
            return "N.C.";
        case DocumentKind::PaymentOrder:
            break;
    }
    return "O.P.";
}

// A receipt and a bank transfer may be exchanged in the dialog, which WritePosting also allows;
// the other kinds offer one choice.
std::vector<std::string> KindChoices(DocumentKind kind) {
    switch (kind) {
        case DocumentKind::Receipt:
        case DocumentKind::BankTransfer:
            return {"CHITANTA", "VIRAMENT"};
        case DocumentKind::CompensationNote:
            return {"Nota contabila"};
        case DocumentKind::PaymentOrder:
            break;
    }
    return {"Ordin de plata"};
}

// Matching is case-insensitive on trimmed text; "CHITANTA" and any unknown text give a receipt.
DocumentKind KindOfChoice(std::string_view choice) {
    const std::string c = Trim(choice);
    if (EqualsNoCase(c, "VIRAMENT")) return DocumentKind::BankTransfer;
    if (EqualsNoCase(c, "Nota contabila")) return DocumentKind::CompensationNote;
    if (EqualsNoCase(c, "Ordin de plata")) return DocumentKind::PaymentOrder;
    return DocumentKind::Receipt;
}

std::int64_t DocumentLine::ComponentSum() const {
    // The reduction subtracts. Example: curent 100, depozit 5, reducere 10 gives 95.
    return restanta + majorest + depozit + curent + major - reducere;
}

Classification ClassifyAmounts(const std::vector<GroupLine>& groups,
                               const std::vector<FeeLine>& fees,
                               const std::vector<DebitLine>& debits) {
    Classification c;
    auto add = [&](std::int64_t a) {
        if (a > 0) c.positive += a;
        // NEGATIVE accumulates the magnitude of the outflows.
        if (a < 0) c.negative -= a;
    };
    for (const auto& g : groups) add(g.achitat);
    for (const auto& f : fees) add(f.achitat);
    for (const auto& d : debits) add(d.achitat);
    // Nonzero amounts of both signs must balance to form a compensation note. Example: +100 with
    // -100 is accepted, while +100 with -60 is refused.
    if (c.positive + c.negative == 0) {
        c.refusal = Notice{kOperareTitle, "Nu aveti nimic operat!", MessageKind::Atentie};
    } else if (c.positive > 0 && c.negative > 0 && c.positive != c.negative) {
        c.refusal =
            Notice{kOperareTitle, "Nota contabila nu se inchide cu 0!", MessageKind::Atentie};
    } else if (c.negative == 0) {
        c.kind = DocumentKind::Receipt;
    } else if (c.positive == 0) {
        c.kind = DocumentKind::PaymentOrder;
    } else {
        c.kind = DocumentKind::CompensationNote;
    }
    return c;
}

Allocation AllocateAmounts(const std::vector<GroupLine>& groups, const std::vector<FeeLine>& fees,
                           const std::vector<DebitLine>& debits, DocumentKind kind, bool exempt,
                           CalendarDate laData) {
    Allocation out;
    const std::string tip = KindTip(kind);
    for (const GroupLine& g : groups) {
        // Every group is allocated, even with no amount typed, because the deposit use can still
        // change its balances.
        GroupAllocator a{g, exempt, laData, tip, out.steps};
        if (auto refusal = a.Run()) {
            // On refusal the partly filled allocation comes back, and only its refusal is meant to
            // be used.
            out.refusal = std::move(refusal);
            return out;
        }
        out.groups.push_back(a.Balance());
    }
    for (const FeeLine& f : fees)
        if (f.achitat != 0) AllocateFee(f, tip, out);
    for (const DebitLine& d : debits)
        if (d.achitat != 0) AllocateDebit(d, tip, out);
    return out;
}

DraftOutcome PreparePosting(const Workspace& workspace, const Household& taxpayer,
                            const CurrentUser& user, const Options& options) {
    // The draft must come from the situation computed for this very taxpayer.
    if (!workspace.computed() || workspace.idgos() != taxpayer.idgos)
        throw std::logic_error("Situatia afisata nu este a contribuabilului ales.");
    DraftOutcome outcome;
    const auto groups = workspace.Groups();
    const auto fees = workspace.Fees();
    const auto debits = workspace.Debits();
    Classification c = ClassifyAmounts(groups, fees, debits);
    if (c.refusal) {
        outcome.refusal = std::move(c.refusal);
        return outcome;
    }
    PostingDraft d;
    d.kind = c.kind;
    // The exemption needs both the option and the taxpayer's own flag.
    d.exempt = options.noIncreasesShown() && taxpayer.exemptFromIncreases();
    d.laData = workspace.laData();
    d.taxpayer = taxpayer;
    d.total = c.positive - c.negative;
    // All groups are kept for the stale-data check, because all of their balances are rewritten.
    d.loadedGroups = groups;
    for (const FeeLine& f : fees)
        if (f.achitat != 0) d.loadedFees.push_back(f);
    for (const DebitLine& x : debits)
        if (x.achitat != 0) d.loadedDebits.push_back(x);
    Allocation a = AllocateAmounts(groups, fees, debits, d.kind, d.exempt, d.laData);
    if (a.refusal) {
        outcome.refusal = std::move(a.refusal);
        return outcome;
    }
    d.lines = GroupSteps(a.steps, d.kind);
    // Amounts can be consumed without producing a line, for example when every step was dropped as
    // all zero.
    if (d.lines.empty()) {
        outcome.refusal =
            Notice{kOperareTitle, "Nu ati facut nici o operatiune!\rNu aveti ce opera...",
                   MessageKind::Atentie};
        return outcome;
    }
    d.groups = std::move(a.groups);
    d.fees = std::move(a.fees);
    d.debits = std::move(a.debits);
    for (const GroupLine& g : groups) d.taxpayerGroups.push_back(g.grupa);

    store::Store& store = workspace.store();
    if (d.kind == DocumentKind::Receipt) {
        d.seria = SettingsRead(store.dataDir(), user.name, "SERIA");
        // Only peeked for display; the number itself is taken when the posting is written.
        d.peekedNumber = PeekNextId(store.dataDir(), user.name, "CHIT");
    }
    for (DocumentLine& l : d.lines) {
        if (d.kind == DocumentKind::Receipt) {
            l.seria = d.seria;
            l.nr = d.peekedNumber;
        }
    }
    RefillClassificationCodes(store, d);
    outcome.draft = std::move(d);
    return outcome;
}

// The whole trimmed text must be an integer; empty text, extra characters or overflow give 0, and
// a leading minus is read.
std::int64_t ParseDocumentNumber(std::string_view text) {
    const std::string t = Trim(text);
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (t.empty() || ec != std::errc() || end != t.data() + t.size()) return 0;
    return value;
}

std::optional<PostingRefusal> CheckConfirmation(const std::filesystem::path& dataDir,
                                                const PostingDraft& draft,
                                                PostingConfirmation& confirmation) {
    const std::string closed = Trim(SettingsRead(dataDir, kClosedYearSection, kClosedYearKey));
    if (!closed.empty()) {
        // A value that is not a year cannot show the year open: refused too.
        const std::int64_t year = ParseDocumentNumber(closed);
        // A closed year Y refuses any date in Y or earlier, and a value that is not a year refuses
        // every date.
        if (year == 0 || year >= static_cast<int>(confirmation.date.year()))
            return PostingRefusal{
                "DinData", kMemorareTitle,
                "Anul " + closed + " este inchis!\rNu mai puteti lucra in el! Adios..."};
    }
    // This check applies to every kind of document, receipts included.
    if (confirmation.number <= 0) return PostingRefusal{"NumarC", kOperareTitle, "Numar incorect!"};
    // The payer text is normalised in the caller's confirmation, so the stored name is the
    // compacted, upper-cased cut one.
    confirmation.payer = CutCharacters(ToUpperRo(CompactSpaces(confirmation.payer)), kPayerLength);
    if (confirmation.payer.empty())
        return PostingRefusal{"PlatitorE", kOperareTitle, "Nu ati scris Platitorul!"};
    // The first member of each refusal names the control that the balloon points at.
    for (const DocumentLine& l : draft.lines)
        if (Trim(l.codclas).empty())
            return PostingRefusal{"Grid", kOperareTitle,
                                  "Nu aveti Contul la " + l.grupa +
                                      "!\rApasati pe butonul Coduri clasificare si adaugati-l!"};
    return std::nullopt;
}

void RefillClassificationCodes(store::Store& store, PostingDraft& draft) {
    std::map<std::string, std::string> codes;
    const bool natural = draft.taxpayer.naturalPerson();
    for (DocumentLine& l : draft.lines) {
        auto it = codes.find(l.grupa);
        // The account is looked up once per group and reused for its other lines.
        if (it == codes.end())
            it = codes.emplace(l.grupa, ClassificationAccount(store, l.grupa, natural)).first;
        l.codclas = it->second;
    }
}

std::optional<Notice> CheckLineEditorOpen(store::Store& store, const PostingDraft& draft,
                                          std::size_t line) {
    if (line >= draft.lines.size())
        return Notice{kLineEditorTitle, "Nu aveti ce modifica!", MessageKind::Atentie};
    const std::string& group = draft.lines[line].grupa;
    // Only the taxpayer's own groups that have an account may be edited here; other lines are
    // refused with a pointer to the fee button.
    const bool ownGroup = std::find(draft.taxpayerGroups.begin(), draft.taxpayerGroups.end(),
                                    group) != draft.taxpayerGroups.end();
    if (ownGroup && !Trim(ClassificationAccount(store, group, true)).empty()) return std::nullopt;
    return Notice{kLineEditorTitle,
                  "De aici puteti modifica numai impozitele!\rPentru alte taxe si amenzi, "
                  "folositi butonul \"Modificare taxa / amenda\"\rsau verificati daca ati trecut "
                  "conturile la impozite !",
                  MessageKind::Atentie};
}

std::vector<std::size_t> LinesOfGroup(const PostingDraft& draft, std::string_view group) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < draft.lines.size(); ++i)
        if (draft.lines[i].grupa == group) out.push_back(i);
    return out;
}

std::optional<Notice> CheckLineEdit(const DocumentLine& edited) {
    // The components may be moved among themselves but must keep the total. Example: total 95 with
    // components adding to 90 is refused.
    const std::int64_t sum = edited.ComponentSum();
    if (sum == edited.total) return std::nullopt;
    return Notice{kLineEditorTitle,
                  "Suma totala incasata trebuie sa fie " + std::to_string(edited.total) +
                      "!\rAcum aveti suma " + std::to_string(sum) + ". Mai studiati problema...",
                  MessageKind::Atentie};
}

namespace {

// The undo snapshot of every row the posting changes.
void SaveUndoSnapshot(store::Store& store, const PostingDraft& draft, std::int64_t idanul) {
    // The keys list every row WriteBalances will overwrite, all under IDANUL, so a cancellation
    // can put them back.
    const std::int64_t idgos = draft.taxpayer.idgos;
    std::vector<std::int64_t> keys;
    for (const auto& g : draft.groups) keys.push_back(g.idres);
    SaveSnapshot(store, SnapshotLayoutOf("SoldCalc"), idanul, idgos, keys);
    keys.clear();
    for (const auto& f : draft.fees) keys.push_back(f.iddat);
    SaveSnapshot(store, SnapshotLayoutOf("Datorii"), idanul, idgos, keys);
    keys.clear();
    for (const auto& d : draft.debits) keys.push_back(d.iddeb);
    SaveSnapshot(store, SnapshotLayoutOf("Debit"), idanul, idgos, keys);
}

// The new balances the draft computed.
void WriteBalances(store::Store& store, const PostingDraft& draft) {
    for (const auto& g : draft.groups)
        store.exec(
            "UPDATE SoldCalc SET SUMA = ?, REST = ?, REDUC = ?, DATOR = ?, DEPOZ = ?, "
            "MAJOR = ? WHERE IDRES = ?",
            {g.suma, g.rest, g.reduc, g.dator, g.depoz, g.major, g.idres});
    for (const auto& f : draft.fees)
        store.exec("UPDATE Datorii SET SUMA = ?, REST = ? WHERE IDDAT = ?",
                   {f.suma, f.rest, f.iddat});
    for (const auto& d : draft.debits)
        store.exec("UPDATE Debit SET SUMAC = ? WHERE IDDEB = ?", {d.sumac, d.iddeb});
}

// Inserts ROW into TABLE, its columns in the catalogue's order. Every name of
// ROW is a field of the table in the catalogue.
void InsertRow(store::Store& store, std::string_view table,
               const std::map<std::string, store::Value, std::less<>>& row) {
    // Columns follow the catalogue's order, and names of ROW missing from the catalogue are left
    // out for the size check.
    std::string columns;
    std::string placeholders;
    store::Params params;
    for (const store::FieldDef& f : store::CatalogueTable(table).fields) {
        const auto it = row.find(f.name);
        if (it == row.end()) continue;
        columns += (columns.empty() ? "" : ", ") + f.name;
        placeholders += placeholders.empty() ? "?" : ", ?";
        params.push_back(it->second);
    }
    // A name not in the catalogue shows up as a count mismatch, before any SQL is run.
    if (params.size() != row.size())
        throw std::logic_error("a column of the row is not a field of " + std::string(table));
    store.exec(
        "INSERT INTO " + std::string(table) + " (" + columns + ") VALUES (" + placeholders + ")",
        params);
}

// The document: one Chitante line per line of LINES under IDCHIT.
void WriteDocumentLines(store::Store& store, const PostingDraft& draft,
                        const std::vector<DocumentLine>& lines,
                        const PostingConfirmation& confirmed, const CurrentUser& user,
                        std::int64_t idanul, std::int64_t idchit, const std::string& seria,
                        std::int64_t nr) {
    const std::string datai = FormatStoreDate(confirmed.date);
    // "F" for a natural person, otherwise "J".
    const std::string tipf = draft.taxpayer.naturalPerson() ? "F" : "J";
    for (const DocumentLine& l : lines) {
        InsertRow(store, "Chitante",
                  {{"IDCHIT", idchit},
                   {"IDGOS", draft.taxpayer.idgos},
                   {"IDANUL", idanul},
                   {"SERIA", seria},
                   {"NR", nr},
                   {"DATAI", datai},
                   {"SATUL", draft.taxpayer.satul},
                   {"ROL", draft.taxpayer.rol},
                   {"GRUPA", l.grupa},
                   {"DENUM", l.denum},
                   {"CODCLAS", l.codclas},
                   {"NUMEP", draft.taxpayer.numep},
                   {"CNP", draft.taxpayer.cnp},
                   {"ADRESA", draft.taxpayer.adresa},
                   {"TIPF", tipf},
                   {"PLATNUME", confirmed.payer},
                   {"INCANUME", user.name},
                   {"LEGITIMA", user.identity},
                   {"RESTANTA", l.restanta},
                   {"MAJOREST", draft.exempt ? 0 : l.majorest},
                   {"DEPOZIT", l.depozit},
                   {"CURENT", l.curent},
                   {"MAJOR", draft.exempt ? 0 : l.major},
                   {"REDUCERE", l.reducere},
                   {"TOTAL", l.total},
                   {"TIP", l.tip}});
    }
}

}  // namespace

std::int64_t WritePosting(store::Store& store, const PostingDraft& draft,
                          const PostingConfirmation& confirmation, const CurrentUser& user) {
    // The exemption was settled with the options when the draft was prepared,
    // so the amounts stored agree with the allocation the dialog showed.
    const std::filesystem::path& dataDir = store.dataDir();
    // A copy is taken because CheckConfirmation normalises the payer in place.
    PostingConfirmation confirmed = confirmation;
    if (auto refusal = CheckConfirmation(dataDir, draft, confirmed))
        throw PostingRefused(std::move(*refusal));
    const bool receiptDraft =
        draft.kind == DocumentKind::Receipt || draft.kind == DocumentKind::BankTransfer;
    // A receipt draft may be stored as a receipt or a bank transfer; any other kind must match the
    // draft.
    const bool kindAllowed = receiptDraft ? (confirmed.kind == DocumentKind::Receipt ||
                                             confirmed.kind == DocumentKind::BankTransfer)
                                          : confirmed.kind == draft.kind;
    if (!kindAllowed) throw std::invalid_argument("Tipul de document nu se potriveste sumelor.");
    // Lines edited after the draft was built must still add up to their totals.
    for (const DocumentLine& l : draft.lines)
        if (l.ComponentSum() != l.total)
            throw std::invalid_argument("Linia " + l.grupa + " nu se inchide cu totalul ei.");

    std::vector<DocumentLine> lines = draft.lines;
    const std::string tip = KindTip(confirmed.kind);
    for (DocumentLine& l : lines) {
        l.tip = tip;
        l.docjus = KindDocjus(confirmed.kind);
        // Receipt numbers come from the user's counter inside the unit; other kinds use the number
        // typed.
        if (confirmed.kind != DocumentKind::Receipt) l.nr = confirmed.number;
    }

    // Taken outside the unit and never given back, so a failed posting leaves a gap in IDANUL.
    const std::int64_t idanul = TakeNextId(dataDir, kServerSection, "IDANUL");
    std::int64_t idchit = 0;
    std::int64_t receiptNumber = 0;
    try {
        store.unit([&] {
            // Checked inside the unit that writes, so the balances the draft computed apply only
            // to rows still as they were loaded.
            if (!StillAsLoaded(store, draft))
                throw PostingRefused(
                    {"Grid", kOperareTitle, kChangedMeanwhile, PostingReason::ChangedMeanwhile});
            // Saved before WriteBalances so that it can still read the rows as they were before
            // the posting.
            SaveUndoSnapshot(store, draft, idanul);
            WriteBalances(store, draft);
            idchit = TakeNextId(dataDir, kServerSection, "IDCHIT");
            // Documents other than receipts get no series of their own.
            std::string seria = " - ";
            std::int64_t nr = confirmed.number;
            if (confirmed.kind == DocumentKind::Receipt) {
                seria = SettingsRead(dataDir, user.name, "SERIA");
                // Taken last in the unit, so failures earlier in the unit consume no receipt
                // number.
                receiptNumber = TakeNextId(dataDir, user.name, "CHIT");
                nr = receiptNumber;
            }
            WriteDocumentLines(store, draft, lines, confirmed, user, idanul, idchit, seria, nr);
        });
    } catch (...) {
        // A nonzero receiptNumber means the counter was advanced, so the number is offered back;
        // IDCHIT is not given back.
        if (receiptNumber != 0) GiveBackReceiptNumber(dataDir, user.name, receiptNumber);
        throw;
    }
    return idchit;
}

}  // namespace velmora

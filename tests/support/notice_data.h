// Taxpayers of the notice runs: balance rows, obligation lines with their
// items, fee lines and debits written with bound values into a documents data
// folder.
#pragma once

#include <cstdint>
#include <string>

#include "support/documents_data.h"

namespace velmora::testing_support {

// Writes rows into the store of a DocumentsDataDir held by reference, so that folder must outlive
// this object. Its ids come from its own counter, starting at 5001.
class NoticeData {
  public:
    explicit NoticeData(DocumentsDataDir& d) : d_(d) {}

    void Taxpayer(std::int64_t idgos, const std::string& satul, const std::string& rol,
                  const std::string& numep, const std::string& cnp, const std::string& tip,
                  const std::string& notax) {
        // ADRESA is always written empty.
        d_.store().exec(
            "INSERT INTO Gospodar (IDGOS, SATUL, ROL, NUMEP, CNP, ADRESA, TIP, NOTAX) "
            "VALUES (?, ?, ?, ?, ?, '', ?, ?)",
            {idgos, satul, rol, numep, cnp, tip, notax});
    }

    void Group(std::int64_t idgos, const std::string& grupa, std::int64_t suma, std::int64_t rest,
               std::int64_t depoz = 0, std::int64_t dator = 0) {
        // REDUC, SCUTIRE and MAJOR are written as 0 and TIP as 'A'; depoz and dator default to 0.
        d_.store().exec(
            "INSERT INTO SoldCalc (IDRES, IDGOS, GRUPA, SUMA, REST, REDUC, SCUTIRE, DATOR, DEPOZ, "
            "MAJOR, TIP) VALUES (?, ?, ?, ?, ?, 0, 0, ?, ?, 0, 'A')",
            {++id_, idgos, grupa, suma, rest, dator, depoz});
    }

    // An item behind a group (nothing open on the line itself).
    void Item(std::int64_t idgos, const std::string& satul, const std::string& grupa,
              const std::string& denum, double cant, const std::string& um) {
        // SUMA, REST and REDUC are 0, so the line carries no open amount of its own, only a
        // quantity and a unit.
        d_.store().exec(
            "INSERT INTO Datorii (IDDAT, IDGOS, SATUL, GRUPA, DENUM, CANT, UM, SUMA, REST, REDUC, "
            "TIP) VALUES (?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 'A')",
            {++id_, idgos, satul, grupa, denum, cant, um});
    }

    void Fee(std::int64_t idgos, const std::string& satul, const std::string& grupa,
             const std::string& denum, std::int64_t suma, std::int64_t rest, std::int64_t reduc) {
        // DOCJUS 'HCL 3' and DINDATA '2011-01-05' are fixed. SUMA2 repeats suma, RESTINI repeats
        // rest, and TIP is 'M'.
        d_.store().exec(
            "INSERT INTO Datorii (IDDAT, IDGOS, SATUL, GRUPA, DENUM, DOCJUS, DINDATA, SUMA, REST, "
            "REDUC, SUMA2, RESTINI, TIP) VALUES (?, ?, ?, ?, ?, 'HCL 3', '2011-01-05', ?, ?, ?, ?, "
            "?, 'M')",
            {++id_, idgos, satul, grupa, denum, suma, rest, reduc, suma, rest});
    }

    void Debit(std::int64_t idgos, const std::string& categ, std::int64_t sumac) {
        // Only the category and the amount vary: sumac is written to both SUMAINI and SUMAC, with
        // GRUPA 'Amenzi', DENUM 'Lemne' and NR 0.
        d_.store().exec(
            "INSERT INTO Debit (IDDEB, IDGOS, GRUPA, DENUM, DOCJUS, NR, CATEG, DINDATA, PENDATA, "
            "SUMAINI, SUMAC) VALUES (?, ?, 'Amenzi', 'Lemne', 'PV 1', 0, ?, '2011-01-01', "
            "'2011-01-01', ?, ?)",
            {++id_, idgos, categ, sumac, sumac});
    }

  private:
    DocumentsDataDir& d_;
    // Pre-incremented, so the first id is 5001.
    std::int64_t id_ = 5000;
};

}  // namespace velmora::testing_support

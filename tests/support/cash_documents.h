// Collection documents for the cash register tests: Chitante lines written
// with bound values as posting leaves them (TOTAL worked out from the parts),
// with the cashier, kind, series and number chosen by the test.
#pragma once

#include <cstdint>
#include <string>

#include "store/store.h"

namespace velmora::testing_support {

struct CashDocument {
    std::int64_t idchit = 1;
    std::string date = "2011-03-10";  // as the store keeps dates
    std::string cashier = "ANA";
    std::string tip = "C";
    std::string seria = "AB";
    std::int64_t nr = 1;
    std::string rol = "12";
    std::string numep = "POPESCU ION";
    std::string tipf = "F";
    std::int64_t idgos = 1;
};

struct CashLine {
    std::string grupa = "Impozit pe cladiri";
    std::string codclas = "07.02.01.01";
    std::int64_t restanta = 0, majorest = 0, depozit = 0, curent = 0, major = 0, reducere = 0;
};

inline void InsertCashLine(store::Store& store, const CashDocument& d, const CashLine& l) {
    const std::int64_t total =
        l.restanta + l.majorest + l.depozit + l.curent + l.major - l.reducere;
    store.exec(
        "INSERT INTO Chitante (IDCHIT, IDGOS, IDANUL, SERIA, NR, DATAI, SATUL, ROL, GRUPA, "
        "CODCLAS, NUMEP, TIPF, INCANUME, RESTANTA, MAJOREST, DEPOZIT, CURENT, MAJOR, REDUCERE, "
        "TOTAL, TIP) VALUES (?, ?, 1, ?, ?, ?, 'DEAL', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {d.idchit, d.idgos, d.seria, d.nr, d.date, d.rol, l.grupa, l.codclas, d.numep, d.tipf,
         d.cashier, l.restanta, l.majorest, l.depozit, l.curent, l.major, l.reducere, total,
         d.tip});
}

// A document of one line that is all current amount.
inline void InsertCashDocument(store::Store& store, CashDocument d, std::int64_t amount,
                               const std::string& grupa = "Impozit pe cladiri") {
    CashLine l;
    l.grupa = grupa;
    l.curent = amount;
    InsertCashLine(store, d, l);
}

}  // namespace velmora::testing_support

// Stored document lines for the receipt tests: a prepared data folder and
// Chitante.dbf rows written with bound values, as posting leaves them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "core/startup.h"
#include "store/store.h"
#include "support/fakes.h"

namespace velmora::testing_support {

// The taxpayer and cashier part of a document line.
struct ReceiptHead {
    std::int64_t idchit = 7;
    std::string tip = "C";
    std::string seria = "AB";
    std::int64_t nr = 1234;
    std::string datai = "2011-03-15";  // as the store keeps dates
    std::string satul = "VALEA MARE";
    std::string rol = "125";
    std::string numep = "POPESCU ION";
    std::string cnp = "1700101123456";
    std::string adresa = "STR. MORII NR. 3";
    std::string tipf = "F";
    std::string platnume = "POPESCU MARIA";
    std::string incanume = "IONESCU ANA";
    std::string legitima = "SX 123456";
};

// The amounts of one stored line; TOTAL is worked out as posting does.
struct ReceiptAmounts {
    std::int64_t restanta = 0;
    std::int64_t majorest = 0;
    std::int64_t depozit = 0;
    std::int64_t curent = 0;
    std::int64_t major = 0;
    std::int64_t reducere = 0;
};

inline void InsertReceiptLine(store::Store& store, const ReceiptHead& h, const std::string& grupa,
                              const std::string& denum, const std::string& codclas,
                              const ReceiptAmounts& a) {
    const std::int64_t total =
        a.restanta + a.majorest + a.depozit + a.curent + a.major - a.reducere;
    store.exec(
        "INSERT INTO Chitante (IDCHIT, IDGOS, IDANUL, SERIA, NR, DATAI, SATUL, ROL, GRUPA, DENUM, "
        "CODCLAS, NUMEP, CNP, ADRESA, TIPF, PLATNUME, INCANUME, LEGITIMA, RESTANTA, MAJOREST, "
        "DEPOZIT, CURENT, MAJOR, REDUCERE, TOTAL, TIP) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {h.idchit,
         std::int64_t{3},
         std::int64_t{11},
         h.seria,
         h.nr,
         h.datai,
         h.satul,
         h.rol,
         grupa,
         denum,
         codclas,
         h.numep,
         h.cnp,
         h.adresa,
         h.tipf,
         h.platnume,
         h.incanume,
         h.legitima,
         a.restanta,
         a.majorest,
         a.depozit,
         a.curent,
         a.major,
         a.reducere,
         total,
         h.tip});
}

// A data folder prepared as at a first start, with the office's header set.
class ReceiptDataDir {
  public:
    explicit ReceiptDataDir(const std::filesystem::path& dir) {
        state.paths.programDir = dir;
        state.paths.localDataDir = dir;
        state.paths.dataDir = dir;
        state.store = std::make_unique<store::Store>(dir);
        SilentStartupView view;
        state.localities = PrepareLocalDataDir(*state.store, view);
        state.constants.Set("JudetulLab", "Arges");
        state.constants.Set("PrimariaLab", "Primaria comunei Valea Mare");
        state.constants.Set("CUILab", "4122563");
        state.constants.Set("LocalitateaLab", "Valea Mare");
        SaveConstants(*state.store, state.constants);
    }

    store::Store& store() { return *state.store; }

    AppState state;
};

}  // namespace velmora::testing_support

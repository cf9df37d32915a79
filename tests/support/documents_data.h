// A prepared data folder for the document tests: taxpayers, classification
// codes, hand-added obligation lines and debits written with bound values,
// and the town hall's particulars set.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "admin/constants.h"
#include "core/paths.h"
#include "core/startup.h"
#include "register/households.h"
#include "store/store.h"
#include "support/fakes.h"
#include "support/store_fixture.h"

namespace velmora::testing_support {

// A taxpayer as the register reads it.
inline Household Taxpayer(std::int64_t idgos, const std::string& satul, const std::string& rol,
                          const std::string& numep, const std::string& cnp = "",
                          const std::string& adresa = "") {
    Household h;
    h.idgos = idgos;
    h.satul = satul;
    h.rol = rol;
    h.numep = numep;
    h.cnp = cnp;
    h.adresa = adresa;
    return h;
}

// Each test gets its own scratch folder whose Data subfolder holds a store prepared as at a first
// start, with the town hall's particulars saved into it. Tests then add rows through the helpers
// below.
class DocumentsDataDir {
  public:
    DocumentsDataDir() {
        state.paths.programDir = dir.path();
        // The local data folder and the data folder are one and the same path, dir/Data.
        state.paths.localDataDir = state.paths.dataDir = dir.path() / "Data";
        state.paths.windowsDir = dir.path() / "win";
        std::filesystem::create_directories(state.paths.dataDir);
        state.store = std::make_unique<store::Store>(state.paths.dataDir);
        SilentStartupView view;
        // The localities that the preparation returns are kept on state; the view only collects
        // captions that no test here reads.
        state.localities = PrepareLocalDataDir(*state.store, view);
        state.constants.Set("JudetulLab", "Arges");
        state.constants.Set("PrimariaLab", "Comunei Valea Mare");
        state.constants.Set("PrimarLab", "Ionescu Vasile");
        state.constants.Set("CUILab", "4122563");
        state.constants.Set("LocalitateaLab", "Valea Mare");
        // All five constants are set on state first and then written to the store in one call.
        SaveConstants(*state.store, state.constants);
    }

    store::Store& store() { return *state.store; }

    void AddTaxpayer(std::int64_t idgos, const std::string& satul, const std::string& rol,
                     const std::string& numep, const std::string& cnp = "",
                     const std::string& adresa = "") {
        // TIP is always 'FIZICA', and CNP and ADRESA are written as empty strings unless given.
        store().exec(
            "INSERT INTO Gospodar (IDGOS, SATUL, ROL, NUMEP, CNP, ADRESA, TIP) "
            "VALUES (?, ?, ?, ?, ?, ?, 'FIZICA')",
            {idgos, satul, rol, numep, cnp, adresa});
    }

    // An obligation line added by hand (TIP "M") of document NR on DATE
    // (store form); a negative NR leaves the number blank.
    void AddLine(std::int64_t idgos, const std::string& grupa, std::int64_t nr,
                 const std::string& date, std::int64_t suma2, std::int64_t restini,
                 std::int64_t reduc = 0, const std::string& tip = "M") {
        // DENUM repeats GRUPA, and the id is taken from nextId_. For example, AddLine(1,
        // "Impozit", -1, "2011-01-01", 100, 100) writes IDDAT 1001 with a null NR.
        store().exec(
            "INSERT INTO Datorii (IDDAT, IDGOS, DINDATA, GRUPA, DENUM, NR, SUMA2, RESTINI, REDUC, "
            "TIP) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {++nextId_, idgos, date, grupa, grupa,
             nr < 0 ? store::Value{store::Null{}} : store::Value{nr}, suma2, restini, reduc, tip});
    }

    // Shares nextId_ with AddLine, so a line followed by a debit get the ids 1001 and 1002 and
    // never the same one.
    void AddDebit(std::int64_t idgos, const std::string& grupa, std::int64_t nr,
                  const std::string& date, std::int64_t sumaini) {
        store().exec(
            "INSERT INTO Debit (IDDEB, IDGOS, GRUPA, DENUM, NR, DINDATA, SUMAINI) "
            "VALUES (?, ?, ?, ?, ?, ?, ?)",
            {++nextId_, idgos, grupa, grupa, nr, date, sumaini});
    }

    // Members are built in declaration order, so dir exists before state. They are destroyed in
    // reverse, so state and its store go before the folder is removed.
    ScratchDir dir;
    AppState state;

  private:
    // The counter is pre-incremented, so the first id handed out is 1001.
    std::int64_t nextId_ = 1000;
};

}  // namespace velmora::testing_support

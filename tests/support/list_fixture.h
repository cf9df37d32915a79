// A data folder for the list tests: households, balance rows, obligation
// lines and documents written with bound values, and the cells of a written
// sheet as xlrd (a reader we did not write) reads them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

#include "admin/constants.h"
#include "core/startup.h"
#include "lists/list_sheet.h"
#include "store/store.h"
#include "support/fakes.h"
#include "support/store_fixture.h"

namespace velmora::testing_support {

// One folder per test with a Data subfolder prepared as at a first start. The two constants are
// only set on the object and never saved to the store; run() passes them to the list code.
struct ListDataDir {
    // Declared first, so the folder outlives the store when the fixture is destroyed.
    ScratchDir dir;
    ProcessPaths paths;
    std::unique_ptr<store::Store> store;
    Constants constants;
    SilentProgress progress;

    ListDataDir() {
        paths.programDir = dir.path();
        paths.localDataDir = paths.dataDir = dir.path() / "Data";
        paths.windowsDir = dir.path() / "win";
        std::filesystem::create_directories(paths.dataDir);
        store = std::make_unique<store::Store>(paths.dataDir);
        SilentStartupView view;
        PrepareLocalDataDir(*store, view);
        constants.Set("PrimariaLab", "Valea Mare");
        constants.Set("LocalitateaLab", "COMUNA VALEA MARE");
    }

    // Each call builds a new ListRun over this fixture's store, paths, constants and progress.
    ListRun run() { return {*store, paths, constants, progress}; }

    void Household(std::int64_t idgos, const std::string& satul, const std::string& rol,
                   const std::string& numep, const std::string& notax = "NU",
                   const std::string& tip = "FIZICA") {
        // CNP is "1" followed by the id, and ADRESA is "STR. " followed by the name. For example,
        // idgos 7 and POPESCU give CNP "17" and ADRESA "STR. POPESCU".
        store->exec(
            "INSERT INTO Gospodar (IDGOS, SATUL, ROL, NUMEP, CNP, ADRESA, TIP, NOTAX) VALUES (?, "
            "?, ?, ?, ?, ?, ?, ?)",
            {idgos, satul, rol, numep, "1" + std::to_string(idgos), "STR. " + numep, tip, notax});
    }

    struct Balance {
        std::int64_t suma = 0, datori = 0, depozi = 0, majori = 0, scutire = 0;
    };
    void BalanceRow(std::int64_t idgos, const std::string& grupa, const Balance& b) {
        // SUMA is also written to REST, and DATORI, DEPOZI and MAJORI are repeated into DATOR,
        // DEPOZ and MAJOR, so the remaining amounts equal the initial ones. REDUC is always 0.
        store->exec(
            "INSERT INTO SoldCalc (IDRES, IDGOS, GRUPA, SUMA, REST, DATORI, DEPOZI, MAJORI, DATOR, "
            "DEPOZ, MAJOR, SCUTIRE, REDUC) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)",
            {nextId++, idgos, grupa, b.suma, b.suma, b.datori, b.depozi, b.majori, b.datori,
             b.depozi, b.majori, b.scutire});
    }

    struct Obligation {
        std::string date = "2011-01-01";
        std::string grupa = "", denum = "", docjus = "";
        // Null by default, so a line can be written without a number; any Value given is bound as
        // it is.
        store::Value nr = store::Null{};
        std::int64_t suma2 = 0, reduc = 0, restini = 0;
        double cant = 0;
        std::string um = "";
    };
    void ObligationLine(std::int64_t idgos, const Obligation& o) {
        // SATUL and ROL are copied from the household row with this IDGOS, so Household should be
        // called first for the line to carry its values.
        const store::Value satul =
            store->scalar("SELECT SATUL FROM Gospodar WHERE IDGOS = ?", {idgos});
        const store::Value rol = store->scalar("SELECT ROL FROM Gospodar WHERE IDGOS = ?", {idgos});
        // SUMA and SUMA2 both take suma2, REST and RESTINI both take restini, and TIP is always
        // 'A'.
        store->exec(
            "INSERT INTO Datorii (IDDAT, IDGOS, DINDATA, SATUL, ROL, GRUPA, DENUM, DOCJUS, NR, "
            "SUMA, REST, REDUC, UM, CANT, SUMA2, RESTINI, TIP) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "?, ?, ?, ?, ?, ?, ?, 'A')",
            {nextId++, idgos, o.date, satul, rol, o.grupa, o.denum, o.docjus, o.nr, o.suma2,
             o.restini, o.reduc, o.um, o.cant, o.suma2, o.restini});
    }

    struct Receipt {
        std::int64_t idchit = 0;
        std::string date = "2011-03-15", grupa = "", tip = "C";
        std::int64_t nr = 0, restanta = 0, curent = 0, depozit = 0, major = 0, majorest = 0,
                     reducere = 0;
    };
    void ReceiptLine(std::int64_t idgos, const Receipt& r) {
        // TOTAL is worked out as for a posted document. For example, curent 100, major 5 and
        // reducere 10 give 95.
        const std::int64_t total =
            r.restanta + r.curent + r.depozit + r.major + r.majorest - r.reducere;
        // SERIA is always 'AB' and IDANUL 1. IDCHIT comes from the caller, not from nextId.
        store->exec(
            "INSERT INTO Chitante (IDCHIT, IDGOS, IDANUL, SERIA, NR, DATAI, GRUPA, RESTANTA, "
            "MAJOREST, DEPOZIT, CURENT, MAJOR, REDUCERE, TOTAL, TIP) VALUES (?, ?, 1, 'AB', ?, ?, "
            "?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {r.idchit, idgos, r.nr, r.date, r.grupa, r.restanta, r.majorest, r.depozit, r.curent,
             r.major, r.reducere, total, r.tip});
    }

    // Shared by BalanceRow and ObligationLine and post-incremented, so the first id is 1.
    std::int64_t nextId = 1;
};

// The cells of the first sheet of FILE as xlrd reads them, by (row, column)
// counted from 1: texts as they are, numbers without a trailing ".0".
using SheetCells = std::map<std::pair<int, int>, std::string>;

inline SheetCells ReadSheetCells(const std::filesystem::path& file,
                                 const std::filesystem::path& workDir) {
    // The script reads the workbook with cp1250 as its encoding and prints one tab-separated line
    // per cell that is neither empty nor blank, with row and column counted from 1. A number with
    // a whole value prints as an integer, so 12.0 gives "12" while 12.5 stays "12.5".
    const CommandResult r = RunPython(
        "import xlrd\n"
        "s = xlrd.open_workbook(r'''" +
            file.string() +
            "''', encoding_override='cp1250').sheet_by_index(0)\n"
            "for r in range(s.nrows):\n"
            "    for c in range(s.ncols):\n"
            "        t = s.cell_type(r, c)\n"
            "        if t in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK): continue\n"
            "        v = s.cell_value(r, c)\n"
            "        if t == xlrd.XL_CELL_NUMBER and v == int(v): v = int(v)\n"
            "        print('%d\\t%d\\t%s' % (r + 1, c + 1, v))\n",
        workDir);
    // Any non-zero status throws, carrying the script's output, which includes its standard error.
    if (r.status != 0) throw std::runtime_error("xlrd: " + r.output);
    SheetCells cells;
    std::istringstream lines(r.output);
    std::string line;
    while (std::getline(lines, line)) {
        // a is the first tab and b the second; everything after b is the value. For example,
        // "3\t2\tTotal" becomes cell (3, 2) = "Total".
        const auto a = line.find('\t'), b = line.find('\t', a + 1);
        cells[{std::stoi(line.substr(0, a)), std::stoi(line.substr(a + 1, b - a - 1))}] =
            line.substr(b + 1);
    }
    return cells;
}

inline std::string CellAt(const SheetCells& cells, int row, int column) {
    const auto found = cells.find({row, column});
    // An absent cell reads as an empty string.
    return found == cells.end() ? std::string() : found->second;
}

}  // namespace velmora::testing_support

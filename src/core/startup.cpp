// The loading sequence run behind the splash: choose the data directory,
// create the missing tables, bring an older layout up to date, tidy and pack
// them, recount the identifier counters and build the list of localities.
#include "core/startup.h"

#include <algorithm>
#include <array>
#include <exception>
#include <set>
#include <variant>

#include "admin/constants.h"
#include "admin/constants_catalogue.h"
#include "admin/localities.h"
#include "core/counters.h"
#include "core/files.h"
#include "core/registry.h"
#include "documents/document_models.h"
#include "lists/spreadsheet_templates.h"
#include "store/catalogue.h"
#include "upgrade/schema_upgrade.h"

namespace velmora {
namespace fs = std::filesystem;

namespace {

// The tables a server directory must hold to be used.
constexpr std::array<const char*, 10> kServerTables = {
    "Gospodar.dbf", "Pag1.dbf", "Pag2.dbf", "Pag8.dbf",    "Pag4.dbf",
    "Pag5.dbf",     "Pag6.dbf", "Pag7.dbf", "Datorii.dbf", "SoldCalc.dbf"};

// Tables packed at start, with the step each adds to the splash's bar.
struct PackStep {
    const char* table;
    int progress;
};
constexpr PackStep kPackBeforeIndex[] = {{"DefZone", 2}, {"Gospodar", 5}, {"Pag1", 5},
                                         {"Pag2", 5},    {"Pag4", 5},     {"Pag5", 5},
                                         {"Pag6", 5},    {"Pag7", 5},     {"Pag8", 5}};
constexpr PackStep kPackAfterIndex[] = {{"SoldCalc", 5},  {"Chitante", 5}, {"UndelDat", 3},
                                        {"UndelSold", 2}, {"CodCL", 3},    {"ChitAnul", 2},
                                        {"CONFIRM", 3}};

// Each counter is recounted from every table that holds its identifiers, so
// an identifier that moved to another table (a cancelled receipt, a snapshot
// of balances only) is never handed out again.
struct CounterSource {
    const char* key;
    std::vector<std::pair<const char*, const char*>> tables;  // (table, field)
};
const std::vector<CounterSource>& CounterSources() {
    static const std::vector<CounterSource> sources = {
        {"IDGOS", {{"Gospodar", "IDGOS"}}},
        {"IDDAT", {{"Datorii", "IDDAT"}}},
        {"IDRES", {{"SoldCalc", "IDRES"}}},
        {"IDDEB", {{"Debit", "IDDEB"}}},
        {"IDCHIT", {{"Chitante", "IDCHIT"}, {"ChitAnul", "IDCHIT"}}},
        {"IDRC", {{"RegCasa", "IDRC"}}},
        {"IDANUL",
         {{"UndelDat", "IDANUL"},
          {"UndelSold", "IDANUL"},
          {"UndelDebit", "IDANUL"},
          {"Chitante", "IDANUL"}}},
        {"IDCOD", {{"CodCL", "IDCOD"}}},
        {"IDCONF", {{"CONFIRM", "IDCONF"}}},
        {"IDDETA", {{"AutoDet", "IDDETA"}}},
    };
    return sources;
}

bool HoldsServerTables(const fs::path& dir) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return false;
    return std::all_of(kServerTables.begin(), kServerTables.end(), [&](const char* table) {
        return fs::is_regular_file(FindFileNoCase(dir, table), ec);
    });
}

void CreateClassificationCodes(store::Store& store) {
    const fs::path& dataDir = store.dataDir();
    store.createTable(store::CatalogueTable("CodCL"));
    for (const auto& seed : InitialClassificationCodes()) {
        std::int64_t id = TakeNextId(dataDir, "SERVER", "IDCOD");
        store.exec("INSERT INTO CodCL (IDCOD, GRUPA, CODCLF, CODCLJ, TIP) VALUES (?, ?, '', '', ?)",
                   {id, seed.group, std::string(1, seed.tip)});
    }
}

void PackTables(store::Store& store, StartupView& view) {
    view.SetStatus("Incarcare ...");
    view.KeepAlive();
    for (const auto& step : kPackBeforeIndex) {
        store.pack(step.table);
        view.Advance(step.progress);
        view.KeepAlive();
    }
    // Datorii is searched by IDGOS through the index the store keeps on every
    // identifier field, so no index file is added to the table itself.
    for (const auto& step : kPackAfterIndex) {
        store.pack(step.table);
        view.Advance(step.progress);
        view.KeepAlive();
    }
}

std::int64_t StoredCounter(const fs::path& dataDir, const char* key) {
    try {
        return PeekNextId(dataDir, "SERVER", key);
    } catch (const std::exception&) {
        return 1;  // an unreadable value is recounted from the tables
    }
}

// The highest value of FIELD in TABLE, or 0 when it holds none. Read from the
// file, so start-up loads no table only to count.
std::int64_t HighestIdentifier(store::Store& store, const char* table, const char* field) {
    std::int64_t highest = 0;
    store.scanFile(table, {field}, [&](const std::vector<store::Value>& v) {
        if (!store::IsNull(v[0])) highest = std::max(highest, store::ToInt(v[0]));
        return true;
    });
    return highest;
}

}  // namespace

void CreateMissingTables(store::Store& store) {
    const fs::path& dataDir = store.dataDir();
    for (const auto& file : store::CreationOrder()) {
        const auto& def = store::CatalogueTable(file);
        if (!store.tableExists(def.sqlName())) {
            if (def.sqlName() == "Ini")
                CreateConstantsTable(store);
            else if (def.sqlName() == "CodCL")
                CreateClassificationCodes(store);
            else
                store.createTable(def);
        }
        // The templates and document models come after the codes whether or
        // not the codes were created now: a template or model the office lost
        // is written again. One that cannot be written is tried again at the
        // next start.
        if (def.sqlName() == "CodCL") {
            InstallSpreadsheetTemplates(dataDir);
            InstallDocumentModels(dataDir);
        }
    }
}

void DeleteOrphanLines(store::Store& store, const std::vector<std::string>& localities) {
    std::string where = "TRIM(SATUL) <> '' AND TRIM(ROL) <> ''";
    store::Params params;
    if (!localities.empty()) {
        where += " AND SATUL NOT IN (";
        for (std::size_t i = 0; i < localities.size(); ++i) {
            where += i ? ", ?" : "?";
            params.emplace_back(localities[i]);
        }
        where += ")";
    }
    const std::set<std::string> known(localities.begin(), localities.end());
    const auto blank = [](const store::Value& v) {
        const auto* text = std::get_if<std::string>(&v);
        return !text || text->find_first_not_of(' ') == std::string::npos;
    };
    // Receipts stay: they are the cash desk's record of money taken in.
    for (const char* table : {"Datorii", "SoldCalc"}) {
        // Orphans are rare: the file is searched for one without loading the
        // table, and the statement (which loads it) runs only when one is there.
        bool orphan = false;
        store.scanFile(table, {"SATUL", "ROL"}, [&](const std::vector<store::Value>& v) {
            orphan = !blank(v[0]) && !blank(v[1]) &&
                     (known.empty() || !known.count(std::get<std::string>(v[0])));
            return !orphan;
        });
        if (orphan) store.exec("DELETE FROM " + std::string(table) + " WHERE " + where, params);
    }
}

void RecountCounters(store::Store& store) {
    const fs::path& dataDir = store.dataDir();
    for (const auto& source : CounterSources()) {
        std::int64_t next = 1;
        for (const auto& [table, field] : source.tables)
            next = std::max(next, HighestIdentifier(store, table, field) + 1);
        // Never below what was already handed out.
        next = std::max(next, StoredCounter(dataDir, source.key));
        SetNextId(dataDir, "SERVER", source.key, next);
    }
}

std::vector<std::string> PrepareLocalDataDir(store::Store& store, StartupView& view) {
    CreateMissingTables(store);
    store.pack("Datorii");
    view.KeepAlive();
    RunSchemaUpgrade(store, view);
    std::vector<std::string> localities = BuildLocalityList(store);
    RewriteLocalityFile(store.dataDir(), localities);
    DeleteOrphanLines(store, localities);
    PackTables(store, view);
    RecountCounters(store);
    return localities;
}

bool RunLoadingSequence(AppState& state, Messages& messages, StartupView& view) {
    try {
        view.KeepAlive();
        auto& paths = state.paths;
        fs::create_directories(paths.localDataDir);
        paths.dataDir = paths.localDataDir;

        std::string server = RegistryRead("SERVER");
        if (!server.empty()) {
            if (HoldsServerTables(server))
                paths.dataDir = server;
            else
                messages.Show("Conectare server",
                              "Baza de date " + server + "\r" +
                                  "NU este accesibila sau este incompleta!" + "\r" +
                                  "Verificati conexiunea si baza si reporniti programul!",
                              kButtonsOk, MessageKind::Eroare);
        }
        view.KeepAlive();
        state.store = std::make_unique<store::Store>(paths.dataDir);

        if (!paths.serverMode()) {
            CreateMissingTables(*state.store);
            state.store->pack("Datorii");
            view.KeepAlive();
            state.registerWasEmpty = RunSchemaUpgrade(*state.store, view).registerWasEmpty;
        }

        if (RegistryRead("VER") != kVersionString) {
            RegistryWrite("CALE", paths.programDir.string());
            RegistryWrite("VER", kVersionString);
        }

        // A shared directory may lack Ini.dbf: the defaults stand until it has one.
        if (state.store->tableExists("Ini")) state.constants = LoadConstants(*state.store);
        state.options = LoadOptions(paths.dataDir);
        state.localities = BuildLocalityList(*state.store);
        if (!paths.serverMode()) {
            RewriteLocalityFile(paths.dataDir, state.localities);
            DeleteOrphanLines(*state.store, state.localities);
            PackTables(*state.store, view);
            RecountCounters(*state.store);
        }
        return true;
    } catch (const std::exception& e) {
        messages.Show("Eroare", e.what(), kButtonsOk, MessageKind::Eroare);
        return false;
    }
}

}  // namespace velmora

// Data directories as earlier versions of the program wrote them: each table
// of the catalogue with the fields those versions had, written by the
// store's own writer, for the schema upgrade's tests and benchmark.
#pragma once

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "admin/constants.h"
#include "core/startup.h"
#include "store/catalogue.h"
#include "store/store.h"

namespace velmora::testing_support {

// A field an older layout had that the catalogue no longer has, and the
// field it followed ("" for the first place).
struct OldField {
    std::string after;
    store::FieldDef def;
};

// An older layout of a table: the catalogue's fields without WITHOUT, with
// ADDED inserted each after the field it names.
struct OldLayout {
    std::vector<std::string> without;
    std::vector<OldField> added;
};

inline store::TableDef OldTableDef(std::string_view table, const OldLayout& old) {
    store::TableDef def = store::CatalogueTable(table);
    std::erase_if(def.fields, [&](const store::FieldDef& f) {
        for (const auto& w : old.without)
            if (w == f.name) return true;
        return false;
    });
    for (const auto& a : old.added) {
        auto at = def.fields.begin();
        if (!a.after.empty()) {
            at = std::find_if(def.fields.begin(), def.fields.end(),
                              [&](const store::FieldDef& f) { return f.name == a.after; });
            if (at == def.fields.end()) throw std::logic_error("no field " + a.after);
            ++at;
        }
        def.fields.insert(at, a.def);
    }
    return def;
}

// The definition of FIELD in the catalogue's TABLE.
inline store::FieldDef CatalogueField(std::string_view table, const std::string& field) {
    return *store::CatalogueTable(table).field(field);
}

inline std::vector<std::string> NumberedNames(const std::string& prefix, int first, int last,
                                              const std::string& suffix = "") {
    std::vector<std::string> out;
    for (int i = first; i <= last; ++i) out.push_back(prefix + std::to_string(i) + suffix);
    return out;
}

inline std::vector<std::string> Concat(std::vector<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The layouts of the oldest version the upgrade knows, table by table; the
// tables not listed had their current layout already.
inline std::vector<std::pair<std::string, OldLayout>> OldestLayouts() {
    using store::FieldDef;
    const FieldDef penal = FieldDef::Decimal("PENAL", 6, 0);
    const FieldDef dobanda = FieldDef::Decimal("DOBANDA", 6, 0);
    const FieldDef penali = FieldDef::Decimal("PENALI", 6, 0);
    const FieldDef dobandai = FieldDef::Decimal("DOBANDAI", 6, 0);
    const FieldDef penrest = FieldDef::Decimal("PENREST", 6, 0);
    const FieldDef dobrest = FieldDef::Decimal("DOBREST", 6, 0);
    const FieldDef dela = FieldDef::Date("DELA");
    const OldLayout receipts{
        {"IDGOS", "MAJOREST", "MAJOR"},
        {{"RESTANTA", penrest}, {"PENREST", dobrest}, {"CURENT", penal}, {"PENAL", dobanda}}};
    std::vector<OldField> undoDebit{{"IDDEB", CatalogueField("Debit", "IDGOS")}};
    std::string after = "IDGOS";
    for (const auto& name :
         Concat({{"GRUPA", "DOCJUS", "CATEG", "DENUM", "DINDATA", "PENDATA", "FISIER"}})) {
        undoDebit.push_back({after, CatalogueField("Debit", name)});
        after = name;
    }
    for (int i = 1; i <= 8; ++i)
        for (const char* kind : {"CAMP", "VAL"}) {
            const std::string name = kind + std::to_string(i);
            undoDebit.push_back({after, CatalogueField("Debit", name)});
            after = name;
        }
    std::vector<OldField> undoLines;
    after = "IDDAT";
    for (const auto& name : {"DINDATA", "SATUL", "ROL", "GRUPA", "DENUM", "DOCJUS"}) {
        undoLines.push_back({after, CatalogueField("Datorii", name)});
        after = name;
    }
    undoLines.push_back({after, dela});
    after = "DELA";
    for (const auto& name : {"UM", "CANT", "REDUCP", "SCUTIT", "TIP"}) {
        undoLines.push_back({after, CatalogueField("Datorii", name)});
        after = name;
    }
    return {
        {"Gospodar",
         {{"NOTAX", "SCCLAD", "SCCC", "SCTI", "SCAUTO", "SCTE"},
          {{"OBS", FieldDef::Decimal("VOLUM", 6, 0)}, {"VOLUM", FieldDef::Char("SCUTIT", 2)}}}},
        {"Pag1", {NumberedNames("L", 1, 11, "E"), {}}},
        {"Pag2",
         {Concat({NumberedNames("INV", 1, 4),
                  NumberedNames("NR", 1, 4),
                  {"INVA1", "INVA2", "CAS2", "CAA2", "CAC2", "CAZ2", "CAR2"}}),
          {}}},
        {"Pag4", {Concat({{"CCE"}, NumberedNames("AL", 1, 8, "E")}), {}}},
        {"AutoDet", {{"SERIEM"}, {}}},
        {"Datorii", {{"IDGOS", "NR", "RESTINI"}, {{"DOCJUS", dela}}}},
        {"SoldCalc",
         {{"IDGOS", "MAJOR", "MAJORI"},
          {{"DEPOZ", penal}, {"PENAL", dobanda}, {"DEPOZI", penali}, {"PENALI", dobandai}}}},
        {"Debit", {{"NR"}, {}}},
        {"Chitante", receipts},
        {"ChitAnul", receipts},
        {"UndelDat", {{"RESTINI"}, undoLines}},
        {"UndelSold",
         {{"MAJOR", "MAJORI"},
          {{"IDRES", CatalogueField("SoldCalc", "SATUL")},
           {"SATUL", CatalogueField("SoldCalc", "ROL")},
           {"ROL", CatalogueField("SoldCalc", "GRUPA")},
           {"GRUPA", CatalogueField("SoldCalc", "TIP")},
           {"DEPOZ", penal},
           {"PENAL", dobanda},
           {"DEPOZI", penali},
           {"PENALI", dobandai}}}},
        {"UndelDebit", {{}, undoDebit}},
    };
}

// Writes into DIR every table of the catalogue: those of LAYOUTS in their
// older layout, the others in the current one, all empty but for Ini.dbf
// and CodCL.dbf, whose Ini.dbf lacks the constants EC1ZE ... EC11ZE.
inline void WriteOldDataDir(const std::filesystem::path& dir,
                            const std::vector<std::pair<std::string, OldLayout>>& layouts) {
    store::Store s(dir);
    for (const auto& [table, old] : layouts) s.createTable(OldTableDef(table, old));
    CreateConstantsTable(s);
    s.exec(
        "DELETE FROM Ini WHERE NUME IN ('EC1ZE', 'EC2ZE', 'EC3ZE', 'EC4ZE', 'EC5ZE', 'EC6ZE', "
        "'EC7ZE', 'EC8ZE', 'EC9ZE', 'EC10ZE', 'EC11ZE')");
    CreateMissingTables(s);
}

}  // namespace velmora::testing_support

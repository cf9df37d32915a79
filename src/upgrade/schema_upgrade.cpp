// The schema upgrade: the marker, the sixteen steps made through the store's
// whole-file table changes, the renaming of the old vehicle lines and the
// filling of the taxpayer identifier of the obligation, balance and receipt
// tables from the locality and roll number.
#include "upgrade/schema_upgrade.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>

#include "admin/constants_catalogue.h"
#include "store/catalogue.h"

namespace velmora {
namespace {

using store::FieldDef;
using store::Value;

// The old vehicle lines carry the capacity in their name; the converted ones
// are numbered per taxpayer, as the assessment names them.
struct VehicleLineKind {
    const char* oldPrefix;  // followed by the capacity and "cmc"
    const char* newName;    // followed by the line's number
    const char* caption;
};
constexpr VehicleLineKind kVehicleLineKinds[] = {
    {"Tractoare inmatr.cap.cil.", "Tractoare inmatriculate ", "UpGrade 1.39 Tractoare..."},
    {"Autobuze,autocare,microbuze,cap.cil.", "Autobuze,autocare,microbuze ",
     "UpGrade 1.39 Autobuze..."},
};
constexpr const char* kZeroTractors = "Tractoare inmatr.cap.cil.0cmc";
constexpr const char* kZeroBuses = "Autobuze,autocare,microbuze,cap.cil.0cmc";

// The tables whose rows name their taxpayer by locality and roll number and
// keep the identifier beside them. The old undo tables (UndelDat, UndelSold)
// named the taxpayer the same way, but lose all three fields a few steps
// later, so they are not given an identifier only to drop it.
constexpr const char* kIdentifiedTables[] = {"Datorii", "SoldCalc", "Chitante", "ChitAnul"};

bool SameName(std::string_view a, std::string_view b) {
    return std::ranges::equal(
        a, b, [](unsigned char x, unsigned char y) { return std::toupper(x) == std::toupper(y); });
}

bool Contains(const std::vector<std::string>& names, std::string_view name) {
    return std::ranges::any_of(names, [&](const std::string& n) { return SameName(n, name); });
}

std::string Join(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

// NAMES with PREFIX, numbered FIRST..LAST, each with SUFFIX.
std::vector<std::string> Numbered(const std::string& prefix, int first, int last,
                                  const std::string& suffix = "") {
    std::vector<std::string> out;
    for (int i = first; i <= last; ++i) out.push_back(prefix + std::to_string(i) + suffix);
    return out;
}

// The values of one record of a table being changed, by field name; a field
// the table lacks reads as blank.
class OldRecord {
  public:
    OldRecord(const std::vector<FieldDef>& fields, const std::vector<Value>& values)
        : fields_(fields), values_(values) {}
    Value operator[](std::string_view name) const {
        for (std::size_t i = 0; i < fields_.size() && i < values_.size(); ++i)
            if (SameName(fields_[i].name, name)) return values_[i];
        return store::Null{};
    }
    std::string Text(std::string_view name) const { return store::ToText((*this)[name]); }

  private:
    const std::vector<FieldDef>& fields_;
    const std::vector<Value>& values_;
};

// The values of the added fields of one record, in the order they are named.
using Compute = std::function<std::vector<Value>(const OldRecord&)>;

Compute Constant(std::vector<Value> values) {
    return [values = std::move(values)](const OldRecord&) { return values; };
}

// A + B, a blank counting as 0 beside a number; blank when both are.
Value Sum(const Value& a, const Value& b) {
    if (store::IsNull(a) && store::IsNull(b)) return store::Null{};
    if (std::holds_alternative<double>(a) || std::holds_alternative<double>(b))
        return store::ToDouble(a) + store::ToDouble(b);
    return store::ToInt(a) + store::ToInt(b);
}

// Puts FIELDS in the catalogue's order of TABLE; fields the catalogue does
// not know (old ones a later step drops) follow in their own order.
void InCatalogueOrder(std::string_view table, std::vector<FieldDef>& fields) {
    const auto& order = store::CatalogueTable(table).fields;
    auto rank = [&](const FieldDef& f) {
        for (std::size_t i = 0; i < order.size(); ++i)
            if (SameName(order[i].name, f.name)) return i;
        return order.size();
    };
    std::stable_sort(fields.begin(), fields.end(),
                     [&](const FieldDef& a, const FieldDef& b) { return rank(a) < rank(b); });
}

// The engine capacity in the name of an old vehicle line: what follows
// PREFIX, without the closing "cmc", as a whole number of at most seven
// digits. None when the rest is not such a number.
std::optional<std::int64_t> Capacity(const std::string& name, std::string_view prefix) {
    std::string_view rest(name);
    rest.remove_prefix(std::min(rest.size(), prefix.size()));
    while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
    if (rest.ends_with("cmc")) rest.remove_suffix(3);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
    if (rest.empty() || rest.size() > 7 ||
        !std::ranges::all_of(rest, [](unsigned char c) { return std::isdigit(c) != 0; }))
        return std::nullopt;
    return std::stoll(std::string(rest));
}

class Upgrade {
  public:
    Upgrade(store::Store& store, StartupView& view, const UpgradeCheckpoint& checkpoint,
            SchemaUpgradeResult& result)
        : store_(store), view_(view), checkpoint_(checkpoint), result_(result) {}

    void Run();

  private:
    bool Has(std::string_view table, std::string_view field) {
        return store_.hasField(table, field);
    }
    FieldDef Def(std::string_view table, const std::string& field) {
        return *store::CatalogueTable(table).field(field);
    }
    std::vector<FieldDef> Defs(std::string_view table, const std::vector<std::string>& fields) {
        std::vector<FieldDef> out;
        for (const auto& f : fields) out.push_back(Def(table, f));
        return out;
    }
    void Checkpoint(int step, std::string_view table) {
        if (checkpoint_) checkpoint_(step, table);
    }
    void ShowRows(std::size_t done, std::size_t total);

    bool Change(int step, std::string_view table, const std::vector<FieldDef>& add,
                const std::vector<std::string>& drop, const Compute& compute,
                bool countRows = false);
    bool RegisterIsEmpty();
    void ConvertVehicleLines();
    int ConvertVehicleKind(const VehicleLineKind& kind);
    void FillTaxpayerIds();
    void AddMarkerConstants();

    store::Store& store_;
    StartupView& view_;
    const UpgradeCheckpoint& checkpoint_;
    SchemaUpgradeResult& result_;
};

void Upgrade::ShowRows(std::size_t done, std::size_t total) {
    // About a hundred repaints per table, whatever its size.
    const std::size_t stride = std::max<std::size_t>(1, total / 100);
    if (done % stride == 0 || done + 1 == total)
        view_.SetProgress(static_cast<int>(done + 1), static_cast<int>(total));
}

// Rewrites TABLE once: the fields of ADD it lacks are added with the values
// COMPUTE gives (blank without it), the fields of DROP it has are dropped,
// and the fields take the catalogue's order. Does nothing, and returns false,
// when the table has every field of ADD and none of DROP.
bool Upgrade::Change(int step, std::string_view table, const std::vector<FieldDef>& add,
                     const std::vector<std::string>& drop, const Compute& compute, bool countRows) {
    const std::vector<FieldDef> current = store_.fields(table);
    std::vector<std::string> had;
    for (const auto& f : current) had.push_back(f.name);

    std::vector<FieldDef> layout;
    std::vector<std::string> dropped;
    for (const auto& f : current) {
        if (Contains(drop, f.name))
            dropped.push_back(f.name);
        else
            layout.push_back(f);
    }
    std::vector<std::string> added;
    for (const auto& f : add) {
        if (Contains(had, f.name)) continue;
        layout.push_back(f);
        added.push_back(f.name);
    }
    if (added.empty() && dropped.empty()) return false;
    InCatalogueOrder(table, layout);

    // Where the value of each new field, in layout order, stands in what
    // COMPUTE returns.
    std::vector<std::size_t> picks;
    for (const auto& f : layout) {
        if (Contains(had, f.name)) continue;
        for (std::size_t i = 0; i < add.size(); ++i)
            if (SameName(add[i].name, f.name)) picks.push_back(i);
    }
    store::Store::RecordFill fill;
    if (compute) {
        fill = [&](const std::vector<Value>& old, std::uint32_t record, std::uint32_t count) {
            if (countRows) ShowRows(record, count);
            const std::vector<Value> all = compute(OldRecord(current, old));
            std::vector<Value> out;
            out.reserve(picks.size());
            for (std::size_t i : picks) out.push_back(all.at(i));
            return out;
        };
    }
    Checkpoint(step, table);
    store_.reshape(table, layout, fill);

    std::string line = store::CatalogueTable(table).file + ":";
    if (!added.empty()) line += " campuri noi " + Join(added);
    if (!dropped.empty())
        line += std::string(added.empty() ? "" : ";") + " campuri sterse " + Join(dropped);
    result_.changes.push_back(line);
    return true;
}

bool Upgrade::RegisterIsEmpty() {
    bool empty = true;
    store_.scanFile("Gospodar", {"IDGOS"}, [&](const std::vector<Value>&) {
        empty = false;
        return false;
    });
    return empty;
}

// The old lines of tractors and buses named by their capacity become lines
// numbered per taxpayer whose quantity is the capacity times the count; the
// lines of capacity 0 are deleted. One unit: all of it or nothing.
void Upgrade::ConvertVehicleLines() {
    if (store::IsNull(store_.scalar("SELECT 1 FROM Datorii WHERE DENUM = ? LIMIT 1",
                                    {std::string(kZeroTractors)})))
        return;
    int deleted = 0;
    int converted = 0;
    store_.unit([&] {
        deleted = store_.exec("DELETE FROM Datorii WHERE DENUM = ? OR DENUM = ?",
                              {std::string(kZeroTractors), std::string(kZeroBuses)});
        for (const auto& kind : kVehicleLineKinds) converted += ConvertVehicleKind(kind);
        Checkpoint(2, "Datorii");
    });
    view_.SetProgress(0, 100);
    result_.changes.push_back("Datorii.dbf: " + std::to_string(converted) +
                              " linii de vehicule redenumite, " + std::to_string(deleted) +
                              " linii de 0 cmc sterse");
}

// Each line is converted once, whatever its IDDAT: several lines sharing one
// IDDAT each get their own number, and no line is deleted here.
int Upgrade::ConvertVehicleKind(const VehicleLineKind& kind) {
    view_.SetStatus(kind.caption);
    const std::string prefix = kind.oldPrefix;
    // Numbered per taxpayer (locality and roll number): two villages may use
    // the same roll number.
    const store::ResultSet rows = store_.query(
        "SELECT rowid, SATUL, ROL, DENUM, CANT FROM Datorii WHERE substr(DENUM, 1, ?) = ? "
        "ORDER BY SATUL, ROL, IDDAT, DENUM DESC, rowid",
        {static_cast<std::int64_t>(prefix.size()), prefix});
    std::optional<std::pair<std::string, std::string>> taxpayer;
    int counter = 0;
    int converted = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ShowRows(i, rows.size());
        const auto& row = rows.rows[i];
        std::pair<std::string, std::string> key{store::ToText(row[1]), store::ToText(row[2])};
        if (taxpayer != key) {
            taxpayer = key;
            counter = 0;
        }
        const std::optional<std::int64_t> capacity = Capacity(store::ToText(row[3]), prefix);
        if (!capacity || *capacity == 0) continue;
        ++counter;
        const auto count = static_cast<std::int64_t>(std::nearbyint(store::ToDouble(row[4])));
        store_.exec("UPDATE Datorii SET DENUM = ?, UM = ?, CANT = ? WHERE rowid = ?",
                    {kind.newName + std::to_string(counter), std::string("cmc"), count * *capacity,
                     row[0]});
        ++converted;
    }
    return converted;
}

// The tables that name their taxpayer only by locality and roll number get
// IDGOS: the identifier of the first household of Gospodar.dbf with the same
// SATUL and ROL, or -1 when there is none. One pass over each table against a
// map built from one pass over Gospodar.dbf.
void Upgrade::FillTaxpayerIds() {
    std::vector<const char*> pending;
    for (const char* table : kIdentifiedTables)
        if (!Has(table, "IDGOS") && Has(table, "SATUL") && Has(table, "ROL"))
            pending.push_back(table);
    if (pending.empty()) return;

    view_.SetStatus("Schimbare format baza de date...");
    std::unordered_map<std::string, Value> ids;
    auto key = [](const std::string& satul, const std::string& rol) {
        return satul + '\x1f' + rol;
    };
    store_.scanFile("Gospodar", {"IDGOS", "SATUL", "ROL"}, [&](const std::vector<Value>& v) {
        ids.emplace(key(store::ToText(v[1]), store::ToText(v[2])), v[0]);
        return true;
    });
    view_.SetStatus("Asteptati cateva minute...");
    const FieldDef idgos = FieldDef::Decimal("IDGOS", 10, 0);
    for (const char* table : pending) {
        Change(
            6, table, {idgos}, {},
            [&](const OldRecord& r) -> std::vector<Value> {
                auto it = ids.find(key(r.Text("SATUL"), r.Text("ROL")));
                return {it == ids.end() ? Value{std::int64_t{-1}} : it->second};
            },
            true);
    }
    view_.SetProgress(0, 100);
}

// The constants of the newest layout, the marker last, in one unit.
void Upgrade::AddMarkerConstants() {
    std::vector<std::string> missing;
    for (const std::string& name : Numbered("EC", 1, 11, "ZE")) {
        if (store::IsNull(store_.scalar("SELECT 1 FROM Ini WHERE FORMA = ? AND NUME = ? LIMIT 1",
                                        {std::string(kConstantsScreenGroup), name})))
            missing.push_back(name);
    }
    if (missing.empty()) return;
    store_.unit([&] {
        for (const auto& name : missing)
            store_.exec("INSERT INTO Ini (FORMA, NUME, VALOARE) VALUES (?, ?, ?)",
                        {std::string(kConstantsScreenGroup), name, std::string("0")});
        Checkpoint(16, "Ini");
    });
    result_.changes.push_back("Ini.dbf: constante noi " + Join(missing));
}

void Upgrade::Run() {
    if (!store::IsNull(store_.scalar("SELECT 1 FROM Ini WHERE NUME = ? LIMIT 1",
                                     {std::string(kUpgradeMarker)})))
        return;
    result_.ran = true;
    result_.registerWasEmpty = RegisterIsEmpty();

    const Value no = std::string("NU");
    const Value zero = std::int64_t{0};

    // 1. The buildings' "invalid" flags.
    if (!Has("Pag2", "INV1"))
        Change(1, "Pag2", Defs("Pag2", {"INV1", "INV2", "INV3", "INV4", "INVA1", "INVA2"}), {},
               Constant({no, no, no, no, no, no}));

    // 2. The vehicle lines named by their capacity.
    ConvertVehicleLines();

    // 4, 5. Arrears brought in: what was still open of a line without a
    // current amount.
    const Compute arrearsBroughtIn = [](const OldRecord& r) -> std::vector<Value> {
        const Value suma = r["SUMA"];
        if (store::IsNull(suma)) return {store::Null{}};
        return {store::ToDouble(suma) == 0 ? r["REST"] : Value{std::int64_t{0}}};
    };
    if (!Has("Datorii", "RESTINI"))
        Change(4, "Datorii", {Def("Datorii", "RESTINI")}, {"DELA"}, arrearsBroughtIn);
    if (!Has("UndelDat", "RESTINI"))
        Change(5, "UndelDat", {Def("UndelDat", "RESTINI")}, {"DELA"}, arrearsBroughtIn);

    // 6. The taxpayer identifier beside locality and roll number.
    FillTaxpayerIds();

    // 7. Penalties and interest become one amount of increases.
    const std::vector<std::string> oldBalance{"PENAL", "DOBANDA", "PENALI", "DOBANDAI"};
    const std::vector<std::string> oldReceipt{"PENREST", "DOBREST", "PENAL", "DOBANDA"};
    for (const char* table : {"SoldCalc", "UndelSold"})
        Change(7, table, Defs(table, {"MAJOR", "MAJORI"}), oldBalance,
               [](const OldRecord& r) -> std::vector<Value> {
                   return {Sum(r["PENAL"], r["DOBANDA"]), Sum(r["PENALI"], r["DOBANDAI"])};
               });
    for (const char* table : {"Chitante", "ChitAnul"})
        Change(7, table, Defs(table, {"MAJOREST", "MAJOR"}), oldReceipt,
               [](const OldRecord& r) -> std::vector<Value> {
                   return {Sum(r["PENREST"], r["DOBREST"]), Sum(r["PENAL"], r["DOBANDA"])};
               });
    // Only a table that still holds its old fields changes: a current
    // SoldCalc has MAJOR and MAJORI and none of the old ones.

    // 8. The household's volume.
    Change(8, "Gospodar", {}, {"VOLUM"}, {});

    // 9. The undo snapshots keep only identifiers and amounts.
    Change(9, "UndelDat", {},
           {"IDGOS", "DINDATA", "SATUL", "ROL", "GRUPA", "DENUM", "DOCJUS", "UM", "CANT", "REDUCP",
            "SCUTIT", "TIP"},
           {});
    Change(9, "UndelSold", {}, {"IDGOS", "SATUL", "ROL", "GRUPA", "TIP"}, {});
    std::vector<std::string> oldDebit{"IDGOS", "GRUPA",   "DOCJUS",  "CATEG",
                                      "DENUM", "DINDATA", "PENDATA", "FISIER"};
    for (int i = 1; i <= 8; ++i) {
        oldDebit.push_back("CAMP" + std::to_string(i));
        oldDebit.push_back("VAL" + std::to_string(i));
    }
    try {
        Change(9, "UndelDebit", {}, oldDebit, {});
    } catch (const store::StoreError& e) {
        // An undo table that cannot be changed does not stop the start.
        result_.changes.push_back("UndelDebit.dbf: neschimbat (" + std::string(e.what()) + ")");
    }

    // 10. "Fara majorari".
    if (!Has("Gospodar", "NOTAX"))
        Change(10, "Gospodar", {Def("Gospodar", "NOTAX")}, {}, Constant({no}));

    // 11, 12. Document numbers of debits and obligation lines.
    if (!Has("Debit", "NR")) Change(11, "Debit", {Def("Debit", "NR")}, {}, Constant({zero}));
    if (!Has("Datorii", "NR")) Change(12, "Datorii", {Def("Datorii", "NR")}, {}, Constant({zero}));

    // 13. Land of zone E and the second annex, at the administrator screen's
    // default zone and rank.
    if (!Has("Pag4", "CCE")) {
        std::vector<std::string> names{"CCE"};
        for (const auto& n : Numbered("AL", 1, 8, "E")) names.push_back(n);
        Change(13, "Pag4", Defs("Pag4", names), {},
               Constant(std::vector<Value>(names.size(), zero)));
    }
    if (!Has("Pag2", "CAS2")) {
        const ConstantDef* zone = FindConstantDef(kConstantsScreenGroup, "ComboBox2");
        const ConstantDef* rank = FindConstantDef(kConstantsScreenGroup, "ComboBox3");
        Change(
            13, "Pag2", Defs("Pag2", {"CAS2", "CAA2", "CAC2", "CAZ2", "CAR2"}), {},
            Constant({zero, zero, Value{std::int64_t{1}}, zone->defaultValue, rank->defaultValue}));
    }

    // 14. The buildings' numbers.
    if (!Has("Pag2", "NR1"))
        Change(14, "Pag2", Defs("Pag2", {"NR1", "NR2", "NR3", "NR4"}), {},
               Constant({Value{std::int64_t{1}}, Value{std::int64_t{2}}, Value{std::int64_t{3}},
                         Value{std::int64_t{4}}}));

    // 15. One exemption flag becomes one per tax; the engine number of the
    // vehicle details.
    if (Has("Gospodar", "SCUTIT")) {
        if (!Has("AutoDet", "SERIEM"))
            Change(15, "AutoDet", {Def("AutoDet", "SERIEM")}, {}, Constant({std::string()}));
        Change(15, "Gospodar", Defs("Gospodar", {"SCCLAD", "SCCC", "SCTI", "SCAUTO", "SCTE"}),
               {"SCUTIT"}, [&](const OldRecord& r) -> std::vector<Value> {
                   const Value exempt = r.Text("SCUTIT") == "DA" ? Value{std::string("DA")} : no;
                   return {exempt, exempt, no, no, zero};
               });
    }

    // 16. Land of zone E outside the built-up area, then the constants with
    // the marker.
    Change(16, "Pag1", Defs("Pag1", Numbered("L", 1, 11, "E")), {},
           Constant(std::vector<Value>(11, zero)));
    AddMarkerConstants();
}

}  // namespace

SchemaUpgradeResult RunSchemaUpgrade(store::Store& store, StartupView& view,
                                     const UpgradeCheckpoint& checkpoint) {
    SchemaUpgradeResult result;
    Upgrade(store, view, checkpoint, result).Run();
    return result;
}

}  // namespace velmora

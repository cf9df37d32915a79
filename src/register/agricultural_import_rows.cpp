/*
 * Holds the steps shared by both register take-overs. RegisterImport reads DefZone once when it is
 * constructed. Households must run first: it finds or creates each household in Gospodar by cut
 * locality and ROL and fills the working table LegRA, which links the register's own key to IDGOS
 * and which every page step joins on. Each page step writes one row per household into Pag1..Pag8
 * through EnsureRow, which inserts a blank row only when its cached id set lacks one, and then
 * Update, which sets the chosen columns. CompletePages gives every household a row in the named
 * pages, and Finish, called last, drops LegRA and rewrites the locality list.
 */
#include "register/agricultural_import_rows.h"

#include <cmath>

#include "admin/localities.h"
#include "core/counters.h"
#include "core/text.h"

namespace velmora {

using store::Params;
using store::ResultSet;
using store::Value;

namespace {

// Zone letters by index. ZoneIndex maps a one-letter zone to its position here, and ZoneColumn
// appends the letter to a column name.
constexpr std::array<char, 5> kZoneLetters = {'A', 'B', 'C', 'D', 'E'};

// TEXT cut to WIDTH characters, as a field of that width holds it.
std::string CutToWidth(const std::string& text, int width) {
    // Counts UTF-8 characters by skipping continuation bytes (10xxxxxx) and cuts before the lead
    // byte of character WIDTH+1, so a multi-byte character is never split: "Ştefan" at width 2
    // gives "Şt". A width of 0 gives an empty string, and text within the width is returned whole.
    int chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c & 0xC0) != 0x80 && chars++ == width) return text.substr(0, i);
    }
    return text;
}

std::string Text(const ResultSet& rs, std::size_t row, const char* column) {
    return Trim(store::ToText(rs.at(row, column)));
}

}  // namespace

// Truncates toward zero: 3.9 gives 3, and -3.9 gives -3.
std::int64_t WholeValue(const Value& v) {
    return static_cast<std::int64_t>(std::trunc(store::ToDouble(v)));
}

// Rounds half away from zero at four decimals: 1.23456 gives 1.2346.
double FourDecimals(double v) {
    return std::round(v * 10000.0) / 10000.0;
}

// ROWS holds one row per duplicated locality and ROL pair, so the count is of pairs, not of
// positions, and the first pair serves as the example. No rows, or a blank locality in the first
// row, gives "" and so no refusal.
std::string DuplicateRolText(const ResultSet& rows) {
    if (rows.empty()) return {};
    const std::string locality = Trim(store::ToText(rows.at(0, "LOCALIT")));
    if (locality.empty()) return {};
    return "Exista in baza RA " + std::to_string(rows.size()) +
           " de ROL-uri dublate!!\rDe exemplu, localitatea " + locality + " ROL " +
           Trim(store::ToText(rows.at(0, "ROL"))) + "!\rCorectati in RA si mai reveniti!";
}

// Either part may be blank: ("Mare", "5") gives "str. Mare nr.5", ("", "5") gives "nr.5", and
// ("Mare", "") gives "str. Mare" once the trailing space is trimmed. If both are blank, the result
// is "".
std::string RegisterAddress(const std::string& street, const std::string& number) {
    std::string address;
    if (!Trim(street).empty()) address = "str. " + Trim(street) + " ";
    if (!Trim(number).empty()) address += "nr." + Trim(number);
    return Trim(address);
}

RegisterImport::RegisterImport(store::Store& store, PageDefaults defaults, Progress& progress)
    : store_(store), defaults_(std::move(defaults)), progress_(progress) {
    // DefZone rows with a blank zone are skipped, so those localities get the defaults. The zone
    // and rank are trimmed, but the locality key is kept as read, and for a repeated locality the
    // first row wins.
    store_.forEach("SELECT LOCALIT, ZONA, RANG FROM DefZone", {}, [&](const store::Row& row) {
        const std::string zone = Trim(row.text(1));
        if (zone.empty()) return;
        zones_.emplace(row.text(0), std::make_pair(zone, Trim(row.text(2))));
    });
}

// A locality missing from DefZone gets the default zone and rank.
std::pair<std::string, std::string> RegisterImport::ZoneOf(const std::string& locality) const {
    auto it = zones_.find(locality);
    if (it == zones_.end()) return {defaults_.zone, defaults_.rank};
    return it->second;
}

// A one-letter zone A..E gives 0..4. Anything else takes the default zone's index. When the zone
// is itself the default, 0 is returned, which also ends the recursion if the default is not a
// letter: with default "C" a blank zone gives 2, and with default "X" it gives 0.
int RegisterImport::ZoneIndex(const std::string& zone) const {
    for (std::size_t i = 0; i < kZoneLetters.size(); ++i)
        if (zone.size() == 1 && zone[0] == kZoneLetters[i]) return static_cast<int>(i);
    return zone == defaults_.zone ? 0 : ZoneIndex(defaults_.zone);
}

void RegisterImport::EnsureRow(const std::string& table, std::int64_t idgos) {
    // On the first use of TABLE, its existing IDGOS values are loaded once. Later calls check only
    // this cache, which EnsureRow keeps up to date itself.
    auto [it, fresh] = rows_.try_emplace(table);
    if (fresh)
        store_.forEach("SELECT IDGOS FROM " + table, {},
                       [&](const store::Row& row) { it->second.insert(row.integer(0)); });
    if (it->second.count(idgos)) return;
    // The blank-row INSERT is built once per table from its field list: IDGOS is bound, character
    // fields get '' and all other fields get 0.
    auto sql = blankRowSql_.find(table);
    if (sql == blankRowSql_.end()) {
        std::string columns = "IDGOS", values = "?";
        for (const store::FieldDef& f : store_.fields(table)) {
            if (f.name == "IDGOS") continue;
            columns += ", " + f.name;
            values += f.type == store::FieldType::Char ? ", ''" : ", 0";
        }
        sql = blankRowSql_
                  .emplace(table,
                           "INSERT INTO " + table + " (" + columns + ") VALUES (" + values + ")")
                  .first;
    }
    store_.exec(sql->second, {idgos});
    // Recording the id stops a second call for the same household from inserting another row.
    it->second.insert(idgos);
}

void RegisterImport::Update(const std::string& table, std::int64_t idgos,
                            const std::vector<std::pair<std::string, Value>>& values) {
    // Uses one placeholder per value in the given order, with IDGOS bound last for the WHERE. A
    // household without a row is left unchanged, which is why each caller runs EnsureRow first.
    std::string sql = "UPDATE " + table + " SET ";
    Params params;
    params.reserve(values.size() + 1);
    for (std::size_t i = 0; i < values.size(); ++i) {
        sql += (i ? ", " : "") + values[i].first + " = ?";
        params.push_back(values[i].second);
    }
    params.push_back(idgos);
    store_.exec(sql + " WHERE IDGOS = ?", params);
}

void RegisterImport::Households(const std::vector<RegisterPosition>& positions,
                                const char* keyColumn) {
    // keyColumn names the register's own id (CODID or IDID). LegRA links it to IDGOS together with
    // the uncut locality, and the page steps join on it until Finish drops it.
    linkKey_ = keyColumn;
    store_.createWorkingTable(
        "LegRA", {store::FieldDef::Decimal(keyColumn, 10, 0),
                  store::FieldDef::Decimal("IDGOS", 10, 0), store::FieldDef::Char("LOCALIT", 40)});
    std::map<std::pair<std::string, std::string>, std::int64_t> known;
    // Read in IDGOS order with try_emplace, so when Gospodar already holds one locality and ROL
    // twice, the lowest IDGOS is the one matched.
    store_.forEach("SELECT IDGOS, SATUL, ROL FROM Gospodar ORDER BY IDGOS", {},
                   [&](const store::Row& row) {
                       known.try_emplace({row.text(1), row.text(2)}, row.integer(0));
                   });
    std::map<std::string, int> width;
    // Field widths of Gospodar. A field it lacks reads as width 0, so its value is cut to empty.
    for (const store::FieldDef& f : store_.fields("Gospodar")) width[f.name] = f.width;

    // The identifiers of the new households, taken at once.
    std::int64_t fresh = 0;
    {
        // Counts distinct new pairs on a copy, cut as they will be stored, so the block taken
        // equals the ids the loop hands out. With (A, 1) known and positions (A, 1), (A, 2), (A,
        // 2), (B, 3), two ids are taken.
        auto seen = known;
        for (const RegisterPosition& p : positions)
            if (seen.try_emplace(
                        {CutToWidth(p.locality, width["SATUL"]), CutToWidth(p.rol, width["ROL"])},
                        0)
                    .second)
                ++fresh;
    }
    // next is the first id of the block, and it advances only when a pair is added.
    std::int64_t next = fresh ? TakeNextIds(store_.dataDir(), "SERVER", "IDGOS", fresh) : 0;

    ProgressShown shown(progress_, "Identificare ...", static_cast<int>(positions.size()));
    for (const RegisterPosition& p : positions) {
        // The key is cut before lookup so it equals what was stored; this is what lets a repeated
        // take-over find the same household.
        const std::string satul = CutToWidth(p.locality, width["SATUL"]);
        const std::string rol = CutToWidth(p.rol, width["ROL"]);
        Params identity{satul,
                        rol,
                        CutToWidth(p.name, width["NUMEP"]),
                        CutToWidth(p.code, width["CNP"]),
                        CutToWidth(p.address, width["ADRESA"]),
                        std::string(p.volumeType > 2 ? "JURIDICA" : "FIZICA")};
        // A position that repeats a pair already seen in this run gets the same IDGOS and updates
        // that household.
        auto [it, added] = known.try_emplace({satul, rol}, next);
        const std::int64_t idgos = it->second;
        if (added) {
            ++next;
            Params row{idgos};
            row.insert(row.end(), identity.begin(), identity.end());
            row.push_back(CutToWidth(p.remarks, width["OBS"]));
            // A new household receives the identity fields, OBS, the flags NOTAX through SCTI set
            // to 'NU', and SCTE set to 0.
            store_.exec(
                "INSERT INTO Gospodar (IDGOS, SATUL, ROL, NUMEP, CNP, ADRESA, TIP, OBS, NOTAX, "
                "SCCLAD, SCCC, SCTI, SCAUTO, SCTE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'NU', 'NU', "
                "'NU', 'NU', 'NU', 0)",
                row);
        } else {
            // An existing household gets its identity refreshed and NOTAX reset, while OBS and the
            // other flags are kept.
            identity.push_back(idgos);
            store_.exec(
                "UPDATE Gospodar SET SATUL = ?, ROL = ?, NUMEP = ?, CNP = ?, ADRESA = ?, TIP = ?, "
                "NOTAX = 'NU' WHERE IDGOS = ?",
                identity);
        }
        // Every position gets a LegRA row, duplicates included, so each register key resolves to
        // its household.
        store_.exec("INSERT INTO LegRA (" + linkKey_ + ", IDGOS, LOCALIT) VALUES (?, ?, ?)",
                    {p.key, idgos, p.locality});
        progress_.Step();
    }
}

void RegisterImport::Households2010() {
    // Locality and type come from the position's volume; positions without a matching Volume row
    // are not read.
    const ResultSet rs = store_.query(
        "SELECT I.IDID, I.ROL, V.LOCALIT, V.TIPRA, I.NUME1, I.CNP1, I.STRADA1, I.STRADA2, "
        "I.NUME3, I.NUIR, I.STRADA3, I.NUME4, I.STRADA4, I.NR1, I.NR2, I.NR3, I.NR4 "
        "FROM ra.Identificare I, ra.Volume V WHERE I.IDVOL = V.IDVOL ORDER BY I.IDID");
    std::vector<RegisterPosition> positions;
    positions.reserve(rs.size());
    for (std::size_t r = 0; r < rs.size(); ++r) {
        RegisterPosition p;
        p.key = WholeValue(rs.at(r, "IDID"));
        p.locality = Text(rs, r, "LOCALIT");
        p.rol = Text(rs, r, "ROL");
        p.volumeType = static_cast<int>(WholeValue(rs.at(r, "TIPRA")));
        // Types 1 and 2 use NUME1 and CNP1. Type 3 takes NUME3, and higher types take NUME4, both
        // with NUIR. The address comes from the fields numbered by the type and stays blank for a
        // type outside 1..4.
        const int t = p.volumeType;
        const bool legal = t > 2;
        p.name = Text(rs, r, legal ? (t == 3 ? "NUME3" : "NUME4") : "NUME1");
        p.code = Text(rs, r, legal ? "NUIR" : "CNP1");
        if (t >= 1 && t <= 4) {
            const std::string n = std::to_string(t);
            p.address = RegisterAddress(Text(rs, r, ("STRADA" + n).c_str()),
                                        Text(rs, r, ("NR" + n).c_str()));
        }
        positions.push_back(std::move(p));
    }
    Households(positions, "IDID");
}

namespace {

// The column of line LINE and zone Z of a page: PREFIX + line + zone letter.
std::string ZoneColumn(const std::string& prefix, int line, int zone) {
    // Example: ("L", 3, 1) gives "L3B". ZONE must be 0..4.
    return prefix + std::to_string(line) + kZoneLetters[static_cast<std::size_t>(zone)];
}

double Area(const ResultSet& rs, std::size_t r, const std::string& column) {
    return store::ToDouble(rs.at(r, column));
}

}  // namespace

void RegisterImport::LandOutside2010() {
    // Each Cap2A row is written on its own, so a household with several rows keeps the figures of
    // the last one.
    const ResultSet rs = store_.query(
        "SELECT C.*, I.IDGOS, I.LOCALIT FROM ra.Cap2A C JOIN LegRA I ON C.IDID = I.IDID "
        "ORDER BY C.IDID");
    ProgressShown shown(progress_, "Import extravilan...", static_cast<int>(rs.size()));
    for (std::size_t r = 0; r < rs.size(); ++r) {
        const std::int64_t idgos = WholeValue(rs.at(r, "IDGOS"));
        // Here the zone may be E (4), unlike on the 2009 path.
        const int z = ZoneIndex(ZoneOf(Text(rs, r, "LOCALIT")).first);
        auto s = [&](int k) { return Area(rs, r, "EXTRA" + std::to_string(k)); };
        // Lines 1..11 of the zone, in m²; the other zones A..D become 0.
        std::array<double, 12> line{};
        line[1] = s(1);
        line[2] = s(2) + s(3);
        line[3] = s(5);
        line[4] = s(4) - s(5) - s(6);
        line[5] = s(8);
        line[6] = s(7) - s(8);
        line[7] = s(12);
        line[9] = s(15);
        line[11] = s(16);
        std::vector<std::pair<std::string, Value>> values;
        for (int n = 1; n <= 11; ++n)
            for (int zone = 0; zone < 4; ++zone)
                values.emplace_back(ZoneColumn("L", n, zone),
                                    zone == z ? FourDecimals(line[n] / 10000.0) : 0.0);
        if (z == 4)
            for (int n : {1, 2, 3, 4, 5, 6, 7, 9, 11})
                values.emplace_back(ZoneColumn("L", n, 4), FourDecimals(line[n] / 10000.0));
        EnsureRow("Pag1", idgos);
        Update("Pag1", idgos, values);
        progress_.Step();
    }
}

void RegisterImport::LandInside2010(bool buildingsTaken) {
    // The inner join with Cap11 means a household without a Cap11 row gets no Pag4 row here. TCON
    // sums the four building areas S1, S4, S7 and S10.
    const ResultSet rs = store_.query(
        "SELECT C.*, I.IDGOS, I.LOCALIT, (COALESCE(A.S1, 0) + COALESCE(A.S4, 0) + "
        "COALESCE(A.S7, 0) + COALESCE(A.S10, 0)) AS TCON FROM ra.Cap2A C "
        "JOIN ra.Cap11 A ON C.IDID = A.IDID JOIN LegRA I ON C.IDID = I.IDID ORDER BY C.IDID");
    std::unordered_map<std::int64_t, double> built;
    // When buildings were not taken in this run, the built area is read from the household's
    // current Pag2 row; a household absent from Pag2 reads as 0 below.
    if (!buildingsTaken)
        store_.forEach(
            "SELECT IDGOS, COALESCE(C1S, 0) + COALESCE(C2S, 0) + COALESCE(C3S, 0) + "
            "COALESCE(C4S, 0) + COALESCE(CAS, 0) + COALESCE(CAS2, 0) FROM Pag2 ORDER BY IDGOS",
            {}, [&](const store::Row& row) { built.try_emplace(row.integer(0), row.real(1)); });
    // INTRA<k> goes to line AL<n> of the zone.
    constexpr std::array<std::pair<int, int>, 8> kLines = {
        {{1, 1}, {2, 2}, {3, 3}, {5, 4}, {8, 5}, {12, 7}, {15, 6}, {16, 8}}};
    ProgressShown shown(progress_, "Import intravilan...", static_cast<int>(rs.size()));
    for (std::size_t r = 0; r < rs.size(); ++r) {
        const std::int64_t idgos = WholeValue(rs.at(r, "IDGOS"));
        const int z = ZoneIndex(ZoneOf(Text(rs, r, "LOCALIT")).first);
        // The yard is INTRA14 plus a positive EXTRA14, less the built area, and never below 0.
        // TCON is divided by 100, as Buildings2010 does when it stores areas. With INTRA14 500,
        // EXTRA14 0 and TCON 12000, the yard is 500 - 120 = 380.
        double yard = Area(rs, r, "INTRA14");
        if (Area(rs, r, "EXTRA14") > 0) yard += Area(rs, r, "EXTRA14");
        yard -= buildingsTaken ? Area(rs, r, "TCON") / 100.0 : built[idgos];
        if (yard < 0) yard = 0;
        std::vector<std::pair<std::string, Value>> values;
        for (int zone = 0; zone < 5; ++zone)
            values.emplace_back(std::string("CC") + kZoneLetters[static_cast<std::size_t>(zone)],
                                zone == z ? FourDecimals(yard) : 0.0);
        std::array<double, 9> line{};
        for (auto [k, n] : kLines) line[n] = Area(rs, r, "INTRA" + std::to_string(k)) / 10000.0;
        for (int n = 1; n <= 8; ++n)
            for (int zone = 0; zone < 5; ++zone)
                values.emplace_back(ZoneColumn("AL", n, zone),
                                    zone == z ? FourDecimals(line[n]) : 0.0);
        EnsureRow("Pag4", idgos);
        Update("Pag4", idgos, values);
        progress_.Step();
    }
}

void RegisterImport::Buildings2010() {
    const ResultSet rs = store_.query(
        "SELECT I.IDGOS, I.LOCALIT, C.* FROM ra.Cap11 C JOIN LegRA I ON C.IDID = I.IDID "
        "ORDER BY C.IDID");
    ProgressShown shown(progress_, "Transfer Cladiri..", static_cast<int>(rs.size()));
    for (std::size_t r = 0; r < rs.size(); ++r) {
        const std::int64_t idgos = WholeValue(rs.at(r, "IDGOS"));
        const auto [zone, rank] = ZoneOf(Text(rs, r, "LOCALIT"));
        auto s = [&](int i) { return WholeValue(rs.at(r, "S" + std::to_string(i))); };
        std::vector<std::pair<std::string, Value>> values;
        // set replaces a column that is already listed, so the defaults below can be overridden
        // without sending the same column twice in the UPDATE.
        auto set = [&](const std::string& column, Value v) {
            for (auto& [name, value] : values)
                if (name == column) {
                    value = std::move(v);
                    return;
                }
            values.emplace_back(column, std::move(v));
        };
        // Defaults for all four building slots, the two annexes and their values. Slots not filled
        // below keep area 0 and NR 1.
        for (int k = 1; k <= 4; ++k) {
            const std::string n = std::to_string(k);
            set("C" + n + "S", 0.0);
            set("C" + n + "A", std::int64_t{0});
            set("C" + n + "C", std::int64_t{0});
            set("C" + n + "Z", zone);
            set("C" + n + "R", rank);
            set("V" + n, std::int64_t{0});
            set("AM" + n, std::string("NU"));
            set("INV" + n, std::string("NU"));
            set("NR" + n, std::int64_t{1});
        }
        for (const std::string a : {"", "2"}) {
            set("CAS" + a, 0.0);
            set("CAA" + a, std::int64_t{0});
            set("CAC" + a, std::int64_t{1});
            set("CAZ" + a, zone);
            set("CAR" + a, rank);
        }
        for (const std::string a : {"1", "2"}) {
            set("VA" + a, std::int64_t{0});
            set("AMA" + a, std::string("NU"));
            set("INVA" + a, std::string("NU"));
        }
        // Buildings with a positive area are packed into the lowest free slots: with S1 0 and S4
        // 5000, the second building becomes slot 1 with C1S 50. S(3i-2) is the area, S(3i-1) the
        // class (1 when it is 3 or more), and S(3i) the year.
        int slot = 0;
        for (int i = 1; i <= 4; ++i) {
            const std::int64_t area = s(3 * i - 2);
            if (area <= 0) continue;
            const std::string n = std::to_string(++slot);
            const std::int64_t year = s(3 * i);
            const std::int64_t cls = s(3 * i - 1) >= 3 ? 1 : 0;
            set("C" + n + "S", static_cast<double>(area) / 100.0);
            set("C" + n + "A", year);
            set("C" + n + "C", cls);
            set("NR" + n, std::int64_t{slot});
            // Annexes S13..S19 are summed only when the first building has an area, and they take
            // its year and class. Otherwise CAS stays 0 and CAC stays 1.
            if (i == 1) {
                std::int64_t annexes = 0;
                for (int a = 13; a <= 19; ++a) annexes += s(a);
                if (annexes > 0) {
                    set("CAS", static_cast<double>(annexes) / 100.0);
                    set("CAA", year);
                    set("CAC", cls);
                }
            }
        }
        EnsureRow("Pag2", idgos);
        Update("Pag2", idgos, values);
        progress_.Step();
    }
}

void RegisterImport::Animals2010() {
    // The four Pag6 lines are summed in SQL, with a null SEMI column counting as 0, and are
    // truncated to whole numbers when written.
    const ResultSet rs = store_.query(
        "SELECT T.IDID, T.IDGOS, "
        "(COALESCE(C.SEMI11, 0) + COALESCE(C.SEMI22, 0) + COALESCE(C.SEMI51, 0) + "
        "COALESCE(C.SEMI53, 0) + COALESCE(C.SEMI54, 0)) AS LIN1, "
        "(COALESCE(C.SEMI2, 0) + COALESCE(C.SEMI8, 0) + COALESCE(C.SEMI52, 0)) AS LIN2, "
        "(COALESCE(C.SEMI26, 0) + COALESCE(C.SEMI32, 0) - COALESCE(C.SEMI29, 0) + "
        "COALESCE(C.SEMI32, 0) - COALESCE(C.SEMI35, 0) - COALESCE(C.SEMI36, 0)) AS LIN3, "
        "(COALESCE(C.SEMI29, 0) + COALESCE(C.SEMI35, 0) + COALESCE(C.SEMI36, 0)) AS LIN4 "
        "FROM ra.Cap7 C JOIN LegRA T ON C.IDID = T.IDID ORDER BY T.IDID");
    ProgressShown shown(progress_, "Transfer animalele domestice..", static_cast<int>(rs.size()));
    for (std::size_t r = 0; r < rs.size(); ++r) {
        const std::int64_t idgos = WholeValue(rs.at(r, "IDGOS"));
        EnsureRow("Pag6", idgos);
        Update("Pag6", idgos,
               {{"LIN1", WholeValue(rs.at(r, "LIN1"))},
                {"LIN2", WholeValue(rs.at(r, "LIN2"))},
                {"LIN3", WholeValue(rs.at(r, "LIN3"))},
                {"LIN4", WholeValue(rs.at(r, "LIN4"))}});
        progress_.Step();
    }
}

void RegisterImport::CompletePages(const std::vector<std::string>& tables) {
    // Tables without a caption here show "Initializare ..." instead.
    const std::map<std::string, std::string> captions = {
        {"Pag5", "Completare Cap.5 ..."}, {"Pag1", "Completare Cap.1 ..."},
        {"Pag2", "Completare Cap.2 ..."}, {"Pag4", "Completare Cap.4 ..."},
        {"Pag6", "Completare Cap.6 ..."}, {"Pag7", "Completare Cap.7 ..."},
        {"Pag8", "Completare Cap.8 ..."}};
    std::vector<std::int64_t> households;
    // Every household in Gospodar gets a row in each named table, not only those of this
    // take-over; EnsureRow's cache skips households that already have one.
    store_.forEach("SELECT IDGOS FROM Gospodar ORDER BY IDGOS", {},
                   [&](const store::Row& row) { households.push_back(row.integer(0)); });
    for (const std::string& table : tables) {
        auto caption = captions.find(table);
        ProgressShown shown(progress_,
                            caption == captions.end() ? "Initializare ..." : caption->second,
                            static_cast<int>(households.size()));
        for (std::int64_t idgos : households) {
            EnsureRow(table, idgos);
            progress_.Step();
        }
    }
}

std::vector<std::string> RegisterImport::Finish() {
    // LegRA is dropped here, so no page step can run after Finish.
    store_.dropWorkingTable("LegRA");
    std::vector<std::string> localities;
    // The distinct, non-blank localities of all households are sorted, written by
    // RewriteLocalityFile and returned to the caller.
    store_.forEach(
        "SELECT DISTINCT SATUL FROM Gospodar WHERE TRIM(COALESCE(SATUL, '')) <> '' ORDER BY SATUL",
        {}, [&](const store::Row& row) { localities.push_back(row.text(0)); });
    RewriteLocalityFile(store_.dataDir(), localities);
    return localities;
}

}  // namespace velmora

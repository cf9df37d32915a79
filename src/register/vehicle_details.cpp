/*
 * Manages the vehicle details (AutoDet rows) of one household, keyed by IDGOS, each row identified
 * by IDDETA. CheckVehicleDetail normalises a detail and refuses a bad capacity before it is added
 * or modified. Rows are listed with a composed hint, read one at a time, inserted under a freshly
 * taken id, updated or deleted after confirmation. The delete and modify checks refuse at the
 * details list when no row is selected.
 */
#include "register/vehicle_details.h"

#include <cmath>

#include "core/counters.h"
#include "core/text.h"

namespace velmora {

const std::vector<std::string>& VehicleMakes() {
    // Built once, on the first call, and returned by reference for the rest of the run. The
    // kUnspecifiedMake entry comes first and the makes follow in alphabetical order.
    static const std::vector<std::string> makes{kUnspecifiedMake,
                                                "ACURA",
                                                "AIXAM",
                                                "ALFA ROMEO",
                                                "ARO",
                                                "ASIA",
                                                "ASTON MARTIN",
                                                "AUDI",
                                                "AUSTIN",
                                                "BENTLEY",
                                                "BMW",
                                                "BUGATTI",
                                                "BUICK",
                                                "CADILLAC",
                                                "CATERHAM",
                                                "CHEVROLET",
                                                "CHRYSLER",
                                                "CITROEN",
                                                "COMARTH",
                                                "DACIA",
                                                "DAEWOO",
                                                "DAIHATSU",
                                                "DATSUN",
                                                "DODGE",
                                                "EAGLE",
                                                "EXCALIBUR",
                                                "FERRARI",
                                                "FIAT",
                                                "FORD",
                                                "GAZ",
                                                "GEELY",
                                                "GMC",
                                                "GWM",
                                                "HONDA",
                                                "HUMMER",
                                                "HYUNDAI",
                                                "INFINITI",
                                                "INNOCENTI",
                                                "ISUZU",
                                                "IVECO",
                                                "JAGUAR",
                                                "JDM",
                                                "JEEP",
                                                "KAWASAKI",
                                                "KIA",
                                                "LADA",
                                                "LAMBORGHINI",
                                                "LANCIA",
                                                "LAND ROVER",
                                                "LANDWIND",
                                                "LEXUS",
                                                "LIGIER",
                                                "LINCOLN",
                                                "LOTUS",
                                                "LTI",
                                                "LUAZ",
                                                "MAHINDRA",
                                                "MARTIN MOTORS",
                                                "MARUTI",
                                                "MASERATI",
                                                "MAYBACH",
                                                "MAZDA",
                                                "MERCEDES",
                                                "MERCURY",
                                                "MG",
                                                "MICROCAR",
                                                "MINI",
                                                "MITSUBISHI",
                                                "MORGAN",
                                                "MORRIS",
                                                "MOSKVITCH",
                                                "NISSAN",
                                                "OLDSMOBILE",
                                                "OLTCIT",
                                                "OPEL",
                                                "PEUGEOT",
                                                "PLYMOUTH",
                                                "PONTIAC",
                                                "PORSCHE",
                                                "PROTON",
                                                "RAYTON FISSORE",
                                                "RENAULT",
                                                "REVA",
                                                "ROLLS ROYCE",
                                                "ROVER",
                                                "SAAB",
                                                "SANTANA",
                                                "SATURN",
                                                "SCION",
                                                "SEAT",
                                                "SHUANGHUAN",
                                                "SKODA",
                                                "SMART",
                                                "SSANG YONG",
                                                "SUBARU",
                                                "SUZUKI",
                                                "TALBOT",
                                                "TATA",
                                                "TESLA",
                                                "TOFAS",
                                                "TOYOTA",
                                                "TRABANT",
                                                "TRIUMPH",
                                                "TVR",
                                                "UAZ",
                                                "VAUXHALL",
                                                "VOLGA",
                                                "VOLKSWAGEN",
                                                "VOLVO",
                                                "WARSZAWA",
                                                "WARTBURG",
                                                "WIESMANN",
                                                "WOLSELEY",
                                                "ZAZ"};
    return makes;
}

std::optional<Refusal> CheckVehicleDetail(VehicleDetail& detail) {
    // Truncates in place, so the caller's detail keeps the whole value: 10.7 becomes 10 and
    // passes, while 9.9 becomes 9 and is refused.
    detail.capacity = std::trunc(detail.capacity);
    if (detail.capacity < 10) return Refusal{kVehicleCapacityField, "Capacitate incorecta!"};
    // The text fields are compacted only once the capacity has passed; a refused detail keeps the
    // texts as they were typed.
    detail.chassis = CompactSpaces(detail.chassis);
    detail.engine = CompactSpaces(detail.engine);
    detail.remarks = CompactSpaces(detail.remarks);
    return std::nullopt;
}

store::ResultSet VehicleDetailRows(store::Store& store, std::int64_t idgos) {
    // HINTUS joins make, chassis and engine, with NULL read as "": MARCA "DACIA" with no SERIE and
    // SERIEM "X1" gives "Marca: DACIA caros.:, motor:X1". Ordering by rowid lists the rows in the
    // order they were inserted.
    return store.query(
        "SELECT IDDETA, TIPAUTO, MARCA, CAPACIT, SERIE, SERIEM, OBS, 'Marca: ' || IFNULL(MARCA, "
        "'') || ' caros.:' || IFNULL(SERIE, '') || ', motor:' || IFNULL(SERIEM, '') AS HINTUS "
        "FROM AutoDet WHERE IDGOS = ? ORDER BY rowid",
        {idgos});
}

std::optional<VehicleDetail> ReadVehicleDetail(store::Store& store, std::int64_t iddeta) {
    const store::ResultSet r = store.query(
        "SELECT TIPAUTO, MARCA, CAPACIT, SERIE, SERIEM, OBS FROM AutoDet WHERE IDDETA = ?",
        {iddeta});
    // No row has that IDDETA.
    if (r.empty()) return std::nullopt;
    const auto& row = r.rows.front();
    // The values are read by position, so the columns of the SELECT must stay in the order of the
    // VehicleDetail fields: type, make, capacity, chassis, engine, remarks.
    return VehicleDetail{store::ToText(row[0]), store::ToText(row[1]), store::ToDouble(row[2]),
                         store::ToText(row[3]), store::ToText(row[4]), store::ToText(row[5])};
}

std::int64_t AddVehicleDetail(store::Store& store, std::int64_t idgos,
                              const VehicleDetail& detail) {
    std::int64_t iddeta = 0;
    // Taking the next IDDETA and inserting the row run inside the same store unit. The id is
    // returned only after the unit has returned, so a failure propagates as an exception instead
    // of a returned id.
    store.unit([&] {
        iddeta = TakeNextId(store.dataDir(), "SERVER", "IDDETA");
        store.exec(
            "INSERT INTO AutoDet (IDGOS, IDDETA, TIPAUTO, MARCA, CAPACIT, SERIE, SERIEM, OBS) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
            {idgos, iddeta, detail.type, detail.make,
             static_cast<std::int64_t>(std::trunc(detail.capacity)), detail.chassis, detail.engine,
             detail.remarks});
    });
    return iddeta;
}

void ModifyVehicleDetail(store::Store& store, std::int64_t iddeta, const VehicleDetail& detail) {
    // Nothing here reports whether a row matched IDDETA; an id that matches no row changes
    // nothing.
    store.exec(
        "UPDATE AutoDet SET TIPAUTO = ?, MARCA = ?, CAPACIT = ?, SERIE = ?, SERIEM = ?, OBS = ? "
        "WHERE IDDETA = ?",
        {detail.type, detail.make, static_cast<std::int64_t>(std::trunc(detail.capacity)),
         detail.chassis, detail.engine, detail.remarks, iddeta});
}

DeleteOutcome DeleteVehicleDetail(store::Store& store, std::optional<std::int64_t> iddeta,
                                  Messages& messages) {
    DeleteOutcome outcome;
    // With no row selected there is nothing to confirm, so the refusal points at the list and the
    // store is not touched.
    if (!iddeta) {
        outcome.refusal = Refusal{kVehicleDetailsListField, "Nu aveti ce sterge!"};
        return outcome;
    }
    // Any answer other than Da returns with no refusal and deleted false.
    if (messages.Show("Stergere detaliu", "Doriti sa stergeti detaliul din tabel?", kButtonsDaNu,
                      MessageKind::Confirmare) != Answer::Da)
        return outcome;
    store.exec("DELETE FROM AutoDet WHERE IDDETA = ?", {*iddeta});
    outcome.deleted = true;
    return outcome;
}

// Only checks that a row is selected; the detail itself is checked by CheckVehicleDetail.
std::optional<Refusal> CheckVehicleDetailToModify(std::optional<std::int64_t> iddeta) {
    if (iddeta) return std::nullopt;
    return Refusal{kVehicleDetailsListField, "Nu aveti ce modifica!"};
}

}  // namespace velmora

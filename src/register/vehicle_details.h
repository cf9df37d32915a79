// Vehicle details of a household (AutoDet): type, make, capacity, chassis
// and engine numbers and remarks. Descriptive only: the assessment counts
// vehicles from the page-5 inputs.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/interaction.h"
#include "core/refusal.h"
#include "store/store.h"

namespace velmora {

inline constexpr std::array<const char*, 5> kVehicleTypes{"Autoturisme", "Alte autovehicule",
                                                          "Remorci", "Tractoare", "Autobuze"};
inline constexpr const char* kUnspecifiedMake = "* nespecificata *";
// "* nespecificata *" followed by the 113 makes.
const std::vector<std::string>& VehicleMakes();

inline constexpr const char* kVehicleCapacityField = "Capacitate";
inline constexpr const char* kVehicleDetailsListField = "Caracteristici";

struct VehicleDetail {
    std::string type = kVehicleTypes[0];
    std::string make = kUnspecifiedMake;
    double capacity = 0;  // cmc
    std::string chassis;
    std::string engine;
    std::string remarks;
    bool operator==(const VehicleDetail&) const = default;
};

// "Memoreaza": the capacity taken whole must be at least 10 ("Capacitate
// incorecta!"); the three texts' spaces compacted in DETAIL.
std::optional<Refusal> CheckVehicleDetail(VehicleDetail& detail);

// The rows of household IDGOS with IDDETA, TIPAUTO, MARCA, CAPACIT, SERIE,
// SERIEM, OBS and HINTUS ("Marca: <make> caros.:<chassis>, motor:<engine>"),
// in record order.
store::ResultSet VehicleDetailRows(store::Store& store, std::int64_t idgos);
std::optional<VehicleDetail> ReadVehicleDetail(store::Store& store, std::int64_t iddeta);

// Inserts a checked DETAIL for IDGOS; returns its IDDETA.
std::int64_t AddVehicleDetail(store::Store& store, std::int64_t idgos, const VehicleDetail& detail);
void ModifyVehicleDetail(store::Store& store, std::int64_t iddeta, const VehicleDetail& detail);
// "Sterge" on IDDETA (none: the grid is empty): "Nu aveti ce sterge!", or
// the question and, on DA, the deletion.
DeleteOutcome DeleteVehicleDetail(store::Store& store, std::optional<std::int64_t> iddeta,
                                  Messages& messages);
// "Nu aveti ce modifica!" when nothing is chosen.
std::optional<Refusal> CheckVehicleDetailToModify(std::optional<std::int64_t> iddeta);

}  // namespace velmora

/*
 * Tests the vehicle details: the fixed list of makes, the capacity check that also tidies the
 * chassis text, and a full add, modify, read, list and delete cycle on a store holding only the
 * AutoDet table. Deletion asks for confirmation through RecordingMessages, whose queued answers
 * are consumed in order.
 */
#include "register/vehicle_details.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

#include "store/catalogue.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

using store::Value;
using testing_support::RecordingMessages;
using testing_support::TempDir;

TEST(VehicleDetails, TheMakesFollowTheUnspecifiedOne) {
    const std::vector<std::string>& makes = VehicleMakes();
    // 114 entries: the unspecified placeholder first, the rest sorted, each fitting the
    // 18-character MARCA column.
    ASSERT_EQ(makes.size(), 114u);
    EXPECT_EQ(makes.front(), "* nespecificata *");
    EXPECT_TRUE(std::is_sorted(makes.begin() + 1, makes.end()));
    for (const std::string& m : makes) EXPECT_LE(m.size(), 18u) << m;  // MARCA's width
}

TEST(VehicleDetails, ACapacityBelowTenIsRefused) {
    struct Case {
        double capacity;
        bool refused;
    };
    for (const Case& c :
         {Case{9, true}, Case{9.9, true}, Case{0, true}, Case{10, false}, Case{1598, false}}) {
        VehicleDetail d;
        d.capacity = c.capacity;
        // The chassis has outer blanks and a doubled inner blank. An accepted check rewrites it in
        // place to "UU1 SD".
        d.chassis = " UU1  SD ";
        const std::optional<Refusal> refusal = CheckVehicleDetail(d);
        EXPECT_EQ(refusal.has_value(), c.refused) << c.capacity;
        if (refusal) {
            EXPECT_EQ(*refusal, (Refusal{kVehicleCapacityField, "Capacitate incorecta!"}));
        }
        if (!refusal) {
            EXPECT_EQ(d.chassis, "UU1 SD");
        }
    }
}

TEST(VehicleDetails, AddModifyAndDeleteTheRowsOfOneHousehold) {
    TempDir dir;
    store::Store store(dir.path());
    store.createTable(store::CatalogueTable("AutoDet"));
    VehicleDetail d{"Autoturisme", "DACIA", 1390, "UU1ABC", "K7J", "gri"};
    // Rows for households 3 and 4 share the same detail, so deleting household 3's row must leave
    // household 4's.
    const std::int64_t first = AddVehicleDetail(store, 3, d);
    AddVehicleDetail(store, 4, d);
    d.make = "FORD";
    d.capacity = 1600;
    ModifyVehicleDetail(store, first, d);
    EXPECT_EQ(ReadVehicleDetail(store, first), d);

    const store::ResultSet rows = VehicleDetailRows(store, 3);
    ASSERT_EQ(rows.size(), 1u);
    // HINTUS is composed from the modified make, the chassis and the engine, so it shows FORD, not
    // DACIA.
    EXPECT_EQ(rows.at(0, "HINTUS"), Value("Marca: FORD caros.:UU1ABC, motor:K7J"));

    // The first confirmation is answered Nu, so nothing is deleted; the second is answered Da, and
    // the row goes.
    RecordingMessages messages(std::deque<Answer>{Answer::Nu, Answer::Da});
    EXPECT_FALSE(DeleteVehicleDetail(store, first, messages).deleted);
    EXPECT_TRUE(DeleteVehicleDetail(store, first, messages).deleted);
    EXPECT_EQ(messages.shown.back().title, "Stergere detaliu");
    EXPECT_TRUE(VehicleDetailRows(store, 3).empty());
    EXPECT_EQ(VehicleDetailRows(store, 4).size(), 1u);
    // With no selected row, deletion and modification are refused with their own texts.
    EXPECT_EQ(DeleteVehicleDetail(store, std::nullopt, messages).refusal->text,
              "Nu aveti ce sterge!");
    EXPECT_EQ(CheckVehicleDetailToModify(std::nullopt)->text, "Nu aveti ce modifica!");
}

}  // namespace
}  // namespace velmora

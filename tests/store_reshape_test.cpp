// A table rewritten into a new layout in one replacement of its file: kept
// fields keep their bytes, new ones take computed values, dropped ones go,
// deleted records stay deleted, and a value that does not fit leaves the old
// file whole.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "store/store.h"
#include "support/store_fixture.h"

namespace velmora::store {
namespace {

using testing_support::PlatiTable;
using testing_support::ReadFileBytes;
using testing_support::RunPython;
using testing_support::ScratchDir;

// Plati.dbf: IDP, NUME, SUMA, CANT, DATAP with three records, the second
// deleted.
void WritePlati(Store& store) {
    store.createTable(PlatiTable());
    store.exec(
        "INSERT INTO Plati (IDP, NUME, SUMA, CANT, DATAP) VALUES (1, 'Ion', 10, 1.5, "
        "'2011-03-31'), (2, 'Sters', 5, 0, NULL), (3, 'Ana', NULL, 2, NULL)");
    store.exec("DELETE FROM Plati WHERE IDP = 2");
}

TEST(StoreReshape, NewFieldsTakeComputedValuesInTheirPlaces) {
    ScratchDir dir;
    Store store(dir.path());
    WritePlati(store);
    std::vector<std::string> seen;
    const std::vector<FieldDef> layout{FieldDef::Decimal("IDP", 10, 0), FieldDef::Char("TIP", 2),
                                       FieldDef::Char("NUME", 20),
                                       FieldDef::Decimal("DUBLU", 8, 2)};
    store.reshape("Plati", layout,
                  [&](const std::vector<Value>& old, std::uint32_t record, std::uint32_t count) {
                      seen.push_back(ToText(old[1]) + " " + std::to_string(record) + "/" +
                                     std::to_string(count));
                      const Value sum = IsNull(old[2]) ? Value{Null{}} : Value{ToInt(old[2]) * 2.5};
                      return std::vector<Value>{std::string(ToInt(old[2]) > 5 ? "DA" : "NU"), sum};
                  });
    EXPECT_THAT(seen, ::testing::ElementsAre("Ion 0/3", "Sters 1/3", "Ana 2/3"));
    EXPECT_EQ(store.fields("Plati"), layout);
    EXPECT_EQ(testing_support::Snapshot(store, "Plati"), "1|1|DA|Ion|25|\n3|3|NU|Ana||\n");

    auto r = RunPython(R"(import dbf
t = dbf.Table('Plati.dbf'); t.open()
print(t.field_names, len(t))
for r in t: print(dbf.is_deleted(r), r.idp, r.tip, r.nume.strip(), r.dublu)
)",
                       dir.path());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output,
              "['idp', 'tip', 'nume', 'dublu'] 3\n"
              "False 1 DA Ion 25.0\nTrue 2 NU Sters 12.5\nFalse 3 NU Ana None\n");
}

TEST(StoreReshape, AValueThatDoesNotFitLeavesTheFileWhole) {
    ScratchDir dir;
    Store store(dir.path());
    WritePlati(store);
    const auto path = store.tablePath("Plati");
    const std::string before = ReadFileBytes(path);
    EXPECT_THROW(store.reshape("Plati", {FieldDef::Decimal("IDP", 10, 0), FieldDef::Char("TIP", 2)},
                               [](const std::vector<Value>&, std::uint32_t, std::uint32_t) {
                                   return std::vector<Value>{std::string("PREA LUNG")};
                               }),
                 StoreError);
    EXPECT_EQ(ReadFileBytes(path), before);
    EXPECT_EQ(store.fields("Plati"), PlatiTable().fields);
}

}  // namespace
}  // namespace velmora::store

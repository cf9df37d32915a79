// Long random runs of writes, refused writes, failing units and packs by two
// stores on one folder: after every step each store's mirror must read
// exactly what a fresh store reads from the files, so no path through the
// store (nor catching up with the other's writes) leaves file and mirror apart.
#include <gtest/gtest.h>

#include <random>

#include "store/store.h"
#include "support/store_fixture.h"

namespace velmora::store {
namespace {

using testing_support::ScratchDir;
using testing_support::Snapshot;

TableDef Lines(const std::string& file) {
    return {file,
            {FieldDef::Decimal("IDL", 10, 0), FieldDef::Char("DENUM", 12),
             FieldDef::Decimal("SUMA", 6, 0), FieldDef::Decimal("CANT", 8, 2),
             FieldDef::Date("DINDATA")}};
}

class Random {
  public:
    explicit Random(unsigned seed) : engine_(seed) {}
    int Below(int n) { return static_cast<int>(engine_() % static_cast<unsigned>(n)); }
    Value Amount() {
        // Now and then a value too wide for DECIMAL(6,0): the write is refused.
        return Below(12) == 0 ? Value{std::int64_t{1000000 + Below(1000)}}
                              : Value{std::int64_t{Below(20000) - 5000}};
    }
    std::string Name() {
        return std::string(1, static_cast<char>('A' + Below(26))) + std::to_string(Below(1000));
    }

  private:
    std::mt19937 engine_;
};

TEST(StoreConsistencyTest, MirrorAlwaysMatchesTheFiles) {
    ScratchDir dir;
    Store store(dir.path());
    store.createTable(Lines("Unu.dbf"));
    store.createTable(Lines("Doi.dbf"));
    Store other(dir.path());
    Store* writer = &store;
    Random rnd(20111231);
    std::int64_t nextId = 1;

    auto randomWrite = [&](const std::string& table) {
        switch (rnd.Below(4)) {
            case 0:
                writer->exec("INSERT INTO " + table +
                                 " (IDL, DENUM, SUMA, CANT, DINDATA) VALUES (?, ?, ?, ?, ?)",
                             {nextId++, rnd.Name(), rnd.Amount(), rnd.Below(100000) / 100.0,
                              std::string(rnd.Below(3) == 0 ? "" : "2011-03-31")});
                break;
            case 1:
                writer->exec("UPDATE " + table + " SET SUMA = ?, DENUM = ? WHERE IDL % 3 = ?",
                             {rnd.Amount(), rnd.Name(), std::int64_t{rnd.Below(3)}});
                break;
            case 2:
                writer->exec("DELETE FROM " + table + " WHERE IDL % 5 = ?",
                             {std::int64_t{rnd.Below(5)}});
                break;
            default:
                writer->exec("INSERT INTO " + table +
                                 " (IDL, DENUM, SUMA) SELECT IDL + 100000, DENUM, SUMA FROM " +
                                 table + " WHERE IDL % 7 = ? AND IDL < 100000",
                             {std::int64_t{rnd.Below(7)}});
                break;
        }
    };

    for (int step = 0; step < 300; ++step) {
        const std::string table = rnd.Below(2) ? "Unu" : "Doi";
        writer = rnd.Below(3) == 0 ? &other : &store;
        try {
            switch (rnd.Below(10)) {
                case 0:
                case 1:
                    writer->unit([&] {
                        for (int i = rnd.Below(4) + 1; i > 0; --i)
                            randomWrite(rnd.Below(2) ? "Unu" : "Doi");
                        if (rnd.Below(3) == 0) throw StoreError("the unit gives up");
                    });
                    break;
                case 2:
                    if (step % 20 == 0) writer->pack(table);
                    break;
                default:
                    randomWrite(table);
            }
        } catch (const StoreError&) {
            // refused writes and failed units are part of the run
        }
        Store fresh(dir.path());
        for (const char* t : {"Unu", "Doi"}) {
            const std::string expected = Snapshot(fresh, t);
            ASSERT_EQ(Snapshot(store, t), expected) << "step " << step << ", table " << t;
            ASSERT_EQ(Snapshot(other, t), expected) << "step " << step << ", table " << t;
        }
    }
    EXPECT_GT(ToInt(store.scalar("SELECT COUNT(*) FROM Unu")), 0);
}

}  // namespace
}  // namespace velmora::store

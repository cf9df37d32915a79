// velmora-cli upgrade DIR: what start-up does to an older data folder before
// the tables are packed (the missing tables created, Datorii packed, the
// schema upgrade run), with each change printed on a line of its own.
#include <filesystem>
#include <iostream>

#include "app/cli_commands.h"
#include "core/startup.h"
#include "store/catalogue.h"
#include "store/store.h"
#include "upgrade/schema_upgrade.h"

namespace velmora::cli {

namespace {

class QuietView final : public StartupView {
  public:
    void SetStatus(const std::string&) override {}
    void Advance(int) override {}
};

}  // namespace

int UpgradeCommand(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::cerr << "Folosire: velmora-cli upgrade DIR\n";
        return 2;
    }
    const std::filesystem::path dir = args[0];
    if (!std::filesystem::is_directory(dir)) {
        std::cerr << "Directorul " << dir.string() << " nu exista.\n";
        return 1;
    }
    store::Store store(dir);
    std::vector<std::string> created;
    for (const auto& file : store::CreationOrder())
        if (!store.tableExists(store::CatalogueTable(file).sqlName())) created.push_back(file);
    CreateMissingTables(store);
    store.pack("Datorii");
    QuietView view;
    const SchemaUpgradeResult result = RunSchemaUpgrade(store, view);

    for (const auto& file : created) std::cout << file << ": tabela noua\n";
    for (const auto& line : result.changes) std::cout << line << "\n";
    if (!result.ran) std::cout << "Baza de date are deja formatul curent.\n";
    return 0;
}

}  // namespace velmora::cli

// The takeover's order of work, its copies and the swap that makes the new
// folder change all at once.
//
// The new folder is copied whole into a working folder beside it; the
// copies of the previous year's files, the page corrections and the
// balances are all made there, through a store of its own. Only when every
// step succeeded does the working folder take the new folder's name (the
// new folder is first renamed aside, then removed). Whatever fails before
// that leaves the new folder untouched and the working folder is removed.
#include "new_year/new_year_takeover.h"

#include <system_error>

#include "core/files.h"
#include "new_year/new_year_steps.h"
#include "store/store.h"

namespace velmora {

namespace fs = std::filesystem;

namespace {

// A file of the previous folder and the name it takes in the new one.
struct Copy {
    const char* from;
    const char* to;
};

constexpr Copy kSettingsCopies[] = {
    {"DEFZONE.dbf", "DefZone.dbf"},   {"Ini.dbf", "Ini.dbf"},
    {"CODCL.dbf", "CodCL.dbf"},       {"s.mpg", "s.mpg"},
    {"GOSPODAR.dbf", "Gospodar.dbf"}, {"Velmora.ini", "Velmora.set"},
};
constexpr Copy kPageCopies[] = {
    {"Pag1.dbf", "Pag1.dbf"}, {"Pag2.dbf", "Pag2.dbf"},       {"Pag4.dbf", "Pag4.dbf"},
    {"Pag5.dbf", "Pag5.dbf"}, {"Pag6.dbf", "Pag6.dbf"},       {"Pag7.dbf", "Pag7.dbf"},
    {"Pag8.dbf", "Pag8.dbf"}, {"AutoDet.dbf", "AutoDet.dbf"},
};
constexpr Copy kModelCopies[] = {
    {"Executoriu.rtf", "Executoriu.rtf"},
    {"Instiintare.rtf", "Instiintare.rtf"},
    {"Somatie.rtf", "Somatie.rtf"},
};

// Copies FROM of SOURCE over TO of TARGET (names matched without regard to
// case). A missing source or a failed copy leaves the target as it was.
// Returns the target's name when the copy was made.
std::optional<std::string> CopyOver(const fs::path& source, const fs::path& target,
                                    const Copy& copy) {
    std::error_code ec;
    const fs::path from = FindFileNoCase(source, copy.from);
    if (!fs::is_regular_file(from, ec)) return std::nullopt;
    const fs::path to = FindFileNoCase(target, copy.to);
    const fs::path partial = to.string() + ".partial";
    if (!fs::copy_file(from, partial, fs::copy_options::overwrite_existing, ec)) {
        fs::remove(partial, ec);
        return std::nullopt;
    }
    fs::rename(partial, to, ec);
    if (ec) {
        fs::remove(partial, ec);
        return std::nullopt;
    }
    return to.filename().string();
}

template <std::size_t N>
void CopyAll(const fs::path& source, const fs::path& target, const Copy (&copies)[N],
             Progress& progress, NewYearReport& report) {
    for (const Copy& c : copies) {
        if (auto name = CopyOver(source, target, c)) report.copied.push_back(*name);
        progress.Step();
    }
}

// The folder path without a trailing separator.
fs::path Normalised(const fs::path& dir) {
    fs::path p = fs::absolute(dir).lexically_normal();
    if (p.filename().empty()) p = p.parent_path();
    return p;
}

bool RegisterHasRows(const fs::path& dataDir) {
    store::Store store(dataDir);
    if (!store.tableExists("Gospodar")) return false;
    bool any = false;
    store.scanFile("Gospodar", {"IDGOS"}, [&](const std::vector<store::Value>&) {
        any = true;
        return false;
    });
    return any;
}

// WORK takes TARGET's place; TARGET's old content goes to ASIDE and is then
// removed. On failure TARGET is as it was.
void Swap(const fs::path& target, const fs::path& work, const fs::path& aside) {
    std::error_code ec;
    fs::remove_all(aside, ec);
    fs::rename(target, aside);
    try {
        fs::rename(work, target);
    } catch (...) {
        fs::rename(aside, target);
        throw;
    }
    fs::remove_all(aside, ec);
}

}  // namespace

std::optional<fs::path> PreviousYearDataDir(const Registry& previousKey) {
    const std::string install = previousKey.Read(kPreviousInstallValue);
    if (install.find_first_not_of(" \t") == std::string::npos) return std::nullopt;
    std::error_code ec;
    const fs::path dir(install);
    if (!fs::is_directory(dir, ec)) return std::nullopt;
    const fs::path data = FindFileNoCase(dir, "Data");
    if (!fs::is_directory(data, ec)) return std::nullopt;
    return data;
}

bool NewYearOffered(const CurrentUser& user, bool registerWasEmpty,
                    const std::optional<fs::path>& previousDataDir) {
    return user.role == Role::Admin && registerWasEmpty && previousDataDir.has_value();
}

NewYearReport RunNewYearTakeover(const fs::path& oldDataDir, const fs::path& newDataDir,
                                 const NewYearChoice& choice, Progress& progress,
                                 char decimalSeparator) {
    std::error_code ec;
    for (const fs::path& dir : {oldDataDir, newDataDir})
        if (!fs::is_directory(dir, ec))
            throw NewYearRefused("Directorul " + dir.string() + " nu exista.");
    if (fs::equivalent(oldDataDir, newDataDir, ec))
        throw NewYearRefused("Datele anului trecut sunt chiar in directorul " +
                             newDataDir.string() + ".");

    const fs::path target = Normalised(newDataDir);
    const std::string name = target.filename().string();
    const fs::path work = target.parent_path() / ("." + name + ".an-nou");
    const fs::path aside = target.parent_path() / ("." + name + ".inainte-de-an-nou");

    NewYearReport report;
    try {
        fs::remove_all(work);
        fs::copy(target, work, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        if (RegisterHasRows(work))
            throw NewYearRefused("Registrul gospodariilor din " + target.string() +
                                 " nu este gol: datele anului trecut nu se mai preiau.");
        {
            ProgressShown shown(progress, "Preiau setarile...", 6);
            CopyAll(oldDataDir, work, kSettingsCopies, progress, report);
        }
        {
            ProgressShown shown(progress, "Preiau matricola recalculata...", 8);
            CopyAll(oldDataDir, work, kPageCopies, progress, report);
            for (const Copy& c : kModelCopies)
                if (auto copied = CopyOver(oldDataDir, work, c)) report.copied.push_back(*copied);
        }
        {
            store::Store store(work);
            store.attach(new_year::kOldAlias, oldDataDir);
            report.pageChanges =
                new_year::ApplySalesAndPurchases(store, progress, decimalSeparator);
            if (choice.balances || choice.fees)
                new_year::TransferBalances(store, choice, progress, report);
            store.detach(new_year::kOldAlias);
        }
        Swap(target, work, aside);
    } catch (const NewYearRefused&) {
        fs::remove_all(work, ec);
        throw;
    } catch (const std::exception& e) {
        fs::remove_all(work, ec);
        throw NewYearFailed(std::string("Importul nu s-a putut incheia: ") + e.what() +
                            "\rDatele din " + target.string() + " au ramas cum erau.");
    }
    return report;
}

}  // namespace velmora

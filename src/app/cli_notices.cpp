// velmora-cli notices DIR KIND LOCALITY ROL0 ROL1 DATE REGNR REGDATE: the
// payment notices, summons or enforcement titles of a locality and range of
// roll numbers, merged by the same run as the menu entries. The output's path
// is printed where the desktop would open it, then the number of documents in
// it. The selection dialog's refusals, a missing model and an empty selection
// go to standard error with status 1.
#include <iostream>
#include <optional>

#include "app/cli_commands.h"
#include "app/cli_support.h"
#include "core/file_opener.h"
#include "documents/notice_run.h"

namespace velmora::cli {

namespace {

constexpr const char* kNoticesUsage =
    "Folosire: velmora-cli notices DIR notice|summons|title LOCALITATE ROL0 ROL1 zz.ll.aaaa "
    "NRINREG zz.ll.aaaa\n";

std::optional<NoticeKind> KindArgument(const std::string& text) {
    if (text == "notice") return NoticeKind::Notice;
    if (text == "summons") return NoticeKind::Summons;
    if (text == "title") return NoticeKind::Title;
    return std::nullopt;
}

}  // namespace

int NoticesCommand(const std::vector<std::string>& args) {
    if (args.size() != 8) {
        std::cerr << kNoticesUsage;
        return 2;
    }
    const std::optional<NoticeKind> kind = KindArgument(args[1]);
    const auto rolFrom = WholeNumber(args[3]), rolTo = WholeNumber(args[4]);
    const auto date = ParseDisplayDate(args[5]);
    const auto number = WholeNumber(args[6]);
    const auto registrationDate = ParseDisplayDate(args[7]);
    if (!kind || !rolFrom || !rolTo || !date || !number || !registrationDate) {
        std::cerr << kNoticesUsage;
        return 2;
    }
    const NoticeSelection selection{args[2], *rolFrom, *rolTo, *date, *number, *registrationDate};
    if (const auto refusal = NoticeSelectionRefusal(selection)) {
        std::cerr << refusal->text << "\n";
        return 1;
    }
    AppState state = OpenDataDir(args[0]);
    SilentProgress progress;
    PathPrintingOpener opener(std::cout);
    const NoticeRunResult result = RunNotices(
        {*state.store, state.paths, state.constants, progress, opener}, *kind, selection);
    if (result.notice) {
        ConsoleMessages().Show(result.notice->title, result.notice->text, kButtonsOk,
                               result.notice->kind);
        return 1;
    }
    if (!result.document) {
        std::cerr << "Nu exista un nume liber pentru document in directorul programului.\n";
        return 1;
    }
    std::cout << result.documents << "\n";
    return 0;
}

}  // namespace velmora::cli

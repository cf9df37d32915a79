// velmora-cli receipt DIR IDCHIT PDF: the printed receipt of one document
// written as a PDF file, without a display.
#include <QByteArray>
#include <QGuiApplication>
#include <iostream>
#include <optional>

#include "app/cli_commands.h"
#include "app/cli_support.h"
#include "collections/receipt_form.h"
#include "report/qt/report_renderer.h"

namespace velmora::cli {

namespace {

bool AllDigits(const std::string& text) {
    return !text.empty() && text.size() <= 18 &&
           text.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

int ReceiptCommand(const std::vector<std::string>& args) {
    if (args.size() != 3 || !AllDigits(args[1])) {
        std::cerr << "Folosire: velmora-cli receipt DIR IDCHIT FISIER.pdf\n";
        return 2;
    }
    // Fonts and painting need a GUI application; the command never shows a
    // window, so it needs no display.
    const auto app = StartPaintingApplication();

    AppState state = OpenDataDir(args[0]);
    ConsoleMessages messages;
    std::optional<report::Report> form = PrepareReceiptForm(state, std::stoll(args[1]), messages);
    if (!form) return 1;
    report::WriteReportPdf(*form, args[2]);
    std::cout << "Chitanta scrisa in " << args[2] << "\n";
    return 0;
}

}  // namespace velmora::cli

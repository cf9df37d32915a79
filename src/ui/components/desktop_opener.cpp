/*
 * Opens a produced file with the desktop's default application; only when QDesktopServices reports
 * a failure is the path shown in an information message.
 */
#include "ui/components/desktop_opener.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace velmora {

void DesktopOpener::Open(const std::filesystem::path& file) {
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file.string()))))
        return;
    messages_.Show("Deschidere fisier",
                   "Fisierul nu a putut fi deschis.\rEl se afla in:\r" + file.string(), kButtonsOk,
                   MessageKind::Informatie);
}

}  // namespace velmora

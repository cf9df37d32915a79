// The offer after login to take the previous year's data over: the
// question, the choice dialog, the run window and the closing message.
#pragma once

#include <QObject>
#include <filesystem>
#include <functional>
#include <optional>

#include "core/interaction.h"
#include "new_year/new_year_takeover.h"
#include "ui/shell/session.h"

class QWidget;

namespace velmora {

class NewYearDialog;
class NewYearRunWindow;

class NewYearOffer : public QObject {
    Q_OBJECT
  public:
    // PARENT owns the dialog and the run window.
    NewYearOffer(QWidget* parent, Messages& messages);

    // After SESSION's user logged in: when the takeover is offered, asks
    // "Doriti importarea datelor din anul 2010?", lets the person choose and
    // runs the takeover into the session's data folder. True when it
    // succeeded and the program is to end; false when it was not offered,
    // declined, cancelled, or failed (the failure is shown and the new
    // folder is as it was).
    bool Run(const Session& session);

    // Where the previous year's data folder is looked up (the previous
    // edition's key unless replaced).
    void SetPreviousDataDir(std::function<std::optional<std::filesystem::path>()> lookup);

    NewYearDialog* dialog() const { return dialog_; }
    NewYearRunWindow* runWindow() const { return runWindow_; }

  private:
    Messages& messages_;
    NewYearDialog* dialog_ = nullptr;
    NewYearRunWindow* runWindow_ = nullptr;
    std::function<std::optional<std::filesystem::path>()> previous_;
};

}  // namespace velmora

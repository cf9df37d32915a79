// The receipt history (TFIstoricChit): the documents of one taxpayer (or of
// the documents without taxpayer), the lines of the chosen document, and the
// buttons to reprint, correct and cancel it. The rules live in the receipt
// history service; the screen only shows and asks.
#pragma once

#include <QDialog>
#include <cstdint>
#include <optional>
#include <string>

#include "core/interaction.h"
#include "core/startup.h"
#include "core/users.h"

namespace velmora {

class TFIstoricChit : public QDialog {
    Q_OBJECT
  public:
    TFIstoricChit(velmora::AppState& state, const velmora::CurrentUser& user,
                  velmora::Messages& messages, QWidget* parent);
    ~TFIstoricChit() override;

    // Shows the documents of IDGOS (none: the documents without taxpayer)
    // under TITLE, modally. "Modifica" is offered only when CORRECTIONALLOWED.
    // True when a document was corrected or cancelled.
    bool Run(const std::string& title, std::optional<std::int64_t> idgos, bool correctionAllowed);

  private:
    AppState& state_;
    const CurrentUser& user_;
    Messages& messages_;
    bool changed_ = false;
};

}  // namespace velmora

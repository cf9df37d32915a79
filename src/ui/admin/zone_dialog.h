// The zone dialog of the localities page ("Constante de calcul"): a
// locality's name, zone letter and rank. It gathers the input; the caller's
// save function checks and stores it, and the dialog closes only when that
// function accepts.
#pragma once

#include <QString>
#include <functional>
#include <string>

#include "ui/components/dialog_keys.h"

class QLineEdit;
class QPushButton;

namespace velmora {

class QueryCombo;

struct ZoneFields {
    std::string locality;
    std::string zone;
    std::string rank;
};

// Form name: TAddZonaF
class ZoneDialog : public DialogBase {
    Q_OBJECT
  public:
    // Stores FIELDS; false (after complaining at the field) keeps the dialog
    // open.
    using SaveFunction = std::function<bool(const ZoneFields&)>;

    explicit ZoneDialog(QWidget* parent = nullptr);

    // Shows the dialog modally titled TITLE ("Adaugare zona" or "Modificare
    // zona") with FIELDS; true when "&Memoreaza" stored them.
    bool Edit(const QString& title, const ZoneFields& fields, SaveFunction save);

    // Fills the inputs (the zone and rank select the equal entries).
    void Prefill(const QString& title, const ZoneFields& fields);
    ZoneFields Fields() const;

    QLineEdit* localityEdit() const { return locality_; }
    QueryCombo* zoneCombo() const { return zone_; }
    QueryCombo* rankCombo() const { return rank_; }
    QPushButton* saveButton() const { return save_; }

  private:
    void SaveClick();

    QLineEdit* locality_ = nullptr;
    QueryCombo* zone_ = nullptr;
    QueryCombo* rank_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* cancel_ = nullptr;
    SaveFunction saveFunction_;
};

}  // namespace velmora

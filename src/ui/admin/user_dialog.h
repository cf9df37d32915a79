// The user dialog of the general page ("Utilizatori"): an account's name,
// role, identity document and receipt series and first number, all upper
// case. It gathers the input; the caller's save function checks and stores
// it, and the dialog closes only when that function accepts.
#pragma once

#include <QString>
#include <functional>
#include <string>

#include "ui/components/dialog_keys.h"

class QPushButton;

namespace velmora {

class NumberEdit;
class QueryCombo;
class UpperEdit;

struct UserFields {
    std::string name;
    std::string role;  // "OPERATOR DE ROL" or "CASIER"
    std::string identity;
    std::string series;
    std::string number;  // the next receipt number, digits
};

// Form name: TFAddUser
class UserDialog : public DialogBase {
    Q_OBJECT
  public:
    // Stores FIELDS; false (after complaining at the field) keeps the dialog
    // open.
    using SaveFunction = std::function<bool(const UserFields&)>;

    explicit UserDialog(QWidget* parent = nullptr);

    // Shows the dialog modally titled TITLE ("Adaugare Utilizator" or
    // "Modificare utilizator") with FIELDS; the name is read-only when
    // NAME_LOCKED. True when "Memoreaza" stored them.
    bool Edit(const QString& title, const UserFields& fields, bool nameLocked, SaveFunction save);

    void Prefill(const QString& title, const UserFields& fields, bool nameLocked);
    UserFields Fields() const;

    UpperEdit* nameEdit() const { return name_; }
    QueryCombo* roleCombo() const { return role_; }
    UpperEdit* identityEdit() const { return identity_; }
    UpperEdit* seriesEdit() const { return series_; }
    NumberEdit* numberEdit() const { return number_; }
    QPushButton* saveButton() const { return save_; }

  private:
    void SaveClick();

    UpperEdit* name_ = nullptr;
    QueryCombo* role_ = nullptr;
    UpperEdit* identity_ = nullptr;
    UpperEdit* series_ = nullptr;
    NumberEdit* number_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* cancel_ = nullptr;
    SaveFunction saveFunction_;
};

}  // namespace velmora

// The account dialog of "Contul meu" (AccountDialog, window "Utilizator"): the
// current user's new password, typed twice, and identity document. It only
// gathers and checks the input; the caller stores it.
#pragma once

#include <optional>
#include <string>

#include "admin/users.h"
#include "ui/components/dialog_keys.h"

class QLabel;
class QPushButton;

namespace velmora {

class UpperEdit;

// What "Memoreaza" accepted: the new password (as typed) and identity.
struct AccountChange {
    std::string password;
    std::string identity;
};

// Form name: TForm5
class AccountDialog : public DialogBase {
    Q_OBJECT
  public:
    explicit AccountDialog(QWidget* parent = nullptr);

    // Fills the inputs from USER: both password inputs with the current
    // password, "Legitimatia" with the identity.
    void Prefill(const CurrentUser& user);

    // Shows the dialog modally, prefilled from USER. Returns the typed values
    // when "Memoreaza" accepted them; nothing on "Renunt" or Esc.
    std::optional<AccountChange> Run(const CurrentUser& user);

    UpperEdit* passwordEdit() const { return password_; }
    UpperEdit* againEdit() const { return again_; }
    UpperEdit* identityEdit() const { return identity_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* cancelButton() const { return cancel_; }

  private:
    // "Memoreaza": refuses differing or empty passwords with a balloon at
    // "Parola noua" and keeps the dialog open; otherwise accepts.
    void SaveClick();

    QLabel* userName_ = nullptr;
    UpperEdit* password_ = nullptr;
    UpperEdit* again_ = nullptr;
    UpperEdit* identity_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace velmora

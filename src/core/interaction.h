// The few ways the domain speaks to a person. Screens implement them, tests
// fake them, and a service never opens a window itself.
#pragma once

#include <string>

namespace velmora {

// Answers of the message dialog.
enum class Answer { Ok = 1, Renunt = 2, Da = 6, Nu = 7 };

// Kinds of the message dialog (its caption and colours).
enum class MessageKind { Atentie = 0, Informatie = 2, Confirmare = 3, Eroare = 1 };

// Button bits of the message dialog.
enum ButtonBits : unsigned {
    kButtonDa = 1,
    kButtonNu = 2,
    kButtonOk = 4,
    kButtonRenunt = 8,
    kButtonsOk = kButtonOk,
    kButtonsDaNu = kButtonDa | kButtonNu,
};

class Messages {
  public:
    virtual ~Messages() = default;
    // The message dialog: TITLE as heading, TEXT split at "\r" into lines
    // (char 1 starts bold, char 2 ends it). With no button bit set nothing is
    // shown and the answer is Renunt.
    virtual Answer Show(const std::string& title, const std::string& text, unsigned buttons,
                        MessageKind kind) = 0;
};

// A long operation's progress bar.
class Progress {
  public:
    virtual ~Progress() = default;
    virtual void Start(const std::string& caption, int maximum) = 0;
    virtual void SetCaption(const std::string& caption) = 0;
    virtual void Step(int by = 1) = 0;
    virtual void Finish() = 0;
};

// Field-level refusal: the balloon "Problema !" at the named field.
class Complaint {
  public:
    virtual ~Complaint() = default;
    virtual void Complain(const std::string& field, const std::string& text) = 0;
};

// The progress bar, shown for the life of this object: hidden however the
// operation ends.
class ProgressShown {
  public:
    ProgressShown(Progress& progress, const std::string& caption, int maximum)
        : progress_(progress) {
        progress_.Start(caption, maximum);
    }
    ~ProgressShown() { progress_.Finish(); }
    ProgressShown(const ProgressShown&) = delete;
    ProgressShown& operator=(const ProgressShown&) = delete;

  private:
    Progress& progress_;
};

// Silent implementations for unattended runs (the command-line tool, tests).
class SilentProgress final : public Progress {
  public:
    void Start(const std::string&, int) override {}
    void SetCaption(const std::string&) override {}
    void Step(int) override {}
    void Finish() override {}
};

}  // namespace velmora

// The desktop's "open" action for a produced file. When the desktop cannot
// open it (no application for the type, no desktop at all) the file's path is
// shown in the message dialog instead, so the person can find the file.
#pragma once

#include <filesystem>
#include <functional>

#include "core/file_opener.h"
#include "core/interaction.h"

namespace velmora {

class DesktopOpener final : public FileOpener {
  public:
    // MESSAGES must outlive the opener.
    explicit DesktopOpener(Messages& messages) : messages_(messages) {}
    void Open(const std::filesystem::path& file) override;

  private:
    Messages& messages_;
};

// Shows a file through a function that may be replaced later (a screen's
// settable way of opening files); nothing while the function is empty.
class FunctionOpener final : public FileOpener {
  public:
    using Function = std::function<void(const std::filesystem::path&)>;
    // OPEN is read at each call and must outlive the opener.
    explicit FunctionOpener(const Function& open) : open_(open) {}
    void Open(const std::filesystem::path& file) override {
        if (open_) open_(file);
    }

  private:
    const Function& open_;
};

}  // namespace velmora

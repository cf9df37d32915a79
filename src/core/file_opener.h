// Showing a produced file to the person: the desktop's "open" action in the
// program, the file's path where there is no desktop (velmora-cli, a
// headless machine). Services hand their files to this interface and never
// open a window themselves.
#pragma once

#include <filesystem>
#include <ostream>

namespace velmora {

class FileOpener {
  public:
    virtual ~FileOpener() = default;
    // Shows FILE; returns at once and never fails the operation that made it.
    virtual void Open(const std::filesystem::path& file) = 0;
};

// Writes each file's path, one a line.
class PathPrintingOpener final : public FileOpener {
  public:
    explicit PathPrintingOpener(std::ostream& out) : out_(out) {}
    void Open(const std::filesystem::path& file) override { out_ << file.string() << "\n"; }

  private:
    std::ostream& out_;
};

}  // namespace velmora

// The program's registry key, kept as one INI file per key: the key
// "Software\Cardevo\48" is the file "48.ini" in $VELMORA_CONFIG, else in
// $XDG_CONFIG_HOME/Cardevo (~/.config/Cardevo by default), its values in
// section [Values]. Value names match without regard to case.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace velmora {

inline constexpr std::string_view kRegistryKey = "Software\\Cardevo\\48";
// The key of the previous edition, read by the new-year takeover.
inline constexpr std::string_view kPreviousRegistryKey = "Software\\Cardevo\\41";

class Registry {
  public:
    // Throws std::invalid_argument when the key's last part cannot name a file.
    explicit Registry(std::string keyName = std::string(kRegistryKey));

    // VALUE of the key; "" when the value or the key is missing.
    std::string Read(std::string_view value) const;
    // Sets VALUE to TEXT, creating the key when missing. Throws
    // std::runtime_error when the key's file cannot be written.
    void Write(std::string_view value, std::string_view text) const;

    // The file that holds the key.
    const std::filesystem::path& file() const { return file_; }

  private:
    std::filesystem::path file_;
};

// Read and Write over the program's own key.
std::string RegistryRead(std::string_view value);
void RegistryWrite(std::string_view value, std::string_view text);

}  // namespace velmora

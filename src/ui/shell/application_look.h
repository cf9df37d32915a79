// Process-wide look of the screens: hints (tooltips) on a white background
// that hide after 5000 ms.
#pragma once

class QApplication;

namespace velmora {

inline constexpr int kHintHidePauseMs = 5000;

// Sets the hint colours and hide pause for the whole application.
void ApplyApplicationLook(QApplication& app);

}  // namespace velmora

// The desktop's trust in a launcher on the desktop, taken back before the launcher goes. Apart from the rest of the
// uninstaller because GIO's headers and Qt's do not mix in one file.
#pragma once

#include <string>

namespace uninstaller {

// Takes the mark that lets the desktop start the launcher at `path` without asking out of the desktop's metadata
// store (GIO's "metadata::trusted"), where it is kept by path and would pass to any later file of that name. Where
// the desktop keeps no metadata there is no mark, and nothing happens. Never follows a link; never fails.
void ForgetTrustedMark(const std::string& path);

} // namespace uninstaller

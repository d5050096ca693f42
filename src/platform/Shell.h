// The desktop's file manager, opened on the user's home folder for dragging files onto the list.
// Asked over the session bus (org.freedesktop.FileManager1), else through xdg-open; never through a shell.
#pragma once

#include <cstdint>

namespace platform {

// Opens the file manager on $HOME without waiting for it. 0 when it was asked to (the bus answered, or xdg-open
// started); ERR_FILE_NOT_FOUND (53) when neither the bus service nor xdg-open is there, or when xdg-mime knows of no
// program for folders.
int16_t StartExplorer();

} // namespace platform

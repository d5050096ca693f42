// The open-file dialog, filling the caller's buffer the way the Win32 dialog does: one chosen file as its full
// path; several as the folder, a NUL, then the names separated by NULs and ended by two. A selection that does not
// fit the buffer fails, with the size it would need in the buffer's first two bytes (65535 for any larger size).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace platform {

inline constexpr uint32_t OFN_HIDEREADONLY = 0x4;
inline constexpr uint32_t OFN_ALLOWMULTISELECT = 0x200;
inline constexpr uint32_t OFN_PATHMUSTEXIST = 0x800;
inline constexpr uint32_t OFN_FILEMUSTEXIST = 0x1000; // without it, one file may be named that does not exist yet
inline constexpr uint32_t OFN_EXPLORER = 0x80000;
inline constexpr uint32_t OFN_NODEREFERENCELINKS = 0x100000;
inline constexpr uint32_t OFN_LONGNAMES = 0x200000;

struct OPENFILENAMEA
{
    uint32_t lStructSize = 76;
    QWidget* hwndOwner = nullptr;
    std::string lpstrFilter; // pairs of description and pattern, each ended by a NUL
    uint32_t nFilterIndex = 1;
    std::string lpstrFile; // the buffer: nMaxFile + 1 characters, filled in place
    uint32_t nMaxFile = 0;
    std::string lpstrFileTitle; // the chosen file's name (first file), in a buffer of nMaxFileTitle + 1
    uint32_t nMaxFileTitle = 0;
    std::string lpstrInitialDir; // where the dialog opens; empty or missing: the home folder
    std::string lpstrTitle;
    uint32_t Flags = 0;
};

// Shows the dialog. Nonzero when files were chosen and fit the buffer; 0 when cancelled (buffer untouched) or
// when the selection did not fit (buffer holds the needed size in its first two bytes, little-endian, at most
// 65535).
int GetOpenFileNameA(OPENFILENAMEA& ofn);

// The save-file dialog: its button reads Save, and it opens with the name the buffer holds (up to its first NUL)
// as the suggested file name. Whether an existing file may be replaced is the caller's question. Results as
// GetOpenFileNameA's; the test seam below answers it too.
int GetSaveFileNameA(OPENFILENAMEA& ofn);

// Fills the buffer for a selection as the dialog does; the result as GetOpenFileNameA's.
int FillOpenFileNameBuffer(OPENFILENAMEA& ofn, const std::vector<std::string>& chosenPaths);

// Qt's file dialogs keep the folders last visited, and a history, in the user's QtProject.conf, which every Qt
// program shares. A shredder leaves no such trail: after this call Qt's own settings of the process are neither read
// nor written anywhere. Called by InstallQtPlatform, before any dialog is shown.
void KeepNoFileDialogHistory();

// Test seam: a chooser that answers in place of the dialog (the chosen full paths, or nothing for Cancel).
using OpenFileChooser = std::function<std::optional<std::vector<std::string>>(const OPENFILENAMEA&)>;
void SetOpenFileChooser(OpenFileChooser chooser);

} // namespace platform

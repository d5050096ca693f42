// Files dragged from the file manager: a text/uri-list of local file:// URLs, turned into paths byte for byte as
// the filesystem names them.
#pragma once

#include <optional>
#include <string>
#include <vector>

class QMimeData;

namespace platform {

// The dragged data as a list of files: every entry of its text/uri-list a local file. Nothing when the data offers
// no such list (text, addresses of other machines, an empty list).
std::optional<std::vector<std::string>> DroppedFiles(const QMimeData* data);

} // namespace platform

#include "TrustedMark.h"

#include <gio/gio.h>

namespace uninstaller {

void ForgetTrustedMark(const std::string& path)
{
    GFile* file = g_file_new_for_path(path.c_str());
    // An attribute set to "invalid" is taken out of the store rather than written.
    (void)g_file_set_attribute(file, "metadata::trusted", G_FILE_ATTRIBUTE_TYPE_INVALID, nullptr,
                               G_FILE_QUERY_INFO_NOFOLLOW_SYMLINKS, nullptr, nullptr);
    g_object_unref(file);
}

} // namespace uninstaller

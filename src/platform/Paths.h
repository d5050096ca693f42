// Path texts, in one place: trailing slashes, joining a folder and a name, and making a path absolute. Paths are
// byte strings as the filesystem gives them. ".." is never resolved as text: the part before it may be a link, and
// only the system knows where ".." of a link leads, so resolving it by the text could name an object nobody chose.
#pragma once

#include <string>

namespace platform {

// The path without the slashes it ends in; "/" (or only slashes) stays "/", the empty text stays empty. A look-up of
// "dir/" would follow a link named dir; the object a path names is the link itself.
std::string WithoutTrailingSlashes(const std::string& path);

// The name inside the folder: one "/" between them (none added after a folder that ends in one); the name alone
// for an empty folder.
std::string JoinPath(const std::string& folder, const std::string& name);

// The path made absolute: a relative one is put after the working folder; empty and "." parts go, so "a//b/./c/"
// is "<working folder>/a/b/c". ".." parts stay as they were given. False, with errno set, when the working folder
// cannot be read (it was removed, say) for a relative path; `absolute` is then left as it was. Never answers "/" for
// a working folder it could not read.
bool AbsolutePath(const std::string& path, std::string& absolute);

// True when the path is the folder or lies beneath it, compared as text ("/a/bc" is not under "/a/b"); never under
// an empty folder.
bool IsAtOrUnder(const std::string& path, const std::string& folder);

// True when one of the path's parts is "..".
bool HasDotDotPart(const std::string& path);

// A base folder of the user's: the variable (XDG_DATA_HOME, say) when it holds an absolute path (a relative one is
// ignored, as the base folder rules say), else the fallback under HOME; empty when neither can be known.
std::string XdgBaseFolder(const char* variable, const char* fallbackUnderHome);

} // namespace platform

// A tree built to trip a shredder into destroying what was not chosen: links to files, folders and the root
// outside it, a link loop, a FIFO, a socket, a file with a second name outside, names with a line feed and with
// bytes that are not UTF-8, and a path 45 folders deep, longer than the system takes in one piece. Everything
// outside the tree is recorded, so that a test can tell whether any of it changed.
#pragma once

#include <map>
#include <string>

namespace testsupport {

struct AdversarialTree
{
    std::string chosen;                        // the folder a test shreds
    std::string outside;                       // what is not chosen; on the same filesystem as `chosen`
    std::string deepest;                       // the deepest folder of the tree
    std::string hardLinked;                    // the chosen name of the file that has a second name outside
    std::map<std::string, std::string> before; // what Record(outside) gave once the tree was built
};

// Builds the tree in `folder` (which must exist and be empty).
AdversarialTree BuildAdversarialTree(const std::string& folder);

// Every object below `folder`, never through a link: relative path -> kind, mode and contents (a link's target).
std::map<std::string, std::string> Record(const std::string& folder);

} // namespace testsupport

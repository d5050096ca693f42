// Whether another copy of the program is running: the first copy holds a lock on "tarnwick.lock" for as long as
// it lives, in $XDG_RUNTIME_DIR (else the registry hive's folder). The lock goes with the process, also when it is
// killed, so a crashed copy never blocks the next start.
#pragma once

#include <string>

namespace platform {

// The lock file's path for the current environment.
std::string InstanceLockPath();

// True when another process holds the lock. Otherwise this process takes it (when it can: a location that cannot
// hold the file counts as no other copy) and keeps it until it ends; asking again then answers false. A change of
// location (the environment changed) lets go of the old lock and asks for the new one.
bool AnotherCopyRunning();

} // namespace platform

// The player's identity at the maker's services until the device information is wired in: the MD5 of the
// system's machine id (/etc/machine-id) as 32 lower-case hex digits, or "" when there is none.
#pragma once

#include <string>

namespace Halvard::Main::internal {

std::string MachineId();

} // namespace Halvard::Main::internal

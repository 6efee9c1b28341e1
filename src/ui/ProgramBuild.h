// The program's own version (the project's, in four parts) and the date it
// was built, as the compiler gives it ("Dec 28 2004").
#pragma once
#include <string>

namespace programbuild {

std::string VersionText();
std::string BuildDate();

} // namespace programbuild

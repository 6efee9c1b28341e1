// rx40ctl: the command-line companion of the wireless assistant.
#include "ctl/Commands.h"

int main(int argc, char** argv) { return RunRx40ctl(std::vector<std::string>(argv + 1, argv + argc)); }

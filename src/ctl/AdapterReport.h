// How rx40ctl shows an adapter and its link.
#pragma once
#include "adapter/CNIC.h"

void PrintAdapter(CNIC& nic);
void PrintLink(const CNIC& nic);

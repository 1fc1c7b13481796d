#pragma once
#include "accounting/LinkRun.h"

// The run of each list of the accounting link window.
namespace Accounting {
RowWork runOf(LinkTab tab);
} // namespace Accounting

#pragma once

// Plugs the runs of the accounting link window's seven lists into its run buttons.
namespace Accounting {
void ConnectRuns();
} // namespace Accounting

#pragma once

// How the main menu, the tour window and the unit window reach the agreement and company
// document windows.
namespace Documents {

// Connects the Administrative menu's "Lease Template Entry/Edit" and "Policy Book Category
// Entry/Edit", "Doc Mgr" > "Document Manager", Reports > "Company Documents Print", the tour
// window's "Lease Agreement", the unit window's "Purchase Agreement" and the employee window's
// "Policy Book Print". Run once at start-up.
void ConnectMenuCommands();

} // namespace Documents

#pragma once

// How the main menu reaches the document category window.
namespace DocumentAttachments {

// Connects the Administrative menu's item "Document Category Entry/Edit" to its window. Run once
// at start-up, before the menus are used; the menu tests the permission.
void ConnectMenuCommands();

} // namespace DocumentAttachments

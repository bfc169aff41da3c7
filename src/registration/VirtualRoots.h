// The IIS virtual roots of the description file's [Virtual Aliases] section,
// written as values of the key that its REGBASE entry names.
#pragma once

// Returns when every used slot of the alias table is complete; otherwise
// names the first incomplete one in a message box and ends the program.
void CheckAliasEntries();

// Checks the table and that REGBASE named a key (else a message and the end
// of the program), then writes one value per used slot, in slot order.
void RegisterVirtualAliases();

#pragma once
// The keyword table of the script commands this library builds.
//
// Start-up calls InstallCommandTable before the first script is parsed: the
// script core's factory then creates these classes for their keywords and
// its generic stand-in for the keywords whose classes come later.

class cCommandFactory;

// Registers every command class of this library with the factory.
void FillCommandTable(cCommandFactory& factory);
// Hands FillCommandTable to the factory (before its first use).
void InstallCommandTable();

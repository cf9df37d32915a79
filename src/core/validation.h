// Checks of identifiers typed by the clerk: the fiscal code of a legal
// person and a Romanian bank account (IBAN).
#pragma once

#include <string_view>

namespace velmora {

// True for a fiscal code of 3 to 10 digits whose last digit is the control
// digit of the others (weights 7,5,3,2,1,7,5,3,2 over the code left-padded
// with zeros to ten digits).
bool IsValidFiscalCode(std::string_view code);

// True for a Romanian IBAN: after upper-casing and keeping only 0-9 and A-Z,
// 24 characters starting "RO" and two check digits, with the ISO 13616
// remainder 1.
bool IsValidAccount(std::string_view account);

}  // namespace velmora

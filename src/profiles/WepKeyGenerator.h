// WEP key digits derived from a passphrase, the hexadecimal digit helpers the
// profile code shares, and random network names.
#pragma once
#include <cstddef>
#include <string>

constexpr int kWepKeyBits40 = 40;
constexpr int kWepKeyBits104 = 104;

// 40 upper-case digits (20 bytes) for 40 bits, 26 digits (13 bytes) for 104
// bits; empty for an empty passphrase or any other key size. The passphrase is
// used as its bytes, without a terminator.
std::string GenerateWepKeyDigits(const std::string& passphrase, int keyBits);

// The low 4 bits of value as '0'-'9' or 'A'-'F'.
char HexDigit(unsigned value);
// 0-15 for '0'-'9', 'a'-'f', 'A'-'F'; 0 for any other character.
int HexValue(char digit);
// Every byte becomes two upper-case digits, high nibble first.
void BytesToHex(std::string& text);
// Every pair of digits becomes one byte; an odd last character is dropped.
void HexToBytes(std::string& text);
// True when every character is a hexadecimal digit of either case (also when empty).
bool IsHexText(const std::string& text);

// length characters from 'A' to 'y', drawn from the C library's rand().
std::string RandomNetworkName(std::size_t length);

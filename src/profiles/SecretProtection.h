// Protection of the secrets a profile stores (passwords, passphrases, keys):
// Blowfish-enciphered under a key phrase and written as upper-case
// hexadecimal digits followed by a marker. Reading accepts this protected form
// and plain text alike. A secret is printable text (PrintableText.h), so a
// protected value that deciphers to anything else was made under another key
// phrase (or damaged) and is refused rather than read as garbage.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Appended to the digits of a protected secret.
inline constexpr std::string_view kProtectedSecretMarker = "BFBFFBFBF";

// The machine's settings of the program, under HKEY_LOCAL_MACHINE.
inline constexpr const char* kMachineSettingsKey = "\\SOFTWARE\\TRELVO\\RX40";

// The key phrase used when the configured one is absent or empty.
const std::string& DefaultKeyPhrase();

// Where the key phrase comes from. By default (and after setting an empty
// source) it is the machine's setting, the text value "SecretKeyPhrase" of
// HKEY_LOCAL_MACHINE\SOFTWARE\TRELVO\RX40. The source is asked on every
// ProtectSecret/UnprotectSecret call; an empty answer means DefaultKeyPhrase(),
// no answer that the setting cannot be read (the registry reported a fault).
void SetKeyPhraseSource(std::function<std::optional<std::string>()> source);

// Why a secret could not be protected or read back.
enum class SecretFault {
    None,
    // The key phrase setting cannot be read from the registry.
    KeyPhraseUnreadable,
    // A protected value that does not decipher to text under the key phrase.
    DoesNotDecipher,
    // A secret to protect that is not printable text.
    NotText,
};

// One line that says what went wrong, for a message.
const char* DescribeSecretFault(SecretFault fault);

// The stored form of a secret, which ends at its first zero byte: empty for
// an empty secret, otherwise the protected form. Nothing, with the reason in
// fault, when the key phrase cannot be read or the secret is not printable text.
std::optional<std::string> ProtectSecret(const std::string& secret, SecretFault& fault);
std::optional<std::string> ProtectSecret(const std::string& secret);

// The secret back from its stored form; a value not in the protected form
// comes back unchanged when it is printable text. Nothing, with the reason in
// fault, for a plain value that is not printable text (it could not be stored
// again), when the key phrase cannot be read or the value does not decipher
// under it: the deciphered bytes must be printable text followed by nothing
// but zero bytes.
std::optional<std::string> UnprotectSecret(const std::string& stored, SecretFault& fault);
std::optional<std::string> UnprotectSecret(const std::string& stored);

class CRegistry;

// Writes a secret as the named text value of the registry's open key, in its
// stored form; false, writing nothing, when it cannot be protected.
bool WriteProtectedSecret(CRegistry& registry, const std::string& name, const std::string& secret);

// The secret in the named text value of the registry's open key; nothing when
// it cannot be unprotected.
std::optional<std::string> ReadProtectedSecret(CRegistry& registry, const std::string& name);

// Odd length, upper-case hexadecimal digits only, and the first occurrence of
// the marker at the very end.
bool IsProtectedForm(const std::string& text);

// The text enciphered under key, as upper-case digits without the marker.
// When textIsHexDigits the text stands for the bytes its digit pairs give,
// otherwise for its own characters; zero bytes fill the last block. Empty when
// key or text is empty.
std::string ProtectWithKey(const std::string& key, const std::string& text, bool textIsHexDigits);

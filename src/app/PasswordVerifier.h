// The stored form of the start-up password: a salted, slow verifier (Argon2id, libsodium's interactive limits) of the
// password turned to upper case, so that an entry in any letter case is accepted and the hive never holds the
// password or anything that deciphers to it.
#pragma once

#include <string>

namespace login {

class Crypt;

// The text with the letters a to z turned to upper case; every other byte, UTF-8 sequences included, stays as it is.
std::string UpperCasePassword(const std::string& text);

// The verifier of the password; the empty password gives the empty text (no password). Each call draws a new salt.
// Throws platform::RuntimeError (7) when the memory for the hash cannot be had.
std::string MakePasswordVerifier(const std::string& password);

// The verifier of the password that a cipher text of an earlier version holds, deciphered with `crypt` (set up with
// the key text and numbers it was made with); the deciphered password is wiped. Throws as Decrypt and
// MakePasswordVerifier do.
std::string VerifierFromCipherText(const Crypt& crypt, const std::string& cipherText);

// True when the stored text is a verifier; anything else that is not empty is a cipher text of an earlier version.
bool IsPasswordVerifier(const std::string& stored);

// True when the entry, turned to upper case, is the password the verifier was made of. False for anything that is
// not a verifier. Throws platform::RuntimeError (7) when the hashing library cannot start.
bool VerifyPassword(const std::string& verifier, const std::string& entry);

// Test seam: how the hashing library is started (a negative answer is a failure); null puts the real start back.
// Returns the one it replaces.
using PasswordLibraryStart = int (*)();
PasswordLibraryStart SetPasswordLibraryStartForTesting(PasswordLibraryStart start);

} // namespace login

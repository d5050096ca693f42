// The password cipher of earlier versions: a reversible byte cipher with a key text and two numbers. Passwords are
// no longer stored this way; it stays so that a password saved by an earlier version still opens the program.
// Anyone who knows the key text and the numbers can decipher its texts: it hides nothing from a reader of the hive.
#pragma once

#include <cstdint>
#include <string>

namespace login {

// One instance per use. The caller sets the key text and both numbers, the same on both sides, before enciphering or
// deciphering; a new instance holds plain defaults that no stored text was ever made with.
class Crypt final
{
public:
    std::string msKey = "Tarnwick"; // 1 to 255 characters; each contributes its code 0 to 255
    int32_t mlMagic1 = 0;           // its remainder modulo 255 starts the feedback
    int32_t mlMagic2 = 1;           // divisor of the character position; never 0

    // A text of the same length; the empty text gives the empty text. Throws platform::RuntimeError for an empty key
    // (5), a zero mlMagic2 (11), or negative numbers that would make a character code below 0 (5).
    std::string Encrypt(const std::string& text) const;
    // Undoes Encrypt for the same key text and numbers; throws as Encrypt does.
    std::string Decrypt(const std::string& text) const;

private:
    std::string Transform(const std::string& text, bool deciphering) const;
};

} // namespace login

#include "PasswordVerifier.h"

#include "Crypt.h"
#include "platform/Errors.h"

#include <sodium.h>

namespace login {

namespace {

PasswordLibraryStart gStart = &sodium_init;

void StartSodium()
{
    if (gStart() < 0)
        throw platform::RuntimeError(platform::ERR_OUT_OF_MEMORY, "Out of memory");
}

// The upper-cased copy of a password, wiped when it goes.
class UpperCopy
{
public:
    explicit UpperCopy(const std::string& text) : mText(UpperCasePassword(text)) {}
    ~UpperCopy() { sodium_memzero(mText.data(), mText.size()); }
    UpperCopy(const UpperCopy&) = delete;
    UpperCopy& operator=(const UpperCopy&) = delete;

    const std::string& text() const { return mText; }

private:
    std::string mText;
};

} // namespace

PasswordLibraryStart SetPasswordLibraryStartForTesting(PasswordLibraryStart start)
{
    const PasswordLibraryStart previous = gStart;
    gStart = start != nullptr ? start : &sodium_init;
    return previous;
}

std::string UpperCasePassword(const std::string& text)
{
    std::string upper = text;
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

std::string MakePasswordVerifier(const std::string& password)
{
    if (password.empty())
        return {};
    StartSodium();
    const UpperCopy upper(password);
    char verifier[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(verifier, upper.text().data(), upper.text().size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw platform::RuntimeError(platform::ERR_OUT_OF_MEMORY, "Out of memory");
    return verifier;
}

std::string VerifierFromCipherText(const Crypt& crypt, const std::string& cipherText)
{
    std::string plain = crypt.Decrypt(cipherText);
    try {
        std::string verifier = MakePasswordVerifier(plain);
        sodium_memzero(plain.data(), plain.size());
        return verifier;
    } catch (...) {
        sodium_memzero(plain.data(), plain.size());
        throw;
    }
}

bool IsPasswordVerifier(const std::string& stored)
{
    const std::string prefix = crypto_pwhash_STRPREFIX;
    return stored.size() < crypto_pwhash_STRBYTES && stored.compare(0, prefix.size(), prefix) == 0 &&
           stored.find('\0') == std::string::npos;
}

bool VerifyPassword(const std::string& verifier, const std::string& entry)
{
    if (!IsPasswordVerifier(verifier))
        return false;
    StartSodium();
    const UpperCopy upper(entry);
    return crypto_pwhash_str_verify(verifier.c_str(), upper.text().data(), upper.text().size()) == 0;
}

} // namespace login

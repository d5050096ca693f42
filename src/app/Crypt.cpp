#include "Crypt.h"

#include "platform/Errors.h"

namespace login {

namespace {

constexpr int16_t kDivisionByZero = 11;

// numerator / denominator rounded to the nearest integer, an exact half to the even neighbour.
int64_t RoundedQuotient(int64_t numerator, int64_t denominator)
{
    int64_t quotient = numerator / denominator;
    const int64_t remainder = numerator % denominator;
    const int64_t twiceRemainder = 2 * (remainder < 0 ? -remainder : remainder);
    const int64_t divisor = denominator < 0 ? -denominator : denominator;
    const int64_t away = (numerator < 0) != (denominator < 0) ? -1 : 1;
    if (twiceRemainder > divisor || (twiceRemainder == divisor && quotient % 2 != 0))
        quotient += away;
    return quotient;
}

} // namespace

std::string Crypt::Encrypt(const std::string& text) const
{
    return Transform(text, false);
}

std::string Crypt::Decrypt(const std::string& text) const
{
    return Transform(text, true);
}

// Both directions feed back the previous plain-text character: the input when enciphering, the output when
// deciphering. The remainders keep the sign of their left side, so negative numbers give negative terms.
std::string Crypt::Transform(const std::string& text, bool deciphering) const
{
    if (text.empty())
        return {};
    if (msKey.empty())
        throw platform::RuntimeError(platform::ERR_INVALID_CALL, "Invalid procedure call or argument");
    if (mlMagic2 == 0)
        throw platform::RuntimeError(kDivisionByZero, "Division by zero");

    std::string result;
    result.reserve(text.size());
    int64_t feedback = mlMagic1 % 255;
    size_t keyPosition = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const int64_t position = static_cast<int64_t>(i) + 1;
        const int64_t term = RoundedQuotient(position, mlMagic2) % 255;
        const int64_t key = static_cast<unsigned char>(msKey[keyPosition]);
        const int64_t code = static_cast<unsigned char>(text[i]);
        const int64_t produced = term ^ key ^ code ^ feedback;
        if (produced < 0 || produced > 255)
            throw platform::RuntimeError(platform::ERR_INVALID_CALL, "Invalid procedure call or argument");
        result.push_back(static_cast<char>(static_cast<unsigned char>(produced)));
        keyPosition = keyPosition + 1 == msKey.size() ? 0 : keyPosition + 1;
        feedback = deciphering ? produced : code;
    }
    return result;
}

} // namespace login

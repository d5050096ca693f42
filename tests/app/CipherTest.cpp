// The password cipher of earlier versions and the verifier that replaced it.
#include "app/Crypt.h"
#include "app/PasswordVerifier.h"
#include "platform/Errors.h"

#include <ostream>
#include <string>

#include <gtest/gtest.h>

namespace {

using login::Crypt;

Crypt MakeCrypt(const std::string& key, int32_t magic1, int32_t magic2)
{
    Crypt crypt;
    crypt.msKey = key;
    crypt.mlMagic1 = magic1;
    crypt.mlMagic2 = magic2;
    return crypt;
}

// Builds a text from numeric codes, zero and those above 127 included; a plain string literal
// would end at its first zero when converted.
std::string Codes(std::initializer_list<int> codes)
{
    std::string text;
    for (int code : codes)
        text.push_back(static_cast<char>(code));
    return text;
}

// Every byte value, then more than 255 characters so that positions pass the modulus.
std::string EveryByteTwiceAndMore()
{
    // Since 7 is odd, code * 7 runs through all 256 byte values in each round, and the round
    // number shifts the sequence by one. Three rounds give 768 characters.
    std::string text;
    for (int round = 0; round < 3; ++round) {
        for (int code = 0; code < 256; ++code)
            text.push_back(static_cast<char>((code * 7 + round) & 0xFF));
    }
    return text;
}

struct CipherCase
{
    const char* name;
    std::string key;
    int32_t magic1;
    int32_t magic2;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in failures instead
// of the raw bytes of the struct.
void PrintTo(const CipherCase& row, std::ostream* out)
{
    *out << row.name;
}

class CipherRoundTrip : public testing::TestWithParam<CipherCase>
{
};

TEST_P(CipherRoundTrip, DecryptUndoesEncryptForEveryByte)
{
    const CipherCase& c = GetParam();
    const Crypt crypt = MakeCrypt(c.key, c.magic1, c.magic2);
    const std::string plain = EveryByteTwiceAndMore();
    const std::string cipher = crypt.Encrypt(plain);
    ASSERT_EQ(cipher.size(), plain.size());
    // Guards against a cipher that returns its input, which the round trip below would accept.
    EXPECT_NE(cipher, plain);
    EXPECT_EQ(crypt.Decrypt(cipher), plain);
    EXPECT_EQ(crypt.Encrypt(""), "");
    EXPECT_EQ(crypt.Decrypt(""), "");
}

// The rows cover the extremes: a divisor of 1 takes the position term past 255 several times,
// 2147483647 keeps it at 0, and 2 produces exact halves. The second key has 255 different
// characters, a zero first. The names become part of the test names, so they must be unique and
// alphanumeric.
INSTANTIATE_TEST_SUITE_P(Keys, CipherRoundTrip,
                         testing::Values(CipherCase{"OneCharacter", "K", 0, 1},
                                         CipherCase{"KeyOfAllCodes", EveryByteTwiceAndMore().substr(0, 255), 987654, 3},
                                         CipherCase{"LargeNumbers", "Tarnwick", 2147483647, 2147483647},
                                         CipherCase{"EvenDivisor", "a key text", 254, 2}),
                         [](const testing::TestParamInfo<CipherCase>& row) { return std::string(row.param.name); });

TEST(CipherTest, AnotherKeyTextGivesAnotherTextOfTheSameLength)
{
    const std::string plain = "Secret Password";
    const std::string first = MakeCrypt("first key", 1234, 5).Encrypt(plain);
    // The keys differ only in their ninth character, and the plain text has 15, so that character
    // is used.
    const std::string second = MakeCrypt("first kez", 1234, 5).Encrypt(plain);
    EXPECT_EQ(second.size(), plain.size());
    EXPECT_NE(first, second);
    EXPECT_NE(MakeCrypt("first kez", 1234, 5).Decrypt(first), plain);
}

TEST(CipherTest, ShortKeyIsReusedFromItsFirstCharacter)
{
    const std::string plain = "a text of twenty-six chars";
    std::string longKey;
    while (longKey.size() < plain.size())
        longKey += "Ab3";
    // The long key grows to 27 characters for a text of 26, so it never has to start over and must
    // match the repeated "Ab3".
    EXPECT_EQ(MakeCrypt("Ab3", 77, 4).Encrypt(plain), MakeCrypt(longKey, 77, 4).Encrypt(plain));
    // "Ab3Ab" agrees with the repeated "Ab3" for five characters; at the sixth it starts over with
    // "A" where the other has "3".
    EXPECT_NE(MakeCrypt("Ab3", 77, 4).Encrypt(plain), MakeCrypt("Ab3Ab", 77, 4).Encrypt(plain));
}

// With a zero key code and zero input the output is the position term alone: position / mlMagic2 rounded, an
// exact half to the even neighbour, modulo 255.
TEST(CipherTest, PositionTermRoundsHalvesToEvenAndWrapsAt255)
{
    const Crypt halves = MakeCrypt(std::string(1, '\0'), 0, 2);
    // Positions count from 1: 1/2 rounds to 0, 3/2 to 2, 5/2 also to 2, and 7/2 to 4.
    EXPECT_EQ(halves.Encrypt(std::string(8, '\0')), Codes({0, 1, 2, 2, 2, 3, 4, 4}));

    const std::string wrapped = MakeCrypt(std::string(1, '\0'), 0, 1).Encrypt(std::string(257, '\0'));
    // Index 253 is position 254, the last before the wrap; position 255 gives 0 and 256 gives 1.
    EXPECT_EQ(wrapped.substr(253), Codes({254, 0, 1, 2}));

    const Crypt negative = MakeCrypt(std::string(1, '\0'), 0, -2);
    // Two characters are needed: position 1 gives -0.5, which rounds to 0, and only position 2
    // reaches -1.
    EXPECT_THROW(negative.Encrypt(std::string(2, '\0')), platform::RuntimeError);
}

// The first character meets mlMagic1 modulo 255; every later one the plain character before it, in both directions.
TEST(CipherTest, FeedbackIsThePreviousPlainCharacter)
{
    // 300 modulo 255 is 45, the value the first character meets. The divisor 1000 rounds the first
    // three position terms to 0, and the key code is 0, so only the feedback is left.
    const Crypt crypt = MakeCrypt(std::string(1, '\0'), 300, 1000);
    EXPECT_EQ(crypt.Encrypt(Codes({1, 2, 0xF0})), Codes({1 ^ 45, 2 ^ 1, 0xF0 ^ 2}));
    EXPECT_EQ(crypt.Decrypt(Codes({1 ^ 45, 2 ^ 1, 0xF0 ^ 2})), Codes({1, 2, 0xF0}));
}

TEST(CipherTest, ZeroDivisorAndEmptyKeyAreErrors)
{
    // Caught by hand because EXPECT_THROW cannot look at the error number. FAIL returns from the
    // test, so the empty key is not tried after a missing error.
    try {
        MakeCrypt("key", 1, 0).Encrypt("x");
        FAIL() << "no error";
    } catch (const platform::RuntimeError& error) {
        EXPECT_EQ(error.number(), 11);
    }
    EXPECT_THROW(MakeCrypt("", 1, 1).Decrypt("x"), platform::RuntimeError);
}

TEST(PasswordVerifierTest, AcceptsThePasswordInAnyLetterCaseAndNothingElse)
{
    const std::string verifier = login::MakePasswordVerifier("MiXed Case 9");
    ASSERT_TRUE(login::IsPasswordVerifier(verifier));
    EXPECT_EQ(verifier.find("MiXed"), std::string::npos);
    EXPECT_EQ(verifier.find("MIXED"), std::string::npos);
    EXPECT_TRUE(login::VerifyPassword(verifier, "MIXED CASE 9"));
    EXPECT_TRUE(login::VerifyPassword(verifier, "mixed case 9"));
    EXPECT_FALSE(login::VerifyPassword(verifier, "mixed case"));
    EXPECT_FALSE(login::VerifyPassword(verifier, "mixed case 9 "));
    EXPECT_FALSE(login::VerifyPassword(verifier, ""));
    // Two verifiers of one password differ, so a password has to be checked with VerifyPassword,
    // not by comparing verifiers.
    EXPECT_NE(login::MakePasswordVerifier("MiXed Case 9"), verifier) << "each verifier has a salt of its own";
}

TEST(PasswordVerifierTest, EmptyPasswordAndTextsThatAreNotVerifiers)
{
    EXPECT_EQ(login::MakePasswordVerifier(""), "");
    EXPECT_FALSE(login::IsPasswordVerifier(""));
    // Text made by the old cipher must be told apart from a verifier.
    EXPECT_FALSE(login::IsPasswordVerifier(MakeCrypt("key", 1, 1).Encrypt("secret")));
    EXPECT_FALSE(login::VerifyPassword("SECRET", "secret")) << "a plain text never passes as a verifier";
    // Only a to z change: the two UTF-8 bytes of an accented letter stay as they are, and so does
    // "{", the code right after "z".
    EXPECT_EQ(login::UpperCasePassword("abz\xC3\xA9{"), "ABZ\xC3\xA9{");
}

} // namespace

// BLOWFISH against the published Blowfish test vectors and against the native openssl command
// (its output is made by fixture.sh in the working folder), and HexLines.
#include <gtest/gtest.h>

#include <string>

#include "net/crypto.h"
#include "support/assertrecorder.h"
#include "support/testfiles.h"

namespace {

// Turns each pair of hex digits into one byte, so "4EF9" gives the two bytes 0x4E and 0xF9; an odd
// last character is skipped, which drops a single line end after the digits read from bf-cbc.key.
std::string FromHex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out += (char)std::stoi(hex.substr(i, 2), nullptr, 16);
  return out;
}

// Upper-case digits, so results compare directly with the vector strings; 0x4E becomes "4E", high
// nibble first.
std::string ToHex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// Eric Young's Blowfish ECB vectors (key, plain text, cipher text); one CBC block with a zero
// chaining value is one ECB block.
const char* const kVectors[][3] = {
    {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
    {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
    {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
    {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
    {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
    {"1111111111111111", "0123456789ABCDEF", "7D0CC630AFDA1EC7"},
    {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
    {"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
    {"0131D9619DC1376E", "5CD54CA83DEF57DA", "B1B8CC0B250F09A0"},
    {"07A1133E4A0B2686", "0248D43806F67172", "1730E5778BEA1DA4"},
    {"3849674C2602319E", "51454B582DDF440A", "A25E7856CF2651EB"},
    {"04B915BA43FEB5B6", "42FD443059577FA2", "353882B109CE8F1A"},
    {"0113B970FD34F2CE", "059B5E0851CF143A", "48F4D0884C379918"},
    {"0170F175468FB5E6", "0756D8E0774761D2", "432193B78951FC98"},
    {"43297FAD38E373FE", "762514B829BF486A", "13F04154D69D1AE5"},
    {"07A7137045DA2A16", "3BDD119049372802", "2EEDDA93FFD39C79"},
    {"04689104C2FD3B2F", "26955F6835AF609A", "D887E0393C2DA6E3"},
    {"37D06BB516CB7546", "164D5E404F275232", "5F99D04F5B163969"},
    {"1F08260D1AC2465E", "6B056E18759F5CCA", "4A057A3B24D3977B"},
    {"584023641ABA6176", "004BD6EF09176062", "452031C1E4FADA8E"},
    {"025816164629B007", "480D39006EE762F2", "7555AE39F59B87BD"},
    {"49793EBC79B3258F", "437540C8698F3CFA", "53C55F9CB49FC019"},
    {"4FB05E1515AB73A7", "072D43A077075292", "7A8E7BFA937E89A3"},
    {"49E95D6D4CA229BF", "02FE55778117F12A", "CF9C5D7A4986ADB5"},
    {"018310DC409B26D6", "1D9D5C5018F728C2", "D1ABB290658BC778"},
    {"1C587F1C13924FEF", "305532286D6F295A", "55CB3774D13EF201"},
    {"0101010101010101", "0123456789ABCDEF", "FA34EC4847B268B2"},
    {"1F1F1F1F0E0E0E0E", "0123456789ABCDEF", "A790795108EA3CAE"},
    {"E0FEE0FEF1FEF1FE", "0123456789ABCDEF", "C39E072D9FAC631D"},
    {"0000000000000000", "FFFFFFFFFFFFFFFF", "014933E0CDAFF6E4"},
    {"FFFFFFFFFFFFFFFF", "0000000000000000", "F21E9A77B71C49BC"},
    {"0123456789ABCDEF", "0000000000000000", "245946885754369A"},
    {"FEDCBA9876543210", "FFFFFFFFFFFFFFFF", "6B5C5A9C5D9E0A5A"},
};

}  // namespace

// A new BLOWFISH for every vector, because the chaining value is carried from call to call: a
// shared one would chain each vector onto the one before and no longer be plain ECB.
TEST(Blowfish, PublishedVectorsBothWays) {
  for (const auto& v : kVectors) {
    std::string key = FromHex(v[0]), plain = FromHex(v[1]);
    BLOWFISH bf(key.data(), (int)key.size());
    std::string cipher(8, '\0'), back(8, '\0');
    bf.Encrypt(plain.data(), &cipher[0], 8);
    bf.Decrypt(cipher.data(), &back[0], 8);
    EXPECT_EQ(v[2], ToHex(cipher)) << "key " << v[0];
    EXPECT_EQ(plain, back) << "key " << v[0];
  }
}

// 40 bytes are five blocks; the pieces are whole blocks but cross the boundaries differently when
// encrypting and decrypting.
TEST(Blowfish, CbcInPiecesMatchesTheOpensslCommand) {
  std::string key = FromHex(ReadFileBytes("bf-cbc.key"));
  std::string plain = ReadFileBytes("bf-cbc.plain");
  std::string expected = ReadFileBytes("bf-cbc.expected");
  ASSERT_EQ(40u, plain.size()) << "bf-cbc.* are made by tests/net/fixture.sh start";
  ASSERT_EQ(40u, expected.size());

  // The chaining value is carried from call to call, and in place works.
  BLOWFISH bf(key.data(), (int)key.size());
  std::string cipher = plain;
  // Source and destination are the same buffer, and 16 then 24 bytes make two calls whose chaining
  // must continue across them.
  bf.Encrypt(&cipher[0], &cipher[0], 16);
  bf.Encrypt(&cipher[16], &cipher[16], 24);
  // Compared as hex so a failure shows readable bytes instead of raw binary.
  EXPECT_EQ(ToHex(expected), ToHex(cipher));

  std::string back(40, '\0');
  // Split 8 + 32, unlike the 16 + 24 of encryption, so decryption must carry its own chaining
  // value over a different cut.
  bf.Decrypt(cipher.data(), &back[0], 8);
  bf.Decrypt(cipher.data() + 8, &back[8], 32);
  EXPECT_EQ(plain, back);
}

TEST(Blowfish, LengthsThatAreNoMultipleOfEightAreReported) {
  ASSERTRECORDER asserts;
  // With -1 the key length is taken from the text: "seven!!" has 7 bytes and is reported, while "8
  // bytes!" below has 8 and is not.
  BLOWFISH bf("seven!!", -1);
  // Take returns the recorded assertion texts joined by "|" and clears them, so each check sees
  // only the calls since the one before.
  EXPECT_EQ("len%8==0", asserts.Take());
  char block[16] = {};
  // 12 and 4 each fail len%8==0, one report per call.
  bf.Encrypt(block, block, 12);
  bf.Decrypt(block, block, 4);
  EXPECT_EQ("len%8==0|len%8==0", asserts.Take());
  BLOWFISH good("8 bytes!", -1);
  good.Encrypt(block, block, 16);
  EXPECT_EQ("", asserts.Take());
}

TEST(HexLines, LowerCaseDigitsAndOneLineEndPerThirtyBytes) {
  // Every 0xAB byte prints as "ab", so 30 of them give "abab..." of 60 characters, which the loop
  // builds by turning every odd position into 'b'.
  std::string thirty(30, '\xab'), row(60, 'a');
  for (size_t i = 1; i < row.size(); i += 2) row[i] = 'b';
  struct {
    std::string data;
    std::string expected;
  } cases[] = {
      {std::string("\x00\xff\x0a", 3), "00ff0a\r\n"},
      {thirty, row + "\r\n"},
      {thirty + "\x01", row + "\r\n01\r\n"},
      {thirty + thirty, row + "\r\n" + row + "\r\n"},
  };
  for (const auto& c : cases) {
    STRING hex = HexLines(c.data.data(), (int)c.data.size());
    EXPECT_EQ(c.expected, std::string(hex.c_str(), hex.Length()));
  }
  // The one-argument form reads up to the terminator: 'A' and 'Z' are 0x41 and 0x5A, printed in
  // lower case.
  EXPECT_STREQ("415a\r\n", HexLines("AZ").c_str());
  // Empty input gives no line end at all, unlike the 30-byte cases that end each row with "\r\n".
  EXPECT_EQ(0, HexLines("", 0).Length());
}

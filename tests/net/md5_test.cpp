// MD5 and HMAC-MD5 against the published test vectors.
#include "net/md5.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Hex-encodes the digest through STRING::ToHex and turns a null result into "(null)", so a missing
// digest fails the comparison readably.
std::string Hex(const STRING& s) {
  STRING hex;
  s.ToHex(hex);
  return hex.NotNull() ? std::string(hex.c_str(), hex.Length()) : "(null)";
}

// Byte i is (7i+3) mod 256, e.g. 3, 10, 17; the first zero byte falls at i = 219 (7·219+3 = 1536),
// so only the 1000-byte case contains one.
std::string Pattern(int n) {
  std::string d;
  for (int i = 0; i < n; i++) d += char((i * 7 + 3) & 255);
  return d;
}

TEST(Md5, Rfc1321Vectors) {
  struct {
    const char* data;
    const char* digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"1234567890123456789012345678901234567890123456789012345678901234567890123456789"
       "0",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  // Length -1 is expected to mean the terminated string's own length, which the explicit-length
  // call at the end also checks. An MD5 built without data holds no digest at all, unlike MD5 of
  // "", which still gives 16 bytes.
  for (const auto& c : cases) EXPECT_EQ(c.digest, Hex(MD5(c.data, -1))) << c.data;
  EXPECT_EQ(0, MD5().Length());
}

// Lengths around the padding limits (55/56 bytes fit one block or need a second), with
// binary bytes including zeros; digests from an independent implementation.
TEST(Md5, PaddingBoundariesAndBinaryData) {
  // With the 0x80 byte and the 8-byte length, 55 bytes fill one 64-byte block exactly (55+1+8),
  // while 56 need a second; 64 and 128 fill whole blocks and add a block of padding only.
  struct {
    int length;
    const char* digest;
  } cases[] = {
      {55, "52c0e574e1198de5fe3f8f11440dcb1b"},  {56, "46c9907fc908ee68b1e7b8e71286a518"},
      {63, "a62f6d59e837867693f042f5b8f5a236"},  {64, "7160b8fb5e9e4023d549c3971fbaeead"},
      {65, "70bd662e7aefbda85a0f7244167b7897"},  {127, "acce2474d6cc8302120d09c818d17ef7"},
      {128, "10b2da1a82f16d99a81a7203fe9f02cb"}, {1000, "10046f077f2082ac19676b8079f1cb1a"},
  };
  for (const auto& c : cases) {
    std::string d = Pattern(c.length);
    EXPECT_EQ(c.digest, Hex(MD5(d.data(), c.length))) << c.length;
  }
}

TEST(Md5, HmacRfc2104AndLongKey) {
  std::string key1(16, '\x0b'), key3(16, '\xaa'), data3(50, '\xdd'), key4(80, '\xaa');
  struct {
    std::string key, data, digest;
  } cases[] = {
      {key1, "Hi There", "9294727a3638bb1c13f48ef8158bfc9d"},
      {"Jefe", "what do ya want for nothing?", "750c783e6ab0b503eaa86e310a5db738"},
      {key3, data3, "56be34521d144c88dbb8c733f0e8b3f6"},
      // Longer than a block: the key is replaced by its digest first (RFC 2202 case 6).
      {key4, "Test Using Larger Than Block-Size Key - Hash Key First",
       "6b1ab7fe4bd7bf8f0b62e6ce61b9d0cd"},
      // RFC 2195's CRAM-MD5 example.
      {"tanstaaftanstaaf", "<1896.697170952@postoffice.reston.mci.net>",
       "b913a602c7eda7a495b4e6e7334d3890"},
  };
  // Explicit lengths let keys and data hold any byte value. Key4's 80 bytes exceed the 64-byte
  // block.
  for (const auto& c : cases)
    EXPECT_EQ(c.digest, Hex(MD5::Hmac(c.key.data(), int(c.key.size()), c.data.data(),
                                      int(c.data.size()))))
        << c.data;
  // Both lengths -1 must give the same digest as the Jefe case above with explicit sizes.
  EXPECT_EQ("750c783e6ab0b503eaa86e310a5db738",
            Hex(MD5::Hmac("Jefe", -1, "what do ya want for nothing?", -1)));
}

}  // namespace

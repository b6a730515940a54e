// EMAIL::Encrypt: fill bytes, Blowfish-CBC cipher (known answers from an independent
// implementation), hexadecimal lines, marker lines and the attached copy.
#include <gtest/gtest.h>

#include <string>

#include "net/email.h"

namespace {

std::string Bytes(const STRING& s) { return s.NotNull() ? std::string(s.c_str(), s.Length()) : "(null)"; }

const char* kKey = "ZolanSecretKey16";

std::string Block(const std::string& hexLines) {
  return "\r\nZOLAN ENCRYPTED EMAIL -- BEGIN\r\n" + hexLines + "ZOLAN ENCRYPTED EMAIL -- END\r\n";
}

TEST(EmailEncrypt, FillCipherAndHexLines) {
  struct {
    const char* text;
    std::string block;
  } cases[] = {
      // 8 bytes get 8 fill bytes: 16 cipher bytes, one line.
      {"12345678", Block("b683641246ff50f52995b4e9c0bfc32f\r\n")},
      {"", Block("9c084d17e4c1313c\r\n")},
      {nullptr, Block("9c084d17e4c1313c\r\n")},
      // 52 bytes give 56: one full line of 30 bytes and one of 26.
      {"The quick brown fox jumps over the lazy dog, twice!!",
       Block("3dbfa6e15d8feba04cbb3d1ae87cfc90aeef05d19eeaf856f6e9f058c115\r\n"
             "806f31c2504d5ee1b41d04deadc493d618a925944ea426acfa45\r\n")},
  };
  for (const auto& c : cases) {
    EMAIL mail("s@a", "r@b", "s", c.text, "h");
    EXPECT_EQ(1, mail.Encrypt(kKey, nullptr));
    EXPECT_EQ(c.block, Bytes(mail.Text)) << (c.text ? c.text : "(null)");
    EXPECT_EQ(0, mail.Attachments.Count());
  }
}

TEST(EmailEncrypt, NamedAttachmentCarriesTheSameBlock) {
  EMAIL mail("s@a", "r@b", "s", "order text", "h");
  ASSERT_EQ(1, mail.Encrypt(kKey, "order.enc"));
  ASSERT_EQ(1, mail.Attachments.Count());
  std::string part = Bytes(mail.Attachments.Get(0));
  std::string head = "Content-Type: application/octet-stream; name=\"order.enc\"\r\n"
                     "Content-Transfer-Encoding: base64\r\n"
                     "Content-Disposition: attachment; filename=\"order.enc\"\r\n\r\n";
  ASSERT_EQ(head, part.substr(0, head.size()));
  STRING decoded;
  STRING(part.substr(head.size()).c_str()).FromBase64(decoded);
  EXPECT_EQ(Bytes(mail.Text), Bytes(decoded));
}

}  // namespace

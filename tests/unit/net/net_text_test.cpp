// Form data, URLs and download names: what the HTTP commands send and the
// names they may write, without a network.
#include <gtest/gtest.h>

#include "core/Encoding.h"
#include "lib/net/NetText.h"

namespace nokari::net {
namespace {

std::string S(const char* utf8) { return FromUtf8(utf8); }

TEST(EncodeForm, PairsPerLineInCp932) {
  EXPECT_EQ(EncodeForm("a=1\r\nb=x y"), "a=1&b=x+y");
  // "名前" in CP932 is 96 BC 91 4F; the 0x5C second byte of "表" (95 5C)
  // is escaped like any other byte, never read as a separator.
  EXPECT_EQ(EncodeForm(S("名前=表")), "%96%BC%91O=%95%5C");
  // Reserved characters inside a value cannot split it.
  EXPECT_EQ(EncodeForm("q=a&b=c+d%"), "q=a%26b%3Dc%2Bd%25");
  EXPECT_EQ(EncodeForm("k=*-._~"), "k=*-._%7E");
}

TEST(PeerText, ServerWordsFitForAMessage) {
  EXPECT_EQ(PeerText("550 5.1.1 User unknown\r"), "550 5.1.1 User unknown");
  EXPECT_EQ(PeerText("  421 bye\x1b[2J "), "421 bye [2J");
  EXPECT_EQ(PeerText("550 \xE3\x81\x82"), S("550 あ"));  // UTF-8
  EXPECT_EQ(PeerText("550 \x82\xA0"), "550 ??");          // anything else
  EXPECT_EQ(PeerText(" \r\n"), "");
  EXPECT_EQ(HttpStatusText("HTTP/1.1 404 Not Found"), "404 Not Found");
  EXPECT_EQ(HttpStatusText("HTTP/2 401"), "401");
  EXPECT_EQ(HttpStatusText("Content-Type: x"), "");
}

TEST(EncodeForm, LinesAndOddPairs) {
  EXPECT_EQ(EncodeForm(""), "");
  EXPECT_EQ(EncodeForm("\r\n\r\na=1\n\nb=2\r"), "a=1&b=2");  // empty lines skipped, any line end
  EXPECT_EQ(EncodeForm("flag"), "flag");                   // a name alone
  EXPECT_EQ(EncodeForm("a=b=c"), "a=b%3Dc");               // the first "=" splits
  EXPECT_EQ(EncodeForm("=v"), "=v");
}

TEST(PercentCoding, RoundTripAndBadEscapes) {
  EXPECT_EQ(PercentEncode("a b/c"), "a%20b%2Fc");
  EXPECT_EQ(PercentEncode("a b/c", "/"), "a%20b/c");
  EXPECT_EQ(PercentDecode("a%20b%2fc"), "a b/c");
  EXPECT_EQ(PercentDecode("100%"), "100%");
  EXPECT_EQ(PercentDecode("%4"), "%4");
  EXPECT_EQ(PercentDecode("%zz%41"), "%zzA");
}

TEST(SplitCredentials, TakesUserAndPasswordOutOfTheUrl) {
  UrlCredentials c = SplitCredentials("http://user:p%40ss@host:8080/a?b=c");
  EXPECT_TRUE(c.HasUser);
  EXPECT_EQ(c.Url, "http://host:8080/a?b=c");
  EXPECT_EQ(c.User, "user");
  EXPECT_EQ(c.Password, "p@ss");
  // An unescaped "@" in the password: the host follows the last one.
  c = SplitCredentials("https://u:a@b@example.org/");
  EXPECT_EQ(c.Url, "https://example.org/");
  EXPECT_EQ(c.Password, "a@b");
  c = SplitCredentials("http://only@h/");
  EXPECT_EQ(c.User, "only");
  EXPECT_EQ(c.Password, "");
}

TEST(SplitCredentials, LeavesOtherUrlsAlone) {
  for (const char* url : {"http://host/a@b", "http://host/?m=a@b", "host/path", "http://h#x@y"}) {
    UrlCredentials c = SplitCredentials(url);
    EXPECT_FALSE(c.HasUser) << url;
    EXPECT_EQ(c.Url, url);
  }
}

TEST(WireUrl, EscapesWhatAUrlCannotHold) {
  EXPECT_EQ(WireUrl("http://h/a b?q=1"), "http://h/a%20b?q=1");
  EXPECT_EQ(WireUrl(S("http://h/日本")), "http://h/%E6%97%A5%E6%9C%AC");
  EXPECT_EQ(WireUrl("http://h/x\r\nHost: evil"), "http://h/x%0D%0AHost:%20evil");
}

TEST(DownloadNames, NeverAPath) {
  EXPECT_EQ(SafeBaseName("a.txt"), "a.txt");
  EXPECT_EQ(SafeBaseName("../../etc/passwd"), "passwd");
  EXPECT_EQ(SafeBaseName("..\\..\\x.exe"), "x.exe");
  EXPECT_EQ(SafeBaseName(".."), "");
  EXPECT_EQ(SafeBaseName("dir/"), "");
  EXPECT_EQ(SafeBaseName(std::string("a\0b", 3)), "");
  // "表" ends in 0x5C: not a separator.
  EXPECT_EQ(SafeBaseName(S("表.txt")), S("表.txt"));
}

TEST(DownloadNames, FromTheUrlPath) {
  EXPECT_EQ(UrlBaseName("http://h/dir/file.zip?x=/y#z"), "file.zip");
  EXPECT_EQ(UrlBaseName("http://h/dir/"), "");
  EXPECT_EQ(UrlBaseName("http://h"), "");
  EXPECT_EQ(UrlBaseName("http://h/a/..%2F..%2Fevil"), "evil");
  EXPECT_EQ(UrlBaseName("http://h/%2E%2E"), "");
  EXPECT_EQ(UrlBaseName("http://h/%E6%97%A5.txt"), S("日.txt"));
}

TEST(SplitLines, EveryLineEnd) {
  EXPECT_EQ(SplitLines("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(SplitLines("a\r\n"), (std::vector<std::string>{"a"}));
  EXPECT_EQ(SplitLines("\n"), (std::vector<std::string>{""}));
}

}  // namespace
}  // namespace nokari::net

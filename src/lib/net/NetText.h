// The texts of the network commands that need no network: form data, URLs
// and the names a download may take. Pure functions, tested alone.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace nokari::net {

// Lines of a value: CR LF, LF or CR end a line; a last empty line is none.
std::vector<std::string> SplitLines(std::string_view text);

// Form data from one name=value pair a line (CP932): each name and value
// percent-encoded byte by byte as application/x-www-form-urlencoded wants
// it (a space becomes "+", letters, digits and "*-._" stay), the pairs
// joined by "&". Empty lines are skipped; a line without "=" is a name
// alone.
std::string EncodeForm(std::string_view lines);

// Bytes percent-encoded: `keep` names the characters left as they are
// besides the unreserved ones (letters, digits, "-._~").
std::string PercentEncode(std::string_view bytes, std::string_view keep = {});
// "%41" back to "A"; a "%" not followed by two hex digits stays.
std::string PercentDecode(std::string_view text);

// A URL split from its credentials: "http://user:pass@host/p" gives the
// URL "http://host/p" with the user and password percent-decoded. The URL
// without them is the one shown in labels and errors.
struct UrlCredentials {
  std::string Url;
  std::string User, Password;
  bool HasUser = false;
};
UrlCredentials SplitCredentials(std::string_view url);

// A URL fit for the wire from a script's (CP932) text: converted to UTF-8,
// then every byte outside printable ASCII (and the space) percent-encoded.
std::string WireUrl(std::string_view cp932Url);

// The name part of a path a peer or a URL chose, reduced to a plain base
// name: what follows the last "/" or "\", "" when that is empty, "." or
// "..". Never a path.
std::string SafeBaseName(std::string_view name);
// The base name of a URL's path (query and fragment dropped,
// percent-decoded, then reduced as SafeBaseName); "" when the path names
// no file.
std::string UrlBaseName(std::string_view url);

// A line a server wrote (a refusal, a status line) made fit for a message:
// UTF-8 read as such, any other byte above ASCII as "?", control bytes as
// spaces, blanks at both ends dropped. CP932.
std::string PeerText(std::string_view line);
// The status of an HTTP status line, "HTTP/1.1 404 Not Found" -> "404 Not
// Found" (PeerText); "" for anything else.
std::string HttpStatusText(std::string_view statusLine);

}  // namespace nokari::net

#pragma once
// What a share address answers: a small HTML page whose link-preview tags (Open Graph,
// the card tags, oEmbed discovery) let a chat unfold the sign, and which sends a person
// on to the sign maker page with the sign loaded; and the oEmbed answer for it.
#include "server/ShareLinks.h"

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace server {

// The Host values that name this server without a public base: the address it listens
// on ("127.0.0.1:8080", "[::1]:8080"), and for a loopback or any-address one also
// "localhost:PORT" and the loopback address of its family.
std::vector<std::string> ownHostNames(std::string_view listenHost, int port);

// Where absolute addresses begin: the --public-url when given; else "http://HOST" when
// the request's Host is one of `ownHosts` (the server speaks plain HTTP; a header a
// client can write never chooses it otherwise); else "" (addresses stay relative).
std::string addressBase(std::string_view publicUrl, std::string_view host, const std::vector<std::string>& ownHosts);

// The share page of a sign, asked at a path whose way back to the root is `root`
// (rootFrom). `base`: as addressBase; without one, every address is relative to the
// page. The picture, the script and the link to the sign maker page are relative in any
// case. `scriptPath`: where the script that sends a person on to the sign maker page is
// served ("/renvoi.0123.js").
std::string sharePageHtml(const SignRequest& request, std::string_view base, std::string_view root,
                          std::string_view scriptPath);

// What /oembed was asked: the address, read; or its refusal (400 without url, 501 for
// a format other than json, 404 for an address that names none of our signs or a size
// bound smaller than the sign).
SignUrl readOembedQuery(std::string_view query, std::string_view base);

// The oEmbed "photo" answer (JSON) for a sign; without a base, its addresses are
// relative to /oembed's own.
std::string oembedJson(const SignRequest& request, std::string_view base);

} // namespace server

#pragma once
// The sign's share address, "/pancarte/22/Salut/les_amis?board=FFFF00": the one a chat can
// unfold, since a server sees all of it (the page's own address keeps the sign after #,
// which never leaves the browser). It names the same sign as the PNG address under
// /signe/ and is read by the same reader. Pure functions, fuzzed with the sign's address.
#include "server/SignUrl.h"

#include <string>
#include <string_view>

namespace server {

inline constexpr std::string_view SharePathPrefix = "/pancarte/";
// Where the oEmbed answers live.
inline constexpr std::string_view OembedPath = "/oembed";

// Reads a share address: /pancarte/{NN}/{line1}[/{line2}[/{line3}]][?query], with the
// escapes and the query of the sign's address. The sign it names is the PNG one.
// Refusals as parseSignUrl's (404 outside /pancarte/).
SignUrl parseShareUrl(std::string_view target);

// The one share address of a sign (its format left out).
std::string shareTarget(const SignRequest& request);

// The sign as the page's own address holds it, after the page's address (the server's
// root): "#22/Salut/les_amis?board=FFFF00".
std::string makerFragment(const SignRequest& request);

// The way back to the server's root from a page at `path`, relative ("../../" from
// "/pancarte/22/Salut"), so that the page's links hold behind any prefix a proxy adds:
// the page cannot know the prefix, only how deep below the root it is. Every "/" of
// the path as asked counts, an empty piece's too, as a browser counts them.
std::string rootFrom(std::string_view path);

// The sign that an address of this server names, given whole ("https://host/pancarte/..."
// or ".../signe/...png"): its base must be `base` exactly. A share address names the PNG.
// A Refusal with 404 for any other address.
SignUrl signOfAddress(std::string_view address, std::string_view base);

// The sign's size in pixels, as og:image and oEmbed give it.
struct PictureSize {
    int width = 0;
    int height = 0;
};
PictureSize pictureSizeOf(const SignRequest& request);

// French words for the sign, from its lines: the title (the lines, joined by spaces)
// and a description naming the face.
std::string titleOf(const SignRequest& request);
std::string descriptionOf(const SignRequest& request);

// `text` for an HTML text or a quoted attribute: & < > " ' as references.
std::string htmlEscaped(std::string_view text);
// `text` inside a JSON string, without its quotes.
std::string jsonEscaped(std::string_view text);

} // namespace server

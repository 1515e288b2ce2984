// The reading of a sign's address: what each address gives, as a table, and every
// refusal with its status and text.
#include "server/SignUrl.h"
#include "server/UrlText.h"

#include <gtest/gtest.h>

namespace {

using server::parseSignUrl;
using server::Refusal;
using server::SignRequest;

// Builds the expected sign. Lines left out are empty strings, so a one-line address and one with
// empty lines after it compare equal. Colours and scale keep the defaults of SignRequest; coloured
// and scaled set them.
SignRequest sign(int face, std::u16string a, std::u16string b = {}, std::u16string c = {},
                 sign::ExportFormat format = sign::ExportFormat::Png)
{
    SignRequest out;
    out.face = face;
    out.lines = {std::move(a), std::move(b), std::move(c)};
    out.format = format;
    return out;
}

// Works on its own copy, so calls can be nested around sign. The order is writing, board,
// background, whatever the order in the address. An empty optional means that the colour was not
// given, which differs from black.
SignRequest coloured(SignRequest r, std::optional<sign::TColor> writing, std::optional<sign::TColor> board,
                     std::optional<sign::TColor> background)
{
    r.writing = writing;
    r.board = board;
    r.background = background;
    return r;
}

// Needed for an enlargement other than 1 alone: scale=1 must equal a sign for which nothing was
// set.
SignRequest scaled(SignRequest r, int scale)
{
    r.scale = scale;
    return r;
}

struct Read {
    const char* target;
    SignRequest expected;
};

TEST(SignUrl, EachAddressGivesItsSign)
{
    using sign::ExportFormat;
    // Underscores are read from the left in pairs: in c___d the first two give _ and the third a
    // space. Percent-decoding happens once: a%5Fb%2Fc%25%7E%7E becomes a_b/c%~~, then the escapes
    // give a b/c%~, and the % obtained from %25 starts nothing new. Parameter names are decoded
    // too, so sc%61le=%32 is scale=2.
    const Read table[] = {
        {"/signe/22/Salut/les_amis.png", sign(22, u"Salut", u"les amis")},
        {"/signe/5/Bravo.gif", sign(5, u"Bravo", {}, {}, ExportFormat::Gif)},
        {"/signe/05/Bravo.gif", sign(5, u"Bravo", {}, {}, ExportFormat::Gif)},
        {"/signe/20/a/b/c.jpg", sign(20, u"a", u"b", u"c", ExportFormat::Jpg)},
        {"/signe/27/x.bmp", sign(27, u"x", {}, {}, ExportFormat::Bmp)},
        // Empty lines, first, middle or last.
        {"/signe/22/.png", sign(22, u"")},
        {"/signe/22//b/.png", sign(22, u"", u"b", u"")},
        // The escapes: _ space, __ underscore, ~q ? ~s / ~h # ~p % ~~ ~, in any number.
        {"/signe/22/a_b__c___d.png", sign(22, u"a b_c_ d")},
        {"/signe/22/~q~s~h~p~~.png", sign(22, u"?/#%~")},
        {"/signe/22/100~p_s%C3%BBr~q.png", sign(22, u"100% sûr?")},
        // Percent-decoding comes first: an encoded _ is still a space, an encoded / a
        // slash within the line.
        {"/signe/22/a%5Fb%2Fc%25%7E%7E.png", sign(22, u"a b/c%~")},
        // Dots belong to the line, the last one starts the extension.
        {"/signe/22/3.14.png", sign(22, u"3.14")},
        // & and + are themselves in a path.
        {"/signe/22/R&D+1.png", sign(22, u"R&D+1")},
        // Accents, other scripts and emoji: an emoji is two UTF-16 units.
        {"/signe/22/%C3%A9t%C3%A9/%D0%BC%D0%B8%D1%80/%F0%9F%98%80.png", sign(22, u"été", u"мир", u"😀")},
        // 23 units exactly: eleven emoji and a letter.
        {"/signe/22/%F0%9F%98%80%F0%9F%98%80%F0%9F%98%80%F0%9F%98%80%F0%9F%98%80%F0%9F%98%80%F0%9F%98%80"
         "%F0%9F%98%80%F0%9F%98%80%F0%9F%98%80%F0%9F%98%80a.png",
         sign(22, u"😀😀😀😀😀😀😀😀😀😀😀a")},
        {"/signe/22/ABCDEFGHIJKLMNOPQRSTUVW.png", sign(22, u"ABCDEFGHIJKLMNOPQRSTUVW")},
        // A tab, as a box takes it from a paste; a no-break space, just past the C1 controls.
        {"/signe/22/a%09b.png", sign(22, u"a\tb")},
        {"/signe/22/a%C2%A0b.png", sign(22, u"a\u00A0b")},
        // Colours: either case, with or without #, in any order; other parameters ignored.
        {"/signe/22/a.png?board=ffff00", coloured(sign(22, u"a"), {}, sign::fromRgb(255, 255, 0), {})},
        {"/signe/22/a.png?background=%233366cc&v=2&writing=CC0000",
         coloured(sign(22, u"a"), sign::fromRgb(0xCC, 0, 0), {}, sign::fromRgb(0x33, 0x66, 0xCC))},
        {"/signe/22/a.png?&&writing=000000&", coloured(sign(22, u"a"), sign::fromRgb(0, 0, 0), {}, {})},
        // WebP, and the enlargement, written as is or percent-encoded.
        {"/signe/22/a.webp", sign(22, u"a", {}, {}, ExportFormat::Webp)},
        {"/signe/22/a.png?scale=1", sign(22, u"a")},
        {"/signe/22/a.png?scale=4", scaled(sign(22, u"a"), 4)},
        {"/signe/22/a.webp?board=ffff00&sc%61le=%32",
         scaled(coloured(sign(22, u"a", {}, {}, ExportFormat::Webp), {}, sign::fromRgb(255, 255, 0), {}), 2)},
    };
    for (const Read& row : table) {
        const server::SignUrl read = parseSignUrl(row.target);
        // The refusal's text is read only when the assertion fails, which is when the variant does
        // hold a Refusal.
        ASSERT_TRUE(std::holds_alternative<SignRequest>(read))
            << row.target << ": " << std::get<Refusal>(read).text;
        EXPECT_EQ(std::get<SignRequest>(read), row.expected) << row.target;
    }
}

// The target is a std::string because the rows for the length bound are built at run time.
struct Refused {
    std::string target;
    int status;
    const char* text;
};

TEST(SignUrl, EachWrongAddressIsRefusedWithItsStatusAndText)
{
    // Most rows have one fault, so the text tells which check spoke. The face is compared as
    // written: %32%32 is refused although it decodes to 22. After a ~, the message shows one byte,
    // so ~%C3%A9 is reported as ~%C3. Twelve emoji are 24 units but only 12 characters, hence a
    // wording of its own beside the one for 24 letters. The final row is 2049 bytes long and would
    // otherwise be an unknown address: 414 goes before 404.
    const Refused table[] = {
        {"/", 404, "adresse inconnue : une pancarte s'écrit /signe/NN/ligne1/ligne2.png"},
        {"/signe", 404, "adresse inconnue : une pancarte s'écrit /signe/NN/ligne1/ligne2.png"},
        {"/signe/22.png", 404, "adresse inconnue : une pancarte s'écrit /signe/NN/ligne1/ligne2.png"},
        {"/Signe/22/a.png", 404, "adresse inconnue : une pancarte s'écrit /signe/NN/ligne1/ligne2.png"},
        {"/signe/18/a.png", 404, "le visage « 18 » n'existe pas : les visages vont de 01 à 16 et de 20 à 27"},
        {"/signe/0/a.png", 404, "le visage « 0 » n'existe pas : les visages vont de 01 à 16 et de 20 à 27"},
        {"/signe/022/a.png", 404, "le visage « 022 » n'existe pas : les visages vont de 01 à 16 et de 20 à 27"},
        {"/signe/%32%32/a.png", 404,
         "le visage « %32%32 » n'existe pas : les visages vont de 01 à 16 et de 20 à 27"},
        {"/signe/../a.png", 404, "le visage « .. » n'existe pas : les visages vont de 01 à 16 et de 20 à 27"},
        {"/signe/22/a.tiff", 404, "le format « tiff » n'existe pas : gif, png, jpg, bmp ou webp"},
        {"/signe/22/a.PNG", 404, "le format « PNG » n'existe pas : gif, png, jpg, bmp ou webp"},
        {"/signe/22/a.WEBP", 404, "le format « WEBP » n'existe pas : gif, png, jpg, bmp ou webp"},
        {"/signe/22/a", 404, "l'adresse ne dit pas le format : elle finit par .gif, .png, .jpg, .bmp ou .webp"},
        {"/signe/22/a.png/", 404, "l'adresse ne dit pas le format : elle finit par .gif, .png, .jpg, .bmp ou .webp"},
        // The enlargement: one digit from 1 to 4, once.
        {"/signe/22/a.png?scale=5", 400, "Agrandissement non valide : « 5 » (de 1 à 4)"},
        {"/signe/22/a.png?scale=0", 400, "Agrandissement non valide : « 0 » (de 1 à 4)"},
        {"/signe/22/a.png?scale=02", 400, "Agrandissement non valide : « 02 » (de 1 à 4)"},
        {"/signe/22/a.webp?scale=", 400, "Agrandissement non valide : «  » (de 1 à 4)"},
        {"/signe/22/a.png?scale=1e9", 400, "Agrandissement non valide : « 1e9 » (de 1 à 4)"},
        {"/signe/22/a.png?scale=%0A", 400, "Agrandissement non valide : « %0A » (de 1 à 4)"},
        {"/signe/22/a.png?scale=2&scale=2", 400, "l'agrandissement est donné deux fois"},
        {"/signe/22/a.png?scale=%2", 400,
         "l'agrandissement contient un % qui n'est pas suivi de deux chiffres hexadécimaux"},
        {"/signe/05/a/b/c.png", 400, "le visage 05 porte une pancarte de 2 lignes, pas de 3 (3 lignes : visages 20 à 27)"},
        {"/signe/22/a/b/c/d.png", 400, "le visage 22 porte une pancarte de 3 lignes, pas de 4 (3 lignes : visages 20 à 27)"},
        {"/signe/22/ABCDEFGHIJKLMNOPQRSTUVWX.png", 400, "la ligne 1 a 24 caractères : 23 au plus, comme dans la fenêtre"},
        {"/signe/22/a/%F0%9F%98%80%F0%9F%98%80%F0%9F%98%80%F0%9F%98%80%F0%9F%98%80%F0%9F%98%80%F0%9F%98%80"
         "%F0%9F%98%80%F0%9F%98%80%F0%9F%98%80%F0%9F%98%80%F0%9F%98%80.png",
         400, "la ligne 2 compte 24 unités : 23 au plus, comme dans la fenêtre, où un émoji compte pour deux"},
        {"/signe/22/a%4.png", 400,
         "la ligne 1 contient un % qui n'est pas suivi de deux chiffres hexadécimaux (~p écrit un %)"},
        {"/signe/22/a%G0.png", 400,
         "la ligne 1 contient un % qui n'est pas suivi de deux chiffres hexadécimaux (~p écrit un %)"},
        {"/signe/22/ok/100%.png", 400,
         "la ligne 2 contient un % qui n'est pas suivi de deux chiffres hexadécimaux (~p écrit un %)"},
        {"/signe/22/a~x.png", 400, "la ligne 1 contient « ~x » : après ~ viennent q (?), s (/), h (#), p (%) ou ~"},
        {"/signe/22/a~Q.png", 400, "la ligne 1 contient « ~Q » : après ~ viennent q (?), s (/), h (#), p (%) ou ~"},
        {"/signe/22/a~.png", 400, "la ligne 1 contient « ~ » : après ~ viennent q (?), s (/), h (#), p (%) ou ~"},
        {"/signe/22/a~%C3%A9.png", 400,
         "la ligne 1 contient « ~%C3 » : après ~ viennent q (?), s (/), h (#), p (%) ou ~"},
        // Invalid UTF-8: a lone continuation, a cut sequence, an overlong form, a
        // surrogate, beyond U+10FFFF, and raw bytes that are no UTF-8.
        {"/signe/22/%80.png", 400, "la ligne 1 n'est pas écrite en UTF-8"},
        {"/signe/22/%C3.png", 400, "la ligne 1 n'est pas écrite en UTF-8"},
        {"/signe/22/%C0%AF.png", 400, "la ligne 1 n'est pas écrite en UTF-8"},
        {"/signe/22/%E0%80%AF.png", 400, "la ligne 1 n'est pas écrite en UTF-8"},
        {"/signe/22/%ED%A0%80.png", 400, "la ligne 1 n'est pas écrite en UTF-8"},
        {"/signe/22/%F4%90%80%80.png", 400, "la ligne 1 n'est pas écrite en UTF-8"},
        {"/signe/22/\xff\xfe.png", 400, "la ligne 1 n'est pas écrite en UTF-8"},
        {"/signe/22/a%0Ab.png", 400, "la ligne 1 contient un saut de ligne ou un autre caractère de contrôle"},
        {"/signe/22/a%00.png", 400, "la ligne 1 contient un saut de ligne ou un autre caractère de contrôle"},
        {"/signe/22/a%7F.png", 400, "la ligne 1 contient un saut de ligne ou un autre caractère de contrôle"},
        {"/signe/22/a%C2%85.png", 400, "la ligne 1 contient un saut de ligne ou un autre caractère de contrôle"},
        {"/signe/22/a%C2%9F.png", 400, "la ligne 1 contient un saut de ligne ou un autre caractère de contrôle"},
        {"/signe/22/a.png?board=bleu", 400,
         "la couleur du fond de la pancarte « bleu » n'est pas de la forme #RRGGBB (par exemple #FF0000 pour le rouge)"},
        {"/signe/22/a.png?writing=", 400,
         "la couleur de l'écriture «  » n'est pas de la forme #RRGGBB (par exemple #FF0000 pour le rouge)"},
        {"/signe/22/a.png?background=%23FF00", 400,
         "la couleur du fond de l'image « #FF00 » n'est pas de la forme #RRGGBB (par exemple #FF0000 pour le rouge)"},
        {"/signe/22/a.png?background=%23%23FF0000", 400,
         "la couleur du fond de l'image « ##FF0000 » n'est pas de la forme #RRGGBB (par exemple #FF0000 pour le "
         "rouge)"},
        {"/signe/22/a.png?board=%C3%A9%0A", 400,
         "la couleur du fond de la pancarte « %C3%A9%0A » n'est pas de la forme #RRGGBB (par exemple #FF0000 pour "
         "le rouge)"},
        {"/signe/22/a.png?board=FF0000&board=00FF00", 400, "la couleur du fond de la pancarte est donnée deux fois"},
        {"/signe/22/a.png?writing=%zz", 400,
         "la couleur de l'écriture contient un % qui n'est pas suivi de deux chiffres hexadécimaux"},
        // The target's bound, whatever it holds.
        {"/signe/22/" + std::string(2048, 'a') + ".png", 414, "adresse trop longue : 2048 octets au plus"},
        {"/" + std::string(2048, 'a'), 414, "adresse trop longue : 2048 octets au plus"},
    };
    for (const Refused& row : table) {
        const server::SignUrl read = parseSignUrl(row.target);
        // A sign read where a refusal was due stops the test here, before std::get could throw.
        ASSERT_TRUE(std::holds_alternative<Refusal>(read)) << row.target;
        // Status and text are compared together, so a changed wording fails as surely as a changed
        // status.
        EXPECT_EQ(std::get<Refusal>(read), (Refusal{row.status, row.text})) << row.target;
    }
}

TEST(SignUrl, TheTargetsBoundIsTwoThousandFortyEightBytes)
{
    // The beginning is 18 bytes and 2030 y fill it up to 2048. They are the value of an ignored
    // parameter, so nothing but the length can cause a refusal.
    std::string target = "/signe/22/a.png?x=";
    target += std::string(server::MaxTargetBytes - target.size(), 'y');
    EXPECT_TRUE(std::holds_alternative<SignRequest>(parseSignUrl(target)));
    // One byte more, 2049 in all, is past the bound.
    EXPECT_EQ(std::get<Refusal>(parseSignUrl(target + "y")).status, 414);
}

TEST(SignUrl, AMessageShowsAnEchoedPieceAsPrintableAsciiAndCutsALongOne)
{
    // Sixty digits name no face, and the refusal repeats the piece it could not use. Forty are
    // kept and an ellipsis shows that the rest was cut, so a long address cannot fill the message.
    const server::SignUrl read = parseSignUrl("/signe/" + std::string(60, '9') + "/a.png");
    const std::string text = std::get<Refusal>(read).text;
    EXPECT_NE(text.find("« " + std::string(40, '9') + "… »"), std::string::npos) << text;
    // The escape byte and the two bytes of é are written as percent codes, while the printable [2J
    // stays. Shown this way, the piece cannot act on a terminal or a log.
    EXPECT_EQ(server::shownInMessage("a\x1b[2Jb\xc3\xa9"), "a%1B[2Jb%C3%A9");
}

TEST(SignUrl, TheCanonicalAddressReadsBackAsTheSameSign)
{
    // Each address has something the writer must settle: a face without its zero, colours in lower
    // case or out of order, characters with an escape of their own, empty lines, tabs, runs of
    // spaces, or a scale.
    const char* const targets[] = {
        "/signe/5/a_b__c/~q~s~h~p~~.png?board=ffff00&writing=%23cc0000",
        "/signe/22/%C3%A9t%C3%A9//%F0%9F%98%80.gif?background=3366CC",
        "/signe/22/R&D+1=2;:@!$'()*,.bmp",
        "/signe/22/a%5F%20%2F%3F%23%25%7E%7E.jpg",
        "/signe/20/.png",
        "/signe/20/a%09b//.png",
        // Runs of spaces and underscores, which a _ alone cannot write.
        "/signe/20/a%20%20b/%20__%20%20/___%20_.png",
        "/signe/22/a.webp?scale=3&board=ffff00",
        "/signe/22/a.gif?scale=1",
    };
    // The canonical address must read back as the same sign, and writing that sign again must
    // change nothing. Without the second property one sign could have several canonical addresses.
    for (const char* target : targets) {
        const SignRequest first = std::get<SignRequest>(parseSignUrl(target));
        const std::string canonical = server::canonicalTarget(first);
        const server::SignUrl again = parseSignUrl(canonical);
        ASSERT_TRUE(std::holds_alternative<SignRequest>(again)) << canonical;
        EXPECT_EQ(std::get<SignRequest>(again), first) << target << " -> " << canonical;
        EXPECT_EQ(server::canonicalTarget(std::get<SignRequest>(again)), canonical);
    }
    // Writing comes before board although the request had them the other way round, and both lose
    // the # and go to upper case.
    EXPECT_EQ(server::canonicalTarget(std::get<SignRequest>(
                  parseSignUrl("/signe/5/a_b__c/~q~s~h~p~~.png?board=ffff00&writing=%23cc0000"))),
              "/signe/05/a_b__c/~q~s~h~p~~.png?writing=CC0000&board=FFFF00");
    // The line read is a, two spaces, b, two spaces and an underscore. Two spaces written __ would
    // read back as an underscore, so the first is %20 and the second _. Before the final __ both
    // spaces are %20: ___ would be read as an underscore and then a space.
    EXPECT_EQ(server::canonicalTarget(std::get<SignRequest>(parseSignUrl("/signe/22/a%20%20b_%20__.png"))),
              "/signe/22/a%20_b%20%20__.png");
    // Trailing empty lines are left out; the first line always stays.
    EXPECT_EQ(server::canonicalTarget(std::get<SignRequest>(parseSignUrl("/signe/20/a//.png"))), "/signe/20/a.png");
    // All three lines are empty here. The first still has to be written, since the address needs a
    // line before its extension.
    EXPECT_EQ(server::canonicalTarget(std::get<SignRequest>(parseSignUrl("/signe/20///.png"))), "/signe/20/.png");
    // Letters outside ASCII stay percent-encoded as UTF-8, while a single space between them is
    // still written _.
    EXPECT_EQ(server::canonicalTarget(std::get<SignRequest>(parseSignUrl("/signe/22/%C3%A9_%F0%9F%98%80.png"))),
              "/signe/22/%C3%A9_%F0%9F%98%80.png");
    // The enlargement comes last, and the sign's own size is the address it always was.
    EXPECT_EQ(server::canonicalTarget(std::get<SignRequest>(parseSignUrl("/signe/22/a.webp?scale=2&board=ffff00"))),
              "/signe/22/a.webp?board=FFFF00&scale=2");
    EXPECT_EQ(server::canonicalTarget(std::get<SignRequest>(parseSignUrl("/signe/22/a.png?scale=1"))),
              "/signe/22/a.png");
}

TEST(UrlText, Utf8IsReadStrictlyIntoUtf16AndBack)
{
    // One character for each UTF-8 length, from one byte to four. The emoji becomes a surrogate
    // pair, so the result has five units for four characters.
    EXPECT_EQ(server::utf16FromUtf8("a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"), std::u16string(u"aé€😀"));
    // The last code point there is; the next one up must be refused.
    EXPECT_EQ(server::utf16FromUtf8("\xf4\x8f\xbf\xbf"), std::u16string(u"\U0010FFFF"));
    // In order: a lone continuation byte; overlong forms of U+007F, U+07FF and U+FFFF, each the
    // highest value that fits a shorter form; the surrogate U+DFFF; a value beyond U+10FFFF; and
    // two sequences cut short, one of them after a good letter. A single bad byte sequence refuses
    // the whole text, with no partial result.
    for (const char* bad : {"\x80", "\xc1\xbf", "\xe0\x9f\xbf", "\xf0\x8f\xbf\xbf", "\xed\xbf\xbf", "\xf5\x80\x80\x80",
                            "\xe2\x82", "a\xc3"})
        EXPECT_FALSE(server::utf16FromUtf8(bad)) << bad;
    EXPECT_EQ(server::utf8FromUtf16(u"aé€😀"), "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80");
    // Half a surrogate pair has no UTF-8 form. Writing back does not fail on it: U+FFFD, the
    // replacement character, takes its place.
    EXPECT_EQ(server::utf8FromUtf16(std::u16string(1, char16_t(0xD800))), "\xef\xbf\xbd");
}

} // namespace

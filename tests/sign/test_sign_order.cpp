// The one checker of a sign's order: each reason once, with its one text, and what an
// order that it takes gives.
#include "sign/FaceTable.h"
#include "sign/SignOrder.h"
#include "sign/SignState.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

using namespace sign;

namespace {

// Gives orders to checkOrder and follows both results: a refusal with its reason and French text,
// or a CheckedOrder, the type from which signFor builds a sign. checkedOrder is run on the refused
// orders too and must throw the same reason and text that checkOrder returns. Reasons found before
// a SignOrder exists are asked of orderRefusal directly. The quoting function is passed in by the
// caller, so the tests decide how a refused piece is shown.
std::string plainQuote(std::string_view piece) { return "« " + std::string(piece) + " »"; }

SignOrder order(std::string face, std::vector<std::u16string> lines)
{
    SignOrder o;
    o.face = std::move(face);
    o.lines = std::move(lines);
    return o;
}

} // namespace

TEST(SignOrder, EachReasonOfTheCheckerHasItsText)
{
    struct Case {
        SignOrder order;
        OrderReason reason;
        const char* text;
    };
    const std::u16string emoji = u"\U0001F600";
    // The emoji takes two UTF-16 units, so twelve of them make 24 units but 12 characters: over
    // the limit of 23 in one count and under it in the other.
    std::u16string twelveEmoji;
    for (int i = 0; i < 12; ++i)
        twelveEmoji += emoji;
    auto scaled = [](std::string scale) {
        // Face 22 and the line "a" are valid, so the scale is the one thing left to refuse.
        SignOrder o = order("22", {u"a"});
        o.scale = std::move(scale);
        return o;
    };
    // 18 falls in the gap between 16 and 20, and 022 is refused although there is a face 22. For
    // face 5 an empty third line still counts as a line. A to X is 24 letters, one over the limit,
    // and U+0085 is a control character outside ASCII.
    const Case cases[] = {
        {order("18", {u"a"}), OrderReason::UnknownFace,
         "le visage « 18 » n'existe pas : les visages vont de 01 à 16 et de 20 à 27"},
        {order("022", {}), OrderReason::UnknownFace,
         "le visage « 022 » n'existe pas : les visages vont de 01 à 16 et de 20 à 27"},
        {order("5", {u"a", u"b", u""}), OrderReason::TooManyLines,
         "le visage 05 porte une pancarte de 2 lignes, pas de 3 (3 lignes : visages 20 à 27)"},
        {order("22", {u"a", u"b\nc"}), OrderReason::LineHasControl,
         "la ligne 2 contient un saut de ligne ou un autre caractère de contrôle"},
        {order("22", {u"a\u0085"}), OrderReason::LineHasControl,
         "la ligne 1 contient un saut de ligne ou un autre caractère de contrôle"},
        {order("22", {u"ABCDEFGHIJKLMNOPQRSTUVWX"}), OrderReason::LineTooLong,
         "la ligne 1 a 24 caractères : 23 au plus, comme dans la fenêtre"},
        {order("22", {u"", u"", twelveEmoji}), OrderReason::LineTooLongInUnits,
         "la ligne 3 compte 24 unités : 23 au plus, comme dans la fenêtre, où un émoji compte pour deux"},
        {scaled("5"), OrderReason::ScaleInvalid, "Agrandissement non valide : « 5 » (de 1 à 4)"},
        {scaled("0"), OrderReason::ScaleInvalid, "Agrandissement non valide : « 0 » (de 1 à 4)"},
        {scaled("02"), OrderReason::ScaleInvalid, "Agrandissement non valide : « 02 » (de 1 à 4)"},
        {scaled(""), OrderReason::ScaleInvalid, "Agrandissement non valide : «  » (de 1 à 4)"},
        {scaled("-1"), OrderReason::ScaleInvalid, "Agrandissement non valide : « -1 » (de 1 à 4)"},
    };
    for (const Case& c : cases) {
        const auto checked = checkOrder(c.order, plainQuote);
        // This has to be an ASSERT: std::get on the next line would throw if the order had been
        // taken.
        ASSERT_TRUE(std::holds_alternative<OrderRefusal>(checked)) << c.text;
        EXPECT_EQ(std::get<OrderRefusal>(checked), (OrderRefusal{c.reason, c.text}));
        try {
            checkedOrder(c.order, plainQuote);
            ADD_FAILURE() << "taken: " << c.text;
        } catch (const OrderRefused& refused) {
            EXPECT_EQ(refused.reason(), c.reason);
            EXPECT_EQ(refused.message(), c.text);
            EXPECT_EQ(refused.kind(), FailureKind::Refused);
        }
    }
}

TEST(SignOrder, TheReasonsDoorsFindHaveTheirTextInTheSameTable)
{
    // SignOrder holds its lines in UTF-16 and its colours and format as typed values, so these
    // three faults have to be found while an order is being read, before checkOrder sees it.
    EXPECT_EQ(orderRefusal(OrderReason::LineNotUtf8, {.quoted = {}, .line = 2}).text, "la ligne 2 n'est pas écrite en UTF-8");
    EXPECT_EQ(orderRefusal(OrderReason::ColourMalformed, {.quoted = "« bleu »", .colour = ColourRole::Board}).text,
              "la couleur du fond de la pancarte « bleu » n'est pas de la forme #RRGGBB (par exemple #FF0000 pour le "
              "rouge)");
    EXPECT_EQ(orderRefusal(OrderReason::UnknownFormat, {.quoted = "« tiff »"}).text,
              "le format « tiff » n'existe pas : gif, png, jpg, bmp ou webp");
}

TEST(SignOrder, ATakenOrderKeepsItsFaceLinesColoursFormatAndScale)
{
    SignOrder o = order("5", {u"Salut", u"a\tb"});
    o.board = fromRgb(255, 0, 0);
    o.format = ExportFormat::Gif;
    o.scale = "3";
    const auto checked = checkOrder(o, plainQuote);
    ASSERT_TRUE(std::holds_alternative<CheckedOrder>(checked));
    CheckedOrder expected;
    expected.face = 5;
    // Two lines are filled up to three with an empty one. The tab is kept, unlike the line feed
    // that the checker refuses.
    expected.lines = {u"Salut", u"a\tb", u""};
    expected.board = fromRgb(255, 0, 0);
    expected.format = ExportFormat::Gif;
    expected.scale = 3;
    EXPECT_EQ(std::get<CheckedOrder>(checked), expected);
    for (const char* scale : {"1", "2", "4"}) {
        o.scale = scale;
        EXPECT_EQ(std::get<CheckedOrder>(checkOrder(o, plainQuote)).scale, scale[0] - '0');
    }
    // A scale left out means 1, whereas an empty one is refused as not valid.
    o.scale.reset();
    EXPECT_EQ(std::get<CheckedOrder>(checkOrder(o, plainQuote)).scale, 1);
    // Twenty-three units, pairs included, and the three lines of a face of the last row.
    EXPECT_TRUE(std::holds_alternative<CheckedOrder>(
        checkOrder(order("27", {std::u16string(23, u'x'), std::u16string(11, u'x') + u"\U0001F600" + std::u16string(10, u'x'), u"c"}),
                   plainQuote)));
}

TEST(SignOrder, ItsSignIsTheOneTheFacesLayoutGives)
{
    for (const FaceEntry& face : FaceTable) {
        CheckedOrder o;
        o.face = face.number;
        o.lines = {u"a", u"b", u""};
        o.writing = fromRgb(255, 0, 0);
        SignChoice choice;
        choice.layout = face.layout;
        choice.lines = o.lines;
        choice.writing = fromRgb(255, 0, 0);
        // The empty Bitmap passed here matches the face left unset in choice, so a difference
        // would come from the layout, the lines or the colours.
        EXPECT_EQ(signFor(o, Bitmap()), signFor(choice)) << face.number;
        EXPECT_EQ(linesShown(face.number), face.layout.ThirdLineShown ? 3 : 2);
    }
    EXPECT_EQ(linesShown(18), 0);
    CheckedOrder none;
    none.face = 18;
    // This CheckedOrder was filled in by hand and did not pass checkOrder, so signFor has to
    // refuse the unknown face itself.
    EXPECT_THROW(signFor(none, Bitmap()), OrderRefused);
}

/*
 * Builds a sign's state by passing it by value through small steps, each returning the changed
 * sign. Both signFor overloads end in the same chain: reset look, then the chosen layout, then
 * picture, texts and colours. The order matters, since a later step overwrites what an earlier one
 * set.
 */
#include "sign/SignState.h"

#include "sign/FaceTable.h"

#include <utility>

namespace sign {

SignState withLayout(SignState sign, const SignLayout& layout)
{
    sign.BoardHeight = layout.BoardHeight;
    sign.BackgroundTop = layout.BackgroundTop;
    sign.BackgroundHeight = layout.BackgroundHeight;
    sign.ThirdLineShown = layout.ThirdLineShown;
    // The edit box follows the line, so a layout without a third line hides both.
    sign.ThirdEditShown = layout.ThirdLineShown;
    return sign;
}

SignState withResetLook(SignState sign)
{
    sign = withLayout(std::move(sign), ThreeLineLayout);
    sign.BoardColor = sign.BoardPenColor = ResetBoardColor;
    sign.BackgroundColor = sign.BackgroundPenColor = ResetBackgroundColor;
    sign.LineColors = {ResetLineColor, ResetLineColor, ResetLineColor};
    return sign;
}

SignState withWritingColour(SignState sign, TColor colour)
{
    sign.LineColors = {colour, colour, colour};
    return sign;
}

SignState withBoardColour(SignState sign, TColor colour)
{
    sign.BoardColor = colour;
    return sign;
}

SignState withBackgroundColour(SignState sign, TColor colour)
{
    sign.BackgroundColor = sign.BackgroundPenColor = colour;
    return sign;
}

SignState signFor(SignChoice choice)
{
    // The reset brings the three-line layout, which the chosen one then replaces; the other way
    // round, a two-line face would show a third line.
    SignState sign = withLayout(withResetLook(SignState{}), choice.layout);
    sign.FacePicture = std::move(choice.face);
    sign.LineTexts = std::move(choice.lines);
    // Each colour as its button sets it; a colour not chosen is the one a cancelled
    // dialog gives, the reset's.
    sign = withWritingColour(std::move(sign), choice.writing.value_or(ResetLineColor));
    sign = withBackgroundColour(std::move(sign), choice.background.value_or(ResetBackgroundColor));
    // Only the inside changes here: the pen keeps the white of withResetLook, so a red board still
    // has a white ring.
    return withBoardColour(std::move(sign), choice.board.value_or(ResetBoardColor));
}

SignState signFor(const CheckedOrder& order, Bitmap face)
{
    const FaceEntry* entry = findFace(order.face);
    if (!entry)
        throw OrderRefused(orderRefusal(OrderReason::UnknownFace, {.quoted = "« " + std::to_string(order.face) + " »"}));
    SignChoice choice;
    choice.layout = entry->layout;
    choice.face = std::move(face);
    choice.lines = order.lines;
    choice.writing = order.writing;
    choice.board = order.board;
    choice.background = order.background;
    return signFor(std::move(choice));
}

} // namespace sign

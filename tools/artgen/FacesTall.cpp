// Faces 20-27: the third row of the sheet, three-line boards. Face 20 is also the
// window's initial face.
#include "FaceParts.h"

namespace artgen {
namespace {

// 20: a dark hairy creature with a green face, holding at its left the stick.
void hairyCreature(Figure& f)
{
    const QRgb fur = rgb(72, 58, 54), furLight = rgb(104, 86, 78), face = rgb(132, 206, 92);
    woodStick(f, 20, 116);
    // Shapes that belong together are drawn on one part() and joined by commit(). Later parts
    // cover earlier ones, so the order of these blocks is the order from back to front. Details go
    // straight onto figure(), which is fetched anew after a commit.
    QImage& b = f.part();
    fillEllipse(b, 32, 60, 100, 128, fur);
    // Shaggy tufts all round.
    const QPoint tufts[][3] = {
        {{36, 72}, {38, 58}, {48, 66}},   {{46, 64}, {52, 55}, {58, 62}},   {{56, 61}, {64, 55}, {70, 61}},
        {{68, 62}, {76, 55}, {80, 64}},   {{80, 64}, {92, 58}, {90, 72}},   {{94, 74}, {106, 76}, {98, 86}},
        {{99, 86}, {108, 94}, {100, 100}}, {{100, 100}, {108, 110}, {99, 112}}, {{34, 82}, {26, 88}, {33, 94}},
        {{32, 96}, {25, 104}, {33, 108}}, {{34, 108}, {27, 118}, {37, 116}},
    };
    // The tufts share the body's part and colour, so body and tufts are committed as one shaggy
    // shape rather than as separate pieces.
    for (const auto& t : tufts)
        fillPolygon(b, {t[0], t[1], t[2]}, fur);
    f.commit();
    QImage& fig = f.figure();
    // Each point is the top of a short hair, drawn 2 to the right and 5 down: (40, 100) runs to
    // (42, 105).
    for (QPoint s : {QPoint(40, 100), QPoint(46, 110), QPoint(88, 104), QPoint(92, 92), QPoint(84, 114), QPoint(52, 68), QPoint(76, 66)}) {
        line(fig, s.x(), s.y(), s.x() + 2, s.y() + 5, furLight);
    }
    QImage& fc = f.part();
    fillEllipse(fc, 44, 70, 92, 106, face);
    f.commit();
    QImage& fig2 = f.figure();
    // The fringe hangs over the face in points at y 76 to 79. It has to follow the face's commit
    // to show on it, and it precedes the eyes so that they lie over the points.
    fillPolygon(fig2, {QPoint(50, 70), QPoint(58, 78), QPoint(64, 70), QPoint(72, 79), QPoint(80, 70), QPoint(86, 76), QPoint(84, 68), QPoint(52, 68)}, fur);
    eyes(fig2, 59, 78, 84, Eyes::Big, rgb(240, 200, 40), 12);
    fillRect(fig2, 52, 77, 63, 78, Ink);
    fillRect(fig2, 73, 77, 84, 78, Ink);
    mouth(fig2, 68, 95, 18, Mouth::Grin);
    // Two fangs, placed evenly about the mouth's centre at x 68. They come after mouth() so that
    // they are not painted over.
    fillRect(fig2, 62, 96, 63, 98, White);
    fillRect(fig2, 73, 96, 74, 98, White);
    cheeks(fig2, 51, 86, 94, rgb(96, 170, 70));
    // This hand ends at x 21, next to the stick at x 20. As the stick was drawn first, the hand
    // lies in front of it; the second arm hangs free.
    arm(f, QPoint(42, 104), QPoint(21, 88), fur, face, 8, 9);
    arm(f, QPoint(94, 106), QPoint(102, 116), fur, face, 8, 9);
}

// 21: a little red dragon with yellow belly, horns and bat wings.
void dragon(Figure& f)
{
    const QRgb scale = rgb(222, 64, 52), belly = rgb(250, 214, 90), wing = rgb(160, 40, 70), horn = rgb(250, 240, 200);
    woodStick(f, 102, 116);
    // Wings and tail are committed before the body, which therefore lies in front wherever they
    // meet.
    QImage& w = f.part();
    fillPolygon(w, {QPoint(44, 94), QPoint(24, 70), QPoint(30, 88), QPoint(22, 92), QPoint(34, 100)}, wing);
    fillPolygon(w, {QPoint(84, 94), QPoint(100, 66), QPoint(96, 84), QPoint(104, 86), QPoint(90, 100)}, wing);
    f.commit();
    QImage& tail = f.part();
    line(tail, 46, 114, 30, 116, scale, 5);
    fillPolygon(tail, {QPoint(28, 110), QPoint(20, 116), QPoint(28, 119)}, scale);
    f.commit();
    QImage& b = f.part();
    fillEllipse(b, 44, 90, 86, 124, scale);
    f.commit();
    fillEllipse(f.figure(), 54, 96, 76, 124, belly);
    // Four belly stripes, one pixel high, at y 100, 105, 110 and 115. Both corners of fillRect are
    // included, so equal y values still give one row.
    for (int y = 100; y < 120; y += 5)
        fillRect(f.figure(), 56, y, 74, y, rgb(226, 180, 60));
    // The horns come before the head so that it hides their bases at y 64 to 68, leaving the tips
    // at y 56 in view.
    QImage& hr = f.part();
    fillPolygon(hr, {QPoint(48, 68), QPoint(44, 56), QPoint(54, 64)}, horn);
    fillPolygon(hr, {QPoint(82, 68), QPoint(86, 56), QPoint(76, 64)}, horn);
    f.commit();
    // Skull and snout are two ellipses on one part, so they merge into one outline-free shape of a
    // single colour; the snout reaches 4 pixels below the skull.
    QImage& h = f.part();
    fillEllipse(h, 42, 60, 88, 96, scale);
    fillEllipse(h, 50, 80, 80, 100, scale);
    f.commit();
    QImage& fig = f.figure();
    fillEllipse(fig, 52, 84, 78, 98, rgb(240, 110, 90));
    fillRect(fig, 58, 86, 60, 88, rgb(120, 20, 30));
    fillRect(fig, 70, 86, 72, 88, rgb(120, 20, 30));
    eyes(fig, 55, 75, 74, Eyes::Big, rgb(60, 170, 80), 11);
    // The closing 1 limits the rim to its lower half, which makes it a grin instead of a full
    // ring. The tooth follows so that it stays on top.
    ellipseRim(fig, 56, 86, 74, 97, Ink, 1);
    fillRect(fig, 58, 94, 59, 95, White);
    fillPolygon(fig, {QPoint(60, 62), QPoint(64, 58), QPoint(66, 62)}, horn);
    arm(f, QPoint(80, 102), QPoint(102, 88), scale, scale, 5, 8);
    arm(f, QPoint(50, 102), QPoint(40, 112), scale, scale, 5, 8);
}

// 22: a granny with a grey bun, round glasses and a pink cardigan.
void granny(Figure& f)
{
    const QRgb skin = rgb(250, 214, 190), hair = rgb(206, 206, 216), cardigan = rgb(236, 120, 170);
    woodStick(f, 22, 116);
    QImage& b = f.part();
    fillPolygon(b, {QPoint(46, 100), QPoint(84, 100), QPoint(92, 122), QPoint(38, 122)}, cardigan);
    f.commit();
    QImage& fig0 = f.figure();
    fillRect(fig0, 64, 102, 65, 121, rgb(200, 80, 130));
    for (int y = 106; y < 120; y += 5)
        fillRect(fig0, 67, y, 68, y + 1, rgb(250, 240, 200));
    // The order bun, face, hair matters: the face covers the bun's lower part, and the hair then
    // covers the top of the face.
    QImage& bun = f.part();
    fillEllipse(bun, 56, 54, 74, 68, hair);
    f.commit();
    QImage& h = f.part();
    fillEllipse(h, 44, 62, 86, 104, skin);
    f.commit();
    QImage& hr = f.part();
    // Only the rows down to y 76 of this ellipse are filled, giving a cap of hair. The start row 0
    // lies above its top at y 60, so nothing is cut there.
    fillEllipseRows(hr, 42, 60, 88, 100, hair, 0, 76);
    fillEllipse(hr, 40, 70, 48, 84, hair);
    fillEllipse(hr, 82, 70, 90, 84, hair);
    f.commit();
    QImage& fig = f.figure();
    line(fig, 52, 70, 62, 66, rgb(170, 170, 184));
    line(fig, 78, 70, 68, 66, rgb(170, 170, 184));
    // Each lens is 7 pixels to either side of its centre: x 49 to 63 and x 67 to 81. The bridge
    // below spans 63 to 67, so it must change along with the centres or the radius.
    for (int cx : {56, 74}) {
        ellipseRim(fig, cx - 7, 76, cx + 7, 89, rgb(150, 80, 50));
        fillEllipse(fig, cx - 2, 81, cx + 2, 85, Pupil);
        dot(fig, cx - 1, 82, White);
    }
    fillRect(fig, 63, 81, 67, 81, rgb(150, 80, 50));
    fillEllipse(fig, 62, 86, 68, 91, rgb(236, 170, 150));
    mouth(fig, 65, 95, 10, Mouth::Smile);
    cheeks(fig, 51, 79, 93);
    // Seven pearls, at x 52 to 76 in steps of 4; the loop's limit of 78 is never reached. The two
    // end pearls sit at y 101 and the others at y 102, so the necklace sags. A new step or start
    // needs new end values in the test.
    for (int x = 52; x <= 78; x += 4)
        fillEllipse(fig, x, 101 + (x == 52 || x == 76 ? 0 : 1), x + 2, 103 + (x == 52 || x == 76 ? 0 : 1), rgb(250, 250, 240));
    arm(f, QPoint(48, 106), QPoint(23, 90), cardigan, skin, 6, 8);
    arm(f, QPoint(82, 108), QPoint(96, 116), cardigan, skin, 6, 8);
}

// 23: a snowman in a top hat, with a carrot nose and twig arms.
void snowman(Figure& f)
{
    const QRgb snow = rgb(246, 250, 255), shadow = rgb(190, 206, 240), hat = rgb(44, 40, 52), twig = rgb(120, 80, 40);
    woodStick(f, 100, 116);
    // The twig arms begin inside the body's ellipse and are committed first, so the snow hides
    // their inner ends. The short lines are side twigs.
    QImage& tw = f.part();
    line(tw, 80, 100, 100, 88, twig, 2);
    line(tw, 94, 92, 96, 84, twig, 2);
    line(tw, 48, 100, 30, 92, twig, 2);
    line(tw, 36, 95, 32, 86, twig, 2);
    f.commit();
    QImage& b = f.part();
    fillEllipse(b, 40, 94, 90, 136, snow);
    f.commit();
    fillEllipse(f.figure(), 76, 104, 88, 122, shadow);
    for (int y : {102, 110, 118})
        fillEllipse(f.figure(), 63, y, 67, y + 4, hat);
    QImage& h = f.part();
    fillEllipse(h, 46, 66, 84, 100, snow);
    f.commit();
    QImage& s = f.part();
    fillRect(s, 46, 92, 84, 97, rgb(40, 170, 160));
    fillRect(s, 72, 96, 78, 108, rgb(40, 170, 160));
    f.commit();
    // The brim is 8 pixels wider than the crown on each side. Both include row 70, which leaves no
    // gap between them.
    QImage& ht = f.part();
    fillRect(ht, 52, 56, 78, 70, hat);
    fillRect(ht, 44, 70, 86, 72, hat);
    f.commit();
    QImage& fig = f.figure();
    fillRect(fig, 53, 66, 77, 68, rgb(200, 40, 60));
    fillEllipse(fig, 70, 60, 74, 64, rgb(80, 200, 90));
    fillEllipse(fig, 55, 78, 59, 82, hat);
    fillEllipse(fig, 70, 78, 74, 82, hat);
    dot(fig, 56, 79, White);
    dot(fig, 71, 79, White);
    fillPolygon(fig, {QPoint(63, 83), QPoint(67, 83), QPoint(76, 87), QPoint(63, 87)}, rgb(250, 130, 30));
    // Five coals form the smile. Those at x 56 and 72 are one row higher than the rest, which
    // turns the corners up.
    for (int x : {56, 60, 64, 68, 72})
        fillRect(fig, x, 90 - (x == 56 || x == 72 ? 1 : 0), x + 1, 91 - (x == 56 || x == 72 ? 1 : 0), hat);
    cheeks(fig, 52, 78, 86);
    // The stripes keep to rows 93 to 96, one row inside the scarf's 92 to 97 at top and bottom.
    for (int x = 48; x < 84; x += 6)
        fillRect(fig, x, 93, x + 2, 96, rgb(230, 250, 240));
    // The mitten comes last because it must cover both the stick at x 100 and the twig's end at
    // (100, 88).
    QImage& mitt = f.part();
    fillEllipse(mitt, 97, 84, 104, 91, rgb(40, 170, 160));
    f.commit();
}

// 24: a fox with white cheeks and black-tipped ears.
void fox(Figure& f)
{
    const QRgb fur = rgb(240, 120, 40), white = rgb(252, 246, 236), tip = rgb(60, 40, 36);
    woodStick(f, 22, 116);
    QImage& tail = f.part();
    fillEllipse(tail, 80, 90, 110, 110, fur);
    f.commit();
    fillEllipse(f.figure(), 100, 94, 110, 106, white);
    QImage& b = f.part();
    fillEllipse(b, 44, 92, 86, 126, fur);
    f.commit();
    fillEllipse(f.figure(), 54, 96, 76, 126, white);
    // The ears' lower corners fall inside the head's ellipse, so the head has to follow them to
    // hide the joins.
    QImage& ears = f.part();
    fillPolygon(ears, {QPoint(42, 78), QPoint(42, 56), QPoint(58, 66)}, fur);
    fillPolygon(ears, {QPoint(88, 78), QPoint(88, 56), QPoint(72, 66)}, fur);
    f.commit();
    fillPolygon(f.figure(), {QPoint(43, 64), QPoint(43, 57), QPoint(49, 61)}, tip);
    fillPolygon(f.figure(), {QPoint(87, 64), QPoint(87, 57), QPoint(81, 61)}, tip);
    QImage& h = f.part();
    // The two cheek points share the head's part. They reach x 32 and 98, 6 pixels beyond the
    // ellipse on each side.
    fillEllipse(h, 38, 62, 92, 100, fur);
    fillPolygon(h, {QPoint(38, 84), QPoint(32, 92), QPoint(50, 96)}, fur);
    fillPolygon(h, {QPoint(92, 84), QPoint(98, 92), QPoint(80, 96)}, fur);
    f.commit();
    QImage& fig = f.figure();
    fillPolygon(fig, {QPoint(40, 86), QPoint(56, 82), QPoint(64, 90), QPoint(74, 82), QPoint(90, 86), QPoint(80, 98), QPoint(50, 98)}, white);
    eyes(fig, 53, 77, 78, Eyes::Happy);
    fillEllipse(fig, 61, 86, 68, 91, tip);
    dot(fig, 63, 87, White);
    mouth(fig, 65, 93, 8, Mouth::Smile);
    cheeks(fig, 46, 84, 88);
    arm(f, QPoint(48, 104), QPoint(23, 92), fur, tip, 6, 8);
    arm(f, QPoint(82, 106), QPoint(90, 116), fur, tip, 6, 8);
}

// 25: a yellow chick with a feather tuft, just out of its egg.
void chick(Figure& f)
{
    const QRgb down = rgb(255, 224, 60), shell = rgb(250, 246, 230), speck = rgb(210, 190, 160), beak = rgb(250, 140, 30);
    woodStick(f, 100, 116);
    QImage& c = f.part();
    fillEllipse(c, 40, 66, 88, 112, down);
    f.commit();
    QImage& tuft = f.part();
    fillPolygon(tuft, {QPoint(60, 70), QPoint(58, 58), QPoint(64, 66), QPoint(68, 56), QPoint(70, 70)}, down);
    f.commit();
    QImage& fig = f.figure();
    // A patch in the same colour covers the foot of the tuft, so that tuft and head run into each
    // other without a seam.
    fillEllipse(fig, 56, 66, 72, 74, down);
    fillEllipse(fig, 46, 72, 58, 80, rgb(255, 240, 140));
    eyes(fig, 56, 74, 84, Eyes::Round, 0, 6);
    fillPolygon(fig, {QPoint(58, 92), QPoint(72, 92), QPoint(65, 98)}, beak);
    fillRect(fig, 59, 92, 71, 92, rgb(210, 100, 20));
    cheeks(fig, 49, 82, 94);
    QImage& egg = f.part();
    // The shell is rows 100 to 119 of a much taller ellipse, committed after the chick so that it
    // hides the lower body. The zigzag's peaks at y 96 rise above that edge; its low points at y
    // 104 sink into the filled rows, so the visible teeth are about 4 pixels high.
    fillEllipseRows(egg, 34, 80, 94, 140, shell, 100, 119);
    fillPolygon(egg, {QPoint(35, 104), QPoint(42, 96), QPoint(50, 104), QPoint(58, 96), QPoint(66, 104), QPoint(74, 96), QPoint(82, 104), QPoint(90, 96), QPoint(93, 104)}, shell);
    f.commit();
    QImage& fig2 = f.figure();
    for (QPoint s : {QPoint(44, 110), QPoint(58, 114), QPoint(76, 110), QPoint(86, 116), QPoint(66, 108)})
        fillRect(fig2, s.x(), s.y(), s.x() + 2, s.y() + 1, speck);
    arm(f, QPoint(84, 96), QPoint(100, 88), down, down, 5, 8);
    // The free wing is a plain triangle. Coming after the egg, it lies in front of the shell where
    // they touch.
    QImage& w = f.part();
    fillPolygon(w, {QPoint(42, 92), QPoint(30, 82), QPoint(34, 96)}, down);
    f.commit();
}

// 26: a teal octopus in a sailor's cap, one tentacle curled round the stick.
void octopus(Figure& f)
{
    const QRgb skin = rgb(60, 188, 176), light = rgb(140, 228, 214), sucker = rgb(250, 200, 190);
    const QRgb cap = rgb(250, 250, 250), band = rgb(40, 60, 150);
    woodStick(f, 22, 116);
    QImage& legs = f.part();
    line(legs, 46, 104, 36, 116, skin, 6);
    line(legs, 56, 108, 52, 119, skin, 6);
    line(legs, 74, 108, 78, 119, skin, 6);
    // The last tentacle bends: two lines share the point (96, 112), and the second is one pixel
    // thinner towards the raised end.
    line(legs, 84, 104, 96, 112, skin, 6);
    line(legs, 96, 112, 100, 104, skin, 5);
    f.commit();
    QImage& fig0 = f.figure();
    for (QPoint s : {QPoint(38, 114), QPoint(53, 116), QPoint(77, 116), QPoint(92, 110)})
        fillRect(fig0, s.x(), s.y(), s.x() + 1, s.y() + 1, sucker);
    QImage& h = f.part();
    fillEllipse(h, 40, 62, 92, 110, skin);
    f.commit();
    QImage& fig = f.figure();
    fillEllipse(fig, 48, 70, 58, 78, light);
    fillEllipse(fig, 80, 76, 85, 80, light);
    fillEllipse(fig, 46, 92, 50, 95, light);
    eyes(fig, 56, 76, 88, Eyes::Big, rgb(40, 110, 200), 12);
    mouth(fig, 66, 98, 10, Mouth::Smile);
    cheeks(fig, 48, 84, 97);
    QImage& c = f.part();
    fillEllipse(c, 50, 58, 84, 70, cap);
    // The band overwrites the cap's lower rows, 66 to 70, and is 2 pixels wider on each side.
    fillRect(c, 48, 66, 86, 70, band);
    f.commit();
    fillRect(f.figure(), 64, 60, 68, 63, band); // the cap's badge
    // The front tentacle curls round the stick.
    QImage& t = f.part();
    // Two lines meet at (30, 96) and end at the stick's x 22, where the ellipse makes the curl.
    // This part must follow the stick and the head to pass in front of both.
    line(t, 44, 100, 30, 96, skin, 6);
    line(t, 30, 96, 22, 88, skin, 6);
    fillEllipse(t, 16, 82, 25, 90, skin);
    f.commit();
    fillRect(f.figure(), 34, 98, 35, 99, sucker);
}

// 27: a punk with a pink mohawk, dark glasses and a studded jacket.
void punk(Figure& f)
{
    const QRgb skin = rgb(240, 196, 160), hawk = rgb(250, 70, 170), jacket = rgb(112, 40, 58), shirt = rgb(250, 250, 250);
    woodStick(f, 100, 116);
    QImage& b = f.part();
    fillPolygon(b, {QPoint(42, 102), QPoint(86, 102), QPoint(94, 122), QPoint(34, 122)}, jacket);
    f.commit();
    QImage& fig0 = f.figure();
    fillPolygon(fig0, {QPoint(56, 103), QPoint(72, 103), QPoint(64, 119)}, shirt);
    for (int x : {44, 48, 80, 84})
        dot(fig0, x, 108, rgb(220, 220, 230));
    QImage& m = f.part();
    // Five spikes, each 8 wide at a step of 5, so neighbours overlap by 3 and leave no gap at the
    // base. The tips alternate between y 56 and 58: the first is at (55, 56), the second at (60,
    // 58).
    for (int i = 0; i < 5; ++i)
        fillPolygon(m, {QPoint(52 + i * 5, 70), QPoint(55 + i * 5, 56 + (i % 2) * 2), QPoint(60 + i * 5, 70)}, hawk);
    f.commit();
    QImage& h = f.part();
    fillEllipse(h, 44, 66, 84, 106, skin);
    f.commit();
    QImage& fig = f.figure();
    // The head has just covered the middle of the mohawk's base, so this strip brings the pink
    // back down onto the scalp.
    fillRect(fig, 58, 66, 70, 68, hawk);
    fillRect(fig, 46, 80, 82, 82, Ink);
    fillEllipse(fig, 48, 80, 62, 90, Ink);
    fillEllipse(fig, 66, 80, 80, 90, Ink);
    // Each glint starts 3 pixels in from its lens's left edge: 48 gives 51 and 66 gives 69.
    fillRect(fig, 51, 82, 54, 83, rgb(120, 200, 250));
    fillRect(fig, 69, 82, 72, 83, rgb(120, 200, 250));
    mouth(fig, 66, 96, 12, Mouth::Grin);
    fillRect(fig, 84, 86, 85, 88, rgb(230, 230, 240)); // ear studs
    dot(fig, 44, 88, rgb(230, 230, 240));
    arm(f, QPoint(82, 108), QPoint(100, 92), jacket, skin, 6, 8);
    arm(f, QPoint(46, 108), QPoint(34, 100), jacket, skin, 6, 8);
    // Two raised fingers above the hand at (34, 100), with a gap of three pixels between them.
    // They follow arm() so that they lie over the hand.
    QImage& rock = f.part();
    fillRect(rock, 32, 92, 33, 97, skin);
    fillRect(rock, 37, 92, 38, 97, skin);
    f.commit();
}

} // namespace

// Appends the eight faces to whatever the vector already holds and draws nothing itself: each
// entry pairs a face number and a caption with the function that draws it. Those functions are
// local to this file, so a new one is out of reach until it is entered here. The number is given
// outright and does not follow from the position in the vector, and the caption must be kept in
// step with the drawing by hand.
void addTallFaces(std::vector<Face>& faces)
{
    faces.push_back({20, "a dark hairy creature with a green face, the stick at its left", hairyCreature});
    faces.push_back({21, "a little red dragon with horns and wings", dragon});
    faces.push_back({22, "a granny with a grey bun, round glasses and a pink cardigan", granny});
    faces.push_back({23, "a snowman in a top hat with a carrot nose and twig arms", snowman});
    faces.push_back({24, "a smiling fox with white cheeks", fox});
    faces.push_back({25, "a yellow chick with a feather tuft, hatching from its egg", chick});
    faces.push_back({26, "a teal octopus in a sailor's cap, a tentacle round the stick", octopus});
    faces.push_back({27, "a punk with a pink mohawk and dark glasses", punk});
}

} // namespace artgen

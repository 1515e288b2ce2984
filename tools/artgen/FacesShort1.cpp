// Faces 01-08: the first row of the sheet, two-line boards.
#include "FaceParts.h"

namespace artgen {
namespace {

// 01: an orange tabby cat with green eyes, the stick at its left paw.
void tabbyCat(Figure& f)
{
    // No colour here may equal Key, because picture() throws when a figure pixel below the board
    // has that colour.
    const QRgb fur = rgb(242, 150, 52), stripe = rgb(196, 96, 28), cream = rgb(255, 232, 196);
    // The stick goes in first so that everything committed later can cover it, above all the paw
    // that grips it.
    woodStick(f, 100, 112);
    // Both tail segments share one part, so no rim is drawn at the bend. The tail is committed
    // before the body, which then laps over its root.
    QImage& tail = f.part();
    line(tail, 44, 112, 30, 104, fur, 5);
    line(tail, 30, 104, 28, 90, fur, 5);
    f.commit();
    fillRect(f.figure(), 27, 96, 31, 97, stripe);
    fillRect(f.figure(), 28, 91, 31, 91, stripe);
    QImage& b = f.part();
    fillEllipse(b, 42, 84, 84, 119, fur);
    f.commit();
    fillEllipse(f.figure(), 52, 92, 74, 118, cream);
    // Head and ears are one part: the ear bases lie inside the head and the outline runs around
    // the joined shape. As separate parts, each ear would have a dark line across its base.
    QImage& h = f.part();
    fillEllipse(h, 36, 48, 90, 90, fur);
    fillPolygon(h, {QPoint(38, 62), QPoint(40, 38), QPoint(58, 52)}, fur);
    fillPolygon(h, {QPoint(88, 62), QPoint(86, 38), QPoint(68, 52)}, fur);
    f.commit();
    QImage& fig = f.figure();
    // The face mirrors around column 63, the middle of the head's 36 to 90, so a left column and
    // its right partner add up to 126, as 42 and 84 do here. Moving a feature means moving its
    // partner the other way.
    fillPolygon(fig, {QPoint(42, 56), QPoint(43, 44), QPoint(52, 52)}, rgb(250, 170, 180));
    fillPolygon(fig, {QPoint(84, 56), QPoint(83, 44), QPoint(74, 52)}, rgb(250, 170, 180));
    for (int x : {56, 62, 68})
        fillRect(fig, x, 51, x + 1, 57, stripe);
    fillRect(fig, 37, 70, 42, 71, stripe);
    fillRect(fig, 84, 70, 89, 71, stripe);
    // The muzzle comes before the eyes because both reach row 72: eyes of size 12 centred on row
    // 66 have their ink from 59 to 72, and the muzzle would cut into it.
    fillEllipse(fig, 48, 72, 78, 88, cream);
    eyes(fig, 52, 74, 66, Eyes::Big, rgb(90, 190, 70), 12);
    fillPolygon(fig, {QPoint(60, 75), QPoint(67, 75), QPoint(63, 79)}, rgb(236, 110, 130));
    ellipseRim(fig, 56, 76, 63, 84, Ink, 1);
    ellipseRim(fig, 63, 76, 70, 84, Ink, 1);
    // The outer end moves twice as far as the inner one. With dy = -2 the left whisker runs from
    // row 72 to 76, and with dy = 2 it stays level on row 80.
    for (int dy : {-2, 2}) {
        line(fig, 30, 76 + dy * 2, 46, 78 + dy, Ink);
        line(fig, 96, 76 + dy * 2, 80, 78 + dy, Ink);
    }
    // Arms come last so that the paws lie over all else. This one, 9 wide around column 100, spans
    // 96 to 104 and hides the stick's columns 100 to 102.
    arm(f, QPoint(80, 96), QPoint(100, 76), fur, cream, 6, 9);
    arm(f, QPoint(47, 98), QPoint(44, 112), fur, cream, 6, 8);
}

// 02: a round frog with bulging eyes, hugging the stick with both hands.
void frog(Figure& f)
{
    const QRgb skin = rgb(96, 196, 72), belly = rgb(214, 240, 150), spot = rgb(60, 150, 50);
    // Runs down the middle, behind the frog. The head and body are committed over it, so it shows
    // from row 34 down to the head's rim near row 57.
    woodStick(f, 62, 104);
    QImage& b = f.part();
    fillEllipse(b, 36, 88, 90, 119, skin);
    f.commit();
    fillEllipse(f.figure(), 46, 94, 80, 119, belly);
    // The two eye bumps join the head in a single part, so they grow out of it without a rim in
    // between.
    QImage& h = f.part();
    fillEllipse(h, 28, 58, 98, 96, skin);
    fillEllipse(h, 32, 44, 56, 68, skin);
    fillEllipse(h, 70, 44, 94, 68, skin);
    f.commit();
    QImage& fig = f.figure();
    // Each centre is the middle of a bump: 32 to 56 gives 44, and the white from 36 to 52 leaves
    // four columns of skin on either side.
    for (int cx : {44, 82}) {
        fillEllipse(fig, cx - 8, 48, cx + 8, 64, EyeWhite);
        fillEllipse(fig, cx - 3, 52, cx + 4, 62, Pupil);
        fillRect(fig, cx - 2, 53, cx - 1, 54, White);
    }
    fillEllipse(fig, 36, 78, 44, 84, Blush);
    fillEllipse(fig, 82, 78, 90, 84, Blush);
    fillRect(fig, 58, 70, 59, 71, spot);
    fillRect(fig, 68, 70, 69, 71, spot);
    fillEllipse(fig, 30, 66, 34, 70, spot);
    fillEllipse(fig, 92, 66, 96, 70, spot);
    ellipseRim(fig, 40, 66, 86, 88, Ink, 1);
    // A second arc, one pixel inside the first at the sides and bottom, thickens the smile: the
    // boxes end on rows 88 and 87.
    ellipseRim(fig, 41, 66, 85, 87, Ink, 1);
    arm(f, QPoint(42, 102), QPoint(59, 99), skin, skin, 6, 8);
    arm(f, QPoint(86, 102), QPoint(68, 99), skin, skin, 6, 8);
    // Feet are laid over the belly and end on row 119. Their lower rim would fall on row 120,
    // which commit() clears, so they stand on the ground without a dark line beneath.
    QImage& feet = f.part();
    fillEllipse(feet, 30, 112, 48, 119, skin);
    fillEllipse(feet, 78, 112, 96, 119, skin);
    f.commit();
}

// 03: a boxy tin robot with an antenna and a cyan visor.
void robot(Figure& f)
{
    const QRgb metal = rgb(176, 186, 198), dark = rgb(96, 92, 100), light = rgb(222, 230, 238);
    woodStick(f, 24, 112);
    // The legs start at row 108, inside the body that ends at row 110, so the body's lower edge
    // covers their tops and no gap can open.
    QImage& legs = f.part();
    fillRect(legs, 52, 108, 58, 119, dark);
    fillRect(legs, 68, 108, 74, 119, dark);
    f.commit();
    QImage& b = f.part();
    fillRect(b, 44, 86, 82, 110, metal);
    f.commit();
    QImage& fig0 = f.figure();
    fillRect(fig0, 52, 92, 74, 104, rgb(60, 90, 170));
    dot(fig0, 56, 96, rgb(255, 90, 80));
    dot(fig0, 60, 96, rgb(255, 220, 60));
    dot(fig0, 64, 96, rgb(120, 230, 110));
    fillRect(fig0, 56, 100, 70, 101, rgb(130, 200, 255));
    // Goes over the body's top row but under the head, which is committed later and covers row 80.
    // The antenna's foot at row 50 disappears under the head in the same way.
    QImage& neck = f.part();
    fillRect(neck, 58, 80, 68, 86, dark);
    f.commit();
    QImage& ant = f.part();
    fillRect(ant, 62, 40, 63, 50, dark);
    fillEllipse(ant, 58, 36, 67, 44, rgb(240, 70, 70));
    f.commit();
    dot(f.figure(), 60, 38, White);
    // The side boxes touch the head at columns 39 and 87, so within this one part they get a
    // shared outline and only the change of colour separates them.
    QImage& h = f.part();
    fillRect(h, 40, 50, 86, 80, metal);
    fillRect(h, 34, 58, 39, 72, dark);
    fillRect(h, 87, 58, 92, 72, dark);
    f.commit();
    QImage& fig = f.figure();
    fillRect(fig, 41, 51, 85, 52, light);
    fillRect(fig, 46, 56, 80, 68, rgb(30, 40, 60));
    fillEllipse(fig, 50, 58, 59, 66, rgb(90, 240, 250));
    fillEllipse(fig, 67, 58, 76, 66, rgb(90, 240, 250));
    fillRect(fig, 53, 60, 55, 62, White);
    fillRect(fig, 70, 60, 72, 62, White);
    fillRect(fig, 52, 72, 74, 76, rgb(60, 66, 80));
    // Bars start at 54, 58, 62, 66 and 70, each two wide, which keeps them inside the mouth
    // plate's 52 to 74.
    for (int x = 54; x <= 72; x += 4)
        fillRect(fig, x, 72, x + 1, 76, light);
    for (QPoint r : {QPoint(42, 77), QPoint(83, 77), QPoint(42, 53), QPoint(83, 53)})
        dot(fig, r.x(), r.y(), dark);
    arm(f, QPoint(46, 92), QPoint(25, 80), dark, metal, 4, 9);
    arm(f, QPoint(80, 92), QPoint(92, 106), dark, metal, 4, 8);
}

// 04: a freckled girl with red pigtails and a blue dress.
void pigtailGirl(Figure& f)
{
    const QRgb skin = rgb(255, 214, 180), hair = rgb(214, 70, 40), dress = rgb(70, 130, 220);
    woodStick(f, 22, 112);
    QImage& d = f.part();
    fillPolygon(d, {QPoint(50, 88), QPoint(76, 88), QPoint(88, 118), QPoint(38, 118)}, dress);
    f.commit();
    // The dress widens downwards and spans about 40 to 86 at row 114. A wider or higher hem would
    // spill past its edge, since nothing clips details drawn on the figure.
    fillRect(f.figure(), 40, 114, 86, 116, rgb(255, 255, 255));
    // The order from back to front is pigtails, ties, head, hair. Each commit covers the inner
    // side of what came before, so the pigtails seem to hang from behind the head.
    QImage& tails = f.part();
    fillEllipse(tails, 28, 62, 42, 86, hair);
    fillEllipse(tails, 84, 62, 98, 86, hair);
    f.commit();
    QImage& ties = f.part();
    fillEllipse(ties, 38, 60, 44, 66, rgb(250, 220, 60));
    fillEllipse(ties, 82, 60, 88, 66, rgb(250, 220, 60));
    f.commit();
    QImage& h = f.part();
    fillEllipse(h, 40, 46, 86, 90, skin);
    f.commit();
    QImage& top = f.part();
    fillEllipse(top, 40, 42, 86, 68, hair);
    f.commit();
    QImage& fig = f.figure();
    // The ellipse would reach row 76, but the row limit stops it at 58, so this rimless hair stays
    // above the eyes.
    fillEllipseRows(fig, 40, 44, 86, 76, hair, 0, 58);
    fillPolygon(fig, {QPoint(50, 56), QPoint(58, 56), QPoint(54, 62)}, hair);
    fillPolygon(fig, {QPoint(60, 56), QPoint(70, 56), QPoint(66, 61)}, hair);
    eyes(fig, 54, 72, 70, Eyes::Big, rgb(70, 140, 60), 10);
    for (QPoint p : {QPoint(48, 78), QPoint(50, 80), QPoint(46, 80), QPoint(76, 78), QPoint(78, 80), QPoint(80, 78)})
        dot(fig, p.x(), p.y(), rgb(206, 120, 80));
    mouth(fig, 63, 81, 10, Mouth::Grin);
    arm(f, QPoint(52, 94), QPoint(24, 78), skin, skin, 4, 7);
    arm(f, QPoint(74, 94), QPoint(94, 100), skin, skin, 4, 7);
    // Legs come after the dress and cover its lowest rows, 117 and 118; their upper rim crosses
    // the hem at row 116.
    QImage& legs = f.part();
    fillRect(legs, 52, 117, 56, 119, skin);
    fillRect(legs, 70, 117, 74, 119, skin);
    f.commit();
}

// 05: a penguin in a striped scarf.
void penguin(Figure& f)
{
    const QRgb black = rgb(40, 44, 58), belly = rgb(248, 248, 240), orange = rgb(250, 160, 30);
    const QRgb scarf = rgb(220, 50, 60), scarf2 = rgb(255, 230, 230);
    woodStick(f, 98, 112);
    // Committed before the body, whose lower end at row 116 hides the tops of the feet and leaves
    // the toes showing.
    QImage& feet = f.part();
    fillEllipse(feet, 46, 113, 60, 119, orange);
    fillEllipse(feet, 66, 113, 80, 119, orange);
    f.commit();
    QImage& b = f.part();
    fillEllipse(b, 36, 44, 90, 116, black);
    f.commit();
    QImage& fig = f.figure();
    // Three overlapping ellipses in one colour, painted without rims, merge into a single pale
    // front with two lobes around the eyes.
    fillEllipse(fig, 44, 56, 82, 114, belly);
    fillEllipse(fig, 46, 50, 62, 70, belly);
    fillEllipse(fig, 64, 50, 80, 70, belly);
    // The iris argument is 0 because the Round style does not read it. Size 6 gives eyes 7 pixels
    // across, three on each side of the centre.
    eyes(fig, 55, 71, 60, Eyes::Round, 0, 6);
    fillPolygon(fig, {QPoint(57, 67), QPoint(69, 67), QPoint(63, 74)}, orange);
    fillRect(fig, 58, 67, 68, 67, rgb(200, 110, 20));
    cheeks(fig, 49, 77, 70);
    // The collar and the hanging end share row 84 in one part, so they join without a line. The
    // scarf must follow the belly, which it crosses.
    QImage& s = f.part();
    fillRect(s, 40, 78, 86, 84, scarf);
    fillRect(s, 44, 84, 50, 100, scarf);
    f.commit();
    QImage& fig2 = f.figure();
    // Eight bars, from 42 to 84 in steps of 6, each three wide; the last ends on column 86, the
    // scarf's own edge. Rows 79 to 83 leave a red row above and below.
    for (int x = 42; x < 86; x += 6)
        fillRect(fig2, x, 79, x + 2, 83, scarf2);
    fillRect(fig2, 45, 90, 49, 91, scarf2);
    fillRect(fig2, 45, 95, 49, 96, scarf2);
    arm(f, QPoint(84, 90), QPoint(98, 74), black, black, 6, 8);
    QImage& w = f.part();
    fillPolygon(w, {QPoint(42, 82), QPoint(46, 90), QPoint(36, 108), QPoint(30, 106)}, black);
    f.commit();
}

// 06: a pink pig in a straw hat.
void strawHatPig(Figure& f)
{
    const QRgb pink = rgb(250, 172, 186), deep = rgb(226, 120, 144), straw = rgb(240, 206, 110);
    woodStick(f, 24, 112);
    QImage& b = f.part();
    fillEllipse(b, 40, 86, 88, 119, pink);
    f.commit();
    // The ellipse is the body's shrunk by one pixel, and the row range keeps only its part from
    // row 100 down. The straps below end on row 100 to meet it.
    fillEllipseRows(f.figure(), 41, 87, 87, 118, rgb(110, 150, 220), 100, 119); // dungarees
    fillRect(f.figure(), 50, 90, 52, 100, rgb(110, 150, 220));
    fillRect(f.figure(), 76, 90, 78, 100, rgb(110, 150, 220));
    fillRect(f.figure(), 58, 104, 70, 110, rgb(90, 126, 200));
    QImage& ears = f.part();
    fillPolygon(ears, {QPoint(38, 58), QPoint(34, 46), QPoint(50, 52)}, pink);
    fillPolygon(ears, {QPoint(90, 58), QPoint(94, 46), QPoint(78, 52)}, pink);
    f.commit();
    QImage& h = f.part();
    fillEllipse(h, 36, 50, 92, 92, pink);
    f.commit();
    // Brim and crown are one part, so no rim splits them. The hat follows the ears and head
    // because it has to cover the forehead.
    QImage& hat = f.part();
    fillEllipse(hat, 30, 50, 98, 60, straw);
    fillEllipse(hat, 46, 36, 82, 56, straw);
    f.commit();
    QImage& fig = f.figure();
    fillRect(fig, 47, 50, 81, 52, rgb(220, 60, 70));
    for (int x = 50; x < 80; x += 6)
        dot(fig, x, 44, rgb(200, 160, 70));
    eyes(fig, 52, 76, 68, Eyes::Dots);
    // A deep pink ellipse with a pink one a pixel smaller on top leaves a soft ring, in place of
    // the ink rim that a part would get.
    fillEllipse(fig, 54, 72, 74, 86, deep);
    fillEllipse(fig, 55, 73, 73, 85, pink);
    fillEllipse(fig, 58, 76, 61, 81, rgb(150, 60, 80));
    fillEllipse(fig, 67, 76, 70, 81, rgb(150, 60, 80));
    cheeks(fig, 45, 83, 80, deep);
    mouth(fig, 64, 88, 10, Mouth::Smile);
    arm(f, QPoint(48, 96), QPoint(26, 80), pink, deep, 5, 8);
    arm(f, QPoint(82, 96), QPoint(94, 110), pink, deep, 5, 8);
}

// 07: a cheeky little ghost sticking its tongue out.
void ghost(Figure& f)
{
    const QRgb sheet = rgb(238, 242, 255);
    woodStick(f, 98, 106);
    QImage& g = f.part();
    fillEllipse(g, 36, 42, 90, 96, sheet);
    fillRect(g, 36, 70, 90, 106, sheet);
    // Four scallops, 14 columns each, sit side by side: 36 to 49, 50 to 63, 64 to 77 and 78 to 91.
    // They hang below the sheet's row 106 and end at 114, high enough to keep their lower rim.
    for (int i = 0; i < 4; ++i)
        fillEllipse(g, 36 + i * 14, 100, 49 + i * 14, 114, sheet);
    f.commit();
    QImage& fig = f.figure();
    fillEllipse(fig, 48, 60, 58, 74, Pupil);
    fillEllipse(fig, 68, 60, 78, 74, Pupil);
    fillRect(fig, 50, 62, 52, 64, White);
    fillRect(fig, 70, 62, 72, 64, White);
    cheeks(fig, 47, 79, 79);
    fillEllipse(fig, 56, 78, 70, 86, Pupil);
    // Painting the sheet colour over rows 78 to 81 leaves the mouth's lower part, rows 82 to 86.
    // The tongue starts at row 82, so it must come after this.
    fillRect(fig, 56, 78, 70, 81, sheet);
    fillEllipse(fig, 60, 82, 68, 92, Tongue);
    fillRect(fig, 64, 84, 64, 89, rgb(210, 80, 96));
    ellipseRim(fig, 60, 82, 68, 92, Ink, 1);
    arm(f, QPoint(86, 86), QPoint(98, 72), sheet, sheet, 6, 8);
    arm(f, QPoint(40, 86), QPoint(30, 74), sheet, sheet, 6, 8);
}

// 08: a wizard with a starry hat and a long white beard.
void wizard(Figure& f)
{
    const QRgb robe = rgb(110, 70, 190), skin = rgb(252, 212, 176), beard = rgb(244, 244, 250);
    const QRgb star = rgb(255, 220, 70);
    woodStick(f, 100, 112);
    QImage& r = f.part();
    fillPolygon(r, {QPoint(48, 84), QPoint(80, 84), QPoint(92, 119), QPoint(36, 119)}, robe);
    f.commit();
    QImage& h = f.part();
    fillEllipse(h, 46, 54, 82, 88, skin);
    f.commit();
    // The beard follows the head and robe because it covers the chin and hangs down over the robe
    // to row 116.
    QImage& b = f.part();
    fillPolygon(b, {QPoint(46, 76), QPoint(82, 76), QPoint(76, 100), QPoint(64, 116), QPoint(52, 100)}, beard);
    f.commit();
    QImage& hat = f.part();
    fillPolygon(hat, {QPoint(42, 58), QPoint(86, 58), QPoint(72, 42), QPoint(62, 36), QPoint(54, 44)}, robe);
    fillEllipse(hat, 34, 54, 94, 61, robe);
    f.commit();
    QImage& fig = f.figure();
    // Two crossing strips, three pixels each, share their middle pixel and form a five-pixel star.
    fillRect(fig, 61, 46, 63, 46, star);
    fillRect(fig, 62, 45, 62, 47, star);
    fillRect(fig, 72, 51, 74, 51, star);
    fillRect(fig, 73, 50, 73, 52, star);
    dot(fig, 53, 53, star);
    fillRect(fig, 38, 57, 90, 58, rgb(150, 110, 230));
    eyes(fig, 56, 72, 70, Eyes::Dots);
    fillRect(fig, 51, 64, 59, 66, beard); // bushy brows
    fillRect(fig, 69, 64, 77, 66, beard);
    fillEllipse(fig, 60, 72, 68, 80, rgb(240, 170, 150));
    fillPolygon(fig, {QPoint(50, 84), QPoint(62, 79), QPoint(64, 82)}, rgb(220, 220, 232));
    fillPolygon(fig, {QPoint(78, 84), QPoint(66, 79), QPoint(64, 82)}, rgb(220, 220, 232));
    mouth(fig, 64, 86, 6, Mouth::Ooh);
    // Strands start on rows 94, 99, 104 and 109, three pixels each. Column 64 is where the beard's
    // tip lies, so even the last strand, down to row 111, stays on it.
    for (int y = 94; y < 112; y += 5)
        fillRect(fig, 64, y, 64, y + 2, rgb(210, 210, 224));
    arm(f, QPoint(82, 92), QPoint(100, 82), robe, skin, 7, 8);
    arm(f, QPoint(46, 92), QPoint(34, 104), robe, skin, 7, 8);
}

} // namespace

// Appends to the list without clearing it, and the push order is the face order that allFaces()
// hands out. Nothing is drawn here: drawFace() calls the stored function later. Numbers below 20
// also select the low board, whose first free row is 34, and these drawings count on that height.
// The descriptions are kept as bare pointers, so they must be string literals or otherwise outlive
// the list.
void addShortFacesA(std::vector<Face>& faces)
{
    faces.push_back({1, "an orange tabby cat with green eyes", tabbyCat});
    faces.push_back({2, "a round green frog hugging the stick", frog});
    faces.push_back({3, "a tin robot with an antenna and a cyan visor", robot});
    faces.push_back({4, "a freckled girl with red pigtails", pigtailGirl});
    faces.push_back({5, "a penguin in a striped red scarf", penguin});
    faces.push_back({6, "a pink pig in a straw hat and dungarees", strawHatPig});
    faces.push_back({7, "a cheeky ghost sticking its tongue out", ghost});
    faces.push_back({8, "a wizard with a starry hat and a white beard", wizard});
}

} // namespace artgen

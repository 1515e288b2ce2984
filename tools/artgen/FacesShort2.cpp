// Faces 09-16: the second row of the sheet, two-line boards.
#include "FaceParts.h"

namespace artgen {
namespace {

// 09: a brown bear cub with a green bow tie.
void bearCub(Figure& f)
{
    const QRgb fur = rgb(150, 96, 56), muzzle = rgb(232, 196, 150), inner = rgb(236, 160, 150);
    woodStick(f, 24, 112);
    QImage& b = f.part();
    // The ellipse is meant to run past the ground: commit() clears rows 120 and 121, so the body
    // ends flat on row 119 with no rim below.
    fillEllipse(b, 38, 86, 90, 122, fur);
    f.commit();
    // Painted straight on the figure, so commit() does not trim it; picture() skips the last two
    // rows instead.
    fillEllipse(f.figure(), 50, 96, 78, 122, muzzle);
    // Ears and their inner patches are finished before the head is committed, so the head covers
    // the lower part of both.
    QImage& ears = f.part();
    fillEllipse(ears, 34, 40, 52, 58, fur);
    fillEllipse(ears, 76, 40, 94, 58, fur);
    f.commit();
    fillEllipse(f.figure(), 39, 45, 48, 54, inner);
    fillEllipse(f.figure(), 80, 45, 89, 54, inner);
    QImage& h = f.part();
    fillEllipse(h, 36, 46, 92, 92, fur);
    f.commit();
    QImage& fig = f.figure();
    fillEllipse(fig, 50, 70, 78, 90, muzzle);
    eyes(fig, 52, 76, 66, Eyes::Round, 0, 6);
    fillEllipse(fig, 59, 72, 69, 78, Pupil);
    dot(fig, 61, 73, White);
    // Links the nose, which ends at row 78, to the smile centred on row 82.
    fillRect(fig, 64, 79, 64, 81, Ink);
    mouth(fig, 64, 82, 12, Mouth::Smile);
    cheeks(fig, 44, 84, 80, inner);
    QImage& tie = f.part();
    fillPolygon(tie, {QPoint(52, 90), QPoint(63, 95), QPoint(52, 100)}, rgb(60, 170, 90));
    fillPolygon(tie, {QPoint(76, 90), QPoint(65, 95), QPoint(76, 100)}, rgb(60, 170, 90));
    // The knot covers the two wing tips at columns 63 and 65. All three shapes share a part, so
    // the darker green, not a rim, sets the knot apart.
    fillRect(tie, 61, 92, 66, 98, rgb(40, 130, 70));
    f.commit();
    // A paw of size 9 reaches four pixels each way from column 25, the stick's middle, so it spans
    // 21 to 29 and wraps the stick evenly.
    arm(f, QPoint(46, 98), QPoint(25, 82), fur, fur, 7, 9);
    arm(f, QPoint(82, 100), QPoint(92, 112), fur, fur, 7, 9);
}

// 10: a purple three-eyed alien with bobbing antennae.
void threeEyedAlien(Figure& f)
{
    const QRgb skin = rgb(176, 112, 230), dark = rgb(130, 70, 190), suit = rgb(90, 210, 200);
    woodStick(f, 100, 112);
    QImage& b = f.part();
    fillPolygon(b, {QPoint(50, 90), QPoint(78, 90), QPoint(84, 119), QPoint(44, 119)}, suit);
    f.commit();
    fillRect(f.figure(), 50, 104, 78, 106, rgb(250, 220, 70));
    // Stalk and ball share a part, so they join without a line. The stalks start at row 58, inside
    // the head's area, and the head committed next hides those ends.
    QImage& ant = f.part();
    line(ant, 52, 58, 44, 42, skin, 2);
    line(ant, 76, 58, 84, 42, skin, 2);
    fillEllipse(ant, 40, 37, 47, 44, rgb(250, 220, 70));
    fillEllipse(ant, 81, 37, 88, 44, rgb(250, 220, 70));
    f.commit();
    QImage& h = f.part();
    fillEllipse(h, 38, 50, 90, 92, skin);
    f.commit();
    QImage& fig = f.figure();
    // This sheen goes on before the eyes because it reaches column 60, while the middle eye's ink
    // begins at column 59.
    fillEllipse(fig, 44, 54, 60, 62, rgb(200, 146, 244));
    eyes(fig, 50, 78, 72, Eyes::Big, rgb(230, 60, 90), 10);
    // Passing the same column twice draws the third eye: both passes treat it as a left eye and
    // repaint the same pixels.
    eyes(fig, 64, 64, 62, Eyes::Big, rgb(230, 60, 90), 10);
    mouth(fig, 64, 82, 14, Mouth::Open);
    // The mouth is 14 wide around column 64, so it spans 57 to 70; the two fangs take its
    // outermost columns.
    fillRect(fig, 57, 83, 58, 84, White);
    fillRect(fig, 69, 83, 70, 84, White);
    fillRect(fig, 42, 78, 44, 80, dark);
    fillRect(fig, 84, 78, 86, 80, dark);
    arm(f, QPoint(78, 96), QPoint(100, 76), skin, skin, 4, 8);
    arm(f, QPoint(50, 96), QPoint(32, 84), skin, skin, 4, 8);
}

// 11: a boy with a backwards blue cap and a yellow T-shirt, thumb up.
void capBoy(Figure& f)
{
    const QRgb skin = rgb(236, 180, 130), hair = rgb(90, 56, 30), cap = rgb(40, 100, 200), shirt = rgb(250, 210, 50);
    woodStick(f, 24, 112);
    QImage& b = f.part();
    fillPolygon(b, {QPoint(46, 90), QPoint(82, 90), QPoint(88, 119), QPoint(40, 119)}, shirt);
    f.commit();
    fillRect(f.figure(), 56, 100, 72, 104, rgb(230, 90, 40));
    // The head comes next and covers the inner half of each ear, so these may reach well inside
    // its edge.
    QImage& ears = f.part();
    fillEllipse(ears, 38, 66, 46, 78, skin);
    fillEllipse(ears, 82, 66, 90, 78, skin);
    f.commit();
    QImage& h = f.part();
    fillEllipse(h, 42, 46, 86, 92, skin);
    f.commit();
    QImage& c = f.part();
    // One column wider than the head on each side, so the cap encloses it. The full ellipse would
    // reach row 80; the row limit cuts it level at row 60.
    fillEllipseRows(c, 41, 42, 87, 80, cap, 0, 60);
    fillRect(c, 78, 54, 96, 58, cap); // the peak, turned backwards
    f.commit();
    QImage& fig = f.figure();
    fillRect(fig, 44, 58, 84, 60, rgb(250, 250, 250));
    // Hair starts on row 61, where the cap's lower rim runs, and paints over that rim so that the
    // tufts seem to come out from under the cap.
    fillPolygon(fig, {QPoint(44, 61), QPoint(52, 61), QPoint(46, 66)}, hair);
    fillPolygon(fig, {QPoint(84, 61), QPoint(76, 61), QPoint(82, 66)}, hair);
    fillRect(fig, 50, 64, 57, 65, hair);
    fillRect(fig, 71, 64, 78, 65, hair);
    eyes(fig, 54, 74, 71, Eyes::Big, rgb(110, 70, 40), 10);
    mouth(fig, 64, 81, 18, Mouth::Grin);
    fillRect(fig, 62, 76, 65, 77, rgb(206, 140, 100));
    arm(f, QPoint(50, 96), QPoint(25, 80), shirt, skin, 6, 8);
    arm(f, QPoint(80, 98), QPoint(96, 90), shirt, skin, 6, 8);
    // The thumb is a part of its own, committed after the hand, so its rim separates it from the
    // fist. It overlaps the hand, which spans rows 86 to 93, down to row 88.
    QImage& thumb = f.part();
    fillRect(thumb, 96, 82, 98, 88, skin);
    f.commit();
}

// 12: a wise brown owl with big orange eyes.
void owl(Figure& f)
{
    const QRgb feather = rgb(150, 104, 70), light = rgb(226, 196, 150), orange = rgb(250, 150, 30);
    woodStick(f, 100, 112);
    // Body and ear tufts form one part, so the tufts rise from the head without a line at their
    // base.
    QImage& b = f.part();
    fillEllipse(b, 36, 46, 92, 118, feather);
    fillPolygon(b, {QPoint(38, 62), QPoint(40, 40), QPoint(54, 52)}, feather);
    fillPolygon(b, {QPoint(90, 62), QPoint(88, 40), QPoint(74, 52)}, feather);
    f.commit();
    QImage& fig = f.figure();
    fillEllipse(fig, 48, 84, 80, 116, light);
    for (int y = 90; y < 114; y += 6)
        for (int x = 54 + (y / 6 % 2) * 3; x < 76; x += 6)
            ellipseRim(fig, x, y, x + 4, y + 4, feather, 1);
    // Discs are stacked from large to small, so this order matters. The orange one is a pixel
    // smaller than the ink one, which leaves a thin dark ring. The pale discs reach 12 columns
    // from 52 and 76 and so meet at column 64.
    for (int cx : {52, 76}) {
        fillEllipse(fig, cx - 12, 56, cx + 12, 80, light);
        fillEllipse(fig, cx - 8, 60, cx + 8, 76, Ink);
        fillEllipse(fig, cx - 7, 61, cx + 7, 75, orange);
        fillEllipse(fig, cx - 3, 64, cx + 4, 73, Pupil);
        fillRect(fig, cx - 2, 65, cx - 1, 66, White);
    }
    // The beak overlaps both pale discs, so it has to follow them.
    fillPolygon(fig, {QPoint(60, 76), QPoint(68, 76), QPoint(64, 86)}, rgb(250, 200, 40));
    line(fig, 60, 76, 64, 86, rgb(200, 130, 20));
    QImage& w = f.part();
    fillEllipse(w, 30, 78, 44, 112, feather);
    f.commit();
    arm(f, QPoint(86, 94), QPoint(100, 78), feather, rgb(120, 80, 52), 7, 9);
    QImage& feet = f.part();
    fillRect(feet, 52, 116, 58, 119, orange);
    fillRect(feet, 70, 116, 76, 119, orange);
    f.commit();
}

// 13: a jolly pirate with an eye patch and a spotted bandana.
void pirate(Figure& f)
{
    const QRgb skin = rgb(240, 190, 150), bandana = rgb(210, 40, 50), beard = rgb(60, 40, 34);
    woodStick(f, 24, 112);
    QImage& b = f.part();
    fillPolygon(b, {QPoint(46, 92), QPoint(82, 92), QPoint(88, 119), QPoint(40, 119)}, White);
    f.commit();
    // The fifth stripe, on rows 116 and 117, disappears under the belt, which is painted next from
    // row 114 down.
    for (int y = 96; y < 120; y += 5)
        fillRect(f.figure(), 43, y, 85, y + 1, rgb(40, 60, 140));
    fillRect(f.figure(), 43, 114, 85, 119, rgb(120, 80, 40));
    fillRect(f.figure(), 60, 114, 67, 118, rgb(250, 210, 70));
    QImage& h = f.part();
    fillEllipse(h, 42, 48, 86, 94, skin);
    f.commit();
    // The beard uses the head's columns but ends at row 98, four rows below the chin, so it also
    // forms the jaw. Its own commit draws a rim across the cheeks at the top.
    QImage& bd = f.part();
    fillEllipseRows(bd, 42, 50, 86, 98, beard, 78, 98);
    f.commit();
    QImage& band = f.part();
    // Two columns wider than the head on each side and cut level at row 60. The knot is in the
    // same part, so it hangs on without a dividing line.
    fillEllipseRows(band, 40, 42, 88, 82, bandana, 0, 60);
    fillPolygon(band, {QPoint(86, 56), QPoint(98, 52), QPoint(96, 64)}, bandana);
    f.commit();
    QImage& fig = f.figure();
    for (QPoint p : {QPoint(50, 50), QPoint(60, 46), QPoint(72, 48), QPoint(80, 54), QPoint(56, 55), QPoint(68, 54)})
        fillRect(fig, p.x(), p.y(), p.x() + 1, p.y() + 1, White);
    fillRect(fig, 40, 62, 88, 62, Ink);
    // Both eye columns are 74, so a single eye is drawn; the patch takes the mirrored place around
    // column 54.
    eyes(fig, 74, 74, 69, Eyes::Big, rgb(60, 130, 90), 10);
    fillEllipse(fig, 48, 64, 58, 74, Ink);
    line(fig, 44, 60, 80, 60, Ink);
    fillEllipse(fig, 60, 74, 67, 80, rgb(220, 150, 120));
    // Clears a patch of skin in the beard for the grin, so it must come before the mouth.
    fillRect(fig, 54, 82, 74, 85, skin);
    mouth(fig, 64, 84, 14, Mouth::Grin);
    fillRect(fig, 84, 76, 85, 80, rgb(250, 210, 70)); // earring
    arm(f, QPoint(50, 98), QPoint(25, 82), White, skin, 6, 8);
    arm(f, QPoint(80, 100), QPoint(96, 108), White, skin, 6, 8);
}

// 14: a white bunny with long pink ears, holding a carrot.
void bunny(Figure& f)
{
    const QRgb fur = rgb(250, 250, 250), pink = rgb(250, 170, 190), carrot = rgb(250, 130, 30);
    woodStick(f, 100, 112);
    QImage& ears = f.part();
    fillEllipse(ears, 46, 36, 58, 70, fur);
    fillEllipse(ears, 70, 36, 82, 70, fur);
    f.commit();
    // The pink runs down to row 64, below the head's upper edge at these columns. The head is
    // committed later and trims ears and pink alike, so the ears seem to grow from behind it.
    fillEllipse(f.figure(), 49, 40, 55, 64, pink);
    fillEllipse(f.figure(), 73, 40, 79, 64, pink);
    QImage& b = f.part();
    fillEllipse(b, 42, 90, 86, 122, fur);
    f.commit();
    QImage& h = f.part();
    fillEllipse(h, 38, 58, 90, 98, fur);
    f.commit();
    QImage& fig = f.figure();
    eyes(fig, 52, 76, 74, Eyes::Big, rgb(220, 80, 120), 11);
    fillPolygon(fig, {QPoint(61, 83), QPoint(67, 83), QPoint(64, 86)}, pink);
    // The two arcs share column 64, right under the nose, and make the split lip. The teeth are
    // painted after them and cover the arcs where they meet.
    ellipseRim(fig, 57, 85, 64, 92, Ink, 1);
    ellipseRim(fig, 64, 85, 71, 92, Ink, 1);
    fillRect(fig, 62, 91, 66, 93, White);
    cheeks(fig, 46, 82, 88);
    // The carrot is committed before the left arm, so the paw, on columns 38 to 45, closes over
    // its thick end. Root and leaves touch at (40, 92) within the same part.
    QImage& c = f.part();
    fillPolygon(c, {QPoint(28, 100), QPoint(40, 92), QPoint(44, 98)}, carrot);
    fillPolygon(c, {QPoint(40, 92), QPoint(44, 84), QPoint(46, 92)}, rgb(80, 180, 70));
    f.commit();
    arm(f, QPoint(82, 102), QPoint(100, 84), fur, fur, 6, 8);
    arm(f, QPoint(48, 104), QPoint(42, 96), fur, fur, 6, 8);
}

// 15: a chef with a tall white toque and a curly black moustache.
void chef(Figure& f)
{
    const QRgb skin = rgb(250, 206, 170), coat = rgb(248, 248, 248), scarf = rgb(230, 60, 60);
    woodStick(f, 24, 112);
    QImage& b = f.part();
    fillPolygon(b, {QPoint(44, 94), QPoint(84, 94), QPoint(90, 119), QPoint(38, 119)}, coat);
    f.commit();
    for (int y : {102, 110})
        for (int x : {58, 70})
            fillRect(f.figure(), x, y, x + 1, y + 1, rgb(150, 150, 160));
    QImage& h = f.part();
    fillEllipse(h, 44, 56, 84, 96, skin);
    f.commit();
    QImage& hat = f.part();
    fillEllipse(hat, 40, 36, 60, 54, coat);
    // The middle puff starts on row 34, the first free row. Its rim lands on row 33, where the
    // board's line wins; one row higher and picture() would throw.
    fillEllipse(hat, 54, 34, 74, 52, coat);
    fillEllipse(hat, 68, 36, 88, 54, coat);
    fillRect(hat, 46, 46, 82, 62, coat);
    f.commit();
    QImage& fig = f.figure();
    fillRect(fig, 46, 58, 82, 58, rgb(210, 210, 220));
    line(fig, 56, 38, 58, 50, rgb(214, 214, 224));
    line(fig, 72, 38, 70, 50, rgb(214, 214, 224));
    eyes(fig, 56, 72, 72, Eyes::Dots);
    fillRect(fig, 52, 66, 59, 67, Ink);
    fillRect(fig, 69, 66, 76, 67, Ink);
    fillEllipse(fig, 61, 75, 67, 81, rgb(240, 176, 146));
    // The moustache is a part so that it gets a rim against the skin. The strokes at its ends curl
    // the tips up from row 84 to row 80.
    QImage& m = f.part();
    const QRgb tash = rgb(150, 100, 60);
    fillEllipse(m, 52, 82, 64, 86, tash);
    fillEllipse(m, 64, 82, 76, 86, tash);
    line(m, 52, 84, 48, 80, tash, 2);
    line(m, 76, 84, 80, 80, tash, 2);
    f.commit();
    // The smile's box starts at row 88, just below the moustache's rim on row 87.
    mouth(f.figure(), 64, 90, 8, Mouth::Smile);
    cheeks(f.figure(), 50, 78, 78);
    // The neckerchief starts at row 94 while the head ends at row 96, so it is committed later to
    // cover the chin.
    QImage& s = f.part();
    fillPolygon(s, {QPoint(52, 94), QPoint(76, 94), QPoint(64, 102)}, scarf);
    f.commit();
    arm(f, QPoint(48, 100), QPoint(25, 82), coat, skin, 6, 8);
    arm(f, QPoint(80, 100), QPoint(94, 110), coat, skin, 6, 8);
}

// 16: a little mushroom sprite with a spotted red cap.
void mushroom(Figure& f)
{
    const QRgb cap = rgb(220, 40, 50), stem = rgb(250, 236, 210), spot = rgb(255, 250, 246);
    woodStick(f, 100, 112);
    // Stem and bulging foot are one part. The foot runs past row 119 and is cut flat there by
    // commit().
    QImage& st = f.part();
    fillRect(st, 46, 70, 82, 119, stem);
    fillEllipse(st, 44, 96, 84, 122, stem);
    f.commit();
    QImage& c = f.part();
    // The ellipse is cut level at row 72 to give the cap a flat underside. It follows the stem,
    // whose top at row 70 it covers.
    fillEllipseRows(c, 30, 38, 98, 96, cap, 0, 72);
    f.commit();
    QImage& fig = f.figure();
    // Spots have no rim and nothing clips them to the cap, so each must lie inside its outline.
    fillEllipse(fig, 40, 52, 50, 60, spot);
    fillEllipse(fig, 58, 42, 70, 50, spot);
    fillEllipse(fig, 78, 52, 88, 60, spot);
    fillEllipse(fig, 60, 60, 66, 66, spot);
    fillEllipse(fig, 34, 66, 38, 70, spot);
    fillEllipse(fig, 90, 66, 94, 70, spot);
    // A shadow as wide as the stem, right below the cap's rim on row 73.
    fillRect(fig, 46, 74, 82, 75, rgb(216, 196, 170));
    eyes(fig, 56, 72, 84, Eyes::Big, rgb(120, 80, 40), 10);
    cheeks(fig, 50, 78, 93);
    mouth(fig, 64, 94, 8, Mouth::Ooh);
    arm(f, QPoint(80, 100), QPoint(100, 84), stem, stem, 5, 8);
    arm(f, QPoint(48, 100), QPoint(36, 110), stem, stem, 5, 8);
}

} // namespace

// Appends after the faces already in the list, so allFaces() has to call it after addShortFacesA()
// to keep the numbers rising. Each number stays below 20, which gives the drawings above the low
// board they are laid out for.
void addShortFacesB(std::vector<Face>& faces)
{
    faces.push_back({9, "a brown bear cub in a green bow tie", bearCub});
    faces.push_back({10, "a purple three-eyed alien with antennae", threeEyedAlien});
    faces.push_back({11, "a grinning boy in a backwards blue cap", capBoy});
    faces.push_back({12, "a brown owl with big orange eyes", owl});
    faces.push_back({13, "a pirate with an eye patch, a spotted bandana and a beard", pirate});
    faces.push_back({14, "a white bunny with long pink ears and a carrot", bunny});
    faces.push_back({15, "a chef with a tall toque and a curly moustache", chef});
    faces.push_back({16, "a mushroom sprite with a spotted red cap", mushroom});
}

} // namespace artgen

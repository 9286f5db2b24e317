// The tool-bar pictures, drawn with a painter on a 16 by 16 grid. Strokes one unit wide lie on
// the half units, so that at 16 pixels (and at every whole multiple) they cover whole pixels.
// One palette serves every picture: green starts and adds, blue moves and windows, red stops and
// takes away, yellow holds folders and ideas, paper is off-white with a grey edge.
#include "shell/commands/ToolbarImages.h"

#include "platform/desktop/GridIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <numbers>
#include <tuple>

namespace {

// The colours every picture draws from. Each Dark shade edges the fill of the same hue, and kText
// is the grey of the lines that stand for writing.
const QColor kInk(40, 48, 64);
const QColor kPaper(252, 252, 246);
const QColor kPaperEdge(105, 110, 120);
const QColor kText(150, 155, 165);
const QColor kGreen(60, 170, 75);
const QColor kGreenDark(25, 105, 40);
const QColor kBlue(60, 120, 210);
const QColor kBlueDark(25, 60, 135);
const QColor kBlueLight(200, 222, 250);
const QColor kRed(215, 55, 45);
const QColor kRedDark(135, 25, 20);
const QColor kYellow(250, 205, 80);
const QColor kYellowDeep(225, 165, 45);
const QColor kYellowDark(145, 100, 20);
const QColor kSilver(205, 210, 220);

// A rectangle drawn through Shape with the given fill and edge. Pass half-unit corners so that a
// one-unit edge lands on whole pixels.
void Box(QPainter& P, QRectF Rect, const QColor& Fill, const QColor& Edge) {
    QPainterPath path;
    path.addRect(Rect);
    Shape(P, path, Fill, Edge);
}

// Width defaults to one unit, the edge of the other shapes; the scissor rings and the lens widen
// it to 1.5.
void Circle(QPainter& P, QPointF Centre, qreal Radius, const QColor& Fill, const QColor& Edge,
            qreal Width = 1) {
    QPainterPath path;
    path.addEllipse(Centre, Radius, Radius);
    Shape(P, path, Fill, Edge, Width);
}

// Draws Picture at (X, Y) at Scale: the small signs in a corner of another picture.
void Badge(QPainter& P, qreal X, qreal Y, qreal Scale, const std::function<void(QPainter&)>& Sign) {
    // save and restore keep the translation and scale from reaching what is drawn after the badge.
    // Sign draws in full 16-unit coordinates, so at (7, 7) with Scale 0.55 it covers 7 to 15.8,
    // the lower right corner.
    P.save();
    P.translate(X, Y);
    P.scale(Scale, Scale);
    Sign(P);
    P.restore();
}

// A sheet of paper over the cells Left..Right, Top..Bottom, its top right corner folded.
void Page(QPainter& P, int Left, int Top, int Right, int Bottom, bool Lines = false) {
    // Cell numbers become half-unit coordinates, so Left 3 gives an edge at 3.5. The corner is cut
    // 3 units each way and the crease drawn over it. Lines fall on every other row from Top + 5 to
    // Bottom - 2: Page(P, 1, 0, 9, 10, true) writes rows 5 and 7.
    const qreal l = Left + 0.5, t = Top + 0.5, r = Right + 0.5, b = Bottom + 0.5;
    Shape(P, Polygon({{l, t}, {r - 3, t}, {r, t + 3}, {r, b}, {l, b}}), kPaper, kPaperEdge);
    P.setBrush(Qt::NoBrush);
    P.drawPolyline(QPolygonF({{r - 3, t}, {r - 3, t + 3}, {r, t + 3}}));
    if (Lines)
        for (int y = Top + 5; y <= Bottom - 2; y += 2)
            Line(P, {qreal(Left + 2), y + 0.5}, {qreal(Right - 1), y + 0.5}, kText);
}

// A disc seen from above, its face catching the light in pale colours.
void Disc(QPainter& P, QPointF Centre, qreal Radius) {
    // The conical gradient starts at 30 degrees, and its first and last stops are the same pale
    // colour, so the sweep closes without a seam.
    QConicalGradient face(Centre, 30);
    face.setColorAt(0.0, QColor(235, 240, 250));
    face.setColorAt(0.2, QColor(170, 205, 240));
    face.setColorAt(0.35, QColor(235, 190, 225));
    face.setColorAt(0.5, QColor(235, 240, 250));
    face.setColorAt(0.7, QColor(240, 230, 170));
    face.setColorAt(0.85, QColor(180, 225, 195));
    face.setColorAt(1.0, QColor(235, 240, 250));
    QPainterPath path;
    path.addEllipse(Centre, Radius, Radius);
    // The inner circle joins the same path, and the path's default odd-even fill leaves it as the
    // centre hole.
    path.addEllipse(Centre, Radius * 0.3, Radius * 0.3);
    P.setPen(QPen(QColor(80, 88, 105), 1));
    P.setBrush(face);
    P.drawPath(path);
    P.setBrush(Qt::NoBrush);
    P.setPen(QPen(QColor(150, 155, 170), 0.8));
    // A thin unfilled ring between the hole and the rim.
    P.drawEllipse(Centre, Radius * 0.48, Radius * 0.48);
}

void Globe(QPainter& P, QPointF Centre, qreal Radius) {
    Circle(P, Centre, Radius, kBlue, kBlueDark);
    P.setBrush(Qt::NoBrush);
    P.setPen(QPen(kBlueLight, 0.9));
    // The narrow ellipse is the meridian. The lines stop half a unit short of the radius so they
    // stay inside the edge stroke.
    P.drawEllipse(Centre, Radius * 0.45, Radius - 0.5);
    P.drawLine(QPointF(Centre.x(), Centre.y() - Radius + 0.5),
               QPointF(Centre.x(), Centre.y() + Radius - 0.5));
    P.drawLine(QPointF(Centre.x() - Radius + 0.5, Centre.y()),
               QPointF(Centre.x() + Radius - 0.5, Centre.y()));
}

// A broad arrow pointing up over the whole grid, turned by Degrees about the centre.
void BlockArrow(QPainter& P, qreal Degrees, const QColor& Fill, const QColor& Edge) {
    // Translating to (8, 8), rotating and translating back turns the arrow about the centre. With
    // y pointing down, a positive angle turns clockwise, so 90 points right, 180 down and -90
    // left, as the Add and Move pictures use it.
    QTransform turn;
    turn.translate(8, 8);
    turn.rotate(Degrees);
    turn.translate(-8, -8);
    const QPainterPath arrow =
        Polygon({{8, 1.5}, {14.5, 8}, {10.5, 8}, {10.5, 14.5}, {5.5, 14.5}, {5.5, 8}, {1.5, 8}});
    Shape(P, turn.map(arrow), Fill, Edge);
}

// A window with its title bar.
void Window(QPainter& P, QRectF Frame) {
    Box(P, Frame, QColor(240, 242, 246), kBlueDark);
    // The title bar starts half a unit inside the frame line, where the one-unit edge ends, so it
    // meets the edge without covering it. It is 2.5 units tall.
    P.fillRect(QRectF(Frame.left() + 0.5, Frame.top() + 0.5, Frame.width() - 1, 2.5), kBlue);
}

void Folder(QPainter& P) {
    Shape(P, Polygon({{1.5, 3.5}, {6, 3.5}, {7.5, 5}, {14.5, 5}, {14.5, 13.5}, {1.5, 13.5}}),
          kYellow, kYellowDark);
    // A line across the folder marks where its front begins.
    Line(P, {2, 6.5}, {14, 6.5}, kYellowDeep);
}

void CopySign(QPainter& P) {
    Page(P, 1, 0, 9, 10, true);
    Page(P, 6, 5, 14, 15, true);
}

void Floppy(QPainter& P) {
    QPainterPath body;
    body.addRoundedRect(QRectF(1.5, 1.5, 13, 13), 1.2, 1.2);
    Shape(P, body, kBlue, kBlueDark);
    // The label is filled on whole units without an edge; the dark slot below sits on the shutter.
    P.fillRect(QRectF(4, 2, 8, 5), kPaper);
    Line(P, {5, 4.5}, {11, 4.5}, kText);
    Box(P, QRectF(4.5, 9.5, 7, 5), kSilver, kBlueDark);
    P.fillRect(QRectF(9, 10.5, 1.5, 3), kBlueDark);
}

// A circular arrow around Centre from Start through Sweep degrees (counter-clockwise positive),
// with its head at the end.
void RoundArrow(QPainter& P, QPointF Centre, qreal Radius, qreal Start, qreal Sweep,
                const QColor& Colour) {
    P.setBrush(Qt::NoBrush);
    // The flat cap ends the stroke square at the tip, under the head drawn there.
    P.setPen(QPen(Colour, 2, Qt::SolidLine, Qt::FlatCap));
    // drawArc counts in sixteenths of a degree, counter-clockwise from three o'clock, hence the
    // factor of 16.
    P.drawArc(QRectF(Centre.x() - Radius, Centre.y() - Radius, 2 * Radius, 2 * Radius),
              qRound(Start * 16), qRound(Sweep * 16));
    const qreal end = (Start + Sweep) * std::numbers::pi / 180;
    // Screen y grows downward, so the sine is subtracted to follow the arc's counter-clockwise
    // angles.
    const QPointF tip(Centre.x() + Radius * std::cos(end), Centre.y() - Radius * std::sin(end));
    // Onwards along the circle, and outwards from it, at the tip.
    const qreal turn = Sweep > 0 ? 1 : -1;
    // A negative Sweep reverses the direction of travel. The head is a triangle whose point lies
    // 3.2 units ahead of the tip and whose base reaches 2.8 units to either side of it. For
    // tiRefresh the arc ends at 350 degrees, just below the right side, with the head pointing up.
    const QPointF along(-std::sin(end) * turn, -std::cos(end) * turn);
    const QPointF out(std::cos(end), -std::sin(end));
    P.setPen(Qt::NoPen);
    P.setBrush(Colour);
    P.drawPolygon(QPolygonF({tip + along * 3.2, tip + out * 2.8, tip - out * 2.8}));
}

void PlaySign(QPainter& P) {
    Shape(P, Polygon({{3.5, 1.5}, {3.5, 14.5}, {13.5, 8}}), kGreen, kGreenDark);
}

void InfoSign(QPainter& P) {
    Circle(P, {8, 8}, 7, kBlue, kBlueDark);
    P.setPen(Qt::NoPen);
    P.setBrush(Qt::white);
    P.drawEllipse(QPointF(8, 4.6), 1.3, 1.3);
    P.drawRect(QRectF(6.9, 7, 2.2, 5.8));
}

void CrossSign(QPainter& P, const QColor& Fill, const QColor& Edge) {
    // The wide strokes in Edge go first and the narrow ones in Fill over them. That leaves a
    // border of (4.4 - 2.6) / 2 = 0.9 units on each side.
    Line(P, {3.5, 3.5}, {12.5, 12.5}, Edge, 4.4, Qt::RoundCap);
    Line(P, {12.5, 3.5}, {3.5, 12.5}, Edge, 4.4, Qt::RoundCap);
    Line(P, {3.5, 3.5}, {12.5, 12.5}, Fill, 2.6, Qt::RoundCap);
    Line(P, {12.5, 3.5}, {3.5, 12.5}, Fill, 2.6, Qt::RoundCap);
}

void ListPage(QPainter& P) {
    Page(P, 2, 1, 13, 15);
    // Three rows, three units apart, each a square bullet and a line of writing.
    for (const int y : {5, 8, 11}) {
        P.fillRect(QRectF(4, y, 2, 2), kBlue);
        Line(P, {7, y + 1.0}, {12, y + 1.0}, kText, 1.2);
    }
}

void Draw(QPainter& P, int Index) {
    // Each case draws one picture on the 16-unit grid; an index without a case leaves the picture
    // empty.
    switch (Index) {
    case tiNew:
        Page(P, 3, 1, 13, 15);
        // An eight-point spark over the page's top left corner.
        Shape(P,
              Polygon({{4.5, 0.5},
                       {5.5, 3.5},
                       {8.5, 4.5},
                       {5.5, 5.5},
                       {4.5, 8.5},
                       {3.5, 5.5},
                       {0.5, 4.5},
                       {3.5, 3.5}}),
              kYellow, kYellowDark);
        break;
    case tiOpen:
        // The back of the folder in the deeper yellow, then its front flap slanting forward over
        // it.
        Shape(P, Polygon({{1.5, 3.5}, {5.5, 3.5}, {7, 5}, {13.5, 5}, {13.5, 13.5}, {1.5, 13.5}}),
              kYellowDeep, kYellowDark);
        Shape(P, Polygon({{1.5, 13.5}, {4.5, 7.5}, {15.5, 7.5}, {12.5, 13.5}}), kYellow,
              kYellowDark);
        break;
    case tiSave:
        Floppy(P);
        break;
    case tiSaveAs:
        Floppy(P);
        // A pencil across the lower right corner: a wide dark stroke under a narrower yellow one.
        Line(P, {9, 15}, {15, 9}, kYellowDark, 3.6, Qt::RoundCap);
        Line(P, {9.3, 14.7}, {14.7, 9.3}, kYellow, 2, Qt::RoundCap);
        break;
    case tiPlay:
        PlaySign(P);
        break;
    case tiPause:
        Box(P, QRectF(3.5, 2.5, 3, 11), kBlue, kBlueDark);
        Box(P, QRectF(9.5, 2.5, 3, 11), kBlue, kBlueDark);
        break;
    case tiStop:
        Box(P, QRectF(2.5, 2.5, 11, 11), kRed, kRedDark);
        break;
    case tiRewind:
        Shape(P, Polygon({{0.5, 8}, {7.5, 2.5}, {7.5, 13.5}}), kBlue, kBlueDark);
        Shape(P, Polygon({{7.5, 8}, {14.5, 2.5}, {14.5, 13.5}}), kBlue, kBlueDark);
        break;
    case tiEject:
        Shape(P, Polygon({{1.5, 9.5}, {14.5, 9.5}, {8, 2.5}}), kBlue, kBlueDark);
        Box(P, QRectF(1.5, 11.5, 13, 2.5), kBlue, kBlueDark);
        break;
    case tiPrevious:
        Box(P, QRectF(2.5, 2.5, 2, 11), kBlue, kBlueDark);
        Shape(P, Polygon({{5.5, 8}, {13.5, 2.5}, {13.5, 13.5}}), kBlue, kBlueDark);
        break;
    case tiNext:
        Shape(P, Polygon({{2.5, 2.5}, {2.5, 13.5}, {10.5, 8}}), kBlue, kBlueDark);
        Box(P, QRectF(11.5, 2.5, 2, 11), kBlue, kBlueDark);
        break;
    case tiCompactDisc:
        Disc(P, {8, 8}, 7);
        break;
    case tiInternetCDDB:
        Disc(P, {7, 7}, 6.5);
        Globe(P, {11.5, 11.5}, 4);
        break;
    case tiQuickSelect:
        Line(P, {1, 3.5}, {14, 3.5}, kText, 1.6);
        Line(P, {1, 7.5}, {9, 7.5}, kBlue, 1.6);
        Line(P, {1, 10.5}, {9, 10.5}, kBlueDark);
        // The pointer is drawn last so it sits over the selected lines.
        Shape(P,
              Polygon({{8.5, 5.5},
                       {8.5, 14.5},
                       {10.5, 12.5},
                       {12, 15.5},
                       {13.5, 14.8},
                       {12.1, 11.8},
                       {15, 11.8}}),
              Qt::white, kInk);
        break;
    case tiFloatingPalette:
        // A translucent shadow shifted down and right, drawn before the window so that the window
        // covers most of it.
        P.fillRect(QRectF(3, 5, 13, 10), QColor(0, 0, 0, 60));
        Window(P, QRectF(1.5, 2.5, 12, 10));
        Shape(P, Polygon({{4.5, 7}, {4.5, 11}, {7.8, 9}}), kGreen, kGreenDark, 0.8);
        Line(P, {9, 9.5}, {12, 9.5}, kText, 1.2);
        break;
    case tiPreferences:
        // Three sliders: each pair gives the track's height and the knob's position along it.
        for (const auto& [y, knob] : {std::pair{3.5, 5.0}, {8.5, 11.0}, {13.0, 7.0}}) {
            Line(P, {1.5, y}, {14.5, y}, kPaperEdge, 1.2, Qt::RoundCap);
            Box(P, QRectF(knob - 1.5, y - 2.5, 3, 5), kBlue, kBlueDark);
        }
        break;
    case tiMixer:
        Shape(P,
              Polygon({{1.5, 5.5}, {4.5, 5.5}, {8.5, 1.5}, {8.5, 14.5}, {4.5, 10.5}, {1.5, 10.5}}),
              kSilver, kInk);
        P.setBrush(Qt::NoBrush);
        P.setPen(QPen(kBlueDark, 1.3, Qt::SolidLine, Qt::RoundCap));
        // Both arcs start 50 degrees below three o'clock and sweep 100 degrees upward: the sound
        // waves in front of the speaker.
        P.drawArc(QRectF(5.5, 5, 6, 6), -50 * 16, 100 * 16);
        P.drawArc(QRectF(3.5, 2, 11, 12), -50 * 16, 100 * 16);
        break;
    case tiHelpContents: {
        Circle(P, {8, 8}, 7, kBlue, kBlueDark);
        QPainterPath mark;
        mark.moveTo(5.6, 6);
        // The hook of the question mark: an arc from its left side sweeping 225 degrees clockwise,
        // then straight down to the stem above the dot.
        mark.arcTo(QRectF(5.6, 3.4, 4.8, 4.8), 180, -225);
        mark.lineTo(8, 8.8);
        mark.lineTo(8, 9.8);
        P.setBrush(Qt::NoBrush);
        P.setPen(QPen(Qt::white, 1.9, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
        P.drawPath(mark);
        P.setPen(Qt::NoPen);
        P.setBrush(Qt::white);
        P.drawEllipse(QPointF(8, 12.2), 1.2, 1.2);
        break;
    }
    case tiCut:
        Line(P, {4.5, 1}, {10.8, 10}, kInk, 1.4, Qt::RoundCap);
        Line(P, {11.5, 1}, {5.2, 10}, kInk, 1.4, Qt::RoundCap);
        // The finger rings are drawn after the blades so they cover the blades' ends.
        Circle(P, {4.8, 12.3}, 2.4, Qt::white, kRed, 1.5);
        Circle(P, {11.2, 12.3}, 2.4, Qt::white, kRed, 1.5);
        break;
    case tiCopy:
        CopySign(P);
        break;
    case tiFolder:
        Folder(P);
        break;
    case tiCopyToFolder:
        Folder(P);
        Badge(P, 7, 6.5, 0.6, CopySign);
        break;
    case tiMoveToFolder:
        Folder(P);
        Badge(P, 7, 7, 0.55, [](QPainter& Q) { BlockArrow(Q, 90, kBlue, kBlueDark); });
        break;
    case tiPaste: {
        QPainterPath board;
        board.addRoundedRect(QRectF(1.5, 2.5, 11, 13), 1, 1);
        // First the board, then the sheet over its lower right, then the clip across its top edge.
        Shape(P, board, QColor(190, 140, 80), QColor(110, 70, 30));
        Page(P, 6, 6, 14, 15, true);
        Box(P, QRectF(4.5, 1.5, 5, 3), kSilver, kInk);
        break;
    }
    case tiAddUp:
        BlockArrow(P, 0, kGreen, kGreenDark);
        break;
    case tiAddDown:
        BlockArrow(P, 180, kGreen, kGreenDark);
        break;
    case tiAddLeft:
        BlockArrow(P, -90, kGreen, kGreenDark);
        break;
    case tiAddRight:
        BlockArrow(P, 90, kGreen, kGreenDark);
        break;
    case tiDelete:
        CrossSign(P, kRed, kRedDark);
        break;
    case tiProperties:
        Box(P, QRectF(0.5, 2.5, 15, 11), kPaper, kPaperEdge);
        for (const int y : {5, 8, 11}) {
            Line(P, {2, y + 0.5}, {5, y + 0.5}, kInk, 1.2);
            Line(P, {7, y + 0.5}, {14, y + 0.5}, kText, 1.2);
        }
        break;
    case tiSearch:
        Line(P, {10, 10}, {14.5, 14.5}, QColor(110, 70, 30), 2.8, Qt::RoundCap);
        Circle(P, {6.5, 6.5}, 4.8, kBlueLight, kInk, 1.5);
        break;
    case tiRemove:
        Box(P, QRectF(1.5, 6, 13, 4), kRed, kRedDark);
        break;
    case tiRefresh:
        RoundArrow(P, {8, 8}, 5.3, 100, 250, kGreen);
        break;
    case tiPlayListWindow:
        ListPage(P);
        break;
    case tiPlayingPlayListWindow:
        ListPage(P);
        Badge(P, 7, 7, 0.55, PlaySign);
        break;
    case tiMoveUp:
        BlockArrow(P, 0, kBlue, kBlueDark);
        break;
    case tiMoveDown:
        BlockArrow(P, 180, kBlue, kBlueDark);
        break;
    case tiOpenLocation:
        Page(P, 1, 0, 10, 13, true);
        Globe(P, {10.5, 10.5}, 5);
        break;
    case tiSaveMediaAs:
        // A floppy at three quarters size in the top left, with a note beside it.
        Badge(P, 0, 0, 0.75, Floppy);
        Circle(P, {10.5, 13}, 2.2, kInk, kInk);
        Line(P, {12.2, 13}, {12.2, 5.5}, kInk, 1.3);
        Line(P, {12.2, 6}, {15, 8.5}, kInk, 1.3, Qt::RoundCap);
        break;
    case tiBreakAfterThisItem:
        Shape(P, Polygon({{1.5, 3.5}, {1.5, 12.5}, {8.5, 8}}), kGreen, kGreenDark);
        Box(P, QRectF(10.5, 3.5, 4, 9), kRed, kRedDark);
        break;
    case tiLogFiles:
        Page(P, 1, 0, 11, 14, true);
        // A clock face over the page's lower right corner, its hands at twelve and three.
        Circle(P, {11.5, 11.5}, 4, Qt::white, kBlueDark);
        Line(P, {11.5, 11.5}, {11.5, 9}, kInk, 1.1);
        Line(P, {11.5, 11.5}, {13.3, 11.5}, kInk, 1.1);
        break;
    case tiTips:
        Circle(P, {8, 6}, 5, kYellow, kYellowDark);
        Box(P, QRectF(5.5, 10.5, 5, 4), kSilver, kInk);
        Line(P, {6, 12.5}, {10, 12.5}, kInk);
        break;
    case tiAbout:
        InfoSign(P);
        break;
    case tiWeb:
        Globe(P, {8, 8}, 7);
        break;
    case tiEmail:
        Box(P, QRectF(0.5, 3.5, 15, 9), kPaper, kInk);
        P.drawPolyline(QPolygonF({{0.5, 3.5}, {8, 9}, {15.5, 3.5}}));
        break;
    case tiNewWindow:
        Window(P, QRectF(0.5, 1.5, 12, 10));
        // A plus sign, each bar a wide dark stroke under a narrower green one.
        Line(P, {12.5, 8.5}, {12.5, 15.5}, kGreenDark, 3.4);
        Line(P, {9, 12}, {16, 12}, kGreenDark, 3.4);
        Line(P, {12.5, 9.2}, {12.5, 14.8}, kGreen, 1.8);
        Line(P, {9.7, 12}, {15.3, 12}, kGreen, 1.8);
        break;
    case tiCloseAll:
        Window(P, QRectF(3.5, 0.5, 12, 9));
        Window(P, QRectF(0.5, 4.5, 12, 9));
        Badge(P, 7, 7, 0.55, [](QPainter& Q) { CrossSign(Q, kRed, kRedDark); });
        break;
    case tiGetCDInfo:
        Disc(P, {7, 7}, 6.5);
        // The CD-info pictures share a smaller disc placed up and left, leaving the corner for the
        // badge: down for getting, up for submitting, the info sign for viewing.
        Badge(P, 7.5, 7.5, 0.55, [](QPainter& Q) { BlockArrow(Q, 180, kGreen, kGreenDark); });
        break;
    case tiSubmitCDInfo:
        Disc(P, {7, 7}, 6.5);
        Badge(P, 7.5, 7.5, 0.55, [](QPainter& Q) { BlockArrow(Q, 0, kBlue, kBlueDark); });
        break;
    case tiViewCDInfo:
        Disc(P, {7, 7}, 6.5);
        Badge(P, 7.5, 7.5, 0.55, InfoSign);
        break;
    case tiRename:
        Box(P, QRectF(0.5, 4.5, 15, 7), Qt::white, kInk);
        P.fillRect(QRectF(2.5, 6.5, 6, 3), kBlue);
        // A text cursor beam to the right of the selected text.
        Line(P, {11.5, 2.5}, {11.5, 13.5}, kInk);
        Line(P, {10, 2.5}, {13, 2.5}, kInk);
        Line(P, {10, 13.5}, {13, 13.5}, kInk);
        break;
    case tiFullScreen:
        Box(P, QRectF(0.5, 1.5, 15, 10), kBlueLight, kInk);
        Line(P, {8, 12}, {8, 14}, kInk, 1.2);
        Line(P, {4.5, 14.5}, {11.5, 14.5}, kInk);
        // Each tuple gives a corner and the directions into the screen, so both arms of each
        // bracket point inward from its corner.
        for (const auto& [x, y, dx, dy] : {std::tuple{3.0, 4.0, 1, 1},
                                           {13.0, 4.0, -1, 1},
                                           {3.0, 9.0, 1, -1},
                                           {13.0, 9.0, -1, -1}}) {
            Line(P, {x, y}, {x + 3 * dx, y}, kBlueDark, 1.4, Qt::SquareCap);
            Line(P, {x, y}, {x, y + 1.5 * dy}, kBlueDark, 1.4, Qt::SquareCap);
        }
        break;
    default:
        break;
    }
}

} // namespace

QIcon ToolbarImage(int Index) {
    // An index outside the pictures gives an empty QIcon, with nothing drawn.
    if (Index < 0 || Index >= tiImageCount) return {};
    return GridIcon([Index](QPainter& P) { Draw(P, Index); });
}

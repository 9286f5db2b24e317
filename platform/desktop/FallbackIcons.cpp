// The pictures are drawn with a painter on a 16 by 16 grid, like the tool-bar pictures: strokes
// one unit wide lie on the half units, so that at 16 pixels (and at whole multiples) they cover
// whole pixels. Paper is off-white with a grey edge, folders yellow, sound blue, video dark with a
// green arrow, discs silver.
#include "platform/desktop/FallbackIcons.h"

#include "platform/desktop/GridIcon.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QPainter>
#include <QPainterPath>
#include <initializer_list>

namespace {

const QColor kInk(40, 48, 64);
const QColor kPaper(252, 252, 246);
const QColor kPaperEdge(105, 110, 120);
const QColor kLines(150, 155, 165);
const QColor kBlue(60, 120, 210);
const QColor kBlueDark(25, 60, 135);
const QColor kGreen(60, 170, 75);
const QColor kYellow(250, 205, 80);
const QColor kYellowDeep(225, 165, 45);
const QColor kYellowDark(145, 100, 20);
const QColor kSilver(205, 210, 220);
const QColor kFilm(70, 75, 90);

// A sheet with its top right corner folded.
void Page(QPainter& P) {
    // The sheet's outline has its left and bottom edges at 2.5 and 15.5 and cuts the corner from
    // (9.5, 0.5) to (13.5, 4.5). The silver triangle drawn after it fills that cut and shows the
    // fold.
    Shape(P, Polygon({{2.5, 0.5}, {9.5, 0.5}, {13.5, 4.5}, {13.5, 15.5}, {2.5, 15.5}}), kPaper,
          kPaperEdge);
    Shape(P, Polygon({{9.5, 0.5}, {9.5, 4.5}, {13.5, 4.5}}), kSilver, kPaperEdge);
}

// A note head at (X, Y), an ellipse 1.8 by 1.4 units. Its stem rises 6 units at X + 1.5, and a
// flag slopes back down to the right. Note(P, 9.5, 13), for example, puts the stem at x 11 from y
// 13 up to 7.
void Note(QPainter& P, qreal X, qreal Y) {
    P.setPen(Qt::NoPen);
    P.setBrush(kBlue);
    P.drawEllipse(QPointF(X, Y), 1.8, 1.4);
    Line(P, {X + 1.5, Y}, {X + 1.5, Y - 6}, kBlueDark, 1, Qt::RoundCap);
    Line(P, {X + 1.5, Y - 6}, {X + 3.5, Y - 4.5}, kBlueDark, 1, Qt::RoundCap);
}

// The back, with its tab from x 0.5 to 7.5, is drawn first and the front over it. When open, the
// front is slanted and starts lower, at y 7.5, so more of the back shows above it.
void Folder(QPainter& P, bool Open) {
    Shape(P, Polygon({{0.5, 2.5}, {5.5, 2.5}, {7.5, 4.5}, {15.5, 4.5}, {15.5, 13.5}, {0.5, 13.5}}),
          kYellowDeep, kYellowDark);
    if (Open)
        Shape(P, Polygon({{2.5, 7.5}, {15.5, 7.5}, {13.5, 13.5}, {0.5, 13.5}}), kYellow,
              kYellowDark);
    else
        Shape(P, Polygon({{0.5, 6.5}, {15.5, 6.5}, {15.5, 13.5}, {0.5, 13.5}}), kYellow,
              kYellowDark);
}

void Video(QPainter& P) {
    Page(P);
    Shape(P, Polygon({{4.5, 6.5}, {11.5, 6.5}, {11.5, 13.5}, {4.5, 13.5}}), kFilm, kInk);
    P.setPen(Qt::NoPen);
    P.setBrush(kPaper);
    // The holes of the film strip are unit squares centred on y 7.5, 9.5 and 11.5, down both sides
    // at x 5 and 10.
    for (qreal y : {7.5, 9.5, 11.5}) {
        P.drawRect(QRectF(5, y - 0.5, 1, 1));
        P.drawRect(QRectF(10, y - 0.5, 1, 1));
    }
    P.setBrush(kGreen);
    // A green arrow pointing right, from x 7 to 9.5.
    P.drawPath(Polygon({{7, 8}, {9.5, 10}, {7, 12}}));
}

void PlayList(QPainter& P) {
    Page(P);
    // Three grey text lines, drawn left of the note.
    for (qreal y : {6.5, 9.5, 12.5})
        Line(P, {4.5, y}, {8.5, y}, kLines, 1, Qt::RoundCap);
    Note(P, 9.5, 13);
}

void Disc(QPainter& P) {
    // The second ellipse lies inside the first. Under QPainterPath's default odd-even fill, it
    // leaves a hole in the disc's centre.
    QPainterPath disc;
    disc.addEllipse(QPointF(8, 8), 7, 7);
    disc.addEllipse(QPointF(8, 8), 1.5, 1.5);
    Shape(P, disc, kSilver, kPaperEdge);
    P.setPen(QPen(kPaper, 1.2, Qt::SolidLine, Qt::RoundCap));
    P.setBrush(Qt::NoBrush);
    // Qt counts angles in sixteenths of a degree. This is a 60-degree highlight from 100 to 160
    // degrees, at the disc's upper left.
    P.drawArc(QRectF(3, 3, 10, 10), 100 * 16, 60 * 16);
    Note(P, 10, 13);
}

void Draw(QPainter& P, FallbackIconKind Kind) {
    // FolderOpen shares Folder with its flag set. Audio is a page with a note, and Unknown is a
    // bare page.
    switch (Kind) {
    case FallbackIconKind::Folder:
    case FallbackIconKind::FolderOpen:
        Folder(P, Kind == FallbackIconKind::FolderOpen);
        break;
    case FallbackIconKind::Audio:
        Page(P);
        Note(P, 6.5, 12.5);
        break;
    case FallbackIconKind::Video:
        Video(P);
        break;
    case FallbackIconKind::PlayList:
        PlayList(P);
        break;
    case FallbackIconKind::CdTrack:
        Disc(P);
        break;
    case FallbackIconKind::Unknown:
        Page(P);
        break;
    }
}

} // namespace

QIcon FallbackIcon(FallbackIconKind Kind) {
    // Kind is captured by value, so the drawing function handed to GridIcon does not depend on the
    // caller's variable.
    return GridIcon([Kind](QPainter& P) { Draw(P, Kind); });
}

void UseStandardIconThemeWhereNoneIsSet() {
    const QString theme = QIcon::themeName();
    // An empty theme name or "hicolor" counts as no theme set. Icon lookups by name then go to
    // Adwaita.
    if (theme.isEmpty() || theme == u"hicolor") QIcon::setThemeName(QStringLiteral("Adwaita"));
}

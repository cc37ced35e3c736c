/*
 * Builds the program's About box, the photo viewer and the author page, and watches the keyboard
 * for a key sequence that opens the author page. The About box is laid out by hand: AboutLayout
 * stacks caption and value rows down a growing y and width, and the buttons are then placed in a
 * right-hand column that pushes the window wider when values would sit beside it. The photos are
 * painted in code into fixed 240×320 images, a scene with a portrait over it, and TNewForm renders
 * them once for the life of each photo window. TFotoAutor filters every key event of the
 * application into a set of held keys. A 10 ms timer advances the steps of the sequence from that
 * set and queues OpenAuthorPage once all steps are done; the open page is registered with it so
 * Shift+Escape can close it and a second copy is not opened.
 */
#include "ui/about.h"

#include "buildinfo.h"
#include "support/convert.h"
#include "ui/codebuiltdialog.h"
#include "ui/dialogs.h"
#include "ui/modal.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QTextBrowser>
#include <QTimer>
#include <algorithm>
#include <memory>

namespace ui {

namespace {

const QColor kMaroon(0x80, 0x00, 0x00);
const QColor kBlue(0x00, 0x00, 0xFF);
const QString kPhotoHint = QStringLiteral("Щелкните по картинке для смены фото");
constexpr int kPageTextWidth = 500;
// Longest gap allowed between two matching key presses of the sequence; a longer pause clears
// every step done so far.
constexpr qint64 kStepPauseMs = 5000;

// ---------------------------------------------------------------------------------------------
// The About box

QLabel *AddLabel(QWidget *parent, const QString &text, int x, int y) {
    // Plain text, so captions and values with '<' or '&' are never read as rich text; adjustSize
    // makes width() and height() valid for the layout arithmetic that follows.
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->move(x, y);
    label->adjustSize();
    return label;
}

// Sets only the palette's WindowText role, the role a QLabel uses for its text.
void SetTextColor(QLabel *label, const QColor &color) {
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
}

// The rows of the About box: a caption at the left margin and a blue value at a common left edge.
class AboutLayout {
public:
    // w is the least window width so far and y the top of the next row; both only grow as rows are
    // added.
    AboutLayout(CodeBuiltDialog *form, int w, int y) : form_(form), w_(w), y_(y) {}

    // The left edge of a group of rows: the given one, moved right only when a caption would
    // otherwise run into its value.
    int GroupLeft(int x, const QStringList &captions) const {
        // Uses the form's font, so a caption drawn in a different font would not be measured
        // correctly here.
        const QFontMetrics fm(form_->font());
        for (const QString &c : captions)
            if (!c.isEmpty())
                x = qMax(x, 8 + fm.horizontalAdvance(c) + 8);
        return x;
    }

    // An empty caption puts only the value on the row, at x. The row height and the width update
    // come from the value label alone, so a caption taller than its value would overlap the next
    // row.
    void Row(int x, const QString &caption, const QString &value) {
        if (!caption.isEmpty())
            AddLabel(form_, caption, 8, y_);
        QLabel *v = AddLabel(form_, value, x, y_);
        // Values can be selected and copied; captions cannot.
        v->setTextInteractionFlags(Qt::TextSelectableByMouse);
        SetTextColor(v, kBlue);
        // Kept so the button placement can tell which values sit beside the button column.
        values_ << v;
        // Widens the window to the value's right edge plus an 8 px margin.
        w_ = qMax(w_, x + v->width() + 8);
        y_ += v->height() + 4;
    }

    // Returns references so the caller can add extra spacing between groups of rows.
    int &w() { return w_; }
    int &y() { return y_; }
    const QList<QLabel *> &values() const { return values_; }

private:
    CodeBuiltDialog *form_;
    int w_;
    int y_;
    QList<QLabel *> values_;
};

QPushButton *AddButton(QWidget *parent, const QString &text) {
    auto *b = new QPushButton(text, parent);
    const QSize hint = b->sizeHint();
    // At least 75×25 px, the style's size hint when that is larger. The button column's spacing is
    // worked out from the height of OK.
    b->resize(qMax(75, hint.width()), qMax(25, hint.height()));
    return b;
}

// ---------------------------------------------------------------------------------------------
// The photos: drawn scenes with a stylised portrait in front.

constexpr int kPhotoWidth = 240;
constexpr int kPhotoHeight = 320;

// Fills the full photo width from the top down to height with a vertical gradient; the scene's
// other layers are painted over it afterwards.
void FillSky(QPainter &p, const QColor &top, const QColor &bottom, int height) {
    QLinearGradient g(0, 0, 0, height);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(QRect(0, 0, kPhotoWidth, height), g);
}

void DrawStars(QPainter &p, int count, int maxY, quint32 seed, const QColor &color, qreal size) {
    // A fixed seed gives the same stars on every call, so each photo looks the same each time it
    // is rendered.
    QRandomGenerator rnd(seed);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    for (int i = 0; i < count; ++i) {
        const qreal x = rnd.bounded(kPhotoWidth);
        const qreal y = rnd.bounded(maxY);
        // Radius between 0.5 and 1.5 times size, because generateDouble lies in [0, 1).
        const qreal r = size * (0.5 + rnd.generateDouble());
        p.drawEllipse(QPointF(x, y), r, r);
    }
}

// Draws a trunk and three overlapping triangles whose bottoms stand on baseY. For height 100 and
// baseY 200 the tiers run from y 100 to 154, 122 to 172 and 144 to 190, with half-widths of 18, 26
// and 34.
void DrawFir(QPainter &p, qreal x, qreal baseY, qreal height, const QColor &color) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x5a, 0x3a, 0x22));
    // The trunk: 8% of the height wide and 12% tall, centred on x and ending at baseY.
    p.drawRect(QRectF(x - height * 0.04, baseY - height * 0.12, height * 0.08, height * 0.12));
    p.setBrush(color);
    for (int tier = 0; tier < 3; ++tier) {
        const qreal top = baseY - height + tier * height * 0.22;
        const qreal bottom = baseY - height * 0.1 - (2 - tier) * height * 0.18;
        const qreal half = height * (0.18 + tier * 0.08);
        QPolygonF tri;
        tri << QPointF(x, top) << QPointF(x - half, bottom) << QPointF(x + half, bottom);
        p.drawPolygon(tri);
    }
}

// Sunset sky down to y 180, a glowing sun, sea from y 170 to the bottom, and a path of reflections
// under the sun.
void DrawSea(QPainter &p) {
    FillSky(p, QColor(0xf2, 0x6b, 0x4a), QColor(0xff, 0xd3, 0x9b), 180);
    QRadialGradient sun(QPointF(172, 150), 60);
    sun.setColorAt(0, QColor(255, 250, 220, 255));
    sun.setColorAt(0.45, QColor(255, 236, 170, 255));
    // The glow fades to full transparency at the rim, so the sun blends into the sky.
    sun.setColorAt(1, QColor(255, 236, 170, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(sun);
    p.drawEllipse(QPointF(172, 150), 60, 60);
    QLinearGradient sea(0, 170, 0, kPhotoHeight);
    sea.setColorAt(0, QColor(0x3d, 0x7e, 0xa6));
    sea.setColorAt(1, QColor(0x14, 0x3a, 0x5a));
    p.fillRect(QRect(0, 170, kPhotoWidth, kPhotoHeight - 170), sea);
    p.setPen(QPen(QColor(255, 226, 160, 170), 2));
    // Eight lines at y 178, 187, … 241, each 3 px shorter on each side than the one above
    // (half-widths 34 down to 13), all centred under the sun at x 172.
    for (int i = 0; i < 8; ++i) {
        const int y = 178 + i * 9;
        const int half = 34 - i * 3;
        p.drawLine(172 - half, y, 172 + half, y);
    }
}

void DrawMountains(QPainter &p) {
    FillSky(p, QColor(0x4f, 0x9d, 0xe8), QColor(0xd7, 0xec, 0xff), kPhotoHeight);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 210));
    p.drawEllipse(QPointF(50, 50), 26, 11);
    p.drawEllipse(QPointF(72, 46), 20, 10);
    p.drawEllipse(QPointF(190, 78), 22, 8);
    // Each range is a triangle from (left, 240) up to (peak, top) and down to (right, 240). They
    // are drawn in array order, so the third range overlaps the first two.
    const struct {
        qreal peak, left, right, top;
        QColor color;
    } ranges[] = {{60, -40, 170, 95, QColor(0x6c, 0x7f, 0x99)},
                  {175, 70, 290, 80, QColor(0x58, 0x6b, 0x86)},
                  {120, 10, 240, 125, QColor(0x7b, 0x8d, 0xa6)}};
    for (const auto &r : ranges) {
        QPolygonF m;
        m << QPointF(r.left, 240) << QPointF(r.peak, r.top) << QPointF(r.right, 240);
        p.setBrush(r.color);
        p.drawPolygon(m);
        QPolygonF snow;
        const qreal dy = 30;
        // The snow line's ends are found 30 px below the peak on the two slopes. For the first
        // range, 240 − 95 = 145, so lx = 60 − 100·30/145 ≈ 39.3 and rx = 60 + 110·30/145 ≈ 82.8.
        const qreal lx = r.peak - (r.peak - r.left) * dy / (240 - r.top);
        const qreal rx = r.peak + (r.right - r.peak) * dy / (240 - r.top);
        snow << QPointF(r.peak, r.top) << QPointF(lx, r.top + dy) << QPointF(r.peak - 6, r.top + dy - 7)
             << QPointF(r.peak + 4, r.top + dy) << QPointF(rx, r.top + dy);
        p.setBrush(QColor(0xf7, 0xfb, 0xff));
        p.drawPolygon(snow);
    }
    // The meadow starts at y 230, above the ranges' base at 240, and is painted after them, so it
    // covers their feet.
    QLinearGradient meadow(0, 230, 0, kPhotoHeight);
    meadow.setColorAt(0, QColor(0x7c, 0xb3, 0x4c));
    meadow.setColorAt(1, QColor(0x3f, 0x73, 0x2a));
    p.fillRect(QRect(0, 230, kPhotoWidth, kPhotoHeight - 230), meadow);
}

void DrawForest(QPainter &p) {
    FillSky(p, QColor(0xa9, 0xd8, 0xc0), QColor(0xf1, 0xf8, 0xe4), 230);
    p.fillRect(QRect(0, 220, kPhotoWidth, kPhotoHeight - 220), QColor(0x5d, 0x8a, 0x3a));
    // Back row: nine firs 28 px apart on a base of 205, with heights 90 to 119 spread by (i·37)
    // mod 30. The front row of seven, painted later, is taller, darker and overlaps it.
    for (int i = 0; i < 9; ++i)
        DrawFir(p, 10 + i * 28, 205, 90 + (i * 37) % 30, QColor(0x3f, 0x7a, 0x4a));
    for (int i = 0; i < 7; ++i)
        DrawFir(p, 25 + i * 33, 240, 120 + (i * 53) % 40, QColor(0x24, 0x5c, 0x35));
}

void DrawCity(QPainter &p) {
    // Night sky; the crescent moon is a pale disc partly covered by a second disc of the sky's
    // colour.
    FillSky(p, QColor(0x0b, 0x1a, 0x3a), QColor(0x33, 0x4d, 0x80), kPhotoHeight);
    DrawStars(p, 40, 150, 2014, QColor(255, 255, 230, 220), 1.0);
    p.setBrush(QColor(0xfb, 0xf3, 0xc8));
    p.drawEllipse(QPointF(190, 48), 18, 18);
    p.setBrush(QColor(0x1b, 0x2c, 0x55));
    p.drawEllipse(QPointF(199, 42), 16, 16);
    // Fixed seed, so the skyline is the same in every rendering. Buildings are 26 to 47 px wide
    // with roofs at y 120 to 209, placed from x −6 until they pass the right edge.
    QRandomGenerator rnd(1015);
    int x = -6;
    while (x < kPhotoWidth) {
        const int w = 26 + int(rnd.bounded(22));
        const int top = 120 + int(rnd.bounded(90));
        p.setBrush(QColor(0x16, 0x1d, 0x30));
        // w − 3 leaves a 3 px gap between neighbouring buildings.
        p.drawRect(QRect(x, top, w - 3, kPhotoHeight - top));
        for (int wy = top + 8; wy < kPhotoHeight - 8; wy += 12)
            for (int wx = x + 5; wx < x + w - 9; wx += 9)
                if (rnd.bounded(3) != 0) {
                    p.setBrush(QColor(0xff, 0xd8, 0x6b, 150 + int(rnd.bounded(100))));
                    p.drawRect(QRect(wx, wy, 4, 6));
                }
        x += w;
    }
}

// The hills, two firs with snow on their tiers, and snowflakes drawn last as stars spread over the
// whole height.
void DrawWinter(QPainter &p) {
    FillSky(p, QColor(0xa9, 0xcf, 0xee), QColor(0xf4, 0xf9, 0xfd), kPhotoHeight);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf8, 0xfb, 0xff));
    QPainterPath hills;
    hills.moveTo(0, 215);
    hills.cubicTo(60, 190, 120, 230, 240, 200);
    hills.lineTo(240, 320);
    hills.lineTo(0, 320);
    p.drawPath(hills);
    DrawFir(p, 30, 225, 110, QColor(0x2f, 0x6b, 0x4f));
    DrawFir(p, 212, 215, 95, QColor(0x2f, 0x6b, 0x4f));
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawEllipse(QPointF(30, 148), 14, 5);
    p.drawEllipse(QPointF(30, 176), 20, 6);
    p.drawEllipse(QPointF(212, 150), 12, 4);
    p.drawEllipse(QPointF(212, 175), 17, 5);
    DrawStars(p, 60, kPhotoHeight, 1410, QColor(255, 255, 255, 230), 1.6);
}

// An interior scene: a window with a cross frame at the right, a bookshelf at the left and a desk
// along the bottom.
void DrawStudy(QPainter &p) {
    p.fillRect(QRect(0, 0, kPhotoWidth, kPhotoHeight), QColor(0xe9, 0xdc, 0xc4));
    // the window
    p.fillRect(QRect(150, 30, 76, 110), QColor(0xf7, 0xf1, 0xe4));
    QLinearGradient sky(0, 36, 0, 134);
    sky.setColorAt(0, QColor(0x7f, 0xb8, 0xea));
    sky.setColorAt(1, QColor(0xcf, 0xe7, 0xfa));
    p.fillRect(QRect(156, 36, 64, 98), sky);
    p.fillRect(QRect(186, 36, 4, 98), QColor(0xf7, 0xf1, 0xe4));
    p.fillRect(QRect(156, 82, 64, 4), QColor(0xf7, 0xf1, 0xe4));
    // the bookshelf
    p.fillRect(QRect(8, 20, 92, 200), QColor(0x7a, 0x4e, 0x2d));
    const QColor spines[] = {QColor(0x8c, 0x2f, 0x39), QColor(0x2f, 0x5d, 0x8c), QColor(0xd9, 0xa4, 0x41),
                             QColor(0x3d, 0x7a, 0x4f), QColor(0x5b, 0x3f, 0x8c), QColor(0xb5, 0x65, 0x1d)};
    // Fixed seed, so the same books appear on every rendering. Each of the four shelves gets
    // spines 6 to 11 px wide and 28 to 39 px tall, standing on the shelf's base.
    QRandomGenerator rnd(2407);
    for (int shelf = 0; shelf < 4; ++shelf) {
        const int base = 66 + shelf * 48;
        p.fillRect(QRect(12, 24 + shelf * 48, 84, 42), QColor(0x5a, 0x36, 0x1c));
        int x = 14;
        while (x < 90) {
            const int w = 6 + int(rnd.bounded(6));
            const int h = 28 + int(rnd.bounded(12));
            // The width is clipped at x 94 so the last book stays inside the shelf, whose frame
            // ends at x 100.
            p.fillRect(QRect(x, base - h, qMin(w, 94 - x), h), spines[rnd.bounded(6)]);
            x += w + 1;
        }
    }
    // the desk
    p.fillRect(QRect(0, 262, kPhotoWidth, 58), QColor(0x8a, 0x5a, 0x34));
    p.fillRect(QRect(0, 262, kPhotoWidth, 6), QColor(0xa8, 0x72, 0x46));
}

// Flags that change the portrait: glasses over the eyes, a cap in place of hair, and a white
// collar with a tie.
struct PortraitStyle {
    QColor clothes;
    bool glasses = false;
    bool hat = false;
    bool collar = false;
};

// Paints over the scene in layers: shoulders, neck with optional collar, head and ears, hair or
// cap, then the face. Later layers cover earlier ones, so this order is needed.
void DrawPortrait(QPainter &p, const PortraitStyle &style) {
    const QColor skin(0xf1, 0xc7, 0xa5);
    const QColor skinShade(0xdb, 0xa9, 0x86);
    const QColor hair(0x4a, 0x34, 0x26);
    p.setPen(Qt::NoPen);

    // shoulders
    QPainterPath body;
    body.moveTo(34, kPhotoHeight);
    body.cubicTo(34, 262, 62, 244, 100, 238);
    body.lineTo(140, 238);
    body.cubicTo(178, 244, 206, 262, 206, kPhotoHeight);
    body.closeSubpath();
    QLinearGradient cloth(0, 238, 0, kPhotoHeight);
    // The clothes run from a lighter tone at the shoulders to a darker tone at the bottom edge.
    cloth.setColorAt(0, style.clothes.lighter(118));
    cloth.setColorAt(1, style.clothes.darker(125));
    p.setBrush(cloth);
    p.drawPath(body);

    // neck
    p.setBrush(skinShade);
    p.drawRoundedRect(QRectF(104, 208, 32, 40), 10, 10);
    if (style.collar) {
        QPolygonF left, right;
        left << QPointF(104, 236) << QPointF(120, 262) << QPointF(96, 252);
        right << QPointF(136, 236) << QPointF(120, 262) << QPointF(144, 252);
        p.setBrush(QColor(0xfa, 0xfa, 0xf7));
        p.drawPolygon(left);
        p.drawPolygon(right);
        p.setBrush(QColor(0x8c, 0x2f, 0x39));
        QPolygonF tie;
        tie << QPointF(116, 258) << QPointF(124, 258) << QPointF(127, 300) << QPointF(120, 312)
            << QPointF(113, 300);
        p.drawPolygon(tie);
    }

    // head
    p.setBrush(skin);
    p.drawEllipse(QPointF(120, 168), 40, 48);
    p.drawEllipse(QPointF(80, 172), 7, 11);
    p.drawEllipse(QPointF(160, 172), 7, 11);

    // hair
    if (!style.hat) {
        QPainterPath h;
        h.moveTo(80, 162);
        h.cubicTo(76, 112, 112, 106, 124, 112);
        h.cubicTo(150, 106, 168, 128, 160, 162);
        h.cubicTo(156, 140, 146, 132, 128, 134);
        h.cubicTo(110, 140, 94, 132, 86, 150);
        h.closeSubpath();
        p.setBrush(hair);
        p.drawPath(h);
    } else {
        p.setBrush(QColor(0xc0, 0x39, 0x2b));
        QPainterPath cap;
        cap.moveTo(78, 156);
        cap.cubicTo(76, 98, 164, 98, 162, 156);
        cap.closeSubpath();
        p.drawPath(cap);
        p.setBrush(QColor(0xf4, 0xf4, 0xf4));
        p.drawRoundedRect(QRectF(76, 146, 88, 16), 8, 8);
        p.drawEllipse(QPointF(120, 104), 11, 11);
    }

    // face
    p.setBrush(QColor(0x3a, 0x2a, 0x22));
    p.drawEllipse(QPointF(105, 170), 4, 4.5);
    p.drawEllipse(QPointF(135, 170), 4, 4.5);
    p.setPen(QPen(hair, 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(98, 158), QPointF(111, 156));
    p.drawLine(QPointF(129, 156), QPointF(142, 158));
    p.setPen(QPen(skinShade.darker(115), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(120, 174), QPointF(117, 188));
    p.drawLine(QPointF(117, 188), QPointF(122, 189));
    p.setPen(QPen(QColor(0xa8, 0x4a, 0x3c), 2.4, Qt::SolidLine, Qt::RoundCap));
    QPainterPath smile;
    smile.moveTo(106, 197);
    smile.quadTo(120, 208, 134, 197);
    // Clears the brush so the smile's curve is stroked and not filled as a closed shape.
    p.setBrush(Qt::NoBrush);
    p.drawPath(smile);
    // Drawn after the eyes, so the rims circle them; the two last lines are the temples going to
    // the ears.
    if (style.glasses) {
        p.setPen(QPen(QColor(0x22, 0x22, 0x22), 2));
        p.drawEllipse(QPointF(105, 170), 12, 10);
        p.drawEllipse(QPointF(135, 170), 12, 10);
        p.drawLine(QPointF(117, 169), QPointF(123, 169));
        p.drawLine(QPointF(93, 168), QPointF(82, 165));
        p.drawLine(QPointF(147, 168), QPointF(158, 165));
    }
    // Leaves the painter without a pen; the caller sets its own pen before drawing the frame.
    p.setPen(Qt::NoPen);
}

} // namespace

// Out of range, the result is a null QImage. Each image is rendered fresh on every call.
QImage AuthorPhoto(int number) {
    if (number < 1 || number > AuthorPhotoCount)
        return {};
    QImage image(kPhotoWidth, kPhotoHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    PortraitStyle style;
    // Numbers 1 to 5 choose their scene and clothes here; any other in-range number falls to the
    // study scene.
    switch (number) {
    case 1:
        DrawSea(p);
        style.clothes = QColor(0x3b, 0x5b, 0x92);
        break;
    case 2:
        DrawMountains(p);
        style.clothes = QColor(0x8c, 0x2f, 0x39);
        break;
    case 3:
        DrawForest(p);
        style.clothes = QColor(0xb5, 0x65, 0x1d);
        break;
    case 4:
        DrawCity(p);
        style.clothes = QColor(0x44, 0x4a, 0x57);
        style.collar = true;
        break;
    case 5:
        DrawWinter(p);
        style.clothes = QColor(0x2f, 0x7d, 0x4f);
        style.hat = true;
        break;
    default:
        DrawStudy(p);
        style.clothes = QColor(0x5b, 0x6f, 0x8c);
        style.glasses = true;
        style.collar = true;
        break;
    }
    DrawPortrait(p, style);
    // a print's white edge
    p.setBrush(Qt::NoBrush);
    // An 8 px pen centred on a rectangle inset by 4 px covers the outer 8 px of the image as a
    // white border. A faint 1 px line on the outermost pixels then marks the print's edge.
    p.setPen(QPen(QColor(0xfd, 0xfd, 0xfa), 8));
    p.drawRect(QRectF(4, 4, kPhotoWidth - 8, kPhotoHeight - 8));
    p.setPen(QPen(QColor(0, 0, 0, 60), 1));
    p.drawRect(QRectF(0.5, 0.5, kPhotoWidth - 1, kPhotoHeight - 1));
    return image;
}

QString AuthorPageHtml() {
    // Every value is HTML-escaped before it goes into the markup, so special characters in it show
    // as text.
    const QString name = QString::fromUtf8(buildinfo::AuthorName).toHtmlEscaped();
    const QString handle = QString::fromUtf8(buildinfo::AuthorHandle).toHtmlEscaped();
    const QString mail1 = QString::fromUtf8(buildinfo::AuthorEmail1).toHtmlEscaped();
    const QString mail2 = QString::fromUtf8(buildinfo::AuthorEmail2).toHtmlEscaped();
    const QString site = QString::fromUtf8(buildinfo::AuthorSite).toHtmlEscaped();
    const QString page = QString::fromUtf8(buildinfo::ProgramPageUrl).toHtmlEscaped();
    // The multi-argument arg replaces %1…%6 in a single pass, so a '%' inside a substituted value
    // is not read as another placeholder. %3, %4 and %5 each appear twice, once in href and once
    // as the link text.
    return QStringLiteral("<html><head><style type=\"text/css\">"
                          "p { text-align: justify; text-indent: 24px; margin: 0px; }"
                          ".enter { margin-top: 12px; }"
                          "</style></head><body>"
                          "<h2 align=\"center\" style=\"color: #0000ff;\">Биография</h2>"
                          "<p>%1 — инженер-программист. Много лет занимается прикладными расчетами: "
                          "процентами по вкладам и кредитам, графиками платежей и сверкой банковских "
                          "выписок.</p>"
                          "<p>Программа «Вычисление процентов по банковским вкладам (кредитам)» появилась "
                          "в 2014 году из желания проверить, как банк начисляет проценты, день за днем и "
                          "с объяснением каждой формулы. Новые версии, описание и примеры расчетов "
                          "публикуются на <a href=\"%6\" target=\"_blank\">странице программы</a>.</p>"
                          "<p class=\"enter\">Кроме расчетов, автор любит горы, море и зимний лес, "
                          "фотографирует в путешествиях и собирает книги по истории математики. "
                          "Отзывы и предложения по программе всегда приветствуются: пишите по адресам, "
                          "указанным ниже, или оставляйте сообщения на "
                          "<a href=\"%5\" target=\"_blank\">сайте</a>.</p>"
                          "<p class=\"enter\" align=\"right\">24.05.2024<br>%2</p>"
                          "<p class=\"enter\" align=\"right\"><b>Мои координаты:</b></p>"
                          "<p align=\"right\">E-mail: <a href=\"mailto:%3\">%3</a>, "
                          "<a href=\"mailto:%4\">%4</a></p>"
                          "<p align=\"right\">Сайт: <a href=\"%5\" target=\"_blank\">%5</a></p>"
                          "</body></html>")
        .arg(name, handle, mail1, mail2, site, page);
}

const std::array<int, AuthorKeyCount> &AuthorKeySequence() {
    // Shift+Z, the letters I N S O R A, then the digits of the program's first date, 15.10.2014.
    static const std::array<int, AuthorKeyCount> keys = {
        Qt::Key_Z, Qt::Key_I, Qt::Key_N, Qt::Key_S, Qt::Key_O, Qt::Key_R, Qt::Key_A, Qt::Key_1,
        Qt::Key_5, Qt::Key_1, Qt::Key_0, Qt::Key_2, Qt::Key_0, Qt::Key_1, Qt::Key_4};
    // Built once on first use and then shared. Tick compares its entries with keys in canonical
    // form, so the letters must stay upper-case key codes.
    return keys;
}

// ---------------------------------------------------------------------------------------------

TNewForm::TNewForm() {
    // All photos are rendered once here; afterwards ImageFIO only copies the cached pixmaps.
    for (int i = 0; i < AuthorPhotoCount; ++i)
        images_[size_t(i)] = QPixmap::fromImage(AuthorPhoto(i + 1));
}

// Numbers are 1-based; out of range the result is a null pixmap.
QPixmap TNewForm::ImageFIO(int number) const {
    if (number < 1 || number > AuthorPhotoCount)
        return {};
    return images_[size_t(number - 1)];
}

namespace {

// The picture control of the photo windows: a click shows the next photo.
class PhotoImage : public QLabel {
public:
    PhotoImage(QWidget *parent, std::function<void()> onClick)
        : QLabel(parent), onClick_(std::move(onClick)) {
        setObjectName(QStringLiteral("Image"));
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
        setToolTip(kPhotoHint);
        // Its effect is defined elsewhere; it is applied here so the photo hint behaves like the
        // dialog's other hints.
        KeepHintsWhileHovered(this);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override {
        // A click counts only when the left button is released inside the picture, so dragging off
        // the picture before releasing cancels it.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick_)
            onClick_();
        QLabel::mouseReleaseEvent(event);
    }

private:
    std::function<void()> onClick_;
};

// Number 6 is followed by 1.
int NextPhoto(int number) {
    // Any number out of range also starts again at 1, so the cycle recovers from an invalid
    // current number.
    return number >= AuthorPhotoCount || number < 1 ? 1 : number + 1;
}

} // namespace

// Each non-empty text gets a row; the contact and author rows are always shown. The QR button is
// added only when a handler is given, and the call blocks until the dialog closes.
void ShowAboutBox(const QString &name, const QString &description, const QString &version,
                  const QString &created, const QString &modified, const AboutQrHandler &qrClick) {
    auto form = std::make_unique<CodeBuiltDialog>();
    form->setObjectName(QStringLiteral("AboutBox"));
    form->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                         Qt::WindowTitleHint);
    form->setWindowTitle(QStringLiteral("О программе \"%1\"").arg(name));

    QLabel *title = AddLabel(form.get(), name, 8, 8);
    title->setObjectName(QStringLiteral("Title"));
    QFont titleFont = title->font();
    titleFont.setPointSize(14);
    titleFont.setBold(true);
    title->setFont(titleFont);
    SetTextColor(title, kMaroon);
    title->adjustSize();

    // The width starts at the title's width plus margins, and the rows start 16 px below the
    // title.
    AboutLayout rows(form.get(), title->width() + 16, title->height() + 16);
    if (!description.isEmpty()) {
        // The description moves 8 px closer to the title and gets 4 px of extra space below it.
        rows.y() -= 8;
        rows.Row(8, QString(), description);
        rows.y() += 4;
    }

    const QString versionCaption = QStringLiteral("Версия:");
    const QString createdCaption = QStringLiteral("Дата создания:");
    const QString modifiedCaption = QStringLiteral("Дата изменения:");
    // The left edge is worked out from all three captions, even those whose rows are skipped, so
    // the values line up the same way in every case.
    const int datesLeft = rows.GroupLeft(100, {versionCaption, createdCaption, modifiedCaption});
    if (!version.isEmpty())
        rows.Row(datesLeft, versionCaption, version);
    if (!created.isEmpty())
        rows.Row(datesLeft, createdCaption, created);
    if (!modified.isEmpty())
        rows.Row(datesLeft, modifiedCaption, modified);

    rows.y() += 4;
    QLabel *contacts = AddLabel(form.get(), QStringLiteral("Мои координаты:"), 8, rows.y());
    QFont bold = contacts->font();
    bold.setBold(true);
    contacts->setFont(bold);
    contacts->adjustSize();
    rows.y() += contacts->height() + 4;

    const QString mailCaption = QStringLiteral("E-mail:");
    const QString siteCaption = QStringLiteral("Сайт:");
    const int contactLeft = rows.GroupLeft(45, {mailCaption, siteCaption});
    rows.Row(contactLeft, mailCaption,
             QString::fromUtf8(buildinfo::AuthorEmail1) + u'\n' + QString::fromUtf8(buildinfo::AuthorEmail2));
    rows.Row(contactLeft, siteCaption, QString::fromUtf8(buildinfo::AuthorSite));
    rows.y() += 4;
    const QString authorCaption = QStringLiteral("Автор этой программы:");
    rows.Row(rows.GroupLeft(132, {authorCaption}), authorCaption,
             QString::fromUtf8(buildinfo::AuthorName) + QStringLiteral("\n© ") +
                 QString::fromUtf8(buildinfo::AuthorHandle));
    rows.y() += 4;

    // The buttons stand in a column at the right edge, above the bottom margin.
    const int y = rows.y();
    QPushButton *ok = AddButton(form.get(), QStringLiteral("OK"));
    ok->setDefault(true);
    ok->setAutoDefault(true);
    QObject::connect(ok, &QPushButton::clicked, form.get(), &QDialog::accept);
    QPushButton *photo = AddButton(form.get(), QStringLiteral("Фото"));
    photo->setAutoDefault(true); // Enter presses the focused button; otherwise OK
    QObject::connect(photo, &QPushButton::clicked, form.get(), [] { ShowPhotos(); });
    QPushButton *qr = nullptr;
    if (qrClick) {
        qr = AddButton(form.get(), QStringLiteral("QR-код"));
        qr->setAutoDefault(true);
        QObject::connect(qr, &QPushButton::clicked, form.get(), [qrClick] { qrClick(); });
    }
    const int bh = ok->height();
    // Three buttons 4 px apart, with a 40 px margin under OK. For a 25 px button height: OK spans
    // y−65 to y−40, Фото spans y−94 to y−69, and QR-код spans y−123 to y−98.
    const int okTop = y - bh - 40;
    const int photoTop = y - 2 * bh - 44;
    const int qrTop = y - 3 * bh - 48;
    const int columnTop = qr ? qrTop : photoTop;
    int columnWidth = qMax(ok->width(), photo->width());
    if (qr)
        columnWidth = qMax(columnWidth, qr->width());
    // Long contact texts would run under the buttons: the window widens instead.
    int w = rows.w();
    for (QLabel *v : rows.values()) {
        // Tests whether the value's vertical extent overlaps the button column, from the top
        // button to the bottom of OK.
        const bool besideColumn = v->y() < okTop + bh && v->y() + v->height() > columnTop;
        if (besideColumn)
            w = qMax(w, v->x() + v->width() + 8 + columnWidth + 8);
    }
    ok->move(w - ok->width() - 8, okTop);
    photo->move(w - photo->width() - 8, photoTop);
    if (qr)
        qr->move(w - qr->width() - 8, qrTop);

    // The width is fixed only after the buttons are placed, since the width is what puts them at
    // the right edge.
    form->SetClientSize(w, y);
    KeepHintsWhileHovered(form.get());
    // Focus starts on OK, so Enter and Space close the box at once.
    ok->setFocus();
    ExecModal(form.get());
}

void ShowProgramAbout(const QString &version, const QString &created, const QString &modified,
                      const AboutQrHandler &qrClick) {
    // The program's own box, without a description row.
    ShowAboutBox(support::AppTitle(), QString(), version, created, modified, qrClick);
}

void ShowPhotos() {
    // The photo holder and the dialog live only for this call. The click handler captures them,
    // and the local image pointer, by reference, which stays valid while ExecModal blocks.
    const auto holder = std::make_unique<TNewForm>();
    auto form = std::make_unique<CodeBuiltDialog>();
    form->setObjectName(QStringLiteral("Photos"));
    form->setWindowTitle(QStringLiteral("Мое фото!"));
    const QPixmap first = holder->ImageFIO(6);
    // All photos are 240×320, so the window keeps this size when the picture changes.
    form->SetClientSize(first.width(), first.height());
    // i1 holds the number of the photo on show, starting at 6; each click moves it on with
    // NextPhoto.
    form->i1 = 6;
    CodeBuiltDialog *f = form.get();
    PhotoImage *image = nullptr;
    image = new PhotoImage(f, [f, &image, &holder] {
        f->i1 = NextPhoto(f->i1);
        image->setPixmap(holder->ImageFIO(f->i1));
    });
    image->setGeometry(0, 0, first.width(), first.height());
    image->setPixmap(first);
    ExecModal(f);
}

void ShowAuthorPage() {
    const auto holder = std::make_unique<TNewForm>();
    auto form = std::make_unique<CodeBuiltDialog>();
    form->setObjectName(QStringLiteral("AuthorPage"));
    form->setWindowTitle(QString::fromUtf8(buildinfo::AuthorName));
    form->i1 = 6;
    CodeBuiltDialog *f = form.get();
    PhotoImage *image = nullptr;
    // The label is resized to each new picture, since here the window is sized from the first
    // photo only.
    image = new PhotoImage(f, [f, &image, &holder] {
        f->i1 = NextPhoto(f->i1);
        const QPixmap next = holder->ImageFIO(f->i1);
        image->setPixmap(next);
        image->resize(next.size());
    });
    const QPixmap first = holder->ImageFIO(6);
    image->setGeometry(0, 0, first.width(), first.height());
    image->setPixmap(first);
    // The photo sits at the left and the biography text to its right, kPageTextWidth px wide and
    // as tall as the photo.
    form->SetClientSize(first.width() + kPageTextWidth, first.height());

    auto *browser = new QTextBrowser(f);
    browser->setObjectName(QStringLiteral("WebBrowser"));
    browser->setGeometry(first.width(), 0, kPageTextWidth, first.height());
    // Links open in the system's handler rather than inside the browser.
    browser->setOpenExternalLinks(true);
    browser->setHtml(AuthorPageHtml());

    // While the handle is set, Tick does not queue another page and Shift+Escape closes this one.
    TFotoAutor *watcher = TFotoAutor::Instance();
    if (watcher)
        watcher->SetFormHandle(f);
    ExecModal(f);
    // The handle is cleared only if the same watcher still exists and still points at this form,
    // so a page opened by another route keeps its handle.
    if (watcher && TFotoAutor::Instance() == watcher && watcher->FormHandle() == f)
        watcher->SetFormHandle(nullptr);
}

// ---------------------------------------------------------------------------------------------
// TFotoAutor

namespace {
// The first TFotoAutor created; Instance returns it, and it is cleared when that object is
// destroyed.
TFotoAutor *g_instance = nullptr;

// Milliseconds since the first call, from a monotonic timer, so changes to the wall clock do not
// move it.
qint64 SteadyNow() {
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
}
} // namespace

TFotoAutor::TFotoAutor(QObject *parent) : QObject(parent), clock_(SteadyNow) {
    ClearSteps();
    // Starts the 5 s window already expired, so only Shift+Z can begin the sequence.
    times = clock_() - kStepPauseMs;
    AFormHandle = nullptr;
    timer1_ = new QTimer(this);
    // Polls the held keys every 10 ms. A key counts for a step while it is held, not at the moment
    // of the press.
    timer1_->setInterval(10);
    connect(timer1_, &QTimer::timeout, this, &TFotoAutor::Tick);
    timer1_->start();
    // Installed on the application object, so key events for every window pass through
    // eventFilter.
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
    // Only the first instance is registered; a later one still filters keys but is not returned by
    // Instance.
    if (!g_instance)
        g_instance = this;
}

TFotoAutor::~TFotoAutor() {
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
    if (g_instance == this)
        g_instance = nullptr;
}

TFotoAutor *TFotoAutor::Instance() {
    return g_instance;
}

void TFotoAutor::SetClock(Clock clock) {
    // A null clock falls back to the steady clock, so Tick always has a time source.
    clock_ = clock ? std::move(clock) : Clock(SteadyNow);
}

// Steps are 1-based; any number outside 1…AuthorKeyCount is reported as not done.
bool TFotoAutor::StepDone(int step) const {
    return step >= 1 && step <= AuthorKeyCount && klawa[size_t(step - 1)];
}

bool TFotoAutor::KeyDown(int key) const {
    return down_.contains(CanonicalKey(key));
}

void TFotoAutor::ClearSteps() {
    klawa.fill(false);
}

// ASCII lower-case letters become upper case. A Cyrillic letter is upper-cased and replaced by the
// character at the same position in the second string, so either layout gives the same key.
// Anything else comes back unchanged.
int TFotoAutor::CanonicalKey(int key) {
    if (key >= 'a' && key <= 'z')
        return key - 'a' + 'A';
    if ((key >= 0x0410 && key <= 0x044F) || key == 0x0401 || key == 0x0451) {
        // The Russian layout over the Latin one, key by key.
        static const QString cyrillic = QStringLiteral("ЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮЁ");
        static const char latin[] = "QWERTYUIOP[]ASDFGHJKL;'ZXCVBNM,.`";
        const qsizetype i = cyrillic.indexOf(QChar(char16_t(key)).toUpper());
        // i is within the Latin string because both strings hold the same number of characters.
        if (i >= 0)
            return latin[i];
    }
    return key;
}

bool TFotoAutor::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::KeyRelease: {
        const auto *ke = static_cast<QKeyEvent *>(event);
        // ShortcutOverride counts as a press, so a key that also triggers a shortcut is still
        // recorded as held.
        const bool press = event->type() != QEvent::KeyRelease;
        // Auto-repeat presses only re-insert a key already in the set, which does nothing.
        if (!press && ke->isAutoRepeat())
            break; // the key is still held
        const int key = CanonicalKey(ke->key());
        // The Shift key's own events carry stale modifiers, so its state comes from whether the
        // event is a press or a release; every other key event takes it from its modifiers.
        if (key == Qt::Key_Shift)
            shiftDown_ = press;
        else
            shiftDown_ = ke->modifiers().testFlag(Qt::ShiftModifier);
        if (key == 0 || key == Qt::Key_unknown)
            break;
        if (press)
            down_.insert(key);
        else
            down_.remove(key);
        break;
    }
    case QEvent::ApplicationDeactivate:
        // Keys released in another program never reach this one.
        down_.clear();
        shiftDown_ = false;
        break;
    default:
        break;
    }
    // The base implementation does not consume the event, so every key still reaches its widget.
    return QObject::eventFilter(watched, event);
}

// Each 10 ms it advances the steps from the held keys, clears them all after a pause of
// kStepPauseMs, opens the page once every step is done, and handles Shift+Escape.
void TFotoAutor::Tick() {
    const auto &keys = AuthorKeySequence();
    const qint64 now = clock_();
    // Shift+Z restarts the sequence at any time and reopens the window, even after a long pause.
    if (shiftDown_ && down_.contains(keys[0])) {
        klawa[0] = true;
        times = now;
    }
    // Any held key that matches a step whose earlier steps are all done marks that step and
    // refreshes times. Holding a key therefore keeps the window open, and a 5 s pause with no
    // matching key clears all steps.
    if (now - times < kStepPauseMs) {
        // Steps are checked in ascending order, so one held key can complete only the first step
        // it unlocks. For the key 1 at steps 8, 10 and 14, step 10 still needs the 5 of step 9
        // first.
        for (size_t k = 1; k < keys.size(); ++k) {
            if (!down_.contains(keys[k]))
                continue;
            bool before = true;
            for (size_t j = 0; j < k && before; ++j)
                before = klawa[j];
            if (before) {
                klawa[k] = true;
                times = now;
            }
        }
        const bool complete = std::all_of(klawa.begin(), klawa.end(), [](bool b) { return b; });
        if (complete) {
            // A sequence typed while the page is open is used up as well, so closing the page
            // does not bring it straight back.
            ClearSteps();
            if (!AFormHandle && !openPending_) {
                openPending_ = true;
                // Opened from the event loop rather than from inside the tick, so that the timer
                // keeps ticking (and Shift+Escape keeps working) while the page is open.
                QMetaObject::invokeMethod(this, &TFotoAutor::OpenAuthorPage, Qt::QueuedConnection);
            }
        }
    } else {
        ClearSteps();
    }
    // Checked on every tick, whether or not the sequence window is open.
    if (shiftDown_ && down_.contains(Qt::Key_Escape) && AFormHandle && AFormHandle->isVisible())
        AFormHandle->close();
}

void TFotoAutor::OpenAuthorPage() {
    // Cleared before the checks, so a later completed sequence can queue the page again.
    openPending_ = false;
    if (AFormHandle)
        return;
    // Blocks in the page's modal loop, during which the timer and the key filter keep running.
    ShowAuthorPage();
}

} // namespace ui

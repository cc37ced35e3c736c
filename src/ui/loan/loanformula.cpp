#include "ui/loan/loanformula.h"

#include <QFontMetrics>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <algorithm>

namespace ui {

QFont FormulaFont(int pixels) {
    QFont f(QStringLiteral("Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(pixels);
    return f;
}

namespace {

const QColor Maroon(128, 0, 0);

// A tall parenthesis drawn to the height of the fraction it encloses.
class Parenthesis : public QWidget {
public:
    Parenthesis(bool left, QWidget *parent) : QWidget(parent), left_(left) {
        setFixedWidth(12);
        setMinimumHeight(60);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(palette().windowText().color(), 1.8));
        const qreal w = width(), h = height();
        const qreal outer = left_ ? w - 2 : 2, inner = left_ ? 1 : w - 1;
        QPainterPath path(QPointF(outer, 2));
        path.cubicTo(QPointF(inner, h * 0.25), QPointF(inner, h * 0.75), QPointF(outer, h - 2));
        p.drawPath(path);
    }

private:
    bool left_;
};

// The debt after n payments, Сₙ = С·Кⁿ − П·Σ Кⁱ with i from 0 to n − 1, drawn in maroon with
// its subscript, exponents and the limits of the sum.
class DebtFormula : public QWidget {
public:
    explicit DebtFormula(QWidget *parent) : QWidget(parent) {
        setObjectName(QStringLiteral("debtFormula"));
        setAccessibleName(QStringLiteral("Сₙ = С·Кⁿ − П·Σ Кⁱ, i = 0 … n − 1"));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override {
        const QRect box = bounds();
        return QSize(box.width() + 8, box.height() + 8);
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setPen(Maroon);
        const QRect box = bounds();
        const QPoint offset((width() - box.width()) / 2 - box.left(),
                            (height() - box.height()) / 2 - box.top());
        for (const Piece &piece : pieces()) {
            p.setFont(piece.font);
            p.drawText(piece.at + offset, piece.text);
        }
    }

private:
    struct Piece {
        QFont font;
        QPoint at; // baseline start
        QString text;
        QRect box; // bounding box
    };

    QList<Piece> pieces() const {
        const QFont base = FormulaFont(19), small = FormulaFont(12), sigma = FormulaFont(36);
        const QFontMetrics fb(base), fs(small), fg(sigma);
        QList<Piece> out;
        int x = 0;
        const auto add = [&out](const QFont &font, int px, int baseline, const QString &text) {
            const QFontMetrics fm(font);
            QRect r = fm.boundingRect(text);
            r.moveTo(px + r.left(), baseline + r.top());
            r.setWidth(std::max(r.width(), fm.horizontalAdvance(text)));
            out.append({font, QPoint(px, baseline), text, r});
            return fm.horizontalAdvance(text);
        };
        const int subDrop = fb.ascent() / 4, supRise = fb.ascent() / 2;
        x += add(base, x, 0, QStringLiteral("С"));
        x += add(small, x, subDrop, QStringLiteral("n"));
        x += add(base, x, 0, QStringLiteral(" = С·К"));
        x += add(small, x, -supRise, QStringLiteral("n"));
        x += add(base, x, 0, QStringLiteral(" − П·"));
        // The sum sign centred on the text's axis, its limits above and below it.
        const QString sumSign = QStringLiteral("Σ");
        const QRect tight = fg.tightBoundingRect(sumSign);
        const int axis = -fb.strikeOutPos();
        const int sigmaBaseline = axis - (tight.top() + tight.bottom()) / 2;
        const QString upper = QStringLiteral("n − 1"), lower = QStringLiteral("i = 0");
        const int column =
            std::max({tight.width(), fs.horizontalAdvance(upper), fs.horizontalAdvance(lower)});
        add(sigma, x + (column - tight.width()) / 2 - tight.left(), sigmaBaseline, sumSign);
        add(small, x + (column - fs.horizontalAdvance(upper)) / 2,
            sigmaBaseline + tight.top() - fs.descent() - 2, upper);
        add(small, x + (column - fs.horizontalAdvance(lower)) / 2,
            sigmaBaseline + tight.bottom() + fs.ascent() + 2, lower);
        x += column + 3;
        x += add(base, x, 0, QStringLiteral("К"));
        add(small, x, -supRise, QStringLiteral("i"));
        return out;
    }

    QRect bounds() const {
        QRect box;
        for (const Piece &piece : pieces())
            box = box.united(piece.box);
        return box;
    }
};

} // namespace

QWidget *NewParenthesis(bool left, QWidget *parent) {
    return new Parenthesis(left, parent);
}

QWidget *NewDebtFormula(QWidget *parent) {
    return new DebtFormula(parent);
}

} // namespace ui

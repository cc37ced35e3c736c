// The main window's status bar with its four panels, and the row under the deposit's terms: the
// payout choice and the notes that wrap above the tables.
#include "ui/main/mainwindow.h"

#include "ui/main/depositinsights.h"

#include "support/texts.h"
#include "ui/common/windowhelpers.h"

#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QStatusBar>
#include <algorithm>

namespace ui {

namespace {

constexpr int kClientWidth = 977;
constexpr int kClientHeight = 475;
constexpr int kTermsRowTop = 38;    // under the terms and the buttons
constexpr int kTermsRowHeight = 21; // as tall as the terms' edits
constexpr int kTablesGap = 5;       // between the row and the tables

QLabel *NewNote(const QString &name, QWidget *parent) {
    auto *note = new QLabel(parent);
    note->setObjectName(name);
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    note->hide();
    return note;
}

} // namespace

// The status bar: the four panels.
void MainWindow::createStatusLine() {
    statusLine = new QStatusBar(m_client);
    statusLine->setObjectName(QStringLiteral("statusLine"));
    statusLine->setSizeGripEnabled(false);
    if (statusLine->layout())
        statusLine->layout()->setContentsMargins(0, 0, 0, 0);
    const int widths[4] = {130, 200, 140, 50};
    for (int i = 0; i < 4; ++i) {
        auto *panel = new QLabel(statusLine);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setTextFormat(Qt::PlainText);
        panel->setIndent(2);
        panel->setFixedWidth(widths[i]);
        statusLine->addWidget(panel);
        m_panels[size_t(i)] = panel;
    }
    // Panel 3 is too narrow for its own text ("На будущий период: " and a count); it is as wide as
    // a three-digit count needs. Every panel widens further when a text would not fit.
    {
        QLabel *p3 = m_panels[3];
        const int need = p3->fontMetrics().horizontalAdvance(QStringLiteral("На будущий период: 000")) +
                         2 * p3->frameWidth() + 2 * p3->indent() + 4;
        p3->setFixedWidth(std::max(p3->width(), need));
    }
    statusLine->setGeometry(0, kClientHeight - 19, kClientWidth, 19);
    if (statusLine->height() > 19) // a taller status bar keeps its bottom at the window's edge
        statusLine->move(0, kClientHeight - statusLine->height());
}

// "Проценты: [капитализировать / выплачивать]" under the terms, and beside it the notes, each
// shown whole: it wraps onto more lines, and the tables move down for them.
void MainWindow::createTermsRow() {
    interestModeLabel = new QLabel(QStringLiteral("Проценты:"), m_client);
    interestModeLabel->setObjectName(QStringLiteral("InterestModeLabel"));
    interestModeBox = new QComboBox(m_client);
    interestModeBox->setObjectName(QStringLiteral("InterestModeBox"));
    interestModeBox->addItems({QStringLiteral("капитализировать"), QStringLiteral("выплачивать")});
    interestModeBox->setToolTip(
        QStringLiteral("Проценты прибавляются к вкладу или выплачиваются в дни начисления"));
    interestModeLabel->setBuddy(interestModeBox);
    connect(interestModeBox, &QComboBox::currentIndexChanged, this, [this] { contentsEdited(); });

    staleHint = NewNote(QStringLiteral("StaleLabel"), m_client);
    staleHint->setText(QStringLiteral("Результаты устарели: нажмите «Вычислить»"));
    {
        QPalette p = staleHint->palette();
        p.setColor(QPalette::WindowText, QColor(0xA0, 0x20, 0x20));
        staleHint->setPalette(p);
    }
    insuranceHint = NewNote(QStringLiteral("InsuranceLabel"), m_client);
    connect(insights, &DepositInsights::summaryChanged, this, [this] {
        const QString text = insights->insuranceText();
        insuranceHint->setText(text);
        insuranceHint->setVisible(!text.isEmpty());
        placeControls();
    });
}

void MainWindow::agreeTermNouns() {
    const auto noun = [](const QLineEdit *edit, const char16_t *one, const char16_t *few,
                         const char16_t *many) {
        bool whole = false;
        const qint64 n = edit->text().trimmed().toLongLong(&whole);
        return support::NounForCount(whole ? n : 5, QString::fromUtf16(one), QString::fromUtf16(few),
                                     QString::fromUtf16(many));
    };
    const QString months =
        noun(intervalEdit, u"месяц", u"месяца", u"месяцев") + QStringLiteral(". Вычислить на");
    const QString years = noun(yearsEdit, u"год", u"года", u"лет") + QStringLiteral(". Ставка -");
    if (optionsRow->part(1)->text() == months && optionsRow->part(2)->text() == years)
        return;
    optionsRow->part(1)->setText(months);
    optionsRow->part(2)->setText(years);
    arrangeLabelRows();
}

int MainWindow::placeTermsRow() {
    const int x = optionsRow->x();
    const int labelWidth = interestModeLabel->sizeHint().width();
    interestModeLabel->setGeometry(x, kTermsRowTop, labelWidth, kTermsRowHeight);
    const int boxX = x + labelWidth + 4;
    const int boxHeight = std::max(kTermsRowHeight, interestModeBox->sizeHint().height());
    interestModeBox->setGeometry(boxX, kTermsRowTop + (kTermsRowHeight - boxHeight) / 2,
                                 interestModeBox->sizeHint().width(), boxHeight);
    // The notes take the rest of the row, one under the other, each as tall as its wrapped text.
    const int noteX = interestModeBox->geometry().right() + 13;
    const int noteWidth = std::max(80, m_client->width() - 8 - noteX);
    int y = kTermsRowTop;
    int shown = 0;
    for (QLabel *note : {staleHint, insuranceHint}) {
        if (note->isHidden())
            continue;
        const int wrapped = note->heightForWidth(noteWidth);
        const int h = shown == 0 ? std::max(kTermsRowHeight, wrapped) : wrapped;
        note->setGeometry(noteX, y, noteWidth, h);
        y += h;
        ++shown;
    }
    return std::max(kTermsRowTop + kTermsRowHeight, y) + kTablesGap;
}

} // namespace ui

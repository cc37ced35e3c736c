// Pictures of the windows for the user's guide, made from the program itself off screen:
//   help_screenshots OUTPUT_FOLDER [SCALE]
// writes main.png, years.png, chart.png, settings.png, formula.png, tax.png, loan.png,
// loan_totals.png, portfolio.png and portfolio_chart.png (and years_tax.png). Run by
// scripts/help-screenshots.sh whenever the windows change; the pictures go into the resources.
#include "support/convert.h"
#include "support/settingsstore.h"
#include "support/textlist.h"
#include "ui/common/forms.h"
#include "ui/common/modal.h"
#include "ui/common/programsettings.h"
#include "ui/dialogs/depositsettingsdialog.h"
#include "ui/dialogs/interestformuladialog.h"
#include "ui/dialogs/taxsettingsdialog.h"
#include "ui/main/depositinsights.h"
#include "ui/main/mainwindow.h"
#include "ui/portfolio/portfoliowindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

// A three-year deposit with rate changes, deposits and a withdrawal: every tab has something to show.
QString WriteSample(const QTemporaryDir &dir) {
    const QStringList lines{QStringLiteral("Interval=1"),
                            QStringLiteral("Period=3"),
                            QStringLiteral("Procent=11,25|01.07.2025 12|01.03.2026 10,5"),
                            QStringLiteral("Prolong="),
                            QStringLiteral("Dop="),
                            QStringLiteral("No="),
                            QStringLiteral("Round=11011"),
                            QStringLiteral("[Приход]"),
                            QStringLiteral("15.01.2025 100000"),
                            QStringLiteral("10.03.2025 25000"),
                            QStringLiteral("01.09.2025 15000"),
                            QStringLiteral("[Расход]"),
                            QStringLiteral("20.11.2025 30000")};
    const QString file = dir.filePath(QStringLiteral("Вклад.zsr"));
    support::SaveListFile(lines, file);
    return file;
}

void Settle() {
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool Save(QWidget *window, const QString &folder, const QString &name) {
    Settle();
    const QString path = QDir(folder).filePath(name);
    if (!window->grab().save(path, "PNG")) {
        std::fprintf(stderr, "help_screenshots: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// Shows a modal window, readies it (once it is shown: a window may fill its fields as it opens),
// takes its picture and closes it.
bool SaveModal(QDialog *dialog, const QString &folder, const QString &name,
               const std::function<bool()> &ready = {}) {
    bool ok = false;
    QTimer::singleShot(0, dialog, [&] {
        ok = (!ready || ready()) && Save(dialog, folder, name);
        dialog->reject();
    });
    dialog->exec();
    return ok;
}

// Three deposits in two banks beside a portfolio file: the two of one bank together pass the
// insurance limit, and the interest of all three passes the tax-free amount.
QString WritePortfolioSample(const QTemporaryDir &dir) {
    struct Member {
        const char *bank, *file, *period, *rate, *prolong, *deposit;
        bool payout;
    };
    const Member members[] = {
        {"Сбер", "Сбер накопительный.zsr", "2", "18", "", "01.02.2025 900000", false},
        {"Сбер", "Сбер с выплатой.zsr", "3", "17", "", "15.04.2025 700000", true},
        {"ВТБ", "ВТБ годовой.zsr", "3", "20", "10.06.2026 16", "10.06.2025 500000", false}};
    QStringList portfolio{QStringLiteral("# Мои вклады")};
    for (const Member &m : members) {
        QStringList lines{QStringLiteral("Interval=1"),
                          QStringLiteral("Period=") + QString::fromUtf8(m.period),
                          QStringLiteral("Procent=") + QString::fromUtf8(m.rate),
                          QStringLiteral("Prolong=") + QString::fromUtf8(m.prolong),
                          QStringLiteral("Dop="),
                          QStringLiteral("No="),
                          QStringLiteral("Round=11011")};
        if (m.payout)
            lines << QStringLiteral("Payout=1");
        lines << QStringLiteral("[Приход]") << QString::fromUtf8(m.deposit) << QStringLiteral("[Расход]");
        support::SaveListFile(lines, dir.filePath(QString::fromUtf8(m.file)));
        portfolio << QString::fromUtf8(m.bank) + u';' + QString::fromUtf8(m.file);
    }
    const QString file = dir.filePath(QStringLiteral("Мои вклады.zsp"));
    support::SaveListFile(portfolio, file, support::TextEncoding::Utf8);
    return file;
}

} // namespace

int main(int argc, char **argv) {
    // Off screen unless told otherwise (QT_QPA_PLATFORM=xcb under Xvfb shows what a user sees).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: help_screenshots OUTPUT_FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    qputenv("HOME", dir.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral(".config")).toUtf8());
    support::SetProgramFileOverride(dir.filePath(QStringLiteral("zinsora")));
    support::SetDecimalSeparatorOverride(u',');
    support::InitSupport();

    ui::MainWindow form({WriteSample(dir)},
                        std::make_unique<ui::ProgramSettings>(support::SettingsFileName()));
    auto *settings = new ui::DepositSettingsDialog(&form);
    auto *formula = new ui::InterestFormulaDialog(&form);
    QDialog *loan = ui::CreateLoanWindow(&form);
    form.setDialogs(settings, formula, loan);
    form.startUp();
    form.show();
    bool ok = Save(&form, folder, QStringLiteral("main.png"));
    form.findChild<ui::DepositInsights *>()->setCurrentIndex(1);
    ok = Save(&form, folder, QStringLiteral("years.png")) && ok;
    // The same with the tax: its dialog answered with the tax turned on.
    auto *insights = form.findChild<ui::DepositInsights *>();
    QTimer::singleShot(0, &form, [] {
        if (auto *dialog = qobject_cast<ui::TaxSettingsDialog *>(QApplication::activeModalWidget())) {
            dialog->ApplyBox->setChecked(true);
            dialog->accept();
        }
    });
    insights->TaxAction->trigger();
    ok = Save(&form, folder, QStringLiteral("years_tax.png")) && ok;
    form.findChild<ui::DepositInsights *>()->setCurrentIndex(2);
    ok = Save(&form, folder, QStringLiteral("chart.png")) && ok;
    form.findChild<ui::DepositInsights *>()->setCurrentIndex(0);
    ok = SaveModal(settings, folder, QStringLiteral("settings.png")) && ok;
    ok = SaveModal(formula, folder, QStringLiteral("formula.png")) && ok;
    ui::TaxSettingsDialog tax(deposit::TaxSettings(), &form);
    ok = SaveModal(&tax, folder, QStringLiteral("tax.png")) && ok;
    // The loan of 1 000 000 for 5 years at 12 %: the schedule and its chart.
    // The loan of 1 000 000 for 5 years at 12 %, with a fee and insurance that make the full cost
    // differ from the rate: the schedule, then the totals.
    const auto fillLoan = [loan] {
        const std::pair<const char *, const char *> fields[] = {
            {"rateEdit", "12"},   {"perYearEdit", "12"},   {"countEdit", "60"},  {"startEdit", "15.01.2025"},
            {"monthsEdit", "60"}, {"loanEdit", "1000000"}, {"LoanFee", "10000"}, {"LoanInsurance", "0,5%"}};
        for (const auto &[name, value] : fields) {
            auto *edit = loan->findChild<QLineEdit *>(QLatin1String(name));
            if (!edit) {
                std::fprintf(stderr, "help_screenshots: the loan window has no %s\n", name);
                return false;
            }
            edit->setText(QLatin1String(value));
        }
        for (const char *button : {"paymentButton", "computeButton"}) // П from С, then the schedule
            if (auto *b = loan->findChild<QPushButton *>(QLatin1String(button)))
                b->click();
        return true;
    };
    ok = SaveModal(loan, folder, QStringLiteral("loan.png"), fillLoan) && ok;
    ok = SaveModal(loan, folder, QStringLiteral("loan_totals.png"),
                   [&] {
                       if (!fillLoan())
                           return false;
                       if (auto *tabs = loan->findChild<QTabBar *>(QStringLiteral("LoanTabs")))
                           tabs->setCurrentIndex(1);
                       loan->resize(loan->width(), std::max(loan->height(), 860));
                       return true;
                   }) &&
         ok;
    // "Мои вклады": three deposits in two banks, the years with the tax and the balances by bank.
    ui::PortfolioWindow portfolio({{}, {}, [] { return deposit::TaxSettings(); }});
    portfolio.openFile(WritePortfolioSample(dir));
    portfolio.show();
    ok = Save(&portfolio, folder, QStringLiteral("portfolio.png")) && ok;
    portfolio.resultPages()->setCurrentIndex(3);
    ok = Save(&portfolio, folder, QStringLiteral("portfolio_chart.png")) && ok;
    portfolio.close();
    return ok ? 0 : 1;
}

// The program's settings: the start-up's rebuild of the file, the typed keys and the tax settings.
#include "common/test_main.h"
#include "support/apptitle.h"
#include "support/codepage.h"
#include "support/dates.h"
#include "support/linelist.h"
#include "ui/common/programsettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <map>
#include <optional>

namespace {

QByteArray ReadBytes(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void WriteLines(const QString &path, const QStringList &lines) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(support::EncodeCp1251(support::ListText(lines)));
}

} // namespace

class TestProgramSettings : public QObject {
    Q_OBJECT
private slots:
    void init() {
        dir_.emplace();
        QVERIFY(dir_->isValid());
        ini_ = dir_->filePath(QStringLiteral("Программа.ini"));
    }

    // The start-up keeps the header, "Обновление" and "Файл" (with their defaults), then the
    // recent files, the window's place and the tax settings the file holds, in that order;
    // everything else goes (the key rates of earlier versions' years within the shipped history too).
    void rebuildKeepsTheKnownKeysInOrder() {
        const QString header = QStringLiteral("[Программа: %1]").arg(support::AppTitle());
        struct Case {
            QStringList before;
            QStringList after;
        } cases[] = {
            {{}, {header, QStringLiteral("Обновление=0"), QStringLiteral("Файл=")}},
            {{QStringLiteral("мусор"), QStringLiteral("Окно=1,2"), QStringLiteral("Недавний3=/c.zsr"),
              QStringLiteral("НалогСтавка=15"), QStringLiteral("файл=/a.zsr"),
              QStringLiteral("Недавний1=/b.zsr"), QStringLiteral("обновление=1"),
              QStringLiteral("Недавний9=/z.zsr")},
             {header, QStringLiteral("Обновление=1"), QStringLiteral("Файл=/a.zsr"),
              QStringLiteral("Недавний1=/b.zsr"), QStringLiteral("Недавний3=/c.zsr"),
              QStringLiteral("Окно=1,2"), QStringLiteral("НалогСтавка=15")}},
            {{QStringLiteral("КлючеваяСтавка2025=21"), QStringLiteral("НалогУчитывать=1"),
              QStringLiteral("КлючеваяСтавкаX=5"), QStringLiteral("СтраховаяСумма=1400000")},
             {header, QStringLiteral("Обновление=0"), QStringLiteral("Файл="),
              QStringLiteral("НалогУчитывать=1"), QStringLiteral("СтраховаяСумма=1400000")}},
        };
        for (const Case &c : cases) {
            if (!c.before.isEmpty())
                WriteLines(ini_, c.before);
            ui::ProgramSettings settings(ini_);
            settings.rebuildWithDefaults(5);
            QCOMPARE(ReadBytes(ini_), support::EncodeCp1251(support::ListText(c.after)));
        }
    }

    void typedKeysRoundTrip() {
        {
            ui::ProgramSettings settings(ini_);
            QVERIFY(!settings.checkForUpdates());
            QCOMPARE(settings.lastFile(), QString());
            QCOMPARE(settings.recentFiles(3), QStringList({QString(), QString(), QString()}));
            QVERIFY(settings.setCheckForUpdates(true));
            QVERIFY(settings.setLastFile(QStringLiteral("/home/u/вклад.zsr")));
            QVERIFY(settings.setRecentFiles({QStringLiteral("/a.zsr"), QStringLiteral("/b.zsr")}, 3));
            QVERIFY(settings.setWindowPlace(QStringLiteral("10,20")));
        }
        ui::ProgramSettings again(ini_);
        QVERIFY(again.checkForUpdates());
        QCOMPARE(again.lastFile(), QStringLiteral("/home/u/вклад.zsr"));
        QCOMPARE(again.recentFiles(3),
                 QStringList({QStringLiteral("/a.zsr"), QStringLiteral("/b.zsr"), QString()}));
        QCOMPARE(again.windowPlace(), QStringLiteral("10,20"));
        QCOMPARE(ReadBytes(ini_),
                 support::EncodeCp1251(support::ListText(
                     {QStringLiteral("Обновление=1"), QStringLiteral("Файл=/home/u/вклад.zsr"),
                      QStringLiteral("Недавний1=/a.zsr"), QStringLiteral("Недавний2=/b.zsr"),
                      QStringLiteral("Недавний3="), QStringLiteral("Окно=10,20")})));
    }

    void taxSettingsRoundTrip() {
        const deposit::KeyRateChange june{support::EncodeDayNumber(2026, 6, 15), 18.5, {}};
        // A shipped decision whose rate the user changed.
        const deposit::KeyRateChange changedDecision{support::EncodeDayNumber(2025, 12, 22), 17, {}};
        {
            ui::ProgramSettings settings(ini_);
            const deposit::TaxSettings defaults = settings.taxSettings();
            QVERIFY(!defaults.apply);
            QCOMPARE(defaults.ratePercent, 13.0);
            QCOMPARE(defaults.otherIncome, qint64(0));
            QVERIFY(defaults.keyRates == deposit::ShippedKeyRates());

            deposit::TaxSettings changed;
            changed.apply = true;
            changed.ratePercent = 15;
            changed.otherIncome = 123456789;
            changed.keyRates.set(june);
            changed.keyRates.set(changedDecision);
            QVERIFY(settings.setTaxSettings(changed));
        }
        // Only the user's own lines are written, not the shipped history.
        QVERIFY(support::DecodeCp1251(ReadBytes(ini_))
                    .contains(QStringLiteral("КлючевыеСтавки=22.12.2025:17;15.06.2026:18.5")));
        {
            ui::ProgramSettings settings(ini_);
            const deposit::TaxSettings loaded = settings.taxSettings();
            QVERIFY(loaded.apply);
            QCOMPARE(loaded.ratePercent, 15.0);
            QCOMPARE(loaded.otherIncome, qint64(123456789));
            deposit::KeyRateHistory expected = deposit::ShippedKeyRates();
            expected.set(june);
            expected.set(changedDecision);
            QVERIFY(loaded.keyRates == expected);
            // The changed decision given back its rate is no longer the user's.
            deposit::TaxSettings again = loaded;
            again.keyRates = deposit::ShippedKeyRates();
            again.keyRates.set(june);
            QVERIFY(settings.setTaxSettings(again));
        }
        // Two starts of the program (each rebuilds the file) keep them.
        for (int start = 0; start < 2; ++start)
            ui::ProgramSettings(ini_).rebuildWithDefaults(5);
        const deposit::TaxSettings restarted = ui::ProgramSettings(ini_).taxSettings();
        QVERIFY(restarted.apply);
        QCOMPARE(restarted.ratePercent, 15.0);
        deposit::KeyRateHistory expected = deposit::ShippedKeyRates();
        expected.set(june);
        QVERIFY(restarted.keyRates == expected);
        QVERIFY(support::DecodeCp1251(ReadBytes(ini_))
                    .contains(QStringLiteral("КлючевыеСтавки=15.06.2026:18.5")));
    }

    // The key rates of the years that earlier versions kept: a year past the shipped history becomes
    // a line from its 1st of January, the others give way to the history; the old keys go.
    void oldYearKeyRatesAreCarriedOver() {
        WriteLines(ini_, {QStringLiteral("[Программа: x]"), QStringLiteral("КлючеваяСтавка2021=освобожден"),
                          QStringLiteral("КлючеваяСтавка2024=21"), QStringLiteral("КлючеваяСтавка2025=99"),
                          QStringLiteral("КлючеваяСтавка2028=14,5"), QStringLiteral("НалогУчитывать=1")});
        ui::ProgramSettings(ini_).rebuildWithDefaults(5);
        const QString text = support::DecodeCp1251(ReadBytes(ini_));
        QVERIFY(!text.contains(QStringLiteral("КлючеваяСтавка")));
        const deposit::TaxSettings loaded = ui::ProgramSettings(ini_).taxSettings();
        QVERIFY(loaded.apply);
        deposit::KeyRateHistory expected = deposit::ShippedKeyRates();
        expected.set({support::EncodeDayNumber(2028, 1, 1), 14.5, {}});
        QVERIFY(loaded.keyRates == expected);
    }

    // A file that cannot be written: the setters say so, the memory copy keeps the value.
    void failedSaveIsTold() {
        QVERIFY(QDir().mkpath(ini_)); // a folder where the file should be
        ui::ProgramSettings settings(ini_);
        QVERIFY(!settings.setLastFile(QStringLiteral("/a.zsr")));
        QCOMPARE(settings.lastFile(), QStringLiteral("/a.zsr"));
    }

private:
    std::optional<QTemporaryDir> dir_;
    QString ini_;
};

ZINSORA_TEST_MAIN(TestProgramSettings)
#include "tst_programsettings.moc"

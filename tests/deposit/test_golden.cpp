// Recorded outputs of a broad generated set of deposit calculations and loans: every summary line,
// explanation, status text, conversion message, formula-dialog value and loan grid cell, with both
// decimal separators. The files under tests/golden/ were written by this program; it compares
// against them on every run.
//
// To write them anew (only when an output is meant to change):
//   ZINSORA_WRITE_GOLDEN=1 build/tests/deposit_test_golden
#include "golden_cases.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <cstdlib>

namespace {

QString GoldenDir() {
    return QStringLiteral(ZINSORA_GOLDEN_DIR);
}

void CompareOrWrite(const QString &name, const QString &text) {
    const QString path = GoldenDir() + u'/' + name;
    const QByteArray bytes = text.toUtf8();
    if (qEnvironmentVariableIsSet("ZINSORA_WRITE_GOLDEN")) {
        QDir().mkpath(GoldenDir());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        f.write(bytes);
        return;
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray expected = f.readAll();
    if (expected == bytes)
        return;
    // Name the first line that differs.
    const QList<QByteArray> a = expected.split('\n'), b = bytes.split('\n');
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const QByteArray x = i < a.size() ? a.at(i) : QByteArray("<end>");
        const QByteArray y = i < b.size() ? b.at(i) : QByteArray("<end>");
        if (x != y) {
            ADD_FAILURE() << name.toStdString() << " line " << i + 1 << "\nexpected: " << x.toStdString()
                          << "\nactual:   " << y.toStdString();
            return;
        }
    }
}

} // namespace

TEST(Golden, DepositReportsWithCommaSeparator) {
    CompareOrWrite(QStringLiteral("deposits_comma.txt"), golden::DumpDeposits(u','));
}

TEST(Golden, DepositReportsWithPointSeparator) {
    CompareOrWrite(QStringLiteral("deposits_point.txt"), golden::DumpDeposits(u'.'));
}

TEST(Golden, LoanGrids) {
    CompareOrWrite(QStringLiteral("loans.txt"), golden::DumpLoans(u',') + golden::DumpLoans(u'.'));
}

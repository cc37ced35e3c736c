#include "support/csvwriter.h"

#include "support/convert.h"

#include <QSaveFile>

namespace support {

QChar CsvSeparator() {
    return LocaleDecimalSeparator() == u',' ? QChar(u';') : QChar(u',');
}

QString CsvField(const QString &field, QChar separator) {
    const bool quote = field.contains(separator) || field.contains(u'"') || field.contains(u'\r') ||
                       field.contains(u'\n') ||
                       (!field.isEmpty() && (field.front().isSpace() || field.back().isSpace()));
    if (!quote)
        return field;
    QString text = field;
    text.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + text + u'"';
}

QByteArray CsvBytes(const std::vector<QStringList> &rows, QChar separator) {
    QString text;
    for (const QStringList &row : rows) {
        for (qsizetype i = 0; i < row.size(); ++i) {
            if (i > 0)
                text += separator;
            text += CsvField(row[i], separator);
        }
        text += QStringLiteral("\r\n");
    }
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

bool WriteCsvFile(const QString &path, const std::vector<QStringList> &rows, QString *error) {
    QSaveFile file(path);
    const QByteArray bytes = CsvBytes(rows);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    if (error)
        *error = QStringLiteral("Не удалось записать файл \"%1\": %2").arg(path, file.errorString());
    file.cancelWriting();
    return false;
}

} // namespace support

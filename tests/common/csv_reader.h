// A small RFC 4180 reader for the tests of the CSV exports, written apart from the program's writer:
// fields split by the separator, quoted fields with doubled quotes (and separators or line breaks
// inside them), rows ended by CR LF.
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <vector>

inline std::vector<QStringList> ParseCsv(const QString &text, QChar separator) {
    std::vector<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false, any = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == separator) {
            row << field;
            field.clear();
        } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            row << field;
            field.clear();
            rows.push_back(row);
            row.clear();
            ++i;
            any = false;
            continue;
        } else {
            field += c;
        }
        any = true;
    }
    if (any)
        rows.push_back(row << field);
    return rows;
}

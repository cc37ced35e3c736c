// What the command-line modes share: writing to the standard streams, JSON texts built from the
// toolkit's writer, the option tables of every mode and the program's usage text.
#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <initializer_list>
#include <utility>

namespace app {

// Writes text as UTF-8, unbuffered by Qt (the caller flushes where it matters).
void WriteText(std::FILE *stream, const QString &text);
// Writes one line (the line break added) to standard error, flushes it and gives back the exit
// status that goes with it: every mode's failures and wrong options end this way.
int WriteErrorLine(const QString &line, int status);
// The friendly messages of texts that could not be read, one line each, to standard error.
void WriteConvertMessages(const QStringList &messages);

// One JSON value in the compact form QJsonDocument writes it ("text", 12, [..], {..}).
QString JsonText(const QJsonValue &value);
// A JSON object whose keys keep the order given (QJsonObject would sort them).
QString JsonObjectText(std::initializer_list<std::pair<QString, QJsonValue>> members);

// The options of each mode, with their Russian help texts.
QList<QCommandLineOption> GeneralOptions(); // --help, --version
QList<QCommandLineOption> ReportOptions();  // --report and its options
QList<QCommandLineOption> LoanOptions();    // --loan and its options
QList<QCommandLineOption> QrOptions();      // --qr and its options

// The usage of every mode with every option: "zinsora --help".
QString ProgramHelpText();
// "zinsora 1.0.0".
QString ProgramVersionText();

// A parser for one mode: --help, --version and the mode's options.
void SetUpParser(QCommandLineParser &parser, const QList<QCommandLineOption> &modeOptions);
// The command line as QCommandLineParser takes it: the program's name in front.
QStringList ParserArguments(const QStringList &args);
// The first argument that the parser did not know, as it was typed ("--bogus", "-x").
QString UnknownArgument(const QCommandLineParser &parser, const QStringList &args);

// --help or --version inside a mode: print to standard output and give the exit status 0;
// -1 when neither was asked for.
int HandleGeneralOptions(const QCommandLineParser &parser);

} // namespace app

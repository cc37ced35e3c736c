// What the command-line modes share: writing to the standard streams, JSON texts built from the
// toolkit's writer, the option tables of every mode and the program's usage text.
#pragma once

#include "deposit/calcfile.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

namespace app {

// Writes text as UTF-8, unbuffered by Qt (the caller flushes where it matters).
void WriteText(std::FILE *stream, const QString &text);
// Writes one line (the line break added) to standard error, flushes it and gives back the exit
// status that goes with it: every mode's failures and wrong options end this way.
int WriteErrorLine(const QString &line, int status);
// The friendly messages of texts that could not be read, one line each, to standard error.
void WriteConvertMessages(const QStringList &messages);

// Writes one JSON text into a buffer with the members in the order they are given (QJsonObject
// would sort them), in the compact form of QJsonDocument: every name and value goes through the
// toolkit's writer, the writer puts the commas, colons and brackets. The buffer may be written out
// and cleared between values.
class JsonWriter {
public:
    explicit JsonWriter(QString &out) : out_(out) {}
    JsonWriter &beginObject();
    JsonWriter &endObject();
    JsonWriter &beginArray();
    JsonWriter &endArray();
    // The name of the next member of the object that is open; its value follows.
    JsonWriter &key(const QString &name);
    JsonWriter &value(const QJsonValue &value);
    JsonWriter &member(const QString &name, const QJsonValue &v) { return key(name).value(v); }

private:
    void separate(); // the comma before an element that follows another one
    QString &out_;
    std::vector<bool> empty_; // per open object or array: nothing written in it yet
    bool afterKey_ = false;
};

// The options --help and --version, which every mode knows.
QList<QCommandLineOption> GeneralOptions();

// A command-line mode: its synopsis, what it does and its options with their Russian help texts.
// Its usage text and its part of the program's help are made from these.
struct CliMode {
    QString name;         // "report": the option that chooses the mode
    QStringList synopsis; // "--report ФАЙЛ.zsr [--now дд.мм.гггг] ...", one entry a line
    QString title;        // the heading of its options in the program's help
    QString summary;      // what it does, one line
    QList<QCommandLineOption> options; // the mode's option first, then the others
    QString footer;                    // said after the options (the exit status), or empty
};
CliMode ReportMode();
CliMode LoanMode();
CliMode QrMode();
CliMode CheckMode();
CliMode PortfolioMode();
// The modes in the order the help lists them.
QList<CliMode> CliModes();

// "Использование: zinsora " and the synopsis, the summary and the options of a mode.
QString ModeUsageText(const CliMode &mode);
// The usage of every mode with every option: "zinsora --help".
QString ProgramHelpText();
// "zinsora 1.0.0".
QString ProgramVersionText();

// A wrong command line: "zinsora: " and the problem (when there is one), then the mode's usage, on
// standard error; gives the exit status 2. ProgramUsageError does the same with the program's help.
int UsageError(const CliMode &mode, const QString &problem = QString());
int ProgramUsageError(const QString &problem);
// A wrong value of an option: "zinsora: " and the message on standard error; exit status 2.
int OptionError(const QString &message);
// A failure of the work itself: the message on standard error; exit status 1. NamedFailure puts
// "zinsora: " in front of it.
int Failure(const QString &message);
int NamedFailure(const QString &message);
// Reads the calculation file named on the command line into file (path: where it was found; the
// program opens names beside itself, so a script means its working folder). 0 when read; otherwise
// the message ("файл ... не найден", "не удалось прочитать файл ...") is written and 1 returned.
int ReadNamedCalculation(const QString &fileName, QString &path, deposit::CalculationFile &file);

// A parser for one mode: --help, --version and the mode's options.
void SetUpParser(QCommandLineParser &parser, const QList<QCommandLineOption> &modeOptions);
// The command line as QCommandLineParser takes it: the program's name in front.
QStringList ParserArguments(const QStringList &args);
// The first argument that the parser did not know, as it was typed ("--bogus", "-x").
QString UnknownArgument(const QCommandLineParser &parser, const QStringList &args);

// The mode that the first argument chooses ("--report", "--loan", "--qr", "--check"); none for the
// desktop program.
std::optional<CliMode> CommandLineMode(const QStringList &args);
// --loan takes its calculation file as the option's value only when one follows it at once: the
// arguments with an empty file name put in when none does.
QStringList LoanArguments(const QStringList &args);
// Whether the mode's arguments ask for a picture drawn with the toolkit's painting (--chart of
// --report, --pdf of --report and --loan), which needs a GUI application object.
bool DrawsPictures(const CliMode &mode, const QStringList &args);

// --help or --version inside a mode: print to standard output and give the exit status 0;
// -1 when neither was asked for.
int HandleGeneralOptions(const QCommandLineParser &parser);

} // namespace app

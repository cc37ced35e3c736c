/*
 * Provides the pieces that every command-line mode shares: UTF-8 output to the standard streams, a
 * streaming JSON writer, the option lists and help texts of the modes, and error helpers that
 * return the exit status. Each mode is a CliMode record holding its name, synopsis lines, title,
 * summary, options and footer. CliModes lists the five modes. Both a mode's own usage text and the
 * whole program help are assembled from these records, so an option added to a list appears in the
 * parser and in the help alike. A mode's run function first calls SetUpParser with its options and
 * parses ParserArguments, then calls HandleGeneralOptions, and returns through UsageError (status
 * 2), OptionError (status 2), Failure or NamedFailure (status 1), or its own 0.
 */
#include "app/cli_common.h"
#include "app/cli_pdf.h"
#include "app/cli_xlsx.h"

#include "buildinfo.h"
#include "support/paths.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace app {

// Writes the UTF-8 bytes without flushing; callers that need the text out at once flush the stream
// themselves, as the error helpers below do.
void WriteText(std::FILE *stream, const QString &text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
}

// Returns the status unchanged, so callers can write `return WriteErrorLine(...)` and pass the
// exit status straight on.
int WriteErrorLine(const QString &line, int status) {
    WriteText(stderr, line + u'\n');
    std::fflush(stderr);
    return status;
}

// Each message goes on its own line and stderr is flushed after each one, so every message is out
// before the next is written.
void WriteConvertMessages(const QStringList &messages) {
    for (const QString &message : messages) {
        WriteText(stderr, message + u'\n');
        std::fflush(stderr);
    }
}

namespace {

// One JSON value in the compact form QJsonDocument writes it ("text", 12, [..], {..}).
void AppendJsonValue(QString &out, const QJsonValue &value) {
    // The toolkit writes whole documents only: the value goes in an array and comes out again.
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // Cuts off the array's leading '[' and trailing ']': the value "a" gives `["a"]`, five
    // characters, and the slice from offset 1 of length 3 is `"a"`.
    out += QString::fromUtf8(array.constData() + 1, array.size() - 2);
}

} // namespace

// Puts a comma before an item unless the item is the first in its container or it is the value of
// a key just written. Example {"a":1,"b":2}: key a finds the object empty, so no comma, and the
// flag becomes false; value 1 only clears afterKey_; key b finds the flag false and writes the
// comma.
void JsonWriter::separate() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    // At the top level the stack is empty, so nothing is written between top-level items.
    if (!empty_.empty()) {
        if (!empty_.back())
            out_ += u',';
        empty_.back() = false;
    }
}

// Pushes a fresh "still empty" flag, so the first member of the new object gets no comma; each
// beginObject must be paired with endObject, which pops that flag.
JsonWriter &JsonWriter::beginObject() {
    separate();
    out_ += u'{';
    empty_.push_back(true);
    return *this;
}

// Calls no separate(): a closing brace never takes a comma, and popping the flag returns to the
// enclosing container, whose flag was already cleared when this object began.
JsonWriter &JsonWriter::endObject() {
    out_ += u'}';
    empty_.pop_back();
    return *this;
}

// Works like beginObject with its own flag on the same stack, so objects and arrays can nest in
// any order.
JsonWriter &JsonWriter::beginArray() {
    separate();
    out_ += u'[';
    empty_.push_back(true);
    return *this;
}

// Must close the container opened last, since the stack records only emptiness and not whether
// that container is an object or an array.
JsonWriter &JsonWriter::endArray() {
    out_ += u']';
    empty_.pop_back();
    return *this;
}

// Writes the name through AppendJsonValue, so its quoting and escaping are those of QJsonDocument;
// afterKey_ then keeps the next value, beginObject or beginArray from adding a comma.
JsonWriter &JsonWriter::key(const QString &name) {
    separate();
    AppendJsonValue(out_, name);
    out_ += u':';
    afterKey_ = true;
    return *this;
}

// Numbers, strings, booleans and null all take the compact form of AppendJsonValue; a null
// QJsonValue is written as null.
JsonWriter &JsonWriter::value(const QJsonValue &v) {
    separate();
    AppendJsonValue(out_, v);
    return *this;
}

namespace {

// An empty valueName gives a flag option that takes no value, which is what OptionsHelp and the
// parser both go by.
QCommandLineOption Option(const QStringList &names, const QString &help, const QString &valueName = {}) {
    return QCommandLineOption(names, help, valueName);
}

QCommandLineOption Option(const QString &name, const QString &help, const QString &valueName = {}) {
    return QCommandLineOption(QStringList{name}, help, valueName);
}

// Builds a two-column list with the descriptions starting at column 26. Names of one letter get
// "-" and longer names get "--": "  -h, --help" is 12 characters and is padded with 14 spaces.
QString OptionsHelp(const QString &heading, const QList<QCommandLineOption> &options) {
    QString out = heading + u'\n';
    constexpr int column = 26;
    for (const QCommandLineOption &option : options) {
        QStringList names;
        for (const QString &name : option.names())
            names << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
        QString left = QStringLiteral("  ") + names.join(QStringLiteral(", "));
        if (!option.valueName().isEmpty())
            left += u' ' + option.valueName();
        // A left part of 26 or more characters would touch or pass the description column, so the
        // description moves to the next line instead; for example "  --extra
        // дд.мм.гггг:СУММА:term|payment" is too long.
        if (left.size() < column)
            left += QString(column - left.size(), u' ');
        else
            left += QStringLiteral("\n") + QString(column, u' ');
        // A description of several lines keeps to its column.
        QString description = option.description();
        // Indents the continuation lines to column 26 so they line up under the first line of the
        // description.
        description.replace(u'\n', u'\n' + QString(column, u' '));
        out += left + description + u'\n';
    }
    return out;
}

} // namespace

// These options go into every mode's parser through SetUpParser and are listed once in the program
// help under "Общие параметры".
QList<QCommandLineOption> GeneralOptions() {
    return {Option(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                   QStringLiteral("показать эту справку и выйти")),
            Option(QStringList{QStringLiteral("v"), QStringLiteral("version")},
                   QStringLiteral("показать название и версию программы и выйти"))};
}

namespace {

// The "\n" inside the descriptions is turned into indented lines by OptionsHelp. DrawsPictures
// later asks the parser about "chart" here and about the "pdf" option added by PdfOption.
QList<QCommandLineOption> ReportOptions() {
    return {Option(QStringLiteral("report"),
                   QStringLiteral("вычислить расчет из файла и вывести список записей и\n"
                                  "строку состояния")),
            Option(QStringLiteral("now"),
                   QStringLiteral("текущая дата для подсчета записей (по умолчанию - сегодня)"),
                   QStringLiteral("дд.мм.гггг")),
            Option(QStringLiteral("json"), QStringLiteral("вывод одним объектом JSON")),
            Option(QStringLiteral("payout"),
                   QStringLiteral("выплачивать проценты, а не капитализировать (вместо\n"
                                  "настройки файла)")),
            Option(QStringLiteral("years"),
                   QStringLiteral("вывести итоги по годам: остаток на начало и конец года,\n"
                                  "взносы, снятия, проценты, налог и эффективную ставку")),
            Option(QStringLiteral("csv"), QStringLiteral("вывести записи в формате CSV")),
            Option(QStringLiteral("tax"), QStringLiteral("начислить налог на проценты по вкладам")),
            Option(QStringLiteral("tax-rate"),
                   QStringLiteral("одна ставка налога, % (по умолчанию по закону: 13 %, сверх\n"
                                  "5 000 000 ₽ (с 2025 года 2 400 000 ₽) - 15 %)"),
                   QStringLiteral("R")),
            Option(QStringLiteral("key-rate"),
                   QStringLiteral("ключевая ставка R % с даты, для этого запуска (можно\n"
                                  "несколько раз); дополняет историю ставок программы"),
                   QStringLiteral("дд.мм.гггг:R")),
            Option(QStringLiteral("other-income"),
                   QStringLiteral("другие доходы за год, которые делят с процентами порог\n"
                                  "ставки 15 %, ₽ (по умолчанию 0)"),
                   QStringLiteral("СУММА")),
            Option(QStringLiteral("chart"),
                   QStringLiteral("нарисовать график остатка в файл PNG или SVG (по расширению);\n"
                                  "окно и дисплей не нужны, остальной вывод не меняется"),
                   QStringLiteral("ФАЙЛ")),
            Option(QStringLiteral("chart-size"),
                   QStringLiteral("размер графика в точках, от 100 до 4000 по каждой стороне\n"
                                  "(по умолчанию 1200x700)"),
                   QStringLiteral("ШxВ")),
            PdfOption(),
            XlsxOption()};
}

// "loan" is declared with a value (the file), so the parser needs one; LoanArguments supplies an
// empty value when the user leaves the file out.
QList<QCommandLineOption> LoanOptions() {
    return {
        Option(QStringLiteral("loan"),
               QStringLiteral("вывести график платежей по займу; файл расчета дает\n"
                              "списки \"Приход\" и \"Расход\" и настройки вычисления"),
               QStringLiteral("ФАЙЛ.zsr")),
        Option(QStringLiteral("rate"), QStringLiteral("годовая процентная ставка, %"), QStringLiteral("R")),
        Option(QStringLiteral("per-year"), QStringLiteral("количество платежей в году"), QStringLiteral("M")),
        Option(QStringLiteral("payments"), QStringLiteral("количество платежей n"), QStringLiteral("N")),
        Option(QStringLiteral("start"), QStringLiteral("дата начала займа"), QStringLiteral("дд.мм.гггг")),
        Option(QStringLiteral("months"), QStringLiteral("срок займа в месяцах"), QStringLiteral("T")),
        Option(QStringLiteral("amount"), QStringLiteral("сумма взятого займа С"), QStringLiteral("C")),
        Option(QStringLiteral("payment"),
               QStringLiteral("сумма платежа П (без неё вычисляется по сумме займа)"), QStringLiteral("P")),
        Option(QStringLiteral("first-payment"),
               QStringLiteral("день первого платежа, если не через период после начала:\n"
                              "позже начала займа, не позже чем через два месяца;\n"
                              "дальнейшие платежи - в тот же день месяца"),
               QStringLiteral("дд.мм.гггг")),
        Option(QStringLiteral("replay"),
               QStringLiteral("вычислить с учетом данных \"Приход\" и \"Расход\" файла")),
        Option(QStringLiteral("type"),
               QStringLiteral("вид платежей: annuity - аннуитетные (по умолчанию),\n"
                              "differentiated - дифференцированные"),
               QStringLiteral("ВИД")),
        Option(QStringLiteral("extra"),
               QStringLiteral("досрочное погашение в этот день: term - сократить срок,\n"
                              "payment - уменьшить платеж; можно указать несколько раз"),
               QStringLiteral("дд.мм.гггг:СУММА:term|payment")),
        Option(QStringLiteral("extra-monthly"),
               QStringLiteral("ежемесячное досрочное погашение начиная с этой даты"),
               QStringLiteral("СУММА:term|payment:дд.мм.гггг")),
        Option(QStringLiteral("fee"), QStringLiteral("единовременная комиссия в день выдачи займа, руб."),
               QStringLiteral("СУММА")),
        Option(QStringLiteral("insurance"),
               QStringLiteral("страхование за год: сумма, руб., или процент остатка долга\n"
                              "(например 0,5%); платится в день выдачи и каждую годовщину"),
               QStringLiteral("СУММА|P%")),
        Option(QStringLiteral("json"), QStringLiteral("вывод в формате JSON")),
        PdfOption(),
        XlsxOption()};
}

// "matrix" is a flag; "png" and "svg" each take a file name.
QList<QCommandLineOption> QrOptions() {
    return {
        Option(QStringLiteral("qr"), QStringLiteral("QR-код текста (UTF-8, уровень коррекции L)"),
               QStringLiteral("ТЕКСТ")),
        Option(QStringLiteral("matrix"), QStringLiteral("напечатать матрицу модулей: строки из 1 (тёмный) и\n"
                                                        "0 (светлый); так и без --png и --svg")),
        Option(QStringLiteral("png"), QStringLiteral("записать картинку окна QR-кода (5 точек на модуль)"),
               QStringLiteral("ФАЙЛ")),
        Option(QStringLiteral("svg"),
               QStringLiteral("записать векторный символ с полем в 4 модуля для печати"),
               QStringLiteral("ФАЙЛ"))};
}

// RunCheckCli requires exactly one value for each of "check" and "statement".
QList<QCommandLineOption> CheckOptions() {
    return {Option(QStringLiteral("check"), QStringLiteral("сверить выписку банка с расчетом из файла"),
                   QStringLiteral("ФАЙЛ.zsr")),
            Option(QStringLiteral("statement"),
                   QStringLiteral("файл выписки: CSV, TSV, строки \"дд.мм.гггг сумма\", ") +
                       QStringLiteral("PDF с текстом или Excel (.xlsx)"),
                   QStringLiteral("ВЫПИСКА")),
            Option(QStringLiteral("json"), QStringLiteral("вывод одним объектом JSON"))};
}

// Shares the key-rate and other-income wording with ReportOptions word for word, so the two help
// entries read the same.
QList<QCommandLineOption> PortfolioOptions() {
    return {Option(QStringLiteral("portfolio"),
                   QStringLiteral("все вклады человека вместе: налог за год по всем вкладам,\n"
                                  "страховая сумма по банкам, что предстоит"),
                   QStringLiteral("ФАЙЛ.zsp")),
            Option(QStringLiteral("now"), QStringLiteral("сегодняшняя дата (по умолчанию текущая)"),
                   QStringLiteral("дд.мм.гггг")),
            Option(QStringLiteral("json"), QStringLiteral("вывод одним объектом JSON")),
            Option(QStringLiteral("years"), QStringLiteral("вывести сводку по годам с налогом")),
            Option(QStringLiteral("key-rate"),
                   QStringLiteral("ключевая ставка R % с даты, для этого запуска (можно\n"
                                  "несколько раз); дополняет историю ставок программы"),
                   QStringLiteral("дд.мм.гггг:R")),
            Option(QStringLiteral("other-income"),
                   QStringLiteral("другие доходы за год, которые делят с процентами порог\n"
                                  "ставки 15 %, ₽ (по умолчанию 0)"),
                   QStringLiteral("СУММА")),
            PdfOption(),
            XlsxOption()};
}

// The synopsis lines after "zinsora" with the continuation lines indented by `indent`.
QString SynopsisText(const CliMode &mode, int indent) {
    // Indents continuation lines under the first synopsis line. ModeUsageText passes the length of
    // "Использование: zinsora " (23) and ProgramHelpText passes 10, the length of "  zinsora ".
    return mode.synopsis.join(u'\n' + QString(indent, u' '));
}

} // namespace

// Fields in order: name, synopsis lines, title, summary, options, footer. The name, with "--" put
// in front of it, is the first argument that CommandLineMode matches. An empty footer adds nothing
// to the usage text.
CliMode ReportMode() {
    return {QStringLiteral("report"),
            {QStringLiteral("--report ФАЙЛ.zsr [--now дд.мм.гггг] [--json | --years | --csv]"),
             QStringLiteral(
                 "[--tax [--tax-rate R] [--key-rate дд.мм.гггг:R]... [--other-income СУММА]] [--payout]"),
             QStringLiteral("[--chart ФАЙЛ.png|ФАЙЛ.svg [--chart-size ШxВ]] [--pdf ФАЙЛ.pdf]"),
             QStringLiteral("[--xlsx ФАЙЛ.xlsx]")},
            QStringLiteral("Вычисление расчета (--report ФАЙЛ.zsr):"),
            QStringLiteral("Вычисляет расчет из файла и выводит список записей и строку состояния."),
            ReportOptions(),
            QString()};
}

CliMode LoanMode() {
    return {QStringLiteral("loan"),
            {QStringLiteral("--loan [ФАЙЛ.zsr] --rate R --per-year M --payments N --start дд.мм.гггг"),
             QStringLiteral("--months T --amount C [--payment P] [--first-payment дд.мм.гггг]"),
             QStringLiteral("[--replay] [--type ВИД]"),
             QStringLiteral("[--extra дд.мм.гггг:СУММА:term|payment]..."),
             QStringLiteral("[--extra-monthly СУММА:term|payment:дд.мм.гггг] [--fee СУММА]"),
             QStringLiteral("[--insurance СУММА|P%] [--json] [--pdf ФАЙЛ.pdf] [--xlsx ФАЙЛ.xlsx]")},
            QStringLiteral("График платежей по займу (--loan):"),
            QStringLiteral("Выводит график платежей по займу, как окно \"Кредит\"."),
            LoanOptions(),
            QString()};
}

CliMode QrMode() {
    return {QStringLiteral("qr"),
            {QStringLiteral("--qr ТЕКСТ [--matrix] [--png ФАЙЛ] [--svg ФАЙЛ]")},
            QStringLiteral("QR-код (--qr):"),
            QStringLiteral("Строит QR-код текста."),
            QrOptions(),
            QString()};
}

// This mode's footer gives its own meaning for exit status 1, which covers both a differing credit
// and a file that cannot be read.
CliMode CheckMode() {
    return {QStringLiteral("check"),
            {QStringLiteral("--check ФАЙЛ.zsr --statement ВЫПИСКА [--json]")},
            QStringLiteral("Сверка с выпиской банка (--check ФАЙЛ.zsr):"),
            QStringLiteral("Сверяет начисления процентов в выписке банка с расчетом."),
            CheckOptions(),
            QStringLiteral("Код завершения: 0 - все начисления совпадают, 1 - есть расхождения\n"
                           "или файл не прочитан, 2 - неверные параметры командной строки.\n")};
}

CliMode PortfolioMode() {
    return {QStringLiteral("portfolio"),
            {QStringLiteral("--portfolio ФАЙЛ.zsp [--now дд.мм.гггг] [--json | --years] [--pdf ФАЙЛ.pdf]"),
             QStringLiteral("[--xlsx ФАЙЛ.xlsx] [--key-rate дд.мм.гггг:R]... [--other-income СУММА]")},
            QStringLiteral("Мои вклады (--portfolio ФАЙЛ.zsp):"),
            QStringLiteral("Вычисляет все вклады из файла вместе: налог и страховую сумму."),
            PortfolioOptions(),
            QStringLiteral("Код завершения: 0 - успешно, 1 - не прочитан один из вкладов (строка\n"
                           "названа), 2 - неверные параметры или файл не прочитан.\n")};
}

// Rebuilds every option list on each call. The order sets the order of the program help and which
// mode CommandLineMode checks first.
QList<CliMode> CliModes() {
    return {ReportMode(), LoanMode(), QrMode(), CheckMode(), PortfolioMode()};
}

// Writes the synopsis, an indented summary, the option table and the footer, in that order.
QString ModeUsageText(const CliMode &mode) {
    const QString lead = QStringLiteral("Использование: zinsora ");
    QString out = lead + SynopsisText(mode, int(lead.size())) + u'\n';
    out += QStringLiteral("  ") + mode.summary + u'\n';
    out += OptionsHelp(QStringLiteral("Параметры:"), mode.options);
    out += mode.footer;
    return out;
}

// Gives the synopsis of every mode, the general options, then each mode's option table under its
// title, and ends with the general exit codes.
QString ProgramHelpText() {
    QString out = QStringLiteral("Использование:\n"
                                 "  zinsora [ФАЙЛ.zsr]\n");
    const QList<CliMode> modes = CliModes();
    for (const CliMode &mode : modes)
        out += QStringLiteral("  zinsora ") + SynopsisText(mode, 10) + u'\n';
    out += QStringLiteral(
        "  zinsora --help | --version\n"
        "\n"
        "Вычисление процентов по банковским вкладам (кредитам). Без параметров открывается окно\n"
        "программы с последним открытым расчетом, с именем файла - с расчетом из этого файла.\n"
        "Параметры --report, --loan, --qr и --check работают без окна и выводят результат в\n"
        "стандартный вывод; такой параметр стоит первым. Десятичный разделитель берется из\n"
        "настроек языка (LC_ALL=ru_RU.UTF-8 - запятая, LC_ALL=C - точка).\n"
        "\n");
    out += OptionsHelp(QStringLiteral("Общие параметры:"), GeneralOptions());
    for (const CliMode &mode : modes)
        out += u'\n' + OptionsHelp(mode.title, mode.options);
    out += QStringLiteral("\n"
                          "Код завершения: 0 - успешно, 1 - ошибка в файле, в данных или при записи,\n"
                          "2 - неверные параметры командной строки.\n");
    return out;
}

// Assumes buildinfo::Version is text encoded in UTF-8.
QString ProgramVersionText() {
    return QStringLiteral("zinsora %1\n").arg(QString::fromUtf8(buildinfo::Version));
}

// Adds the general options first so that --help and --version work in every mode.
void SetUpParser(QCommandLineParser &parser, const QList<QCommandLineOption> &modeOptions) {
    parser.addOptions(GeneralOptions());
    parser.addOptions(modeOptions);
}

// QCommandLineParser::parse takes the first element as the program name and skips it, so that name
// is put in front of args, which holds the arguments only.
QStringList ParserArguments(const QStringList &args) {
    return QStringList{QStringLiteral("zinsora")} + args;
}

// The parser reports an unknown option by bare name, without dashes or value. This looks for the
// argument as it was typed (-x, --x, -x=…, --x=…) so the message can quote it, and uses "--name"
// when no argument has one of these forms. Returns an empty string when no option is unknown.
QString UnknownArgument(const QCommandLineParser &parser, const QStringList &args) {
    const QStringList unknown = parser.unknownOptionNames();
    if (unknown.isEmpty())
        return {};
    const QString &name = unknown.first();
    for (const QString &arg : args) {
        if (arg == u'-' + name || arg == QStringLiteral("--") + name || arg.startsWith(u'-' + name + u'=') ||
            arg.startsWith(QStringLiteral("--") + name + u'='))
            return arg;
    }
    return QStringLiteral("--") + name;
}

namespace {

// Writes the "zinsora: " problem line only when a problem is given, so an empty problem prints the
// usage text alone; the result is always 2.
int WriteUsage(const QString &problem, const QString &usage) {
    QString text = problem.isEmpty() ? QString() : QStringLiteral("zinsora: ") + problem + u'\n';
    WriteText(stderr, text + usage);
    std::fflush(stderr);
    return 2;
}

} // namespace

int UsageError(const CliMode &mode, const QString &problem) {
    return WriteUsage(problem, ModeUsageText(mode));
}

int ProgramUsageError(const QString &problem) {
    return WriteUsage(problem, ProgramHelpText());
}

// Uses status 2 like a usage error but prints only the message, without the usage text.
int OptionError(const QString &message) {
    return WriteErrorLine(QStringLiteral("zinsora: ") + message, 2);
}

int Failure(const QString &message) {
    return WriteErrorLine(message, 1);
}

// Puts the program name in front of the message; the status is 1, as with Failure.
int NamedFailure(const QString &message) {
    return Failure(QStringLiteral("zinsora: ") + message);
}

// Returns 0 on success and a nonzero status otherwise, so callers write `if (const int status =
// ReadNamedCalculation(...)) return status;`. The path must exist, be a regular file and open for
// reading before ReadCalculationFile is called. The probe closes when the if statement ends.
// Messages quote the name as typed, not the resolved path.
int ReadNamedCalculation(const QString &fileName, QString &path, deposit::CalculationFile &file) {
    path = support::PathBesideProgram(QFileInfo(fileName).absoluteFilePath());
    const QFileInfo info(path);
    if (!info.exists())
        return NamedFailure(QStringLiteral("файл \"%1\" не найден").arg(fileName));
    if (QFile probe(path); !info.isFile() || !probe.open(QIODevice::ReadOnly))
        return NamedFailure(QStringLiteral("не удалось прочитать файл \"%1\"").arg(fileName));
    file = deposit::ReadCalculationFile(path);
    return 0;
}

// Only the first argument selects a mode, so "--report" and the other mode options must come
// first; empty arguments, or a first argument naming no mode, give nullopt.
std::optional<CliMode> CommandLineMode(const QStringList &args) {
    if (args.isEmpty())
        return std::nullopt;
    for (const CliMode &mode : CliModes())
        if (args.first() == QStringLiteral("--") + mode.name)
            return mode;
    return std::nullopt;
}

// Lets the file after --loan be left out. When nothing follows the mode option, or the next
// argument starts with "--", an empty value is put at index 1: {"--loan","--rate","5"} becomes
// {"--loan","","--rate","5"}.
QStringList LoanArguments(const QStringList &args) {
    QStringList out = args;
    if (out.size() < 2 || out.at(1).startsWith(QLatin1String("--")))
        out.insert(1, QString());
    return out;
}

// Parses the arguments again, quietly, to tell in advance whether output will be drawn. Only
// report, loan and portfolio can draw; the non-report modes pass through LoanArguments first. The
// result is true when --pdf is set, or, for report only, when --chart is set.
bool DrawsPictures(const CliMode &mode, const QStringList &args) {
    const bool report = mode.name == QLatin1String("report");
    if (!report && mode.name != QLatin1String("loan") && mode.name != QLatin1String("portfolio"))
        return false;
    QCommandLineParser parser;
    SetUpParser(parser, mode.options);
    if (!parser.parse(ParserArguments(report ? args : LoanArguments(args))))
        return false; // a wrong command line: the mode tells it without drawing anything
    return (report && parser.isSet(QStringLiteral("chart"))) || parser.isSet(QStringLiteral("pdf"));
}

// Help is checked before version, so giving both prints the help. Returns 0 after printing and -1
// when neither option is set, which callers test with `status >= 0`.
int HandleGeneralOptions(const QCommandLineParser &parser) {
    if (parser.isSet(QStringLiteral("help"))) {
        // Prints the whole program help, not the mode's own usage text, even when called from
        // inside a mode.
        WriteText(stdout, ProgramHelpText());
        std::fflush(stdout);
        return 0;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        WriteText(stdout, ProgramVersionText());
        std::fflush(stdout);
        return 0;
    }
    return -1;
}

} // namespace app

#include "app/cli_common.h"
#include "app/cli_pdf.h"

#include "buildinfo.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>

namespace app {

void WriteText(std::FILE *stream, const QString &text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
}

int WriteErrorLine(const QString &line, int status) {
    WriteText(stderr, line + u'\n');
    std::fflush(stderr);
    return status;
}

void WriteConvertMessages(const QStringList &messages) {
    for (const QString &message : messages) {
        WriteText(stderr, message + u'\n');
        std::fflush(stderr);
    }
}

QString JsonText(const QJsonValue &value) {
    // The writer takes whole documents only: wrap the value in an array and take it out again.
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.constData() + 1, array.size() - 2);
}

QString JsonObjectText(std::initializer_list<std::pair<QString, QJsonValue>> members) {
    QString out(u'{');
    bool first = true;
    for (const auto &[key, value] : members) {
        if (!first)
            out += u',';
        first = false;
        out += JsonText(key);
        out += u':';
        out += JsonText(value);
    }
    out += u'}';
    return out;
}

namespace {

QCommandLineOption Option(const QStringList &names, const QString &help, const QString &valueName = {}) {
    return QCommandLineOption(names, help, valueName);
}

QCommandLineOption Option(const QString &name, const QString &help, const QString &valueName = {}) {
    return QCommandLineOption(QStringList{name}, help, valueName);
}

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
        if (left.size() < column)
            left += QString(column - left.size(), u' ');
        else
            left += QStringLiteral("\n") + QString(column, u' ');
        // A description of several lines keeps to its column.
        QString description = option.description();
        description.replace(u'\n', u'\n' + QString(column, u' '));
        out += left + description + u'\n';
    }
    return out;
}

} // namespace

QList<QCommandLineOption> GeneralOptions() {
    return {Option(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                   QStringLiteral("показать эту справку и выйти")),
            Option(QStringList{QStringLiteral("v"), QStringLiteral("version")},
                   QStringLiteral("показать название и версию программы и выйти"))};
}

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
            Option(QStringLiteral("tax-rate"), QStringLiteral("ставка налога, % (по умолчанию 13)"),
                   QStringLiteral("R")),
            Option(QStringLiteral("chart"),
                   QStringLiteral("нарисовать график остатка в файл PNG или SVG (по расширению);\n"
                                  "окно и дисплей не нужны, остальной вывод не меняется"),
                   QStringLiteral("ФАЙЛ")),
            Option(QStringLiteral("chart-size"),
                   QStringLiteral("размер графика в точках, от 100 до 4000 по каждой стороне\n"
                                  "(по умолчанию 1200x700)"),
                   QStringLiteral("ШxВ")),
            PdfOption()};
}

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
        PdfOption()};
}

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

QString ProgramHelpText() {
    QString out = QStringLiteral(
        "Использование:\n"
        "  zinsora [ФАЙЛ.zsr]\n"
        "  zinsora --report ФАЙЛ.zsr [--now дд.мм.гггг] [--json | --years | --csv]\n"
        "          [--tax [--tax-rate R]] [--chart ФАЙЛ.png|ФАЙЛ.svg [--chart-size ШxВ]]\n"
        "  zinsora --loan [ФАЙЛ.zsr] --rate R --per-year M --payments N --start дд.мм.гггг\n"
        "          --months T --amount C [--payment P] [--replay] [--type ВИД]\n"
        "          [--extra дд.мм.гггг:СУММА:term|payment]...\n"
        "          [--extra-monthly СУММА:term|payment:дд.мм.гггг] [--json]\n"
        "  zinsora --qr ТЕКСТ [--matrix] [--png ФАЙЛ] [--svg ФАЙЛ]\n"
        "  zinsora --check ФАЙЛ.zsr --statement ВЫПИСКА [--json]\n"
        "  zinsora --help | --version\n"
        "\n"
        "Вычисление процентов по банковским вкладам (кредитам). Без параметров открывается окно\n"
        "программы с последним открытым расчетом, с именем файла - с расчетом из этого файла.\n"
        "Параметры --report, --loan, --qr и --check работают без окна и выводят результат в\n"
        "стандартный вывод; такой параметр стоит первым. Десятичный разделитель берется из\n"
        "настроек языка (LC_ALL=ru_RU.UTF-8 - запятая, LC_ALL=C - точка).\n"
        "\n");
    out += OptionsHelp(QStringLiteral("Общие параметры:"), GeneralOptions());
    out += u'\n' + OptionsHelp(QStringLiteral("Вычисление расчета (--report ФАЙЛ.zsr):"), ReportOptions());
    out += u'\n' + OptionsHelp(QStringLiteral("График платежей по займу (--loan):"), LoanOptions());
    out += u'\n' + OptionsHelp(QStringLiteral("QR-код (--qr):"), QrOptions());
    out += QStringLiteral("\n"
                          "Код завершения: 0 - успешно, 1 - ошибка в файле, в данных или при записи,\n"
                          "2 - неверные параметры командной строки.\n");
    return out;
}

QString ProgramVersionText() {
    return QStringLiteral("zinsora %1\n").arg(QString::fromUtf8(buildinfo::Version));
}

void SetUpParser(QCommandLineParser &parser, const QList<QCommandLineOption> &modeOptions) {
    parser.addOptions(GeneralOptions());
    parser.addOptions(modeOptions);
}

QStringList ParserArguments(const QStringList &args) {
    return QStringList{QStringLiteral("zinsora")} + args;
}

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

int HandleGeneralOptions(const QCommandLineParser &parser) {
    if (parser.isSet(QStringLiteral("help"))) {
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

// "Сверка с выпиской банка": a bank statement checked against the calculation of the main window.
#pragma once

#include "deposit/calculation.h"
#include "deposit/plan.h"
#include "deposit/report.h"
#include "deposit/statement.h"
#include "deposit/statementcheck.h"
#include "platform/statementfile.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace ui {

// The calculation the dialog checks, and where the rules and operations it takes go: the main window.
class StatementCheckTarget {
public:
    virtual ~StatementCheckTarget() = default;
    virtual deposit::Calculation calculation() const = 0;
    // Puts the rounding and year-end rules ("Round=" flags) into the calculation's settings.
    virtual void applyOptionFlags(const QString &flags) = 0;
    // Replaces the "Приход" and "Расход" lists.
    virtual void replaceEntryLists(const QStringList &deposits, const QStringList &withdrawals) = 0;
};

class StatementCheckDialog : public QDialog {
    Q_OBJECT
public:
    explicit StatementCheckDialog(StatementCheckTarget *main, QWidget *parent = nullptr);

    // Asks for the statement file and reads it; false when cancelled or unreadable (said).
    bool openStatement();
    // Reads the statement file and checks it; false (with a message) when it cannot be read.
    bool loadStatementFile(const QString &fileName);
    // Reads the statement again with these columns (the column picker).
    void setColumns(const deposit::StatementColumns &columns);
    // Computes the main window's calculation and checks the statement against it.
    void refresh();
    // Takes the rules selected in the rules list into the main window's settings.
    void applySelectedRules();
    void undoAppliedRules();
    // Replaces the main window's "Приход" and "Расход" with the statement's deposits and
    // withdrawals, after asking.
    void takeOperations();

    const deposit::Statement &statement() const { return m_statement; }
    const deposit::StatementCheck &check() const { return m_check; }
    const std::vector<deposit::RulesCandidate> &rules() const { return m_rules; }

    QTabWidget *tabs = nullptr;
    QLabel *fileLabel = nullptr;
    QLabel *verdictLabel = nullptr;
    QTableWidget *checkTable = nullptr; // Дата / Банк / Программа / Разница
    QLabel *summaryLabel = nullptr;
    QPlainTextEdit *explanationView = nullptr;
    QTableWidget *previewTable = nullptr;
    // The column picker: date, amount, incoming, outgoing, description.
    std::array<QComboBox *, 5> columnBoxes{};
    QPlainTextEdit *problemsView = nullptr;
    QTableWidget *rulesTable = nullptr;
    QPushButton *openButton = nullptr, *applyButton = nullptr, *takeButton = nullptr, *closeButton = nullptr;
    // "Отменить применение": the calculation's rules as they were before "Применить".
    QPushButton *undoApplyButton = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void createControls();
    QWidget *createCheckPage();
    QWidget *createStatementPage();
    QWidget *createRulesPage();
    void readStatement(const deposit::StatementColumns *columns);
    void fillPreview();
    void fillCheck();
    void fillRules();
    void showSelectedExplanation();
    void columnPicked();
    void updateButtons();

    StatementCheckTarget *m_main;
    QString m_fileName;
    platform::StatementSource m_source; // the file's table, whatever its format
    deposit::Statement m_statement;
    deposit::DepositPlan m_plan;
    deposit::CalculationResult m_result;
    deposit::StatementCheck m_check;
    std::vector<deposit::RulesCandidate> m_rules;
    QString m_flagsBeforeApply; // the option flags "Применить" replaced (null: nothing applied)
    bool m_filling = false;
};

} // namespace ui

// A statement printed to PDF, rebuilt into the table of fields every statement is read from. A PDF
// holds no table, only words placed on pages: the words of one height make a line, the words of a
// line close together make a cell, and the cells go to the columns of the headings above them.
#pragma once

#include "deposit/statement.h"

#include <QString>

#include <vector>

namespace deposit {

// One word of a page as the PDF places it: points from the page's top left corner.
struct StatementTextBox {
    int page = 0; // counted from 0
    double x = 0, y = 0, width = 0, height = 0;
    QString text;
};

// The table of a PDF statement's words. Lines above the column headings (the account, its owner,
// the period) are rows before the heading row; the headings repeated on later pages, page numbers
// and the lines every page repeats (the bank's running head and foot) are left out; a line without
// a date whose money columns are empty continues the description of the row above it (a wrapped
// description, the time under a date). Rows are counted from 1 in the order they are kept.
StatementTable StatementTableFromTextBoxes(std::vector<StatementTextBox> boxes);

} // namespace deposit

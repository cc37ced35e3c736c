// Reading a statement file without stopping the window: a PDF of many pages takes its time.
#pragma once

#include "platform/statementfile.h"

#include <QString>

class QWidget;

namespace ui {

// Reads the file as platform::ReadStatementSource does, on a worker thread, while the windows stay
// live; when it takes longer than a moment a progress window with "Отмена" shows the pages read.
// False with the reason when the file cannot be read, with an empty reason when cancelled.
bool LoadStatementSource(QWidget *parent, const QString &fileName, platform::StatementSource &source,
                         QString *error);

} // namespace ui

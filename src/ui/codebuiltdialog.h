// The window class of every window that the support library builds in code: a plain dialog with
// spare public fields that the code building the window uses to keep its own state.
#pragma once

#include <QChar>
#include <QDialog>
#include <QString>

class QKeyEvent;

namespace ui {

struct TFormCoordinate {
    QString AlfaName, BetaName;
    QString AlfaStr, BetaStr;
    double AlfaReal = 0, BetaReal = 0;
    QChar AlfaChar, BetaChar;
    qint32 Alfa0 = 0, Alfa1 = 0, Beta0 = 0, Beta1 = 0, AlfaDelta = 0, BetaDelta = 0;
    quint8 Zpt = 0;
    bool Fokus = false;
};

// A window with a fixed dialog border, centred on the screen when shown without a parent.
// Escape does not close it unless SetEscapeCloses(true) (a form without a cancel button);
// Enter presses the default button; the title-bar close button rejects it (result 0).
class CodeBuiltDialog : public QDialog {
    Q_OBJECT
public:
    explicit CodeBuiltDialog(QWidget *parent = nullptr);

    // Fixes the size of the client area (the window cannot be resized by the user).
    void SetClientSize(int width, int height);
    void SetEscapeCloses(bool on) { escapeCloses_ = on; }
    bool EscapeCloses() const { return escapeCloses_; }

    QString s1, s2, s3;
    QChar c1, c2, c3;
    qint32 i1 = 0, i2 = 0, i3 = 0, i4 = 0;
    double r1 = 0, r2 = 0, r3 = 0;
    bool b1 = false, b2 = false, b3 = false;
    TFormCoordinate Coord;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool escapeCloses_ = false;
};

} // namespace ui

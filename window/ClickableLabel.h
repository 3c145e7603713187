#pragma once

#include <QLabel>

// A label or picture that reports clicks and double clicks, each on its own:
// a double click gives one clicked() and then one doubleClicked().
class ClickableLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clicked();
    void doubleClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

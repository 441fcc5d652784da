#pragma once

#include <QMainWindow>

// The program's only top-level window. Its start-up builds the program-wide objects, loads the
// options and sizes the window; closing saves the options.
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // Runs the start-up steps; false abandons start-up (the window is then destroyed unshown and
    // nothing is written).
    bool StartUp();
    bool IsStartupSuccess = false;

    // "Quillet V1.0.0  Zanbu网址：https://... " as the window caption.
    static QString MakeCaption(const QString& ASoftwareNameWithDot, const QString& AVersion, const QString& AWebsite);

protected:
    void closeEvent(QCloseEvent* event) override;
};

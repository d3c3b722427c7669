// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dial/dialprocedure.h"
#include "ui_tkuvora1.h"

#include <QStringList>
#include <QWidget>

// The dialler's one window. Its controls come from the form layout and are
// members under their own names (telefone, porta, Tom, Pulso, Status, ...).
class Tkuvora1 final : public QWidget, private Ui::Tkuvora1, private dial::DialView
{
    Q_OBJECT
public:
    static constexpr QSize WindowSize{278, 152};

    // arguments: the command line after the program's own name.
    explicit Tkuvora1(const QStringList &arguments = {}, QWidget *parent = nullptr);
    ~Tkuvora1() override;

    void setVisible(bool visible) override;

public Q_SLOTS:
    // Runs one whole dial with what the controls hold now.
    void DiscarClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormWindowStyle();
    void FormCreate(const QStringList &arguments);
    void FormShow();
    void centreOnScreen();

    // dial::DialView
    void clearStatus() override;
    void appendStatus(const QString &line) override;
    void promptUser(const QString &text) override;

    bool autoDial = false;
    bool shownOnce = false;
};

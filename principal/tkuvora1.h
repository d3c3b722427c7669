// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dial/dialprocedure.h"
#include "principal/heldkey.h"

#include <QPoint>
#include <QStringList>
#include <QWidget>

#include <optional>

class CloseButton;
class FlatComboBox;
class FlatEdit;
class FlatListBox;
class FlatRadioButton;
class FlatSpeedButton;
class QAction;
class QKeyEvent;
class QLabel;
class QMenu;
class QMouseEvent;

// The dialler's one window. Its controls come from the form layout and are
// members under their own names (telefone, porta, Tom, Pulso, Status, ...).
class Tkuvora1 final : public QWidget, private dial::DialView
{
    Q_OBJECT
public:
    static constexpr QSize WindowSize{278, 152};
    // The top rows stand in for a title bar: dragging them moves the window.
    static constexpr int DragBandHeight = 21;

    // arguments: the command line after the program's own name.
    explicit Tkuvora1(const QStringList &arguments = {}, QWidget *parent = nullptr);
    ~Tkuvora1() override;

    // Whether a point of a window of the given size lies in its drag band:
    // rows 0 to 20, except where the pointer reaches the close button, which
    // is strictly inside the button's edges (its left column and top row are
    // band).
    static bool FormHitTest(QPoint windowPoint, const QRect &closeButton,
                            QSize windowSize = WindowSize);

    // The window's face and size, which every control without a font of its
    // own takes.
    static QFont windowFont();
    // The families that windowFont() chooses from, in its order.
    static QStringList windowFontFamilies();

    void setVisible(bool visible) override;

    // An auto-dial already under way, started with the inputs that the
    // command line gives the controls: showing the window ends it, in place
    // of starting one.
    void takeOverDial(dial::StartedDial dial);

public Q_SLOTS:
    // Runs one whole dial with what the controls hold now.
    void DiscarClick();

protected:
    // Keys that the focused control leaves to the window.
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    // The drag band: presses on the picture, and on the close button's edge,
    // come to the window.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    // Key preview where a control would act on Esc or Enter first: the
    // number field, the port box and its open list. And the pointer over
    // the number field.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormWindowStyle();
    void FormCreate(const QStringList &arguments);
    void FormShow();

    static bool isFormKey(const QKeyEvent &key);
    bool FormKeyDown(const QKeyEvent &key);
    bool telefoneKeyPress(const QKeyEvent &key);
    void dialFromKey(const QKeyEvent &key);
    void SairbtClick();
    void Image1MouseMove();
    void telefoneMouseMove();
    void portaChange();
    void Sobre1Click();

    bool inDragBand(QPoint windowPoint) const;
    bool blockedByModal() const;
    void showInformation(const QString &text);

    // dial::DialView
    void clearStatus() override;
    void appendStatus(const QString &line) override;
    void promptUser(const QString &text) override;
    void openFailed(const QString &portName, const QByteArray &device, const dial::OpenFailure &why) override;
    void portStalled(const QByteArray &device) override;

    // The controls, owned by the window as its children.
    QLabel *Image1;
    FlatSpeedButton *Discar;
    QLabel *Label3;
    CloseButton *Sairbt;
    FlatRadioButton *Pulso;
    FlatRadioButton *Tom;
    FlatComboBox *porta;
    FlatListBox *Status;
    FlatEdit *telefone;
    QMenu *PopupMenu1;
    QAction *Sobre1;
    // The picture's popup menu: PopupMenu1 while attached, else none.
    QMenu *Image1PopupMenu = nullptr;
    // Where the pointer holds the window while it follows the pointer itself
    // (no window manager to move it).
    std::optional<QPoint> dragOffset;

    // The key that started the running or the last dial, until it is up
    // again: its repeats dial no further and confirm no prompt.
    HeldKey dialKey;

    bool autoDial = false;
    std::optional<dial::StartedDial> startedDial;
    bool shownOnce = false;
};

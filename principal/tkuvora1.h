// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dial/dialprocedure.h"
#include "principal/keyrouting.h"
#include "front/optionscan.h"

#include <QPoint>
#include <QWidget>

#include <memory>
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

namespace principal {
class ClickFocus;
class DragBand;
class PictureMenu;
class WindowDialView;
} // namespace principal

// The dialler's one window. Its controls come from the form layout and are
// members under their own names (telefone, porta, Tom, Pulso, Status, ...);
// it wires them to its handlers. What is not the form's own lives beside it:
// the drag band (DragBand), where each key goes (KeyRouting), the picture's
// menu (PictureMenu), which clicks give the focus (ClickFocus) and the dial
// as the window shows it (WindowDialView).
class Tkuvora1 final : public QWidget, private principal::KeyRouting::Form
{
    Q_OBJECT
public:
    static constexpr QSize WindowSize{278, 152};

    // values: what the command line, scanned once at start-up, gives the
    // controls; by default the values they start with when it gives nothing.
    explicit Tkuvora1(const principal::StartValues &values = {}, QWidget *parent = nullptr);
    ~Tkuvora1() override;

    // Whether a point of a window of the given size lies in its drag band
    // (see DragBand::covers).
    static bool FormHitTest(QPoint windowPoint, const QRect &closeButton,
                            QSize windowSize = WindowSize);

    // The window's face and size, which every control without a font of its
    // own takes.
    static QFont windowFont();
    // The families that windowFont() chooses from, in its order.
    static QStringList windowFontFamilies();

    void setVisible(bool visible) override;

    // The auto-dial, started at start-up with the start values before the
    // window was built: showing the window ends it.
    void takeOverDial(dial::StartedDial dial);

public Q_SLOTS:
    // Runs one whole dial with what the controls hold now.
    void DiscarClick();

protected:
    // Keys that the focused control leaves to the window.
    void keyPressEvent(QKeyEvent *event) override;
    // The drag band, and the pointer over the picture: presses on the
    // picture, and on the close button's edge, come to the window.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    // A click on the window while a box is up gives the keyboard to the box.
    void changeEvent(QEvent *event) override;
    // The pointer over the number field.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormWindowStyle();
    void FormCreate(const principal::StartValues &values);
    void FormShow();

    // principal::KeyRouting::Form
    bool FormKeyDown(const QKeyEvent &key) override;
    bool telefoneKeyPress(const QKeyEvent &key) override;
    bool isFormKey(const QKeyEvent &key) const override;

    void dialFromKey(const QKeyEvent &key);
    void SairbtClick();
    void Image1MouseMove();
    void telefoneMouseMove();
    void portaChange();
    void Sobre1Click();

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

    std::unique_ptr<principal::DragBand> dragBand;
    std::unique_ptr<principal::PictureMenu> pictureMenu;
    std::unique_ptr<principal::KeyRouting> keys;
    std::unique_ptr<principal::ClickFocus> clickFocus;
    std::unique_ptr<principal::WindowDialView> dialView;

    std::optional<dial::StartedDial> startedDial;
    bool shownOnce = false;
};

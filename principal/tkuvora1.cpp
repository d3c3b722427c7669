// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "principal/tkuvora1.h"

#include "flat/colours.h"
#include "flat/fixedtext.h"
#include "principal/artwork.h"
#include "principal/captionfit.h"
#include "principal/centring.h"
#include "principal/clickfocus.h"
#include "principal/dragband.h"
#include "principal/informationbox.h"
#include "principal/modalblock.h"
#include "principal/picturemenu.h"
#include "front/version.h"
#include "principal/windowdialview.h"
#include "ui_tkuvora1.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

using namespace principal;

namespace {

// The number field is as tall as a line of the face actually chosen plus its
// frame and margins: 19 pixels for 13-pixel lines.
void fitNumberFieldToFace(QWidget *field)
{
    field->resize(field->width(), field->fontMetrics().height() + 6);
}

const QString TitleText = QStringLiteral("Kuvora");

// Its lines are separated by a carriage return each, no line feed.
const QString AboutText = QStringLiteral("Kuvora - Componente para discagem de telefones\r"
                                         "Versão " KUVORA_VERSION "\r"
                                         "\r"
                                         "Componente do Orvandel");

// Names a screen reader speaks for the controls that show none of their own.
void nameControlsForAssistiveTech(Ui::Tkuvora1 &ui)
{
    ui.Label3->setBuddy(ui.telefone); // the field is read as "Telefone:"
    ui.Sairbt->setAccessibleName(QStringLiteral("Fechar"));
    ui.Status->setAccessibleName(QStringLiteral("Status"));
}

} // namespace

// The window's font: MS Sans Serif at 11 pixels (13-pixel lines) where it is
// installed, else the first of these sans-serif faces: DejaVu Sans has the
// same lines, the others are of one metrics class and nearly as wide. Named,
// not left to "sans-serif", which fontconfig may answer with a monospace face.
// The first installed family of the list is found once and named alone: given
// the list, Qt sorts fallbacks for every family of it that is absent (MS Sans
// Serif is, on most machines), which takes longer the more faces there are.
QStringList Tkuvora1::windowFontFamilies()
{
    return {QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans"),
            QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
            QStringLiteral("Noto Sans"), QStringLiteral("FreeSans")};
}

QFont Tkuvora1::windowFont()
{
    static const QStringList families = [] {
        const QStringList wanted = windowFontFamilies();
        for (const QString &family : wanted) {
            if (QFontDatabase::hasFamily(family))
                return QStringList{family};
        }
        return wanted;
    }();
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(11);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

Tkuvora1::Tkuvora1(const StartValues &values, QWidget *parent)
    : QWidget(parent)
{
    FormWindowStyle();
    setFont(windowFont());
    Ui::Tkuvora1 ui;
    ui.setupUi(this);
    Image1 = ui.Image1;
    Discar = ui.Discar;
    Label3 = ui.Label3;
    Sairbt = ui.Sairbt;
    Pulso = ui.Pulso;
    Tom = ui.Tom;
    porta = ui.porta;
    Status = ui.Status;
    telefone = ui.telefone;
    setObjectName(QStringLiteral("kuvora1"));
    setWindowTitle(TitleText);
    setFixedSize(WindowSize);

    QPalette panel = palette();
    panel.setColor(QPalette::Window, QColor(flat::look::window::Color));
    setPalette(panel);
    setAutoFillBackground(true);

    flat::useFixedTextColours(Label3);
    Label3->setAttribute(Qt::WA_TranslucentBackground);

    Image1->setPixmap(artwork::background(devicePixelRatioF()));
    Discar->setIcon(artwork::dialIcon());
    Discar->setIconSize(artwork::DialGlyphSize);
    Sairbt->setIcon(artwork::closeIcon());
    // The application's icon, where start-up has set it; else the window's own.
    if (QApplication::windowIcon().isNull())
        setWindowIcon(artwork::mainIcon());

    Status->addItem(QStringLiteral("Status"));
    nameControlsForAssistiveTech(ui);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Sobre1 = PopupMenu1->addAction(QStringLiteral("So&bre..."));
    Sobre1->setObjectName(QStringLiteral("Sobre1"));
    // Drawn on the picture, yet they hand no menu request on to it.
    for (QWidget *w : std::initializer_list<QWidget *>{Discar, Label3, Sairbt})
        w->setContextMenuPolicy(Qt::PreventContextMenu);

    connect(Discar, &QAbstractButton::clicked, this, &Tkuvora1::DiscarClick);
    connect(Sairbt, &QAbstractButton::clicked, this, &Tkuvora1::SairbtClick);
    connect(porta, &FlatComboBox::userChanged, this, &Tkuvora1::portaChange);
    connect(Sobre1, &QAction::triggered, this, &Tkuvora1::Sobre1Click);

    dragBand = std::make_unique<DragBand>(*this, *Sairbt);
    pictureMenu = std::make_unique<PictureMenu>(*Image1, *PopupMenu1, *Sobre1);
    KeyRouting::Form &form = *this;
    const KeyRouting::Controls keyed{*telefone, *porta, {Tom, Pulso, Status}, *Discar};
    keys = std::make_unique<KeyRouting>(*this, form, keyed, *pictureMenu);
    clickFocus = std::make_unique<ClickFocus>(*this, QList<QWidget *>{Tom, Pulso, Status});
    dialView = std::make_unique<WindowDialView>(*this, *Status, keys->heldKey());

    // The pointer over the picture comes to the window (Image1MouseMove).
    setMouseTracking(true);
    telefone->installEventFilter(this);

    telefone->setFocus();
    FormCreate(values);
}

Tkuvora1::~Tkuvora1() = default;

void Tkuvora1::FormWindowStyle()
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
}

void Tkuvora1::FormCreate(const StartValues &values)
{
    porta->addItems(PortEntries);
    // Presets are not the user's changes: the port box's change signal is
    // only for what the user does.
    porta->setCurrentIndex(values.portIndex);
    if (porta->currentText() != values.port)
        porta->setEditText(values.port);
    (values.tone ? Tom : Pulso)->setChecked(true);
    telefone->setText(values.number);
}

void Tkuvora1::takeOverDial(dial::StartedDial dial)
{
    startedDial.emplace(std::move(dial));
}

void Tkuvora1::setVisible(bool visible)
{
    if (visible && !shownOnce) {
        shownOnce = true;
        FormShow();
        // Text metrics bring up the font system, the slowest part of
        // start-up: an auto-dial has written its command before that.
        fitCaptionToWidth(*Label3);
        fitNumberFieldToFace(telefone);
        centreOnScreen(*this);
    }
    QWidget::setVisible(visible);
    clickFocus->watch(windowHandle());
}

void Tkuvora1::FormShow()
{
    // The auto-dial reached the modem before the window was built: its
    // status lines and its prompt come now, before the window shows.
    if (startedDial) {
        auto dial = std::move(*startedDial);
        startedDial.reset();
        dial::finishDial(std::move(dial), *dialView);
    }
}

void Tkuvora1::DiscarClick()
{
    dial::runDial({porta->currentText(), telefone->text(),
                   Tom->isChecked() ? dial::DialMode::Tone : dial::DialMode::Pulse},
                  *dialView);
}

bool Tkuvora1::FormHitTest(QPoint windowPoint, const QRect &closeButton, QSize windowSize)
{
    return DragBand::covers(windowPoint, closeButton, windowSize);
}

void Tkuvora1::keyPressEvent(QKeyEvent *event)
{
    if (keys->windowKeyPress(*event)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool Tkuvora1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == telefone && event->type() == QEvent::MouseMove && !blockedByModal(*this))
        telefoneMouseMove();
    return QWidget::eventFilter(watched, event);
}

bool Tkuvora1::isFormKey(const QKeyEvent &key) const
{
    switch (key.key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return true;
    default:
        return false;
    }
}

bool Tkuvora1::FormKeyDown(const QKeyEvent &key)
{
    switch (key.key()) {
    case Qt::Key_Escape:
        porta->hidePopup();
        close();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A key held down is one press: its repeats start no further dials.
        if (key.isAutoRepeat())
            return true;
        // An entry that the open list merely highlights is not taken: the
        // dial uses the text in the box.
        porta->hidePopup();
        dialFromKey(key);
        return true;
    default:
        return false;
    }
}

bool Tkuvora1::telefoneKeyPress(const QKeyEvent &key)
{
    // Enter never gets here (FormKeyDown has served it). A carriage return
    // typed otherwise, as Ctrl+M, is not text either: it dials once.
    if (!key.text().contains(QLatin1Char('\r')))
        return false;
    dialFromKey(key);
    return true;
}

void Tkuvora1::dialFromKey(const QKeyEvent &key)
{
    // Held before the dial starts: its prompt comes up while the key is down.
    keys->heldKey().hold(key);
    DiscarClick();
}

void Tkuvora1::mousePressEvent(QMouseEvent *event)
{
    if (dragBand->press(*event)) {
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void Tkuvora1::mouseMoveEvent(QMouseEvent *event)
{
    if (dragBand->move(*event)) {
        event->accept();
        return;
    }
    // The band is title bar: the pointer there is not over the picture.
    const QPoint at = event->position().toPoint();
    if (childAt(at) == Image1 && !dragBand->covers(at))
        Image1MouseMove();
    QWidget::mouseMoveEvent(event);
}

void Tkuvora1::mouseReleaseEvent(QMouseEvent *event)
{
    if (dragBand->release(*event)) {
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void Tkuvora1::SairbtClick()
{
    close();
}

void Tkuvora1::Image1MouseMove()
{
    pictureMenu->attach();
}

void Tkuvora1::telefoneMouseMove()
{
    pictureMenu->detach();
}

void Tkuvora1::portaChange()
{
    pictureMenu->detach();
}

void Tkuvora1::contextMenuEvent(QContextMenuEvent *event)
{
    // What reaches the window lands on the picture: requests over the picture
    // itself and those that the radio buttons and the status list pass on.
    // One asked for with the keyboard is served at the key (KeyRouting).
    if (event->reason() == QContextMenuEvent::Mouse)
        pictureMenu->requestAt(event->globalPos());
}

void Tkuvora1::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The window takes no input while a box is up, yet a desktop may give it
    // the keyboard for a click on it (GNOME on Wayland does): the box, which
    // waits for Enter or Esc, must have it.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && blockedByModal(*this)) {
        QWidget *box = QApplication::activeModalWidget();
        box->raise();
        box->activateWindow();
    }
}

void Tkuvora1::Sobre1Click()
{
    QApplication::beep();
    InformationBox::showFor(*this, AboutText, &keys->heldKey());
}

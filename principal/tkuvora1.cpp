// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "principal/tkuvora1.h"

#include "dial/opendiagnostic.h"
#include "flat/colours.h"
#include "flat/fixedtext.h"
#include "principal/artwork.h"
#include "principal/centring.h"
#include "principal/informationbox.h"
#include "principal/optionscan.h"
#include "ui_tkuvora1.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWindow>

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

// The label's box was measured for MS Sans Serif; a wider fallback face is
// condensed just enough that the whole caption, colon included, shows.
void fitCaptionToWidth(QLabel *label)
{
    const int needed = label->fontMetrics().horizontalAdvance(label->text());
    if (needed <= label->width())
        return;
    // Widths do not shrink evenly with the stretch: start from the proportion
    // and tighten until the caption fits.
    QFont font = label->font();
    // Stretched in the face the window already uses, not swapped for a
    // condensed face of the family: a second face costs time and memory.
    font.setStyleName(QFontInfo(font).styleName());
    for (int stretch = 100 * label->width() / needed; stretch >= 50; --stretch) {
        font.setStretch(stretch);
        if (QFontMetrics(font).horizontalAdvance(label->text()) <= label->width())
            break;
    }
    label->setFont(font);
}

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

Tkuvora1::Tkuvora1(const QStringList &arguments, QWidget *parent)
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
    panel.setColor(QPalette::Window, QColor(look::window::Color));
    setPalette(panel);
    setAutoFillBackground(true);

    flat::useFixedTextColours(Label3);
    Label3->setAttribute(Qt::WA_TranslucentBackground);

    Image1->setPixmap(artwork::background(devicePixelRatioF()));
    Discar->setIcon(artwork::dialIcon());
    Discar->setIconSize(artwork::DialGlyphSize);
    Sairbt->setIcon(artwork::closeIcon());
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

    // The pointer over the picture comes to the window (Image1MouseMove).
    setMouseTracking(true);
    telefone->installEventFilter(this);
    porta->installEventFilter(this);
    // The open list is a window of its own, where the keys go while it is up.
    porta->view()->installEventFilter(this);
    qApp->installNativeEventFilter(&dialKey);

    telefone->setFocus();
    FormCreate(arguments);
}

Tkuvora1::~Tkuvora1()
{
    qApp->removeNativeEventFilter(&dialKey);
}

void Tkuvora1::FormWindowStyle()
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
}

void Tkuvora1::FormCreate(const QStringList &arguments)
{
    const StartValues values = startValues(scanOptions(arguments));
    // Presets are not the user's changes: the port box's change signal is
    // only for what the user does.
    porta->setCurrentIndex(values.portIndex);
    if (porta->currentText() != values.port)
        porta->setEditText(values.port);
    (values.tone ? Tom : Pulso)->setChecked(true);
    telefone->setText(values.number);
    autoDial = values.autoDial;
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
        fitCaptionToWidth(Label3);
        fitNumberFieldToFace(telefone);
        centreOnScreen(*this);
    }
    QWidget::setVisible(visible);
}

void Tkuvora1::FormShow()
{
    if (startedDial) {
        // The auto-dial began before the window was built: it ends here, as
        // the dial that FormShow starts would.
        auto dial = std::move(*startedDial);
        startedDial.reset();
        dial::finishDial(std::move(dial), *this);
    } else if (autoDial) {
        DiscarClick();
    }
}

void Tkuvora1::DiscarClick()
{
    dial::runDial({porta->currentText(), telefone->text(),
                   Tom->isChecked() ? dial::DialMode::Tone : dial::DialMode::Pulse},
                  *this);
}

bool Tkuvora1::FormHitTest(QPoint windowPoint, const QRect &closeButton, QSize windowSize)
{
    const int x = windowPoint.x();
    const int y = windowPoint.y();
    if (x < 0 || x >= windowSize.width() || y < 0 || y >= DragBandHeight)
        return false;
    return !CloseButton::reaches(windowPoint - closeButton.topLeft(), closeButton.size());
}

bool Tkuvora1::inDragBand(QPoint windowPoint) const
{
    return FormHitTest(windowPoint, Sairbt->geometry(), size());
}

void Tkuvora1::keyPressEvent(QKeyEvent *event)
{
    // The rest of a held key's press goes nowhere. Qt keeps input away from
    // a window that a modal box blocks; keys sent straight to its controls
    // must not get round that either.
    if (dialKey.belongsToHold(*event) || blockedByModal() || FormKeyDown(*event)) {
        event->accept();
        return;
    }
    // D alone clicks "Discar" while a control that takes no typed text has the focus.
    const QWidget *focused = focusWidget();
    const auto mods = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if ((focused == Tom || focused == Pulso || focused == Status) && event->key() == Qt::Key_D
        && mods == Qt::NoModifier) {
        Discar->click();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Tkuvora1::keyReleaseEvent(QKeyEvent *event)
{
    if (dialKey.belongsToHold(*event)) {
        event->accept();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

bool Tkuvora1::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // The key that started a dial is one press until it really comes up:
    // its repeats and its release are swallowed wherever they land (here,
    // in the window's own handlers and in the dial's prompt).
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease)
        && (watched == telefone || watched == porta || watched == porta->view())
        && dialKey.belongsToHold(static_cast<const QKeyEvent &>(*event)))
        return true;
    if (watched == telefone) {
        if (type == QEvent::KeyPress) {
            const auto &key = static_cast<const QKeyEvent &>(*event);
            return blockedByModal() || FormKeyDown(key) || telefoneKeyPress(key);
        }
        if (type == QEvent::MouseMove && !blockedByModal())
            telefoneMouseMove();
    } else if (watched == porta) {
        // Its editor would take Enter first as the end of an edit, and pick
        // the entry that the text names.
        if (type == QEvent::KeyPress)
            return blockedByModal() || FormKeyDown(static_cast<const QKeyEvent &>(*event));
    } else if (watched == porta->view()) {
        // Esc and Enter come to FormKeyDown as key presses: not as shortcuts
        // to the list, which would take its highlighted entry.
        if (type == QEvent::ShortcutOverride && isFormKey(static_cast<const QKeyEvent &>(*event))) {
            event->accept();
            return true;
        }
        if (type == QEvent::KeyPress)
            return FormKeyDown(static_cast<const QKeyEvent &>(*event));
    }
    return QWidget::eventFilter(watched, event);
}

bool Tkuvora1::blockedByModal() const
{
    const QWidget *modal = QApplication::activeModalWidget();
    return modal && modal != this;
}

bool Tkuvora1::isFormKey(const QKeyEvent &key)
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
    dialKey.hold(key);
    DiscarClick();
}

void Tkuvora1::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || blockedByModal() || !inDragBand(event->position().toPoint())) {
        QWidget::mousePressEvent(event);
        return;
    }
    // The window manager moves the window where there is one; else the
    // window follows the pointer until the button is released.
    if (!windowHandle() || !windowHandle()->startSystemMove())
        dragOffset = event->globalPosition().toPoint() - pos();
    event->accept();
}

void Tkuvora1::mouseMoveEvent(QMouseEvent *event)
{
    if (dragOffset) {
        if (event->buttons() & Qt::LeftButton)
            move(event->globalPosition().toPoint() - *dragOffset);
        else
            dragOffset.reset();
        event->accept();
        return;
    }
    // The band is title bar: the pointer there is not over the picture.
    const QPoint at = event->position().toPoint();
    if (childAt(at) == Image1 && !inDragBand(at))
        Image1MouseMove();
    QWidget::mouseMoveEvent(event);
}

void Tkuvora1::mouseReleaseEvent(QMouseEvent *event)
{
    if (dragOffset && event->button() == Qt::LeftButton) {
        dragOffset.reset();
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
    Image1PopupMenu = PopupMenu1;
}

void Tkuvora1::telefoneMouseMove()
{
    Image1PopupMenu = nullptr;
}

void Tkuvora1::portaChange()
{
    Image1PopupMenu = nullptr;
}

void Tkuvora1::contextMenuEvent(QContextMenuEvent *event)
{
    // What reaches the window lands on the picture: requests over the picture
    // itself and those that the radio buttons and the status list pass on.
    if (event->reason() == QContextMenuEvent::Mouse && Image1PopupMenu)
        Image1PopupMenu->popup(event->globalPos());
}

void Tkuvora1::Sobre1Click()
{
    QApplication::beep();
    showInformation(AboutText);
}

void Tkuvora1::showInformation(const QString &text)
{
    // A carriage return starts a new line; a plain-text label breaks only at "\n".
    QString shown = text;
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Before the window is first shown (an auto-dial) the box has no window
    // to belong to.
    InformationBox box(shown, isVisible() ? this : nullptr, screen(), &dialKey);
    box.exec();
}

void Tkuvora1::clearStatus()
{
    Status->clear();
}

void Tkuvora1::appendStatus(const QString &line)
{
    Status->addItem(line);
}

void Tkuvora1::promptUser(const QString &text)
{
    showInformation(text);
}

void Tkuvora1::openFailed(const QString &portName, const QByteArray &device, const dial::OpenFailure &why)
{
    // Started from a terminal, the user also learns which device and why.
    dial::printOpenFailure(portName, device, why);
}

void Tkuvora1::portStalled(const QByteArray &device)
{
    dial::printStall(device);
}

// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "principal/tkuvora1.h"

#include "dial/opendiagnostic.h"
#include "flat/colours.h"
#include "principal/artwork.h"
#include "principal/optionscan.h"
#include "ui_tkuvora1.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

namespace {

// The window's font: MS Sans Serif at 11 pixels (13-pixel lines) where it is
// installed, else the first of these sans-serif faces: DejaVu Sans has the
// same lines, the others are of one metrics class and nearly as wide. Named,
// not left to "sans-serif", which fontconfig may answer with a monospace face.
QFont windowFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans"),
                      QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                      QStringLiteral("Noto Sans"), QStringLiteral("FreeSans")});
    font.setPixelSize(11);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

// The number field is as tall as a line of the face actually chosen plus its
// frame and margins: 19 pixels for 13-pixel lines.
void fitNumberFieldToFace(QWidget *field)
{
    field->resize(field->width(), field->fontMetrics().height() + 6);
}

const QString TitleText = QStringLiteral("Kuvora");
const QString MessageCaption = QStringLiteral("Informação");

// Its lines are separated by a carriage return each, no line feed.
const QString AboutText = QStringLiteral("Kuvora - Componente para discagem de telefones\r"
                                         "Versão " KUVORA_VERSION "\r"
                                         "\r"
                                         "Componente do Orvandel");

// The information box with one "OK", centred on its screen: Qt would centre it
// over its parent or the active window. Its parent, when it has one, is the
// window it belongs to (transient for it on X, a child of it on Wayland).
class InformationBox final : public QMessageBox
{
public:
    InformationBox(const QString &text, QWidget *parent, QScreen *screen)
        : QMessageBox(QMessageBox::Information, MessageCaption, text, QMessageBox::Ok, parent)
    {
        setWindowModality(Qt::ApplicationModal);
        setTextFormat(Qt::PlainText);
        // Ours, like the caption: neither Qt's catalogue nor a desktop's
        // platform theme ("&OK") may change it.
        button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
        if (screen)
            setScreen(screen);
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // Enter held down since it started the dial is still that one press:
        // its repeats must not confirm the prompt before the handset is up.
        if (event->isAutoRepeat() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter))
            return;
        QMessageBox::keyPressEvent(event);
    }

    void showEvent(QShowEvent *event) override
    {
        // The box takes its final size here.
        QMessageBox::showEvent(event);
        if (const QScreen *s = screen()) {
            const QRect area = s->geometry();
            const QSize outer = frameGeometry().size();
            move(area.x() + (area.width() - outer.width()) / 2,
                 area.y() + (area.height() - outer.height()) / 2);
        }
    }
};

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
    for (int stretch = 100 * label->width() / needed; stretch >= 50; --stretch) {
        font.setStretch(stretch);
        if (QFontMetrics(font).horizontalAdvance(label->text()) <= label->width())
            break;
    }
    label->setFont(font);
}

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

// Names a screen reader speaks for the controls that show none of their own.
void nameControlsForAssistiveTech(Ui::Tkuvora1 &ui)
{
    ui.Label3->setBuddy(ui.telefone); // the field is read as "Telefone:"
    ui.Sairbt->setAccessibleName(QStringLiteral("Fechar"));
    ui.Status->setAccessibleName(QStringLiteral("Status"));
}

} // namespace

Tkuvora1::Tkuvora1(const QStringList &arguments, QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::Tkuvora1>())
{
    FormWindowStyle();
    setFont(windowFont());
    ui->setupUi(this);
    Image1 = ui->Image1;
    Discar = ui->Discar;
    Label3 = ui->Label3;
    Sairbt = ui->Sairbt;
    Pulso = ui->Pulso;
    Tom = ui->Tom;
    porta = ui->porta;
    Status = ui->Status;
    telefone = ui->telefone;
    setObjectName(QStringLiteral("kuvora1"));
    setWindowTitle(TitleText);
    setFixedSize(WindowSize);

    QPalette panel = palette();
    panel.setColor(QPalette::Window, QColor(look::window::Color));
    setPalette(panel);
    setAutoFillBackground(true);

    QPalette black = palette();
    black.setColor(QPalette::WindowText, Qt::black);
    black.setColor(QPalette::ButtonText, Qt::black);
    for (QWidget *w : std::initializer_list<QWidget *>{Discar, Label3, Pulso, Tom})
        w->setPalette(black);
    Label3->setAttribute(Qt::WA_TranslucentBackground);

    Image1->setPixmap(artwork::background(devicePixelRatioF()));
    Discar->setIcon(artwork::dialIcon());
    Discar->setIconSize(artwork::dialGlyph().size());
    Sairbt->setIcon(artwork::closeIcon());
    setWindowIcon(artwork::mainIcon());

    Status->addItem(QStringLiteral("Status"));
    nameControlsForAssistiveTech(*ui);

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

    // Key preview, the drag band and the pointer over the picture and the
    // number field; the port box's open list is a window of its own.
    qApp->installEventFilter(this);
    qApp->installNativeEventFilter(&dialKey);

    telefone->setFocus();
    FormCreate(arguments);
}

Tkuvora1::~Tkuvora1()
{
    qApp->removeNativeEventFilter(&dialKey);
    qApp->removeEventFilter(this);
}

void Tkuvora1::FormWindowStyle()
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
}

void Tkuvora1::FormCreate(const QStringList &arguments)
{
    const StartOptions options = scanOptions(arguments);
    // Presets are not the user's changes: the port box's change signal is
    // only for what the user does.
    if (options.port) {
        porta->setCurrentIndex(options.port->index);
        if (!options.port->path.isEmpty())
            porta->setEditText(options.port->path);
    }
    if (options.tone)
        (*options.tone ? Tom : Pulso)->setChecked(true);
    if (options.number)
        telefone->setText(*options.number);
    autoDial = options.autoDial;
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
        centreOnScreen();
    }
    QWidget::setVisible(visible);
}

void Tkuvora1::FormShow()
{
    if (autoDial)
        DiscarClick();
}

void Tkuvora1::centreOnScreen()
{
    const QScreen *s = screen();
    if (!s)
        return;
    const QRect area = s->geometry();
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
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
    const bool reachesButton = closeButton.left() < x && x < closeButton.left() + closeButton.width()
                               && closeButton.top() < y && y < closeButton.top() + closeButton.height();
    return !reachesButton;
}

bool Tkuvora1::inDragBand(QPoint windowPoint) const
{
    return FormHitTest(windowPoint, Sairbt->geometry(), size());
}

bool Tkuvora1::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // The key that started a dial is one press until it really comes up:
    // its repeats and its release are swallowed wherever they land, the
    // dial's prompt included.
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease)
        && dialKey.belongsToHold(static_cast<const QKeyEvent &>(*event)))
        return true;
    if (!isUserInput(type) || !ownsInputOf(watched))
        return QWidget::eventFilter(watched, event);
    // Qt keeps input away from a window that a modal box blocks; events sent
    // straight to its widgets must not get round that either.
    if (blockedByModal())
        return true;

    switch (type) {
    case QEvent::ShortcutOverride:
        // Esc and Enter come to FormKeyDown as key presses: no shortcut, and
        // not the open list, which would take its highlighted entry here.
        if (isFormKey(static_cast<const QKeyEvent &>(*event))) {
            event->accept();
            return true;
        }
        break;
    case QEvent::KeyPress: {
        const auto &key = static_cast<const QKeyEvent &>(*event);
        if (FormKeyDown(key))
            return true;
        if (watched == telefone && telefoneKeyPress(key))
            return true;
        // D alone clicks "Discar" while a control that takes no typed text has the focus.
        const auto mods = key.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
        if ((watched == Tom || watched == Pulso || watched == Status) && key.key() == Qt::Key_D
            && mods == Qt::NoModifier) {
            Discar->click();
            return true;
        }
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        if (watched == Image1 || watched == Sairbt)
            return dragBandMouse(static_cast<QWidget *>(watched), static_cast<QMouseEvent *>(event));
        if (watched == telefone && type == QEvent::MouseMove)
            telefoneMouseMove();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

bool Tkuvora1::ownsInputOf(QObject *receiver) const
{
    if (!receiver->isWidgetType())
        return false;
    const QWidget *window = static_cast<QWidget *>(receiver)->window();
    return window == this || window == porta->view()->window();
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

bool Tkuvora1::dragBandMouse(QWidget *target, QMouseEvent *mouse)
{
    const QPoint at = target->mapTo(this, mouse->position().toPoint());
    const QPoint global = mouse->globalPosition().toPoint();
    switch (mouse->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (mouse->button() != Qt::LeftButton || !inDragBand(at))
            return false;
        // The window manager moves the window where there is one; else the
        // window follows the pointer until the button is released.
        if (!windowHandle() || !windowHandle()->startSystemMove())
            dragOffset = global - pos();
        return true;
    case QEvent::MouseMove:
        if (dragOffset) {
            if (mouse->buttons() & Qt::LeftButton)
                move(global - *dragOffset);
            else
                dragOffset.reset();
            return true;
        }
        // The band is title bar: the pointer there is not over the picture.
        if (target == Image1 && !inDragBand(at))
            Image1MouseMove();
        return false;
    case QEvent::MouseButtonRelease:
        if (dragOffset && mouse->button() == Qt::LeftButton) {
            dragOffset.reset();
            return true;
        }
        return false;
    default:
        return false;
    }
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
    InformationBox box(shown, isVisible() ? this : nullptr, screen());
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

// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#include "principal/tkuvora1.h"

#include "principal/artwork.h"
#include "principal/optionscan.h"

#include <QKeyEvent>
#include <QMessageBox>
#include <QScreen>

namespace {

// The window's font: MS Sans Serif at 11 pixels (13-pixel lines) where it is
// installed, DejaVu Sans at the same size otherwise.
QFont windowFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(11);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

// Under the background picture; the flat controls of the panel share it.
constexpr QColor PanelGrey{0x8F, 0x8F, 0x8F};

const QString TitleText = QStringLiteral("Kuvora");
const QString MessageCaption = QStringLiteral("Informação");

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
{
    FormWindowStyle();
    setFont(windowFont());
    setupUi(this);
    setObjectName(QStringLiteral("kuvora1"));
    setWindowTitle(TitleText);
    setFixedSize(WindowSize);

    QPalette panel = palette();
    panel.setColor(QPalette::Window, PanelGrey);
    setPalette(panel);
    setAutoFillBackground(true);

    QPalette black = palette();
    black.setColor(QPalette::WindowText, Qt::black);
    black.setColor(QPalette::ButtonText, Qt::black);
    for (QWidget *w : std::initializer_list<QWidget *>{Discar, Label3, Pulso, Tom})
        w->setPalette(black);
    Label3->setAttribute(Qt::WA_TranslucentBackground);

    Image1->setPixmap(artwork::background());
    Discar->setIcon(artwork::dialGlyph());
    Discar->setIconSize(artwork::dialGlyph().size());
    Sairbt->setIcon(artwork::closeGlyph());
    setWindowIcon(artwork::mainIcon());

    Status->addItem(QStringLiteral("Status"));
    nameControlsForAssistiveTech(*this);

    connect(Discar, &QAbstractButton::clicked, this, &Tkuvora1::DiscarClick);
    connect(Sairbt, &QAbstractButton::clicked, this, &QWidget::close);

    // D alone clicks "Discar" while a control that takes no typed text has the focus.
    for (QWidget *w : std::initializer_list<QWidget *>{Tom, Pulso, Status})
        w->installEventFilter(this);

    telefone->setFocus();
    FormCreate(arguments);
}

Tkuvora1::~Tkuvora1() = default;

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

bool Tkuvora1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const auto mods = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
        if (key->key() == Qt::Key_D && mods == Qt::NoModifier) {
            Discar->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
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
    QMessageBox box(QMessageBox::Information, MessageCaption, text, QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

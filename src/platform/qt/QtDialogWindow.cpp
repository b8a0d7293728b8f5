#include "platform/qt/QtDialogWindow.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStringList>

#include <initializer_list>
#include <iterator>

namespace gyrelle {
namespace {

struct Twips {
    int left, top, width, height;
};

QRect pixels(Twips t) {
    return {t.left / twipsPerPixel, t.top / twipsPerPixel, t.width / twipsPerPixel,
            t.height / twipsPerPixel};
}

// Flat, plainly bordered buttons and text box; the frame draws its own plain box.
const char* const flatStyle = "QPushButton { border: 1px solid palette(text);"
                              " background: palette(button); color: palette(button-text); }"
                              "QPushButton:pressed { background: palette(mid); }"
                              "QPushButton:focus { border-width: 2px; }"
                              "QLineEdit { border: 1px solid palette(text); padding: 0 2px; }";

// Window background and window text as the system names them: in Qt's palette the
// background of text areas (Base) and its text colour.
void useWindowColours(QWidget& widget) {
    widget.setBackgroundRole(QPalette::Base);
    widget.setForegroundRole(QPalette::Text);
}

template <class Widget> Widget* place(QWidget& parent, const char* name, Twips where) {
    auto* widget = new Widget(&parent);
    widget->setObjectName(name);
    widget->setGeometry(pixels(where));
    return widget;
}

QPushButton* button(QWidget& parent, const char* name, const char* caption, Twips where) {
    auto* widget = place<QPushButton>(parent, name, where);
    widget->setText(caption);
    return widget;
}

QLabel* label(QWidget& parent, const char* name, const char* caption, Twips where) {
    auto* widget = place<QLabel>(parent, name, where);
    widget->setTextFormat(Qt::PlainText);
    widget->setText(caption);
    widget->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    useWindowColours(*widget);
    return widget;
}

QScrollBar* slider(QWidget& parent, const char* name, Qt::Orientation orientation, Twips where) {
    auto* widget = new QtDialogScrollBar(orientation, &parent);
    widget->setObjectName(name);
    widget->setGeometry(pixels(where));
    widget->setRange(1, 200);
    widget->setValue(1);
    widget->setSingleStep(1);
    widget->setPageStep(1);
    widget->setFocusPolicy(Qt::StrongFocus); // scroll bars take no focus by default
    return widget;
}

QFrame* frame(QWidget& parent) {
    auto* widget = place<QFrame>(parent, "Frame1", {360, 1080, 5775, 1695});
    widget->setFrameStyle(QFrame::Box | QFrame::Plain);
    widget->setLineWidth(1);
    useWindowColours(*widget);
    label(*widget, "Label1", " Delay/ms", {4320, 360, 1095, 255});
    label(*widget, "Label2", " # before erase", {4200, 720, 1455, 255});
    label(*widget, "Label3", " Line  Width", {240, 600, 495, 615})->setWordWrap(true);
    return widget;
}

QLineEdit* textBox(QWidget& parent, const std::string& text) {
    auto* widget = place<QLineEdit>(parent, "Text1", {240, 3120, 6495, 375});
    widget->setReadOnly(true); // information only
    widget->setText(QString::fromStdString(text));
    widget->setCursorPosition(0);
    widget->setToolTip(widget->text());
    return widget;
}

void setUpWindow(QWidget& window) {
    window.setWindowTitle("Settings");
    window.setObjectName("Form1");
    window.setGeometry(pixels({1575, 1440, 7365, 4020}));
    window.setFont(dialogFont());
    window.setStyleSheet(flatStyle);
    window.setAutoFillBackground(true);
    useWindowColours(window);
}

} // namespace

QFont dialogFont() {
    const QStringList nearest = {
        "MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans", "Arimo",
        "Arial",         "Nimbus Sans",          "Helvetica",       "FreeSans",
        "DejaVu Sans"};
    QFont font;
    font.setPointSizeF(8.25);
    font.setBold(true);
    font.setStyleHint(QFont::SansSerif);
    for (const QString& family : nearest) {
        font.setFamilies({family});
        // The family actually used, without the foundry fontconfig may add: "Nimbus Sans [urw]".
        const QString used = QFontInfo(font).family().section(" [", 0, 0);
        if (used.compare(family, Qt::CaseInsensitive) == 0) {
            // DejaVu Sans runs a fifth wider than the Arial-metric faces before it: narrowed,
            // its captions still fit their controls.
            font.setStretch(family == QLatin1String("DejaVu Sans") ? 84 : QFont::AnyStretch);
            return font;
        }
    }
    font.setFamilies({});
    font.setFamily(QString()); // the system's own sans-serif
    return font;
}

QtDialogWindow::QtDialogWindow(Settings& settings, ProcessServices& process,
                               const std::filesystem::path& settingsPath)
    : frame1_(frame(*this)),
      vScroll1_(slider(*this, "VScroll1", Qt::Vertical, {1200, 1320, 255, 1335})),
      hScroll1_(slider(*this, "HScroll1", Qt::Horizontal, {1920, 1320, 2055, 255})),
      hScroll2_(slider(*this, "HScroll2", Qt::Horizontal, {1920, 1800, 2055, 255})),
      command1_(button(*this, "Command1", "Restore  Defaults", {2880, 360, 1815, 495})),
      command2_(button(*this, "Command2", "Save and Exit", {360, 360, 1815, 495})),
      command3_(button(*this, "Command3", "?", {5400, 360, 615, 495})),
      command4_(button(*this, "Command4", "Color=Bright Primary", {1920, 2280, 2055, 375})),
      text1_(nullptr), hScroll1Control_(*hScroll1_), hScroll2Control_(*hScroll2_),
      vScroll1Control_(*vScroll1_), command4Control_(*command4_), windowControl_(*this, *hScroll1_),
      messageBox_(*this), form_(settings,
                                {windowControl_, hScroll1Control_, hScroll2Control_,
                                 vScroll1Control_, command4Control_, messageBox_},
                                process, settingsPath) {
    setUpWindow(*this);
    text1_ = textBox(*this, form_.text1Text());
    const std::initializer_list<QWidget*> overFrame = {vScroll1_, hScroll1_, hScroll2_, command4_};
    for (QWidget* over : overFrame) {
        over->raise(); // children of the window, drawn in front of the frame
    }
    connectEvents();
    setTabOrder();
}

void QtDialogWindow::connectEvents() {
    connect(hScroll1_, &QScrollBar::valueChanged, this, [this] { form_.HScroll1_Change(); });
    connect(hScroll2_, &QScrollBar::valueChanged, this, [this] { form_.HScroll2_Change(); });
    connect(vScroll1_, &QScrollBar::valueChanged, this, [this] { form_.VScroll1_Change(); });
    connect(vScroll1_, &QScrollBar::sliderMoved, this, [this] { form_.VScroll1_Scroll(); });
    connect(command1_, &QPushButton::clicked, this, [this] { form_.Command1_Click(); });
    connect(command2_, &QPushButton::clicked, this, [this] { form_.Command2_Click(); });
    connect(command3_, &QPushButton::clicked, this, [this] { form_.Command3_Click(); });
    connect(command4_, &QPushButton::clicked, this, [this] { form_.Command4_Click(); });
}

void QtDialogWindow::setTabOrder() {
    QWidget* const order[] = {hScroll1_, hScroll2_, text1_,    command1_,
                              command2_, command4_, command3_, vScroll1_};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        QWidget::setTabOrder(order[i], order[i + 1]);
    }
}

// Closing from the title bar or the window manager is a way of leaving. Form1 saves only
// once, so a close raised while the program ends changes nothing.
void QtDialogWindow::closeEvent(QCloseEvent* event) {
    form_.Form_Unload();
    event->accept();
}

// Only the window itself losing the focus counts; its controls' focus changes never reach
// here, and the window takes the focus only when no control can.
void QtDialogWindow::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    form_.Form_LostFocus();
}

} // namespace gyrelle

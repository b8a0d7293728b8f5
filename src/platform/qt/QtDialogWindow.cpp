// The settings window on Qt: its widgets built from the design, their events sent to Form1.
#include "platform/qt/QtDialogWindow.h"

#include "dialog/Form1Design.h"
#include "platform/qt/QtSessionEnd.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

namespace gyrelle {
namespace {

QRect pixels(TwipsRect t) {
    const auto px = [](int twips) { return twipsToPixels(twips, qtPixelsPerInch); };
    return {px(t.left), px(t.top), px(t.width), px(t.height)};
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

QWidget* label(QWidget& parent, const ControlDesign& design) {
    auto* widget = new QLabel(&parent);
    widget->setTextFormat(Qt::PlainText);
    widget->setText(design.caption);
    widget->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Narrower than its caption, the width label wraps onto two lines.
    widget->setWordWrap(design.place.height > design.place.width);
    useWindowColours(*widget);
    return widget;
}

QWidget* slider(QWidget& parent, Qt::Orientation orientation) {
    auto* widget = new QtDialogScrollBar(orientation, &parent);
    widget->setRange(sliderMin, sliderMax);
    widget->setValue(sliderDesignedValue);
    widget->setSingleStep(sliderStep);
    widget->setPageStep(sliderStep);
    widget->setFocusPolicy(Qt::StrongFocus); // scroll bars take no focus by default
    return widget;
}

QWidget* frame(QWidget& parent) {
    auto* widget = new QFrame(&parent);
    widget->setFrameStyle(QFrame::Box | QFrame::Plain);
    widget->setLineWidth(1);
    useWindowColours(*widget);
    return widget;
}

QWidget* textBox(QWidget& parent) {
    auto* widget = new QLineEdit(&parent);
    widget->setReadOnly(true); // information only
    return widget;
}

void showText(QLineEdit& box, const std::string& text) {
    box.setText(QString::fromStdString(text));
    box.setCursorPosition(0);
    box.setToolTip(box.text());
}

QWidget* create(QWidget& parent, const ControlDesign& design) {
    switch (design.kind) {
    case ControlKind::Button:
        return new QPushButton(design.caption, &parent);
    case ControlKind::Frame:
        return frame(parent);
    case ControlKind::Label:
        return label(parent, design);
    case ControlKind::HorizontalSlider:
        return slider(parent, Qt::Horizontal);
    case ControlKind::VerticalSlider:
        return slider(parent, Qt::Vertical);
    case ControlKind::TextBox:
        return textBox(parent);
    }
    return nullptr;
}

void place(QWidget& window, const ControlDesign& design) {
    QWidget* parent = &window;
    if (design.container != nullptr) {
        parent = window.findChild<QWidget*>(design.container);
    }
    QWidget* widget = create(*parent, design);
    widget->setObjectName(design.name);
    widget->setGeometry(pixels(design.place));
}

// Frames first: Qt stacks later siblings in front, and the frame's labels need their parent.
void buildControls(QWidget& window) {
    for (const bool frames : {true, false}) {
        for (const ControlDesign& design : form1Controls()) {
            if ((design.kind == ControlKind::Frame) == frames) {
                place(window, design);
            }
        }
    }
}

void setUpWindow(QWidget& window) {
    window.setWindowTitle(form1Caption);
    window.setObjectName(form1Name);
    window.setGeometry(pixels(form1Place));
    // Its controls have their designed places and nothing grows with the window: a tiling
    // window manager told nothing would stretch it over the whole output, the controls in a
    // corner of a white expanse. The same minimum and maximum size keeps it at its own.
    window.setFixedSize(window.size());
    window.setFont(dialogFont());
    window.setStyleSheet(flatStyle);
    window.setAutoFillBackground(true);
    useWindowColours(window);
}

QWidget& built(QWidget& window, const char* name) {
    return *window.findChild<QWidget*>(name);
}

} // namespace

QFont dialogFont() {
    QFont font;
    font.setPointSizeF(dialogFontPoints);
    font.setBold(dialogFontBold);
    font.setStyleHint(QFont::SansSerif);
    const FontFace* face = dialogFontFace([&font](const char* family) {
        font.setFamilies({QString::fromUtf8(family)});
        // The family actually used, without the foundry fontconfig may add: "Nimbus Sans [urw]".
        const QString used = QFontInfo(font).family().section(" [", 0, 0);
        return used.compare(QString::fromUtf8(family), Qt::CaseInsensitive) == 0;
    });
    if (face == nullptr) {
        font.setFamilies({});
        font.setFamily(QString()); // the system's own sans-serif
        return font;
    }
    font.setFamilies({QString::fromUtf8(face->family)});
    font.setStretch(face->widthPercent == 100 ? int(QFont::AnyStretch) : face->widthPercent);
    return font;
}

QtDialogWindow::ControlsBuilt::ControlsBuilt(QWidget& window) {
    buildControls(window);
}

QtDialogWindow::QtDialogWindow(Settings& settings, ProcessServices& process,
                               const std::filesystem::path& settingsPath)
    : built_(*this), hScroll1Control_(named<QScrollBar>("HScroll1")),
      hScroll2Control_(named<QScrollBar>("HScroll2")),
      vScroll1Control_(named<QScrollBar>("VScroll1")),
      command4Control_(named<QPushButton>("Command4")),
      windowControl_(*this, built(*this, form1FirstFocus)), messageBox_(*this),
      form_(settings,
            {windowControl_, hScroll1Control_, hScroll2Control_, vScroll1Control_, command4Control_,
             messageBox_},
            process, settingsPath) {
    setUpWindow(*this);
    showText(named<QLineEdit>("Text1"), form_.text1Text());
    connectEvents();
    setTabOrder();
}

template <class Widget> Widget& QtDialogWindow::named(const char* name) const {
    return *findChild<Widget*>(name);
}

void QtDialogWindow::connectEvents() {
    for (const Form1Event& event : form1Changes) {
        connect(&named<QScrollBar>(event.control), &QScrollBar::valueChanged, this,
                [this, event] { (form_.*event.handler)(); });
    }
    connect(&named<QScrollBar>(form1Scroll.control), &QScrollBar::sliderMoved, this,
            [this] { (form_.*form1Scroll.handler)(); });
    for (const Form1Event& event : form1Clicks) {
        connect(&named<QPushButton>(event.control), &QPushButton::clicked, this,
                [this, event] { (form_.*event.handler)(); });
    }
}

void QtDialogWindow::setTabOrder() {
    const auto order = form1TabOrder();
    for (std::size_t i = 0; i + 1 < order.size(); ++i) {
        QWidget::setTabOrder(&built(*this, order[i]->name), &built(*this, order[i + 1]->name));
    }
}

bool QtDialogWindow::event(QEvent* event) {
    if (event->type() == sessionEndEvent()) {
        form_.Form_SessionEnd();
        return true;
    }
    return QWidget::event(event);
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
